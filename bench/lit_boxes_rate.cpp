// The rate of a frame of 1000 lit boxes on the real stack, headless: through the runtime
// or as the same GL calls by hand (lit_boxes.h), FRAMES frames (default 300) at 640x480 as
// fast as they render, and frames per second printed.
//   lit_boxes_rate runtime|hand [FRAMES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lit_boxes.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"

namespace {

template <class Frame>
class BoxesApp : public ofBaseApp {
public:
    void draw() override { frame.draw(); }
    Frame frame;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "runtime") != 0 && std::strcmp(argv[1], "hand") != 0)) {
        std::fprintf(stderr, "usage: lit_boxes_rate runtime|hand [FRAMES]\n");
        return 2;
    }
    const bool bRuntime = std::strcmp(argv[1], "runtime") == 0;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;

    ofAppHeadlessWindow window;
    window.setFrames(frames);
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "lit_boxes_rate: %s\n", window.getError().c_str());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    if (bRuntime)
        ofRunApp(new BoxesApp<litBoxes::RuntimeFrame>());
    else
        ofRunApp(new BoxesApp<litBoxes::HandFrame>());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("1000 lit boxes, %s: %d frames in %.3f s, %.1f frames per second\n", argv[1],
                window.getFramesDone(), seconds, window.getFramesDone() / seconds);
    return 0;
}
