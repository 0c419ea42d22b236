// A small application on the runtime that draws the same picture of shapes every frame on
// a 640 x 480 window with a black background, for tests that read it back:
//   filled red rect (20, 20, 100, 80); outlined green rect (150, 20, 100, 80);
//   outlined white circle at (330, 60), radius 40; outlined cyan rect (420, 20, 100, 80)
//   at line width 5;
//   yellow lines from (20, 150.5) to (300, 150.5) at width 1 and from (20, 200.5) to
//   (300, 200.5) at width 9;
//   magenta rect (0, 0, 40, 10) scaled by (2, 1), turned by 90 degrees and moved to
//   (400, 140); magenta rect (420, 140, 20, 20) after the pop; white rect (0, 0, 20, 20)
//   moved to (500, 140) after a rotation pushed and popped; orange rect (0, 0, 40, 10)
//   moved to (560, 200) and turned by 180 degrees about the x axis;
//   opaque blue squares (20, 300) and (220, 300), 100 wide, each half covered by a red
//   rect of alpha 128 shifted by 50: blended on the left, not on the right;
//   filled green ellipse at (500, 350), 200 by 50;
//   white rect (20, 420, 100, 40) under a translation by NaN (which must show nothing).
// In the first frame it also pushes 35 and pops 40 transforms, 4 and 9 more than it may.
// Lines: "glerror E" once after the first frame (glGetError, 0 when none), "frames N" when
// N frames have been drawn, for N = 1, 2, 4, 8, ...
#include <GL/gl.h>

#include <cmath>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "report.h"

namespace {

ofAppGlutWindow window;

void outlines() {
    ofSetColor(255, 0, 0);
    ofRect(20, 20, 100, 80);
    ofNoFill();
    ofSetColor(0, 255, 0);
    ofRect(150, 20, 100, 80);
    ofSetColor(255, 255, 255);
    ofCircle(330, 60, 40);
    ofSetLineWidth(5);
    ofSetColor(0, 255, 255);
    ofRect(420, 20, 100, 80);
    ofFill();

    ofSetColor(255, 255, 0);
    ofSetLineWidth(1);
    ofLine(20, 150.5f, 300, 150.5f);
    ofSetLineWidth(9);
    ofLine(20, 200.5f, 300, 200.5f);
    ofSetLineWidth(1);
}

void transforms() {
    ofSetColor(255, 0, 255);
    ofPushMatrix();
    ofTranslate(400, 140);
    ofRotate(90);
    ofScale(2, 1);
    ofRect(0, 0, 40, 10);
    ofPopMatrix();
    ofRect(420, 140, 20, 20);

    ofSetColor(255, 255, 255);
    ofPushMatrix();
    ofTranslate(500, 140);
    ofPushMatrix();
    ofRotate(45);
    ofPopMatrix();
    ofRect(0, 0, 20, 20);
    ofPopMatrix();

    ofSetColor(255, 128, 0);
    ofPushMatrix();
    ofTranslate(560, 200, 0);
    ofRotate(180, 1, 0, 0);
    ofRect(0, 0, 40, 10);
    ofPopMatrix();
}

void halfCoveredSquare(float x, bool bBlend) {
    ofSetColor(ofColor(0, 0, 255));
    ofRect(x, 300, 100, 100);
    if (bBlend) ofEnableAlphaBlending();
    ofSetColor(ofColor(255, 0, 0, 128));
    ofRect(x + 50, 300, 100, 100);
    ofDisableAlphaBlending();
}

void badInput() {
    ofSetColor(255, 255, 255);
    ofPushMatrix();
    ofTranslate(NAN, 0);
    ofRect(20, 420, 100, 40);
    ofPopMatrix();
}

void overflowTheStack() {
    for (int i = 0; i < 35; i++) ofPushMatrix();
    for (int i = 0; i < 40; i++) ofPopMatrix();
}

class ShapesProbe : public ofBaseApp {
public:
    void setup() override {
        window.setFrameRate(30);
        ofBackground(0, 0, 0);
        ofSetCircleResolution(100);
    }

    void draw() override {
        outlines();
        transforms();
        halfCoveredSquare(20, true);
        halfCoveredSquare(220, false);
        ofSetColor(ofColor::fromHex(0x00ff00));
        ofEllipse(500, 350, 200, 50);
        badInput();
        if (frames_ == 0) {
            overflowTheStack();
            report("glerror %u", glGetError());
        }
        ++frames_;
        if ((frames_ & (frames_ - 1)) == 0) report("frames %ld", frames_);
    }

private:
    long frames_ = 0;
};

}  // namespace

int main() {
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new ShapesProbe());
    return 0;
}
