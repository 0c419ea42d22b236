// A small application on the runtime for the hidden-window tests: an unpaced window, as a
// sketch that leaves the frame rate alone has, that counts its passes. Line:
//   "counts U F"   every 100 ms of the clock, from the update hook: U update hooks and F
//                  draw hooks so far.
// The update hook reports because it is the one that runs while the window is hidden.

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofUtils.h"
#include "report.h"

namespace {

const int reportEveryMillis = 100;

class IdleProbe : public ofBaseApp {
public:
    void update() override {
        ++updates_;
        const int now = ofGetElapsedTimeMillis();
        if (now - lastReport_ < reportEveryMillis) return;
        lastReport_ = now;
        report("counts %ld %ld", updates_, frames_);
    }
    void draw() override { ++frames_; }

private:
    long updates_ = 0;
    long frames_ = 0;
    int lastReport_ = -reportEveryMillis;
};

}  // namespace

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 160, 120, OF_MODE_WINDOW);
    ofRunApp(new IdleProbe());
    return 0;
}
