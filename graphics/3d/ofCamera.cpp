/*
 * Keeps the view and the projection as plain values and builds matrices from them only when asked,
 * so a change of drawing size is picked up at the next use. Setters check a whole candidate before
 * storing any part of it, so a refused change leaves nothing half set. begin() saves GL's two
 * matrices in the object and loads the camera's, and end() loads the saved ones back, so the two
 * are called in pairs. The screen conversions build the same matrices for themselves and need no
 * begin().
 */
#include "ofCamera.h"

#include <math.h>
#include <string.h>

#include <GL/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "ofConstants.h"
#include "ofGraphics.h"
#include "ofLightPlacement.h"
#include "ofLogState.h"
#include "ofUtils.h"

namespace {

glm::vec3 vec(const ofPoint& p) {
    return glm::vec3(p.x, p.y, p.z);
}

ofPoint point(const glm::vec3& v) {
    return ofPoint(v.x, v.y, v.z);
}

bool finite(const ofPoint& p) {
    return isfinite(p.x) && isfinite(p.y) && isfinite(p.z);
}

// Why a view cannot be made, or nullptr when it can. The up vector must lean off the
// view by more than rounding can account for, or the camera's sideways axis is noise.
const char* whyNoView(const ofPoint& position, const ofPoint& target, const ofPoint& up) {
    if (!finite(position) || !finite(target) || !finite(up)) return "a coordinate is not finite";
    glm::vec3 view = vec(target) - vec(position);
    // The two zero lengths are ruled out before the normalising below, which would divide by them.
    if (glm::length(view) == 0.0f) return "the position is the target";
    if (glm::length(vec(up)) == 0.0f) return "the up vector is zero";
    // Both vectors have length 1 here, so the length of their cross product is the sine of the
    // angle between them; 1e-5 is about 0.0006 degrees.
    glm::vec3 side = glm::cross(glm::normalize(view), glm::normalize(vec(up)));
    if (glm::length(side) < 1e-5f) return "the up vector is parallel to the view";
    return nullptr;
}

// The drawing size, at least 1 by 1 so that the aspect and the viewport stay finite.
glm::vec4 viewport() {
    return glm::vec4(0, 0, ofGetWidth() > 0 ? ofGetWidth() : 1,
                     ofGetHeight() > 0 ? ofGetHeight() : 1);
}

}  // namespace

ofCamera::ofCamera()
    : position(0, 0, 500), target(0, 0, 0), up(0, 1, 0), fov(60), nearClip(1),
      farClip(10000), bOrtho(false), bBegun(false), savedProjection{}, savedModelView{} {}

// The three are judged together because each is valid only beside the others. With the target at
// the origin and up (0, 1, 0), a position of (0, 500, 0) is refused: the view then runs straight
// along the up vector.
bool ofCamera::setView(const ofPoint& newPosition, const ofPoint& newTarget,
                       const ofPoint& newUp, const char* who) {
    const char* why = whyNoView(newPosition, newTarget, newUp);
    if (why != nullptr) {
        ofLog(OF_ERROR, "%s: %s; the camera keeps its last view", who, why);
        return false;
    }
    position = newPosition;
    target = newTarget;
    up = newUp;
    return true;
}

void ofCamera::setPosition(float x, float y, float z) {
    setView(ofPoint(x, y, z), target, up, "ofCamera::setPosition");
}

void ofCamera::setPosition(const ofPoint& p) {
    setPosition(p.x, p.y, p.z);
}

ofPoint ofCamera::getPosition() const {
    return position;
}

// The up vector given here is stored as well, and later calls of setPosition are checked against
// it.
void ofCamera::lookAt(const ofPoint& newTarget, const ofPoint& newUp) {
    setView(position, newTarget, newUp, "ofCamera::lookAt");
}

ofPoint ofCamera::getTarget() const {
    return target;
}

ofPoint ofCamera::getUp() const {
    return up;
}

void ofCamera::setFov(float degrees) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        ofLog(OF_ERROR, "ofCamera::setFov: %g degrees is outside (0, 180); the camera keeps %g",
              degrees, fov);
        return;
    }
    fov = degrees;
}

float ofCamera::getFov() const {
    return fov;
}

// The planes are checked as a pair, so the order of two calls matters. From 1 and 10000, going to
// 20000 and 50000 takes setFarClip first; a near plane of 20000 is refused while the far one is
// still 10000.
bool ofCamera::setClip(float newNear, float newFar, const char* who) {
    if (!(newNear > 0.0f && newNear < newFar && isfinite(newFar))) {
        ofLog(OF_ERROR, "%s: near %g and far %g are not 0 < near < far; the camera keeps %g and %g",
              who, newNear, newFar, nearClip, farClip);
        return false;
    }
    nearClip = newNear;
    farClip = newFar;
    return true;
}

void ofCamera::setNearClip(float distance) {
    setClip(distance, farClip, "ofCamera::setNearClip");
}

void ofCamera::setFarClip(float distance) {
    setClip(nearClip, distance, "ofCamera::setFarClip");
}

float ofCamera::getNearClip() const {
    return nearClip;
}

float ofCamera::getFarClip() const {
    return farClip;
}

void ofCamera::enableOrtho() {
    bOrtho = true;
}

void ofCamera::disableOrtho() {
    bOrtho = false;
}

bool ofCamera::getOrtho() const {
    return bOrtho;
}

void ofCamera::getProjectionMatrix(float out[16]) const {
    glm::vec4 size = viewport();
    // At 800 by 600 the orthographic view spans -400 to 400 across and -300 to 300 up, with the
    // origin in the middle; the perspective gets an aspect of 800 / 600, about 1.33.
    glm::mat4 m = bOrtho ? glm::ortho(-size[2] / 2, size[2] / 2, -size[3] / 2, size[3] / 2,
                                      nearClip, farClip)
                         : glm::perspective(glm::radians(fov), size[2] / size[3], nearClip,
                                            farClip);
    memcpy(out, glm::value_ptr(m), 16 * sizeof(float));
}

void ofCamera::getModelViewMatrix(float out[16]) const {
    glm::mat4 m = glm::lookAt(vec(position), vec(target), vec(up));
    memcpy(out, glm::value_ptr(m), 16 * sizeof(float));
}

void ofCamera::begin() {
    ofFlush();
    // A second begin() would save the camera's own matrices over the sketch's, and end() could no
    // longer bring those back.
    if (bBegun) {
        ofLogRepeating(OF_ERROR, "ofCamera::begin: the camera is begun already; end() it first");
        return;
    }
    // Read back rather than pushed: the projection stack may hold only two entries, and
    // the sketch's own saves need the model-view stack.
    glGetFloatv(GL_PROJECTION_MATRIX, savedProjection);
    glGetFloatv(GL_MODELVIEW_MATRIX, savedModelView);

    float m[16];
    getProjectionMatrix(m);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    // The model-view is loaded before the lights are placed, because GL turns a light's position
    // by the matrix in force at that call.
    getModelViewMatrix(m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    // Lights stay where the sketch put them in the world, whichever way the camera looks.
    ofPlaceLightsInView();
    bBegun = true;
}

void ofCamera::end() {
    ofFlush();
    if (!bBegun) {
        ofLogRepeating(OF_ERROR, "ofCamera::end: the camera was not begun; nothing to restore");
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(savedProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(savedModelView);
    bBegun = false;
}

// GL's window coordinates count y from the bottom; the screen's from the top.
ofPoint ofCamera::worldToScreen(const ofPoint& world) const {
    float projection[16], modelView[16];
    getProjectionMatrix(projection);
    getModelViewMatrix(modelView);
    glm::vec4 size = viewport();
    glm::vec3 p = glm::project(vec(world), glm::make_mat4(modelView), glm::make_mat4(projection),
                               size);
    return ofPoint(p.x, size[3] - p.y, p.z);
}

// The depth in screen.z picks the point along the line of sight. For the starting camera, the
// middle of the window gives about (0, 0, 499) at depth 0, one unit in front of the camera on the
// near plane.
ofPoint ofCamera::screenToWorld(const ofPoint& screen) const {
    float projection[16], modelView[16];
    getProjectionMatrix(projection);
    getModelViewMatrix(modelView);
    glm::vec4 size = viewport();
    // Undoes the flip of worldToScreen: in a height of 600, a screen y of 150 is 450 in GL's
    // count.
    glm::vec3 window(screen.x, size[3] - screen.y, screen.z);
    return point(glm::unProject(window, glm::make_mat4(modelView), glm::make_mat4(projection),
                                size));
}
