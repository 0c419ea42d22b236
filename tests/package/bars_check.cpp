// Drives the singing-bars example built against the installed package, through its
// record program (PROGRAM-record): each frame is the eight bars over the background, pixel
// for pixel as worked out here from each bar's height at that frame, and the bars move.
// The program opens a sound stream in its setup: with no sound card it runs silent, and
// the frames are the same.
//
// Usage: bars_check PROGRAM [gtest flags]
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_frames.h"
#include "png_read.h"
#include "xharness.h"

namespace {

std::string program;

// What the example says each bar does, written out again here so that a change to the
// example shows as a failure: bar i rises and falls between 40 and 399 pixels of a
// 480-pixel window at its own speed, in whole pixels.
const int kBars = 8;
const unsigned char kBackground[3] = {6, 8, 14};

int barHeight(int i, int k) {
    const int span = 360, along = (k * (i + 2) * 3 + i * 53) % (2 * span);
    return 40 + (along < span ? along : 2 * span - 1 - along);
}

// Frame k of a w x h window: the background, and each bar's rectangle in its colour.
std::vector<unsigned char> modelFrame(int k, int w, int h) {
    std::vector<unsigned char> out((size_t)w * h * 3);
    for (size_t p = 0; p < out.size(); p += 3) std::copy(kBackground, kBackground + 3, &out[p]);
    const int width = w / (kBars * 2);
    for (int i = 0; i < kBars; i++) {
        const int full = barHeight(i, k), height = full * h / 480;
        const unsigned char rgb[3] = {(unsigned char)(20 + i * 10), (unsigned char)(90 + full / 3),
                                      (unsigned char)(150 - i * 8)};
        const int x0 = width / 2 + i * 2 * width;
        for (int y = h - height; y < h; y++)
            for (int x = x0; x < x0 + width; x++) std::copy(rgb, rgb + 3, &out[((size_t)y * w + x) * 3]);
    }
    return out;
}

TEST(SingingBars, EachFrameIsTheBarsAtTheirHeights) {
    ScratchFolder dir("bars-check");
    ASSERT_FALSE(dir.path.empty());
    ASSERT_NO_FATAL_FAILURE(recordFrames(program, dir.path, 4));

    std::vector<unsigned char> frames[4];
    for (int k = 0; k < 4; k++) {
        ASSERT_NO_FATAL_FAILURE(readFrame(dir.path, k, frames[k]));
        const int w = 320, h = 240;
        const std::vector<unsigned char> model = modelFrame(k, w, h);
        std::string where;
        const int nWrong = countWrongPixels(frames[k], model, w, where);
        EXPECT_EQ(nWrong, 0) << "frame " << k << ":" << where;
    }
    EXPECT_NE(frames[0], frames[3]) << "the bars did not move";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: bars_check PROGRAM [gtest flags]\n");
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
