/*
 * Steers a camera around a target by longitude, latitude and distance, from code or from the
 * mouse. Every change edits those orbit values and then calls place(), which works out the
 * position and passes it to the base camera's setView. A second, home set of values follows the
 * setters but not the mouse, so reset() undoes what dragging and zooming did. Mouse events arrive
 * only while the camera is registered with ofEvents, which begin() or enableMouseInput() sees to.
 */
#include "ofOrbitCamera.h"

#include <math.h>
#include <stdlib.h>

#include <Poco/Delegate.h>
#include <glm/glm.hpp>

#include "ofConstants.h"
#include "ofGraphics.h"
#include "ofUtils.h"

// GLUT's buttons; the wheel arrives as presses of 3 (away from the user) and 4.
static const int leftButton = 0, middleButton = 1, rightButton = 2;
static const int wheelUp = 3, wheelDown = 4;

// Half a degree a pixel makes a drag of 360 pixels half a turn.
static const float degreesPerPixel = 0.5f;
static const float zoomPerPixel = 0.01f;
// A notch towards takes 500 to 450, and a notch back divides by the same 0.9 and returns to 500.
static const float zoomPerNotch = 0.9f;
static const float maxLatitude = 89.0f;
static const unsigned int doubleClickMs = 300;
static const int doubleClickPixels = 4;
static const float startDistance = 500.0f;

static float degToRad(float degrees) {
    return degrees * 0.017453292f;
}

// How near and how far the mouse may zoom: a distance of 0, or one that overflows, would
// leave the camera no view.
static const float nearestZoom = 1e-3f, farthestZoom = 1e9f;

static float clampZoom(float distance) {
    return distance < nearestZoom ? nearestZoom : distance > farthestZoom ? farthestZoom : distance;
}

static float clampLatitude(float latitude) {
    return latitude < -maxLatitude ? -maxLatitude : latitude > maxLatitude ? maxLatitude : latitude;
}

ofOrbitCamera::ofOrbitCamera()
    : orbitTarget(0, 0, 0), homeTarget(0, 0, 0), longitude(0), latitude(0),
      distance(startDistance), homeLongitude(0), homeLatitude(0), homeDistance(startDistance), bMouseInput(true),
      bListening(false), dragButton(-1), lastX(0), lastY(0), lastClickMs(0), lastClickX(0),
      lastClickY(0), bClicked(false) {
    place();
}

// The events hold a pointer to this object, so it must be taken off them before it goes.
ofOrbitCamera::~ofOrbitCamera() {
    listen(false);
}

// Latitude stays off the poles, so the view is never along the up axis.
void ofOrbitCamera::place() {
    // Longitude 0 and latitude 0 put the camera on the target's +z side; longitude 90 at distance
    // 500 puts it 500 along +x. A positive latitude lifts it above the target.
    float lon = degToRad(longitude), lat = degToRad(latitude);
    ofPoint offset(cosf(lat) * sinf(lon), sinf(lat), cosf(lat) * cosf(lon));
    setView(orbitTarget + offset * distance, orbitTarget, ofPoint(0, 1, 0), "ofOrbitCamera");
}

void ofOrbitCamera::setOrbit(float newLongitude, float newLatitude, float newDistance) {
    if (!isfinite(newLongitude) || !isfinite(newLatitude) || !(newDistance > 0.0f) ||
        !isfinite(newDistance)) {
        ofLog(OF_ERROR, "ofOrbitCamera::setOrbit: %g, %g at %g is no orbit (angles finite, "
              "distance positive); the camera stays", newLongitude, newLatitude, newDistance);
        return;
    }
    // The new orbit becomes the home as well. A latitude of 120 is stored as 89 in both, so
    // reset() cannot bring back a pole.
    longitude = homeLongitude = newLongitude;
    latitude = homeLatitude = clampLatitude(newLatitude);
    distance = homeDistance = newDistance;
    place();
}

float ofOrbitCamera::getLongitude() const {
    return longitude;
}

float ofOrbitCamera::getLatitude() const {
    return latitude;
}

float ofOrbitCamera::getDistance() const {
    return distance;
}

void ofOrbitCamera::setDistance(float newDistance) {
    if (!(newDistance > 0.0f) || !isfinite(newDistance)) {
        ofLog(OF_ERROR, "ofOrbitCamera::setDistance: %g is not a positive distance; the camera "
              "keeps %g", newDistance, distance);
        return;
    }
    distance = homeDistance = newDistance;
    place();
}

// The camera moves along with the target, as the angles and the distance stay the same.
void ofOrbitCamera::setTarget(const ofPoint& target) {
    if (!isfinite(target.x) || !isfinite(target.y) || !isfinite(target.z)) {
        ofLog(OF_ERROR, "ofOrbitCamera::setTarget: a coordinate is not finite; the target stays");
        return;
    }
    orbitTarget = homeTarget = target;
    place();
}

void ofOrbitCamera::reset() {
    longitude = homeLongitude;
    latitude = homeLatitude;
    distance = homeDistance;
    orbitTarget = homeTarget;
    place();
}

// ---- the mouse ---------------------------------------------------------------------------

void ofOrbitCamera::enableMouseInput() {
    bMouseInput = true;
    listen(true);
}

void ofOrbitCamera::disableMouseInput() {
    bMouseInput = false;
    listen(false);
}

bool ofOrbitCamera::getMouseInputEnabled() const {
    return bMouseInput;
}

void ofOrbitCamera::listen(bool bOn) {
    // begin() asks for this every frame; without the check each call would register the handlers
    // again, and one drag would turn the camera several times over.
    if (bOn == bListening) return;
    if (bOn) {
        ofEvents.mousePressed += Poco::delegate(this, &ofOrbitCamera::onMousePressed);
        ofEvents.mouseDragged += Poco::delegate(this, &ofOrbitCamera::onMouseDragged);
        ofEvents.mouseReleased += Poco::delegate(this, &ofOrbitCamera::onMouseReleased);
    } else {
        // Poco finds the delegate to remove by its object and method, so one made afresh here
        // matches the one added.
        ofEvents.mousePressed -= Poco::delegate(this, &ofOrbitCamera::onMousePressed);
        ofEvents.mouseDragged -= Poco::delegate(this, &ofOrbitCamera::onMouseDragged);
        ofEvents.mouseReleased -= Poco::delegate(this, &ofOrbitCamera::onMouseReleased);
        // A release that comes while not listening is missed, so the drag is dropped now rather
        // than resumed later.
        dragButton = -1;
    }
    bListening = bOn;
}

// Listening starts here rather than in the constructor, which may run before the core
// events exist.
void ofOrbitCamera::begin() {
    if (bMouseInput) listen(true);
    ofCamera::begin();
}

void ofOrbitCamera::onMousePressed(ofMouseEventArgs& args) {
    // A wheel notch returns early: it neither starts a drag nor counts towards a double click.
    if (args.button == wheelUp || args.button == wheelDown) {
        distance = clampZoom(distance * (args.button == wheelUp ? zoomPerNotch : 1.0f / zoomPerNotch));
        place();
        return;
    }
    if (args.button == leftButton) {
        int now = ofGetElapsedTimeMillis();
        // Unsigned, so that a clock reading past a wrap still subtracts.
        bool bDouble = bClicked && (unsigned int)now - (unsigned int)lastClickMs <= doubleClickMs &&
                       abs(args.x - lastClickX) <= doubleClickPixels &&
                       abs(args.y - lastClickY) <= doubleClickPixels;
        // A third press starts counting again.
        bClicked = !bDouble;
        lastClickMs = now;
        lastClickX = args.x;
        lastClickY = args.y;
        if (bDouble) reset();
    }
    // The latest button pressed takes over the drag, measured from this point.
    dragButton = args.button;
    lastX = args.x;
    lastY = args.y;
}

void ofOrbitCamera::onMouseDragged(ofMouseEventArgs& args) {
    if (dragButton < 0) return;
    float dx = (float)(args.x - lastX), dy = (float)(args.y - lastY);
    // Each event is measured from the one before, so the steps add up to the whole drag.
    lastX = args.x;
    lastY = args.y;
    if (dragButton == leftButton) {
        // Dragging 100 pixels right takes 50 degrees off the longitude, so the camera swings left
        // and the scene follows the pointer; dragging down raises the camera.
        longitude -= dx * degreesPerPixel;
        latitude = clampLatitude(latitude + dy * degreesPerPixel);
        place();
    } else if (dragButton == rightButton) {
        // The exponential makes equal drags scale the distance equally: 100 pixels down multiplies
        // it by e, about 2.72, and 100 up divides it by the same.
        distance = clampZoom(distance * expf(dy * zoomPerPixel));
        place();
    } else if (dragButton == middleButton) {
        pan(dx, dy);
    }
}

void ofOrbitCamera::onMouseReleased(ofMouseEventArgs&) {
    dragButton = -1;
}

// The target moves so that what lies at its distance follows the pointer: the view's
// height there spans the window's height.
void ofOrbitCamera::pan(float dx, float dy) {
    float height = (float)(ofGetHeight() > 0 ? ofGetHeight() : 1);
    // At distance 500, a field of view of 60 degrees and a height of 600, this is 2 * 500 * 0.577
    // / 600, about 0.96 units a pixel. The orthographic view has one unit a pixel at any distance.
    float unitsPerPixel =
        getOrtho() ? 1.0f : 2.0f * distance * tanf(degToRad(getFov()) / 2.0f) / height;
    glm::vec3 forward = glm::normalize(glm::vec3(orbitTarget.x, orbitTarget.y, orbitTarget.z) -
                                       glm::vec3(getPosition().x, getPosition().y, getPosition().z));
    // The cross product with the y axis has a length to normalise because the latitude stops at 89
    // degrees.
    glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    glm::vec3 up = glm::cross(right, forward);
    // The target goes against the pointer, left for a drag to the right and up for a drag down, so
    // the scene appears to move with it. Only orbitTarget changes, so reset() undoes the pan.
    glm::vec3 move = (right * -dx + up * dy) * unitsPerPixel;
    orbitTarget += ofPoint(move.x, move.y, move.z);
    place();
}
