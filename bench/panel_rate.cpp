// What the parameter panel costs a frame: the sketch rendered headless for FRAMES frames
// (default 600) at 1024x768, with no panel, or with a panel of eight controls hidden, shown
// but left out of the frame (as a recording leaves it), or shown and drawn. Prints the
// mean time of a whole frame, and the median of the panel's own pass: the overlay the
// panel puts over the frame loop, timed around with the GL finished on either side, so
// that the rendering of what it drew counts as its own. The first frame, which makes the
// GUI's font, is left out of the median.
//   panel_rate none|hidden|run|drawn [FRAMES]
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofFrameLoop.h"
#include "ofPanel.h"
#include "testApp.h"

namespace {

enum Mode { NONE, HIDDEN, RUN, DRAWN };
Mode mode = NONE;

// The panel's overlay, and the same timed.
const ofOverlay* panelOverlay = nullptr;
std::vector<double> passMicros;

void timedDraw() {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    panelOverlay->draw();
    glFinish();
    passMicros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
}

ofOverlay timedOverlay;

class panelledApp : public testApp {
public:
    void setup() override {
        testApp::setup();
        if (mode == NONE) return;
        for (auto* p : {&a, &b, &c, &d}) panel.add(*p);
        panel.add(n);
        panel.add(bOn);
        panel.add(tint);
        panel.addButton("reset", [] {});
        if (mode == HIDDEN) panel.hide();
        panel.setDrawnInRecordings(mode == DRAWN);
        panelOverlay = ofGetWindowState().overlay;
        timedOverlay = {panelOverlay->key, panelOverlay->mouse, timedDraw};
        ofSetOverlay(&timedOverlay);
    }

private:
    ofParameter<float> a{"a", 1, 0, 10}, b{"b", 2, 0, 10}, c{"c", 3, 0, 10}, d{"d", 4, 0, 10};
    ofParameter<int> n{"n", 150, 1, 500};
    ofParameter<bool> bOn{"on", true};
    ofParameter<ofColor> tint{"tint", ofColor(0, 200, 150)};
    ofPanel panel{"bench"};
};

}  // namespace

int main(int argc, char** argv) {
    const char* names[] = {"none", "hidden", "run", "drawn"};
    bool known = false;
    for (int m = 0; argc > 1 && m < 4; m++)
        if (std::strcmp(argv[1], names[m]) == 0) mode = (Mode)m, known = true;
    if (!known) {
        std::fprintf(stderr, "usage: panel_rate none|hidden|run|drawn [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    passMicros.reserve(frames);
    ofAppHeadlessWindow window;
    window.setFrames(frames);
    ofSetupOpenGL(&window, 1024, 768, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "panel_rate: %s\n", window.getError().c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    ofRunApp(new panelledApp());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double median = 0;
    if (passMicros.size() > 1) {
        std::vector<double> steady(passMicros.begin() + 1, passMicros.end());
        std::nth_element(steady.begin(), steady.begin() + steady.size() / 2, steady.end());
        median = steady[steady.size() / 2];
    }
    std::printf("panel %s: %d frames in %.3f s, %.3f ms a frame; the panel's pass %.1f us\n",
                names[mode], window.getFramesDone(), seconds, 1000 * seconds / window.getFramesDone(),
                median);
    return 0;
}
