// The headless window's rate: renders FRAMES frames (default 600) of the sketch at
// WIDTHxHEIGHT (default 1024x768) as fast as it can and prints frames per second.
//   headless_rate [FRAMES [WIDTHxHEIGHT [readback | raw FILE]]]
// With "readback", every frame is also read back into a sink that keeps nothing, which
// is the window's share of a recording; without, nothing is read back. With "raw", the
// frames go into FILE as raw RGBA, top row first, for an encoder to be timed on alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "discarding_sink.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "testApp.h"

namespace {

class RawFileSink : public ofFrameSink {
public:
    RawFileSink(FILE* file, int w, int h) : file_(file), w_(w), h_(h), pixels_((size_t)w * h * 4) {}
    unsigned char* acquireFrame() override { return pixels_.data(); }
    void submitFrame(int) override {
        const size_t row = (size_t)w_ * 4;
        for (int y = h_ - 1; y >= 0; y--) std::fwrite(&pixels_[y * row], 1, row, file_);
    }

private:
    FILE* file_;
    int w_, h_;
    std::vector<unsigned char> pixels_;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    int w = 1024, h = 768;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "headless_rate: the size is WIDTHxHEIGHT\n");
        return 2;
    }
    bool bReadBack = argc > 3 && std::strcmp(argv[3], "readback") == 0;
    FILE* raw = nullptr;
    if (argc > 4 && std::strcmp(argv[3], "raw") == 0 && (raw = std::fopen(argv[4], "wb")) == nullptr) {
        std::perror(argv[4]);
        return 1;
    }

    ofAppHeadlessWindow window;
    window.setFrames(frames);
    ofSetupOpenGL(&window, w, h, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "headless_rate: %s\n", window.getError().c_str());
        return 1;
    }
    DiscardingSink sink((size_t)w * h * 4);
    RawFileSink rawSink(raw, w, h);
    if (bReadBack) window.setFrameSink(&sink);
    if (raw != nullptr) window.setFrameSink(&rawSink);

    auto start = std::chrono::steady_clock::now();
    ofRunApp(new testApp());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (raw != nullptr && std::fclose(raw) != 0) {
        std::perror(argv[4]);
        return 1;
    }
    std::printf("headless %s %dx%d: %d frames in %.3f s, %.1f frames per second\n",
                raw != nullptr ? "into a raw file" : bReadBack ? "with read-back" : "render only",
                w, h, window.getFramesDone(),
                seconds, window.getFramesDone() / seconds);
    return 0;
}
