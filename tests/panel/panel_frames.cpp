// Renders a sketch with a shown panel of every kind of control headless for 120 frames,
// and prints "allocations N frames M": what the panel's pass allocated from the 60th frame
// on, once its GUI has settled. With "drawn", the panel is drawn into the frames too.
//     panel_frames [drawn]
#include <cstdio>
#include <cstring>
#include <vector>

#include "malloc_counter.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofFrameLoop.h"
#include "ofPanel.h"

namespace {

const int kFrames = 120;
bool bDrawn = false;

// The panel's overlay, and the same with the counter armed around its pass.
const ofOverlay* panelOverlay = nullptr;
ofOverlay countedOverlay;

void countedDraw() {
    const bool bCounted = ofGetFrameNum() >= 60;
    if (bCounted) malloc_counter_arm(1);
    panelOverlay->draw();
    if (bCounted) malloc_counter_arm(0);
    if (ofGetFrameNum() == kFrames - 1)
        std::printf("allocations %lu frames %d\n", malloc_counter_calls(), kFrames - 60);
}

class panelledApp : public ofBaseApp {
public:
    void setup() override {
        panel.add(radius);
        panel.add(count);
        panel.add(bOn);
        panel.add(tint);
        panel.addButton("reset", [] {});
        panel.setDrawnInRecordings(bDrawn);
        panelOverlay = ofGetWindowState().overlay;
        countedOverlay = {panelOverlay->key, panelOverlay->mouse, countedDraw};
        ofSetOverlay(&countedOverlay);
    }
    void draw() override {
        ofSetColor(tint);
        for (int i = 0; i < count; i++) ofCircle(20 + i * 10, 200, radius);
    }

private:
    ofParameter<float> radius{"radius", 4, 1, 10};
    ofParameter<int> count{"count", 20, 1, 30};
    ofParameter<bool> bOn{"on", true};
    ofParameter<ofColor> tint{"tint", ofColor(0, 200, 150)};
    ofPanel panel{"frames"};
};

}  // namespace

int main(int argc, char** argv) {
    bDrawn = argc > 1 && std::strcmp(argv[1], "drawn") == 0;
    ofAppHeadlessWindow window;
    window.setFrames(kFrames);
    ofSetupOpenGL(&window, 320, 240, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "panel_frames: %s\n", window.getError().c_str());
        return 1;
    }
    ofRunApp(new panelledApp());
    return 0;
}
