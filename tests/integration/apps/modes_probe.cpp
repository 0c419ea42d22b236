// A small application on the runtime for the screen-mode tests: keys make it ask its
// window for a mode or a title, and it prints what it sees, one line an event.
//   f  toggleFullscreen      t  setWindowTitle("modes probe: titled")
// Lines: "ready W H" while drawing the first frame, "mode M" after each request,
// "resized W H" on each reshape, "title" once the title is set.
#include <stdio.h>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"

namespace {

ofAppGlutWindow window;

void report(const char* line) {
    printf("%s\n", line);
    // The test reads stdout while the program runs, so nothing may wait in a buffer.
    fflush(stdout);
}

void reportPair(const char* what, int a, int b) {
    char line[64];
    snprintf(line, sizeof line, "%s %d %d", what, a, b);
    report(line);
}

class ModesProbe : public ofBaseApp {
public:
    void setup() override {
        // The idle pass would otherwise spin a core; the test needs no speed.
        window.setFrameRate(30);
    }
    void draw() override {
        if (window.getFrameNum() == 0) reportPair("ready", ofGetWidth(), ofGetHeight());
    }
    void windowResized(int w, int h) override { reportPair("resized", w, h); }
    void keyPressed(int key) override {
        if (key == 'f') {
            window.toggleFullscreen();
            char line[32];
            snprintf(line, sizeof line, "mode %d", window.getWindowMode());
            report(line);
        } else if (key == 't') {
            window.setWindowTitle("modes probe: titled");
            report("title");
        }
    }
};

}  // namespace

int main() {
    ofSetupOpenGL(&window, 320, 240, OF_MODE_WINDOW);
    ofRunApp(new ModesProbe());
    return 0;
}
