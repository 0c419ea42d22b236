// A small application on the runtime for the tests of a window that cannot be seen or is
// larger than the GL renders: an unpaced window, as a sketch that leaves the frame rate
// alone has, that counts its passes. Lines:
//   "limit W H"    in setup: GL_MAX_VIEWPORT_DIMS;
//   "counts U F"   every 100 ms of the clock, from the update hook: U update hooks and F
//                  draw hooks so far (the update hook reports because it is the one that
//                  runs while the window is hidden);
//   "resized W H"  on each reshape the application hears of.
// Its window has no depth buffer, which halves the memory a very large window takes.
#include <GL/gl.h>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofUtils.h"
#include "report.h"

namespace {

const int reportEveryMillis = 100;

class IdleProbe : public ofBaseApp {
public:
    void setup() override {
        GLint dims[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
        report("limit %d %d", dims[0], dims[1]);
    }
    void update() override {
        ++updates_;
        const int now = ofGetElapsedTimeMillis();
        if (now - lastReport_ < reportEveryMillis) return;
        lastReport_ = now;
        report("counts %ld %ld", updates_, frames_);
    }
    void draw() override { ++frames_; }
    void windowResized(int w, int h) override { report("resized %d %d", w, h); }

private:
    long updates_ = 0;
    long frames_ = 0;
    int lastReport_ = -reportEveryMillis;
};

}  // namespace

int main() {
    ofAppGlutWindow window;
    window.displayModeString = "rgba double";
    ofSetupOpenGL(&window, 160, 120, OF_MODE_WINDOW);
    ofRunApp(new IdleProbe());
    return 0;
}
