#include "pulseApp.h"

#include <math.h>
#include <stdlib.h>

#include <string>

// Edit these while it runs live: the disc's size, how far and how fast it breathes, and
// its colour before any click.
static const float kRadius = 120;
static const float kBreath = 40;
static const float kPace = 2;
static const int kRed = 240, kGreen = 170, kBlue = 40;

void pulseApp::setup() {
    ofSetFrameRate(60);
    ofBackground(12, 14, 30);
    ofSetCircleResolution(90);
}

void pulseApp::draw() {
    const float radius = kRadius + kBreath * sinf(ofGetElapsedTimef() * kPace);
    // Each click turns the colour a third of the way round: red to green to blue.
    const int turn = nClicks % 3;
    const int r = turn == 0 ? kRed : turn == 1 ? kBlue : kGreen;
    const int g = turn == 0 ? kGreen : turn == 1 ? kRed : kBlue;
    const int b = turn == 0 ? kBlue : turn == 1 ? kGreen : kRed;
    ofSetColor(r, g, b);
    ofCircle(ofGetWidth() / 2.0f, ofGetHeight() / 2.0f, radius);
}

void pulseApp::mousePressed(int, int, int) {
    nClicks++;
}

void pulseApp::saveState(ofBuffer& state) {
    state.set(std::to_string(nClicks));
}

void pulseApp::loadState(const ofBuffer& state) {
    nClicks = atoi(state.getText().c_str());
}

// The one line the live host looks for; in the other two builds it only checks the class.
OF_LIVE_APP(pulseApp);
