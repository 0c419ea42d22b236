// The GIF palette on frames made here, checked against what a median cut must give
// whatever its cuts: at most 256 entries, one for each colour at 5 bits a channel while
// there are no more, the colours of one such bin on one entry, and each entry the rounded
// mean of the pixels put on it. Reducing a frame allocates nothing.
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "malloc_counter.h"
#include "ofGifPalette.h"

namespace {

typedef void (*Painter)(uint8_t* p, int x, int y);

struct FrameCase {
    const char* name;
    int width, height;
    Painter paint;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

void uniform(uint8_t* p, int, int) {
    p[0] = 12, p[1] = 200, p[2] = 190;
}

// Five colours, each far from the others, in stripes of different widths.
void fewColours(uint8_t* p, int x, int) {
    static const uint8_t colours[5][3] = {
        {0, 0, 0}, {255, 255, 255}, {0, 200, 150}, {250, 10, 40}, {90, 90, 250}};
    const uint8_t* c = colours[x * x % 5];
    for (int i = 0; i < 3; i++) p[i] = c[i];
}

// Shades that share bins: only the low three bits of each channel vary within a block.
void sharedBins(uint8_t* p, int x, int y) {
    p[0] = (uint8_t)(64 + (x & 7));
    p[1] = (uint8_t)(128 + (y & 7));
    p[2] = (uint8_t)((x / 8) * 8 + (x + y) % 8);
}

// 4096 colours in as many bins: the palette has to merge them.
void manyColours(uint8_t* p, int x, int y) {
    p[0] = (uint8_t)(x * 4);
    p[1] = (uint8_t)(y * 4);
    p[2] = (uint8_t)((x + y) * 2);
}

// Noise: nearly every pixel a colour of its own.
void noise(uint8_t* p, int x, int y) {
    uint32_t s = 2463534242u ^ (uint32_t)(x * 7919 + y * 104729);
    for (int i = 0; i < 3; i++) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        p[i] = (uint8_t)s;
    }
}

int binOf(const uint8_t* p) {
    return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
}

struct RgbFrame {
    AVFrame* frame = av_frame_alloc();
    RgbFrame(const FrameCase& c) {
        frame->format = AV_PIX_FMT_RGB24;
        frame->width = c.width;
        frame->height = c.height;
        if (av_frame_get_buffer(frame, 0) < 0) av_frame_free(&frame);
        for (int y = 0; frame != nullptr && y < c.height; y++)
            for (int x = 0; x < c.width; x++) c.paint(pixel(x, y), x, y);
    }
    ~RgbFrame() { av_frame_free(&frame); }
    uint8_t* pixel(int x, int y) { return frame->data[0] + (size_t)y * frame->linesize[0] + 3 * x; }
};

void expectAMedianCutOf(RgbFrame& rgb, AVFrame* out) {
    const uint32_t* palette = (const uint32_t*)out->data[1];
    std::map<int, int> entryOfBin;
    std::map<int, std::vector<uint64_t>> sums;  // per entry: red, green, blue, pixels
    for (int y = 0; y < rgb.frame->height; y++)
        for (int x = 0; x < rgb.frame->width; x++) {
            const uint8_t* p = rgb.pixel(x, y);
            int e = out->data[0][(size_t)y * out->linesize[0] + x];
            auto placed = entryOfBin.emplace(binOf(p), e);
            ASSERT_EQ(placed.first->second, e) << "a bin on two entries, at " << x << "," << y;
            std::vector<uint64_t>& sum = sums[e];
            sum.resize(4);
            for (int c = 0; c < 3; c++) sum[c] += p[c];
            sum[3]++;
        }
    EXPECT_EQ(sums.size(), std::min<size_t>(entryOfBin.size(), ofGifPalette::kSize));
    for (const auto& entry : sums) {
        uint32_t mean = 0xFF000000u;
        for (int c = 0; c < 3; c++)
            mean |= (uint32_t)((entry.second[c] + entry.second[3] / 2) / entry.second[3])
                    << (16 - 8 * c);
        EXPECT_EQ(palette[entry.first], mean) << "entry " << entry.first;
    }
    for (int e = (int)sums.size(); e < ofGifPalette::kSize; e++)
        EXPECT_EQ(palette[e], 0u) << "unused entry " << e;
}

class GifPalette : public ::testing::TestWithParam<FrameCase> {};

// Each frame after a noisy one, so that nothing of the frame before may linger.
TEST_P(GifPalette, EachFrameIsAMedianCutOfItsOwnPixels) {
    const FrameCase& c = GetParam();
    RgbFrame before({"noise", c.width, c.height, noise}), rgb(c);
    ASSERT_NE(before.frame, nullptr);
    ASSERT_NE(rgb.frame, nullptr);
    ofGifPalette palette;
    ASSERT_TRUE(palette.setup(c.width, c.height));
    ASSERT_TRUE(palette.reduce(before.frame));
    ASSERT_TRUE(palette.reduce(rgb.frame));
    expectAMedianCutOf(rgb, palette.frame());
}

INSTANTIATE_TEST_SUITE_P(Table, GifPalette, ::testing::Values(
    FrameCase{"uniform", 7, 5, uniform},
    FrameCase{"fewColours", 33, 9, fewColours},
    FrameCase{"sharedBins", 64, 16, sharedBins},
    FrameCase{"manyColours", 64, 64, manyColours},
    FrameCase{"noise", 101, 37, noise},
    FrameCase{"onePixel", 1, 1, manyColours}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(GifPaletteAllocation, ReducingAFrameAllocatesNothing) {
    FrameCase c{"noise", 120, 80, noise};
    RgbFrame rgb(c);
    ASSERT_NE(rgb.frame, nullptr);
    ofGifPalette palette;
    ASSERT_TRUE(palette.setup(c.width, c.height));
    malloc_counter_clear();
    malloc_counter_arm(1);
    bool bOk = palette.reduce(rgb.frame) && palette.reduce(rgb.frame);
    malloc_counter_arm(0);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(malloc_counter_calls(), 0u);
}

}  // namespace
