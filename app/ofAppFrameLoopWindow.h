// What every window of this runtime answers the same way: the frame counts, the frame
// rate, the drawable size, the screen mode and the projection switch live in the one
// window state that the shared frame loop keeps, and these read and write it there. A
// window built on this class adds only what its window system does: creation, the loop,
// the swap, modes, geometry, cursor and title.
//
// Who owns what: the shared loop owns the state every window shares (ofFrameLoop.h); a
// window owns what only its window system needs, in its own members. The private steps
// below are the one way a window tells the loop anything: the loop calls them, and
// nothing else does.
#pragma once

#include "ofAppBaseWindow.h"

class ofAppFrameLoopWindow : public ofAppBaseWindow {
public:
    // A window constructed while no other is set up puts the shared state at its starting
    // values (frame 0, frame rate 60, last frame time 0); one constructed while another
    // runs leaves the running one alone.
    ofAppFrameLoopWindow();

    int getFrameNum() override;          // display passes completed
    float getFrameRate() override;       // smoothed frames per second
    double getLastFrameTime() override;  // seconds

    // The size recorded at creation or the last reshape.
    ofPoint getWindowSize() override;

    // Paces the loop to targetRate frames per second by sleeping; 0 turns pacing off.
    void setFrameRate(float targetRate) override;

    int getWindowMode() override;
    // Mode requests take effect at the start of the next display pass.
    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;

    void enableSetupScreen() override;
    void disableSetupScreen() override;

private:
    // ---- the steps the shared loop takes through the window --------------------------------
    // Applies the current screen mode; called by a display pass while a mode change is
    // pending outside game mode.
    virtual void applyScreenMode() {}
    // Shows the frame just drawn.
    virtual void showFrame() {}
    // Called right after a display pass's first clearing rule has cleared, before anything
    // is drawn: the GL has sized the frame's buffers by then.
    virtual void frameBuffersSized() {}
    // A replay has run out of records; how the captured session ended (ofCaptureEnd).
    // By default the program ends as that session did.
    virtual void replayEnded(int how);
    // Whether a replay's passes wait for their captured time (a window someone watches)
    // or run at once (one that renders as fast as it can).
    virtual bool pacesReplay() const { return true; }
    // Whether the clock reads the window's own fixed clock, and its reading in
    // milliseconds; the loop puts the clock on it as the loop starts.
    virtual bool hasFixedClock() const { return false; }
    virtual int fixedClockMillis() { return 0; }
    // The fixed clock's frame and its rate in frames a second, whose ratio is the exact
    // time the milliseconds above round down.
    virtual int fixedClockFrame() const { return 0; }
    virtual int fixedClockRate() const { return 0; }

    friend struct ofFrameLoopSteps;
};
