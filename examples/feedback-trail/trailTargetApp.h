// feedback-trail: a bright dot on a Lissajous path that leaves a fading trail. The dot is
// drawn into a render target the size of the window that is never cleared; each frame
// first covers it with black at a little alpha, so what was drawn before fades a little
// more every frame, and then the target is drawn to the window. Escape ends it.
#pragma once

#include <cmath>

#include "ofMain.h"

// Where the dot is at time t in a w x h window.
inline ofPoint dotAt(float t, int w, int h) {
    return ofPoint(w * (0.5f + 0.4f * sinf(t * 1.3f)), h * (0.5f + 0.4f * sinf(t * 1.7f + 1)));
}

class trailTargetApp : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(60);
        ofBackground(0, 0, 0);
        ofSetCircleResolution(32);
        trail.allocate(ofGetWidth(), ofGetHeight());
    }

    void draw() override {
        ofPoint dot = dotAt(ofGetElapsedTimef(), ofGetWidth(), ofGetHeight());
        trail.begin();
        // What the target holds fades by 12 of 255 a frame; the dot on top is new.
        ofEnableAlphaBlending();
        ofSetColor(0, 0, 0, 12);
        ofRect(0, 0, ofGetWidth(), ofGetHeight());
        ofDisableAlphaBlending();
        ofSetColor(255, 220, 90);
        ofCircle(dot.x, dot.y, 12);
        trail.end();

        ofSetColor(255, 255, 255);
        trail.draw(0, 0);
    }

    // The target follows the window's size; what it held is dropped.
    void windowResized(int w, int h) override { trail.allocate(w, h); }

private:
    ofFbo trail;
};
