// particle-swarm's application, shared by its two programs: main.cpp runs it in a window,
// record.cpp records it headless. Twenty thousand particles, each a 2 x 2 square, circle
// the middle of the window on orbits of their own, and add their colours where they
// overlap. Drawn one call a square, the driver's work for each call would be most of the
// frame; batched, the squares reach GL as a handful of draws.
//
// Where particle i is at frame k is a function of i and k alone, in whole pixels, so a
// frame's picture is known in advance: the example's check works it out the same way.
// Anti-aliasing is on, as for any sketch of many small shapes that may move off the pixel
// grid; a square on whole pixels covers every sample of its pixels, so its picture is the
// same as without it.
#pragma once

#include "ofMain.h"

static const int kParticles = 20000;

// Particle i's square at frame k in a w x h window: its top-left corner, in whole pixels.
// Each particle runs round a square orbit (of perimeter 8 * radius) about the middle at a
// speed of 1 to 3 pixels a frame, from a start of its own along it.
inline void swarmPlace(int i, int k, int w, int h, int& x, int& y) {
    const int room = (w < h ? w : h) / 2 - 2;
    const int radius = 4 + (i * 37) % (room > 5 ? room - 4 : 1);
    const int perimeter = 8 * radius;
    const int along = (i * 7919 + k * (1 + i % 3)) % perimeter;
    const int side = along / (2 * radius), step = along % (2 * radius);
    int dx = 0, dy = 0;
    switch (side) {
        case 0: dx = -radius + step; dy = -radius; break;  // top, rightwards
        case 1: dx = radius; dy = -radius + step; break;   // right, downwards
        case 2: dx = radius - step; dy = radius; break;    // bottom, leftwards
        default: dx = -radius; dy = radius - step; break;  // left, upwards
    }
    x = w / 2 + dx - 1;
    y = h / 2 + dy - 1;
}

// Particle i's colour, 0-255 a channel: dim, so that overlaps build up before they
// saturate.
inline void swarmColor(int i, int& r, int& g, int& b) {
    r = 6 + (i % 5) * 6;
    g = 10 + (i % 7) * 3;
    b = 24 + (i % 3) * 8;
}

class swarmApp : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(60);
        ofBackground(0, 0, 0);
        ofEnableBatching();
        ofEnableAntiAliasing();
    }

    void draw() override {
        const int k = ofGetFrameNum(), w = ofGetWidth(), h = ofGetHeight();
        // Added, not mixed: the order the squares come in does not change the picture.
        ofEnableBlendMode(OF_BLENDMODE_ADD);
        for (int i = 0; i < kParticles; i++) {
            int x, y, r, g, b;
            swarmPlace(i, k, w, h, x, y);
            swarmColor(i, r, g, b);
            ofSetColor(r, g, b);
            ofRect((float)x, (float)y, 2, 2);
        }
        // The gathered squares are drawn before the mode changes.
        ofDisableBlendMode();
    }
};
