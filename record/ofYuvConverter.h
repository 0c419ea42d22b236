// RGBA to yuv420p at the same size, in exact integer maths: Y of each pixel and Cb, Cr of
// each two by two block from the block's mean colour, in BT.601's or BT.709's matrix and
// video's limited range, each rounded to the nearest level. The recorder's MP4 frames go
// this way instead of through libswscale, which takes two to three times as long for the
// same averaging. A frame is cut into bands of rows that a few threads of the
// converter's own convert at once.
#pragma once

#include <stdint.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class ofYuvConverter {
public:
    ofYuvConverter() {}
    // Waits for its threads.
    ~ofYuvConverter();
    ofYuvConverter(const ofYuvConverter&) = delete;
    ofYuvConverter& operator=(const ofYuvConverter&) = delete;

    // Whether it converts frames of w x h: even sizes.
    static bool fits(int w, int h);

    // For w x h frames in BT.709 (else BT.601), on nThreads threads (the caller's among
    // them). False for a size that does not fit, or when no thread can start.
    bool setup(int w, int h, bool bBt709, int nThreads);

    // Converts one frame, RGBA with the bottom row first as the sink has it, into the
    // planes, top row first. Allocates nothing.
    void convert(const unsigned char* rgba, uint8_t* const planes[3], const int strides[3]);

private:
    // Block rows [first, end) of the current frame.
    void convertBand(int first, int end) const;
    void helper(int band);
    void stopHelpers();

    int width = 0, height = 0;
    int32_t luma[3] = {};   // the matrix's rows in 15 fractional bits
    int32_t blue[3] = {};
    int32_t red[3] = {};

    // The frame being converted, and the helpers' turn: each converts its band of it once
    // for every frame number it sees.
    const unsigned char* source = nullptr;
    uint8_t* planes[3] = {};
    int strides[3] = {};
    int nBands = 1;
    std::vector<std::thread> helpers;
    std::mutex lock;
    std::condition_variable changed;
    long long frameNumber = 0;  // guarded by lock, as are the three below
    int nBandsDone = 0;
    int nHelpersWaiting = 0;    // helpers that have started and wait for a first frame
    bool bStopping = false;
};
