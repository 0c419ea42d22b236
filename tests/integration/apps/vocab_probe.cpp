// A small application for the text and screenshot tests: it writes "F<frame>" at (40, 30)
// in orange on black, a new number every frame, until the 's' key; then it keeps showing
// the frame the key was seen in, saves the screen while drawing that frame and again from
// update three frames later, and says where.
// Lines: "ready W H" on the first frame, "during PATH" and "after PATH" once saved, or
// "failed PATH".
// Argument: the directory for the two pictures.

#include <cstdio>
#include <string>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofBitmapFont.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "report.h"

namespace {

ofAppGlutWindow window;
std::string pictureDir;

class VocabProbe : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(30);
        ofBackground(0, 0, 0);
    }
    void update() override {
        if (frozenAt >= 0 && !bSavedAfter && ofGetFrameNum() >= frozenAt + 3) {
            save(pictureDir + "/after.png", "after");
            bSavedAfter = true;
        }
    }
    void draw() override {
        if (ofGetFrameNum() == 0) report("ready %d %d", ofGetWidth(), ofGetHeight());
        if (bSaveRequested && frozenAt < 0) frozenAt = ofGetFrameNum();
        char text[32];
        snprintf(text, sizeof text, "F%d", frozenAt >= 0 ? frozenAt : ofGetFrameNum());
        ofSetColor(255, 64, 0);
        ofDrawBitmapString(text, 40, 30);
        if (frozenAt == ofGetFrameNum()) save(pictureDir + "/during-####.png", "during");
    }
    void keyPressed(int key) override {
        if (key == 's') bSaveRequested = true;
    }

private:
    static void save(const std::string& pattern, const char* what) {
        std::string path = pattern;
        if (ofSaveScreen(pattern)) {
            // The name the frame number went into.
            size_t hashes = path.find('#');
            if (hashes != std::string::npos) {
                char number[16];
                snprintf(number, sizeof number, "%04d", ofGetFrameNum());
                path.replace(hashes, 4, number);
            }
            report("%s %s", what, path.c_str());
        } else {
            report("failed %s", path.c_str());
        }
    }

    bool bSaveRequested = false;
    bool bSavedAfter = false;
    int frozenAt = -1;
};

}  // namespace

int main(int argc, char** argv) {
    pictureDir = argc > 1 ? argv[1] : ".";
    ofSetupOpenGL(&window, 160, 100, OF_MODE_WINDOW);
    ofRunApp(new VocabProbe());
    return 0;
}
