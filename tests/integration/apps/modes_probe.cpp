// A small application on the runtime for the screen-mode tests: keys make it ask its
// window for a mode or a title, and it prints what it sees, one line an event.
//   f  toggleFullscreen      t  setWindowTitle("modes probe: titled")
// Lines: "ready W H" while drawing the first frame, "mode M" after each request,
// "resized W H" on each reshape, "title" once the title is set.

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "report.h"

namespace {

ofAppGlutWindow window;

class ModesProbe : public ofBaseApp {
public:
    void setup() override {
        // The idle pass would otherwise spin a core; the test needs no speed.
        window.setFrameRate(30);
    }
    void draw() override {
        if (window.getFrameNum() == 0) report("ready %d %d", ofGetWidth(), ofGetHeight());
    }
    void windowResized(int w, int h) override { report("resized %d %d", w, h); }
    void keyPressed(int key) override {
        if (key == 'f') {
            window.toggleFullscreen();
            report("mode %d", window.getWindowMode());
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
