// A small paint sketch for the capture and replay tests, built twice: as a live program
// on the GLUT window (paint_live) and as its record program (paint_record). Dragging
// paints dots of the brush's size, the wheel changes the size, 'c' clears, 's' saves the
// frame being drawn as SHOT_DIR/shot.png (SHOT_DIR from the environment) and prints
// "shot N" with its frame number. A dot circles with the clock and the brush's colour is
// drawn at random at setup, so the picture depends on the clock and the seed as well.
// It prints "ready" at its fourth frame, "size W H" on a resize and "frames N" at exit.
// With PAINT_CLICK naming a sound file, 'p' plays it, so a replay's sound can be checked
// against the frame its key was captured in.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "ofMain.h"
#ifdef PAINT_RECORD
#include "ofRecordMain.h"
#endif

namespace {

class paintApp : public ofBaseApp {
public:
    void setup() override {
        red = (int)ofRandom(100, 255);
        green = (int)ofRandom(100, 255);
        const char* clickPath = getenv("PAINT_CLICK");
        // A click that will not load is said on one line by the player; the sketch paints on.
        if (clickPath != nullptr) click.load(clickPath);
    }

    void draw() override {
        ofSetColor(red, green, 200);
        for (int i = 0; i < nDots; i++) ofCircle(dots[i].x, dots[i].y, dots[i].r);
        float t = ofGetElapsedTimef();
        ofSetColor(255, 255, 255);
        ofCircle(ofGetWidth() / 2 + 60 * cosf(t * 3), ofGetHeight() / 2 + 60 * sinf(t * 3), 6);
        if (ofGetMousePressed(OF_MOUSE_BUTTON_LEFT)) ofRect(0, 0, 8, 8);
        if (bShot) {
            const char* dir = getenv("SHOT_DIR");
            ofSaveScreen(std::string(dir != nullptr ? dir : ".") + "/shot.png");
            printf("shot %d\n", ofGetFrameNum());
            bShot = false;
        }
        // By the third frame the window has applied its starting mode (a reshape of its own
        // that would undo an earlier resize from outside).
        if (ofGetFrameNum() == 3) printf("ready\n");
        fflush(stdout);
    }

    void mouseDragged(int x, int y, int) override {
        if (nDots < maxDots) dots[nDots++] = {(float)x, (float)y, radius};
    }
    void mouseScrolled(int, int, float, float scrollY) override { radius = ofClamp(radius + 2 * scrollY, 2, 30); }
    void keyPressed(int key) override {
        if (key == 'c') nDots = 0;
        if (key == 's') bShot = true;
        if (key == 'p' && click.isLoaded()) click.play();
    }
    void windowResized(int w, int h) override {
        printf("size %d %d\n", w, h);
        fflush(stdout);
    }
    void exit() override { printf("frames %d\n", ofGetFrameNum()); }

private:
    struct Dot {
        float x, y, r;
    };
    static const int maxDots = 4096;
    Dot dots[maxDots];
    int nDots = 0;
    float radius = 6;
    int red = 0, green = 0;
    bool bShot = false;
    ofSoundPlayer click;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef PAINT_RECORD
    return ofRecordMain(argc, argv, [] { return (ofBaseApp*)new paintApp; });
#else
    (void)argc;
    (void)argv;
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 320, 240, OF_MODE_WINDOW);
    ofSetFrameRate(30);
    ofRunApp(new paintApp);
    return 0;
#endif
}
