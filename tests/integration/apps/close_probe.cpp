// A small application on the runtime for tests of how the program ends: it says on
// standard output when its first frame is drawn, when its exit hook runs, when the exit
// event reaches a listener and when it is deleted, one line each, flushed at once.
#include <Poco/Delegate.h>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "report.h"

namespace {

class CloseProbe : public ofBaseApp {
public:
    CloseProbe() { ofEvents.exit += Poco::delegate(this, &CloseProbe::onExitEvent); }
    ~CloseProbe() override { report("deleted"); }

    void draw() override {
        if (!drawn) report("first frame");
        drawn = true;
    }
    void exit() override { report("exit hook"); }
    void onExitEvent(const void*, ofEventArgs&) { report("exit event"); }

private:
    bool drawn = false;
};

}  // namespace

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 320, 240, OF_MODE_WINDOW);
    ofRunApp(new CloseProbe);
    return 0;
}
