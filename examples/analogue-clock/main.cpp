// analogue-clock: a clock face with hour, minute and second hands, and the same time in
// digits below it. The clock keeps the time of the run: it starts at twelve o'clock when
// the sketch starts and goes by the runtime's clock, so its picture depends only on the
// elapsed time. The window title shows the frame rate; f switches full screen on and off;
// Escape ends it.
#include <stdio.h>

#include "ofMain.h"

// The face is drawn in a square of this size around its centre, then scaled to the window.
static const float kFaceSize = 400;
// Room below the face for the digits, in window pixels.
static const int kReadoutHeight = 60;

class clockApp : public ofBaseApp {
public:
    void setup() override {
        ofSetVerticalSync(true);
        // Vertical sync paces the loop where the display offers it; this pause keeps it at
        // about 60 frames a second where it does not, as on a virtual X server.
        ofSetFrameRate(60);
        ofBackground(ofColor::fromHex(0x141820));
        ofSetCircleResolution(120);
    }

    // The title is set when the second changes, not every frame: a title this long is
    // copied on the heap.
    void update() override {
        int second = (int)ofGetElapsedTimef();
        if (second == titleSecond) return;
        titleSecond = second;
        char title[64];
        snprintf(title, sizeof title, "analogue-clock, %.0f fps", ofGetFrameRate());
        ofSetWindowTitle(title);
    }

    void draw() override {
        // Read once, so that the hands and the digits show the same moment.
        float t = ofGetElapsedTimef();

        // Origin at the centre of the face, and the face as large as the window allows,
        // so it keeps its shape in a resized window and in full screen.
        float faceRoom = ofGetHeight() - kReadoutHeight;
        float scale = (ofGetWidth() < faceRoom ? ofGetWidth() : faceRoom) / kFaceSize;
        ofPushMatrix();
        ofTranslate(ofGetWidth() / 2.0f, faceRoom / 2.0f);
        ofScale(scale, scale);
        drawTicks();
        drawRim();
        drawHands(t);
        ofPopMatrix();

        drawReadout(t);
    }

    void keyPressed(int key) override {
        if (key == 'f') ofToggleFullscreen();
    }

private:
    // Sixty ticks, one every 6 degrees, each drawn standing at twelve o'clock and turned
    // into its place; every fifth one marks an hour and is a wider bar.
    void drawTicks() {
        ofSetColor(ofColor::fromHex(0xc8c8d2));
        ofFill();
        ofSetLineWidth(2);
        for (int i = 0; i < 60; i++) {
            ofPushMatrix();
            ofRotate(i * 6.0f);
            if (i % 5 == 0)
                ofRect(-3, -172, 6, 22);
            else
                ofLine(0, -172, 0, -162);
            ofPopMatrix();
        }
    }

    // The rim is a circle outlined, not filled, so the face stays the background colour.
    void drawRim() {
        ofNoFill();
        ofSetLineWidth(4);
        ofCircle(0, 0, 182);
        ofFill();
    }

    // Each hand points at twelve before it is turned; ofRotate turns clockwise on the
    // screen, the way a clock's hands go.
    void drawHands(float t) {
        float hours = t / 3600.0f;
        float minutes = t / 60.0f;
        float seconds = t;
        drawHand(ofMap(hours, 0, 12, 0, 360), 8, 90, ofColor(255, 255, 255));
        drawHand(ofMap(minutes, 0, 60, 0, 360), 6, 140, ofColor(110, 180, 255));

        // The second hand is a line with rounded ends, and a cap covers the middle where the
        // hands meet.
        ofSetColor(230, 60, 50);
        ofSetLineWidth(2);
        ofSetLineCap(OF_LINE_CAP_ROUND);
        ofPushMatrix();
        ofRotate(ofMap(seconds, 0, 60, 0, 360));
        ofLine(0, 20, 0, -160);
        ofPopMatrix();
        ofSetLineCap(OF_LINE_CAP_BUTT);
        ofCircle(0, 0, 6);
    }

    // A bar of the given width from a little behind the centre out to `length`.
    void drawHand(float degrees, float width, float length, const ofColor& colour) {
        const float tail = 15;
        ofSetColor(colour);
        ofPushMatrix();
        ofRotate(degrees);
        ofRect(-width / 2, -length, width, length + tail);
        ofPopMatrix();
    }

    // The elapsed time as hh:mm:ss below the face, in the bitmap font at twice its size.
    void drawReadout(float t) {
        int total = (int)t;
        char digits[32];
        snprintf(digits, sizeof digits, "%02d:%02d:%02d", total / 3600, total / 60 % 60,
                 total % 60);
        ofSetColor(255, 210, 120);
        ofPushMatrix();
        ofTranslate(ofGetWidth() / 2.0f - 40, ofGetHeight() - 45);
        ofScale(2, 2);
        ofDrawBitmapString(digits, 0, 0);
        ofPopMatrix();
    }

    int titleSecond = -1;
};

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 400, 460, OF_MODE_WINDOW);
    // The runner owns the application from here and deletes it at exit.
    ofRunApp(new clockApp());
    return 0;
}
