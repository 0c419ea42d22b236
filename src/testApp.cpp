#include "testApp.h"

#include <math.h>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofLive.h"
#include "ofUtils.h"

testApp::testApp() {}

testApp::~testApp() {}

void testApp::setup() {
    ofSetVerticalSync(true);
    ofBackground(0, 0, 0);
    ofSetCircleResolution(100);
    numDots = 150;
}

void testApp::update() {}

// Dot i stands at x = W/2 + i cos(0.23 (i + t)), y = 7H/8 - (4 + 2 sin t) i: a column
// whose sideways swing grows towards the top and whose spacing breathes between 2 and 6
// pixels. Nothing is cached, so each dot reads the clock and the window size afresh.
void testApp::draw() {
    for (int i = 0; i < numDots; i++) {
        ofSetColor(0, 200, 150);

        float spacingTime = ofGetElapsedTimef();
        float breath = (float)(2.0 * sin((double)spacingTime));
        int halfWidth = ofGetWidth() / 2;
        int base = (ofGetHeight() * 7) / 8;

        float swayTime = ofGetElapsedTimef();
        float phase = (float)i + swayTime;
        double x = i * cos(0.23 * phase) + halfWidth;
        float y = (float)base - (4.0f + breath) * (float)i;

        ofCircle((float)(int)x, (float)(int)y, 3);
    }
}

void testApp::windowResized(int, int) {}

void testApp::keyPressed(int) {}

void testApp::keyReleased(int) {}

void testApp::mouseMoved(int, int) {}

void testApp::mouseDragged(int, int, int) {}

void testApp::mousePressed(int, int, int) {}

void testApp::mouseReleased(int, int, int) {}

// The class swaying-column-live runs from this folder; in the program's own builds the
// line only checks it.
OF_LIVE_APP(testApp);
