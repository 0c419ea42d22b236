// A camera that orbits a target at a distance, turned by the mouse or by the sketch.
//
// Two lines in a sketch give a scene to look around: an ofOrbitCamera member of the
// application, and cam.begin() ... cam.end() in draw. From the first begin() (or
// enableMouseInput()) it listens to the core mouse events itself, beside the sketch's
// own hooks and listeners, which still see every event:
//   left-drag      orbits: 0.5 degrees a pixel, right turning the camera left round
//                  the target, down raising it;
//   right-drag     zooms: down moves away, 1% of the distance a pixel;
//   the wheel      zooms: 10% of the distance a notch (the mouse zooms no nearer
//                  than 0.001 and no farther than 1e9);
//   middle-drag    pans: the target moves with the pointer across the view;
//   double-click   (two left presses within 300 ms and 4 pixels) resets the orbit.
//
// The orbit is a longitude (degrees about the target's y axis, 0 looking from +z), a
// latitude (degrees above the target's level, held within -89 to 89) and a distance. It
// starts at 0, 0 and 500 around the origin. A distance that is not positive and finite,
// or an angle that is not finite, logs an OF_ERROR line and changes nothing.
//
// The camera must outlive its listening: keep it in the application, which the runner
// deletes before the core events go away, not in a global.
#pragma once

#include "ofCamera.h"
#include "ofEvents.h"

class ofOrbitCamera : public ofCamera {
public:
    ofOrbitCamera();
    ~ofOrbitCamera() override;
    // It listens with its own address: it is not copied.
    ofOrbitCamera(const ofOrbitCamera&) = delete;
    ofOrbitCamera& operator=(const ofOrbitCamera&) = delete;

    // Puts the camera on the orbit: degrees of longitude and latitude, and a distance;
    // reset() comes back to it.
    void setOrbit(float longitude, float latitude, float distance);
    float getLongitude() const;
    float getLatitude() const;
    float getDistance() const;

    // The distance and the target, which reset() comes back to as well.
    void setDistance(float distance);
    void setTarget(const ofPoint& target);
    // Back to the orbit, distance and target the sketch last set (the start's if none):
    // what the mouse did is undone.
    void reset();

    // Listens to the mouse (the start) or stops; listening begins at the first begin().
    void enableMouseInput();
    void disableMouseInput();
    bool getMouseInputEnabled() const;

    void begin() override;

private:
    void place();
    void listen(bool bOn);
    void onMousePressed(ofMouseEventArgs& args);
    void onMouseDragged(ofMouseEventArgs& args);
    void onMouseReleased(ofMouseEventArgs& args);
    void pan(float dx, float dy);

    ofPoint orbitTarget, homeTarget;
    float longitude, latitude, distance;
    float homeLongitude, homeLatitude, homeDistance;  // where reset() returns
    bool bMouseInput;  // wanted by the sketch
    bool bListening;   // listeners added to ofEvents
    int dragButton;    // the button held, -1 for none
    int lastX, lastY;
    int lastClickMs;   // the last left press, for double-clicks
    int lastClickX, lastClickY;
    bool bClicked;
};
