// A frame sink that keeps nothing: the headless window reads each frame back into it, as a
// recording would, and the benchmarks time that share of a recording alone.
#pragma once

#include <cstddef>
#include <vector>

#include "ofFrameSink.h"

class DiscardingSink : public ofFrameSink {
public:
    explicit DiscardingSink(size_t bytes) : pixels_(bytes) {}
    unsigned char* acquireFrame() override { return pixels_.data(); }
    void submitFrame(int) override {}

private:
    std::vector<unsigned char> pixels_;
};
