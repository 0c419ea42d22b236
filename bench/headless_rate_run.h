// What the rate benchmarks on the headless window share: the same places and colours every
// run, picking a word of the command line out of a list, and running an application for a
// number of frames as fast as they render, with the rate printed.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"

namespace headlessRate {

// Fractions in [0, 1) from a fixed linear congruential sequence: the same scene every run.
class Fractions {
public:
    float next() {
        seed = seed * 1103515245u + 12345u;
        return (float)((seed >> 8) & 0xffff) / 65536.0f;
    }

private:
    unsigned int seed = 12345;
};

// The place of argv[i] among the n names, or -1.
inline int pick(int argc, char** argv, int i, const char* const* names, int n) {
    for (int k = 0; k < n && argc > i; k++)
        if (std::strcmp(argv[i], names[k]) == 0) return k;
    return -1;
}

// `frames` frames of the application `make` gives, at 640x480; the line printed begins
// with `label`. The application is made once the window's GL context is, and the runner
// owns it.
inline int run(const char* program, const char* label, int frames,
               const std::function<ofBaseApp*()>& make) {
    ofAppHeadlessWindow window;
    window.setFrames(frames);
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "%s: %s\n", program, window.getError().c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    ofRunApp(make());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d frames in %.3f s, %.1f frames per second\n", label,
                window.getFramesDone(), seconds, window.getFramesDone() / seconds);
    return 0;
}

}  // namespace headlessRate
