// A small application on the runtime that prints every input hook and every input event it
// sees, one line each, so a test sending real X input can read what arrived and in which
// order. It prints "frame" once, after its first draw: mouse input counts from then on.
#include <Poco/Delegate.h>

#include <cstdarg>
#include <cstdio>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "report.h"

namespace {

class InputProbe : public ofBaseApp {
public:
    void draw() override {
        if (!drawn) report("frame");
        drawn = true;
    }
    void keyPressed(int key) override { report("keyPressed %d", key); }
    void keyReleased(int key) override { report("keyReleased %d", key); }
    void mouseMoved(int x, int y) override { report("mouseMoved %d %d", x, y); }
    void mouseDragged(int x, int y, int b) override { report("mouseDragged %d %d %d", x, y, b); }
    void mousePressed(int x, int y, int b) override { report("mousePressed %d %d %d", x, y, b); }
    void mouseReleased(int x, int y, int b) override {
        report("mouseReleased %d %d %d", x, y, b);
    }
    void mouseReleased() override { report("mouseReleased"); }

private:
    bool drawn = false;
};

struct EventReporter {
    void onKeyPressed(const void*, ofKeyEventArgs& a) { report("event keyPressed %d", a.key); }
    void onKeyReleased(const void*, ofKeyEventArgs& a) { report("event keyReleased %d", a.key); }
    void onMouseMoved(const void*, ofMouseEventArgs& a) { mouse("mouseMoved", a); }
    void onMouseDragged(const void*, ofMouseEventArgs& a) { mouse("mouseDragged", a); }
    void onMousePressed(const void*, ofMouseEventArgs& a) { mouse("mousePressed", a); }
    void onMouseReleased(const void*, ofMouseEventArgs& a) { mouse("mouseReleased", a); }

    static void mouse(const char* name, const ofMouseEventArgs& a) {
        report("event %s %d %d %d", name, a.x, a.y, a.button);
    }
};

}  // namespace

int main() {
    static EventReporter reporter;
    ofEvents.keyPressed += Poco::delegate(&reporter, &EventReporter::onKeyPressed);
    ofEvents.keyReleased += Poco::delegate(&reporter, &EventReporter::onKeyReleased);
    ofEvents.mouseMoved += Poco::delegate(&reporter, &EventReporter::onMouseMoved);
    ofEvents.mouseDragged += Poco::delegate(&reporter, &EventReporter::onMouseDragged);
    ofEvents.mousePressed += Poco::delegate(&reporter, &EventReporter::onMousePressed);
    ofEvents.mouseReleased += Poco::delegate(&reporter, &EventReporter::onMouseReleased);

    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 320, 240, OF_MODE_WINDOW);
    // Paced, so that software rendering does not keep a core busy while the test waits.
    window.setFrameRate(30);
    ofRunApp(new InputProbe);
    return 0;
}
