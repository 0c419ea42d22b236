// A camera for drawing in three dimensions: where it stands, what it looks at, and how it
// projects (a perspective of a field of view, or an orthographic view of one unit a
// pixel). Between begin() and end() everything drawn is seen through it; the world's y
// grows upwards there, unlike the 2D pixel coordinates.
//
// The camera starts at (0, 0, 500) looking at the origin with y up, with a 60-degree
// field of view, clipping at 1 and 10000. A change that would give no valid view (the
// position on the target, an up vector along the view, a field of view outside (0, 180),
// clipping planes not 0 < near < far, or a value that is not finite) logs one OF_ERROR
// line and changes nothing: the camera keeps its last valid matrices.
//
// Screen points are window pixels as the mouse reports them, (0, 0) at the top-left, with
// z the depth between the near plane (0) and the far plane (1). The projection is made
// for the current drawing size (ofGetWidth and ofGetHeight: a render target's while one is
// bound) whenever it is used.
#pragma once

#include "ofTypes.h"

class ofCamera {
public:
    ofCamera();
    virtual ~ofCamera() {}

    void setPosition(float x, float y, float z);
    void setPosition(const ofPoint& position);
    ofPoint getPosition() const;
    // Turns the camera to look at `target`, with `up` pointing up on the screen as far as
    // it can (it need not be at right angles to the view).
    void lookAt(const ofPoint& target, const ofPoint& up = ofPoint(0, 1, 0));
    ofPoint getTarget() const;
    ofPoint getUp() const;

    // The vertical field of view of the perspective, in degrees.
    void setFov(float degrees);
    float getFov() const;
    // The distances along the view of the nearest and the farthest thing drawn.
    void setNearClip(float distance);
    void setFarClip(float distance);
    float getNearClip() const;
    float getFarClip() const;

    // An orthographic view (one unit one pixel, whatever the distance) instead of the
    // perspective, or back.
    void enableOrtho();
    void disableOrtho();
    bool getOrtho() const;

    // Saves the projection and model-view matrices and loads the camera's; end() loads
    // the saved ones back and leaves GL_MODELVIEW current. begin() while begun, or end()
    // without begin(), logs an OF_ERROR line and changes nothing.
    virtual void begin();
    virtual void end();

    // Where a point of the world appears on the screen, and back.
    ofPoint worldToScreen(const ofPoint& world) const;
    ofPoint screenToWorld(const ofPoint& screen) const;

    // The matrices begin() loads, column by column as GL takes them, for the current
    // drawing size.
    void getProjectionMatrix(float out[16]) const;
    void getModelViewMatrix(float out[16]) const;

protected:
    // Sets position, target and up at once; false, with the line logged as `who`, when
    // they give no valid view.
    bool setView(const ofPoint& position, const ofPoint& target, const ofPoint& up,
                 const char* who);

private:
    bool setClip(float nearClip, float farClip, const char* who);

    ofPoint position, target, up;
    float fov, nearClip, farClip;
    bool bOrtho;
    bool bBegun;
    float savedProjection[16];
    float savedModelView[16];
};
