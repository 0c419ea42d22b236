// random-walk's application, shared by its two programs: main.cpp runs it in a window,
// record.cpp records it headless. A hundred and twenty walkers start from seeded places and
// each frame turn by a random amount and step on, leaving a short fading trail. Where a
// walker is at frame k depends on every frame before it, so a render split into ranges
// has to run the frames before its range to draw it right.
#pragma once

#include <math.h>

#include "ofMain.h"

// How far a walker steps each frame, in pixels, and how sharply it may turn, in radians.
static const float kStep = 2.5f;
static const float kMostTurn = 0.35f;
static const int kTrail = 24;  // positions kept per walker

struct Walker {
    float x, y;
    float heading;
    ofPoint trail[kTrail];  // where it was drawn, oldest first from trailHead
};

class walkApp : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(60);
        ofBackground(8, 10, 18);
        ofSetCircleResolution(12);
        // The same seed every run: the walkers start alike and take the same turns.
        ofSeedRandom(1977);
        for (Walker& w : walkers) {
            w.x = ofRandom(ofGetWidth());
            w.y = ofRandom(ofGetHeight());
            w.heading = ofRandom(2 * (float)M_PI);
            for (ofPoint& p : w.trail) p = ofPoint(w.x, w.y);
        }
    }

    // One step for every walker; off one edge, on again at the opposite one.
    void update() override {
        float width = (float)ofGetWidth(), height = (float)ofGetHeight();
        for (Walker& w : walkers) {
            w.heading += ofRandom(-kMostTurn, kMostTurn);
            w.x = fmodf(w.x + kStep * cosf(w.heading) + width, width);
            w.y = fmodf(w.y + kStep * sinf(w.heading) + height, height);
        }
    }

    // The trail grows here, once a drawn frame, so it too carries over from frame to frame.
    void draw() override {
        trailHead = (trailHead + 1) % kTrail;
        ofEnableAlphaBlending();
        for (Walker& w : walkers) {
            w.trail[(trailHead + kTrail - 1) % kTrail] = ofPoint(w.x, w.y);
            for (int i = 0; i < kTrail; i++) {
                const ofPoint& p = w.trail[(trailHead + i) % kTrail];
                // Older places fade: the newest is nearly opaque.
                ofSetColor(210, 235, 255, 20 + 200 * (i + 1) / kTrail);
                ofCircle(p.x, p.y, 1.5f + 1.5f * (i + 1) / kTrail);
            }
        }
        ofDisableAlphaBlending();
    }

private:
    static const int kWalkers = 120;
    Walker walkers[kWalkers];
    int trailHead = 0;
};
