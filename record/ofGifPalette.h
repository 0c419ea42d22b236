// A GIF frame's palette: reduces an RGB frame to at most 256 colours by a median cut of
// its pixels, each frame with a palette of its own, into a paletted frame the GIF encoder
// takes. The working tables are made once, so reducing a frame allocates nothing.
#pragma once

#include <stdint.h>

#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

class ofGifPalette {
public:
    static const int kSize = 256;

    ofGifPalette() = default;
    ~ofGifPalette();
    ofGifPalette(const ofGifPalette&) = delete;
    ofGifPalette& operator=(const ofGifPalette&) = delete;

    // Makes the paletted frame of width x height and the tables; false when out of memory.
    bool setup(int width, int height);
    // Fills frame() from rgb, RGB24 of the set-up size; false when the encoder still holds
    // the previous frame and no new buffer can be had.
    bool reduce(const AVFrame* rgb);
    // The paletted frame, owned here.
    AVFrame* frame() { return paletted; }
    // Frees the frame and the tables.
    void release();

private:
    void countBins(const AVFrame* rgb);
    int splitBoxes(int nUsed);
    void splitBox(int box, int newBox);
    void buildPalette(int nBoxes);
    void mapPixels(const AVFrame* rgb);

    AVFrame* paletted = nullptr;
    // One bin for each colour at 5 bits a channel.
    std::vector<uint32_t> binCount;
    std::vector<uint64_t> binSum;     // 3 per bin: red, green, blue
    std::vector<int> binOrder;        // the bins in use, grouped by box
    std::vector<uint8_t> binEntry;    // palette entry of each bin in use
    int boxBegin[kSize] = {};         // each box of the median cut: its bins in binOrder
    int boxEnd[kSize] = {};
    uint64_t boxPixels[kSize] = {};
};
