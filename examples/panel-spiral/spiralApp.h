// panel-spiral: a sunflower's spiral of dots, each turned from the one before by the
// angle and set out from the middle by the spacing times the square root of its number,
// turning slowly with time. The panel's sliders, toggle and colour picker change the
// spiral as it turns; F1 hides the panel and shows it again, s saves the values to
// spiral.ini in the data folder and l loads them back. The record program draws the same
// spiral without the panel.
#pragma once

#include "ofMain.h"
#include "ofPanel.h"

class spiralApp : public ofBaseApp {
public:
    void setup() override {
        ofSetVerticalSync(true);
        ofSetFrameRate(60);
        ofBackground(ofColor::fromHex(0x0b0d12));
        ofSetCircleResolution(16);
        panel.add(count);
        panel.add(angle);
        panel.add(spacing);
        panel.add(dotSize);
        panel.add(speed);
        panel.add(bGrow);
        panel.add(tint);
        panel.addButton("golden angle", [this] { angle = 137.50776f; });
    }

    void draw() override {
        const float turn = ofGetElapsedTimef() * speed;
        const float cx = ofGetWidth() / 2.0f, cy = ofGetHeight() / 2.0f;
        ofSetColor(tint);
        for (int i = 0; i < count; i++) {
            const float a = (i * angle + turn) * 0.017453293f;
            const float r = spacing * sqrtf((float)i);
            // With grow on, the dots swell towards the rim.
            const float size = bGrow ? dotSize * (0.5f + (float)i / count) : dotSize;
            ofCircle(cx + r * cosf(a), cy + r * sinf(a), size);
        }
    }

    void keyPressed(int key) override {
        if (key == 's') panel.save("spiral.ini");
        if (key == 'l') panel.load("spiral.ini");
    }

private:
    // The parameters come before the panel that points at them.
    ofParameter<int> count{"dots", 300, 1, 1500};
    ofParameter<float> angle{"angle", 137.5f, 0, 360};
    ofParameter<float> spacing{"spacing", 12, 1, 40};
    ofParameter<float> dotSize{"dot size", 4, 1, 20};
    ofParameter<float> speed{"turn (deg/s)", 10, -90, 90};
    ofParameter<bool> bGrow{"grow", false};
    ofParameter<ofColor> tint{"colour", ofColor(240, 180, 60)};
    ofPanel panel{"spiral"};
};
