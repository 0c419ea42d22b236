// shader-waves: a full-window fragment shader, rings of light spreading from the mouse,
// driven by the time and the mouse through its uniforms. The shader is the file waves.frag
// beside this one (its path is built in as WAVES_FRAG_PATH): edit it while the sketch runs
// and the picture follows. Escape ends it.
#pragma once

#include "ofMain.h"

class wavesApp : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(60);
        // No vertex shader: the fixed pipeline places the rectangle as any shape.
        waves.load("", WAVES_FRAG_PATH);
    }

    void draw() override {
        waves.begin();
        waves.setUniform1f("time", ofGetElapsedTimef());
        waves.setUniform2f("mouse", (float)mouseX, (float)mouseY);
        waves.setUniform2f("resolution", (float)ofGetWidth(), (float)ofGetHeight());
        ofRect(0, 0, ofGetWidth(), ofGetHeight());
        waves.end();
    }

private:
    ofShader waves;
};
