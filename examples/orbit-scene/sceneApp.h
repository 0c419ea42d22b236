// The orbit scene: a box, a sphere, a cylinder and a cone on a floor, lit by a lamp above
// and a dim fill light, seen through an orbit camera. Live, the mouse turns it round
// (left-drag), zooms (right-drag or the wheel) and pans (middle-drag), and a double-click
// puts it back. Recorded, the camera goes round once every 8 seconds: a turntable.
#pragma once

#include "ofMain.h"

class sceneApp : public ofBaseApp {
public:
    explicit sceneApp(bool bTurntable = false) : bTurntable(bTurntable) {}

    void setup() override {
        ofSetFrameRate(60);
        ofBackground(16, 20, 28);
        ofSetSphereResolution(48);
        cam.setOrbit(kStartLongitude, 25, kDistance);

        lamp.setPosition(300, 400, 300);
        lamp.setDiffuseColor(ofColor(255, 250, 240));
        lamp.setSpecularColor(ofColor(255, 255, 255));
        fill.setDirectional();
        fill.setPosition(-1, 0.5f, -0.5f);
        fill.setDiffuseColor(ofColor(50, 60, 90));
        fill.setSpecularColor(ofColor(0, 0, 0));

        glaze.setDiffuseColor(ofColor(60, 190, 170));
        glaze.setSpecularColor(ofColor(255, 255, 255));
        glaze.setShininess(40);
    }

    void update() override {
        // One turn in 8 s, from the same place the live scene starts.
        if (bTurntable) cam.setOrbit(kStartLongitude + ofGetElapsedTimef() * 45, 25, kDistance);
    }

    void draw() override {
        ofEnableDepthTest();
        ofEnableLighting();
        lamp.enable();
        fill.enable();
        cam.begin();
        drawScene();
        cam.end();
        ofDisableLighting();
        ofDisableDepthTest();

        ofSetColor(200, 205, 215);
        ofDrawBitmapString("drag to turn, right-drag or wheel to zoom, middle-drag to pan, "
                           "double-click to reset", 10, ofGetHeight() - 20);
    }

    void drawScene() {
        // The floor: a plane faces +z, so it is turned to face up.
        ofSetColor(90, 95, 105);
        ofPushMatrix();
        ofTranslate(0, -60, 0);
        ofRotate(-90, 1, 0, 0);
        ofPlane(500, 500);
        ofPopMatrix();

        ofSetColor(220, 70, 60);
        ofBox(-120, -10, 0, 100);
        glaze.begin();
        ofSphere(120, 0, 0, 60);
        glaze.end();
        ofSetColor(230, 180, 60);
        ofCylinder(0, 0, -120, 45, 120);
        ofSetColor(150, 100, 220);
        ofCone(0, 0, 120, 50, 120);
    }

private:
    static constexpr float kStartLongitude = 30;
    static constexpr float kDistance = 560;
    bool bTurntable;
    ofOrbitCamera cam;
    ofLight lamp, fill;
    ofMaterial glaze;
};
