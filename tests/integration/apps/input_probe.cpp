// A small application on the runtime that prints every input hook and every input event it
// sees, one line each, so a test sending real X input can read what arrived and in which
// order. It prints "frame" once, after its first draw: mouse input counts from then on.
#include <cstdio>

#include "hook_recorder.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "report.h"

namespace {

class InputReport : public rec::Sink {
public:
    void seen(const rec::Seen& s) override {
        if (s.kind == rec::Kind::draw && !drawn) {
            report("frame");
            drawn = true;
        }
        if (s.kind != rec::Kind::exit && s.kind != rec::Kind::deleted && !rec::isFrameLoop(s.kind))
            report("%s", rec::line(s).c_str());
    }

private:
    bool drawn = false;
};

}  // namespace

int main() {
    static InputReport sink;
    static rec::EventRecorder events(sink);
    events.attach();

    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 320, 240, OF_MODE_WINDOW);
    // Paced, so that software rendering does not keep a core busy while the test waits.
    window.setFrameRate(30);
    ofRunApp(new rec::RecordingApp(sink));
    return 0;
}
