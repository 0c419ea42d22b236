// What anti-aliasing costs a frame: renders FRAMES frames (default 600) of the sketch at
// 1024 x 768 in the headless window, each read back as a recording reads it, with SAMPLES
// samples a pixel (0: anti-aliasing off), and prints the milliseconds a frame.
//   antialiasing_rate [FRAMES [SAMPLES]]
// The read-back makes each frame's rendering, and its resolve, finish within the run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "discarding_sink.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "testApp.h"

namespace {

// The sketch as it is, with the samples asked for in its setup.
class SampledSketch : public testApp {
public:
    explicit SampledSketch(int samples) : samples_(samples) {}
    void setup() override {
        testApp::setup();
        ofEnableAntiAliasing(samples_);
    }
    int samples_;
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const int samples = argc > 2 ? std::atoi(argv[2]) : 4;
    const int w = 1024, h = 768;
    ofAppHeadlessWindow window;
    window.setFrames(frames);
    ofSetupOpenGL(&window, w, h, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "antialiasing_rate: %s\n", window.getError().c_str());
        return 1;
    }
    DiscardingSink sink((size_t)w * h * 4);
    window.setFrameSink(&sink);
    const auto start = std::chrono::steady_clock::now();
    ofRunApp(new SampledSketch(samples));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("samples %d (given %d) %dx%d: %d frames in %.3f s, %.3f ms a frame\n", samples,
                ofGetAntiAliasingSamples(), w, h, window.getFramesDone(), seconds,
                1000.0 * seconds / window.getFramesDone());
    return 0;
}
