// The MP4's own colour conversion against the standard's formulas computed here in
// floating point: every Y, Cb and Cr is the nearest level to the exact value (of the
// pixel, or of its two by two block's mean colour), in both matrices, for frames of
// random colours and every kind of width (SIMD blocks and the ones left over), on one
// thread and on bands of several.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "malloc_counter.h"
#include "ofPixelConverter.h"
#include "ofYuvConverter.h"
#include "yuv_formula.h"

namespace {

using yuv::kBt601;
using yuv::kBt709;
using yuv::Matrix;
using yuv::yuvOf;

bool bBt709(const Matrix& m) {
    return m.space == AVCOL_SPC_BT709;
}

struct Case {
    Matrix matrix;
    int width, height, nThreads;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << (bBt709(c.matrix) ? "BT.709 " : "BT.601 ") << c.width << "x" << c.height << " on "
         << c.nThreads;
}

class YuvConverter : public ::testing::TestWithParam<Case> {};

// Within half a level and the fixed point's hundredth: the nearest level, or at an exact
// half either of the two.
const double kNearest = 0.5 + 0.01;

TEST_P(YuvConverter, EveryLevelIsTheNearestToTheFormula) {
    const Case& c = GetParam();
    const int w = c.width, h = c.height;
    std::mt19937 random(w * 131 + h);
    // RGBA, bottom row first, as the sink has it; the extremes are in every frame.
    std::vector<unsigned char> rgba((size_t)w * h * 4);
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = (unsigned char)(random() & 255);
    for (int i = 0; i < 8; i++) rgba[i] = i < 4 ? 0 : 255;
    auto pixel = [&](int x, int y, double rgb[3]) {
        const unsigned char* p = &rgba[((size_t)(h - 1 - y) * w + x) * 4];
        for (int k = 0; k < 3; k++) rgb[k] = p[k];
    };
    // Planes with strides wider than their rows, as an encoder's frame has them.
    const int strides[3] = {w + 32, w / 2 + 16, w / 2 + 16};
    std::vector<uint8_t> y((size_t)strides[0] * h, 7), cb((size_t)strides[1] * h / 2, 7),
        cr((size_t)strides[2] * h / 2, 7);
    uint8_t* planes[3] = {y.data(), cb.data(), cr.data()};

    ofYuvConverter converter;
    ASSERT_TRUE(converter.setup(w, h, bBt709(c.matrix), c.nThreads));
    converter.convert(rgba.data(), planes, strides);

    double worst[3] = {0, 0, 0};
    for (int row = 0; row < h; row++)
        for (int x = 0; x < w; x++) {
            double rgb[3], yuv[3];
            pixel(x, row, rgb);
            yuvOf(rgb, c.matrix, yuv);
            worst[0] = std::max(worst[0], std::fabs(y[(size_t)row * strides[0] + x] - yuv[0]));
        }
    for (int by = 0; by < h / 2; by++)
        for (int bx = 0; bx < w / 2; bx++) {
            double mean[3] = {0, 0, 0}, yuv[3];
            for (int i = 0; i < 4; i++) {
                double rgb[3];
                pixel(2 * bx + i % 2, 2 * by + i / 2, rgb);
                for (int k = 0; k < 3; k++) mean[k] += rgb[k] / 4;
            }
            yuvOf(mean, c.matrix, yuv);
            worst[1] = std::max(worst[1], std::fabs(cb[(size_t)by * strides[1] + bx] - yuv[1]));
            worst[2] = std::max(worst[2], std::fabs(cr[(size_t)by * strides[2] + bx] - yuv[2]));
        }
    EXPECT_LE(worst[0], kNearest) << "Y";
    EXPECT_LE(worst[1], kNearest) << "Cb";
    EXPECT_LE(worst[2], kNearest) << "Cr";
    // Nothing past the rows: the bytes between them keep what they had.
    EXPECT_EQ(y[w], 7);
    EXPECT_EQ(cb[w / 2], 7);
    EXPECT_EQ(cr[(size_t)strides[2] * (h / 2 - 1) + w / 2], 7);
}

INSTANTIATE_TEST_SUITE_P(Table, YuvConverter, ::testing::Values(
    Case{kBt709, 1024, 768, 1}, Case{kBt601, 1024, 768, 1}, Case{kBt709, 1024, 768, 4},
    Case{kBt601, 640, 482, 3},
    // Widths that leave 2, 4 and 6 pixels past the last block of eight.
    Case{kBt709, 18, 6, 1}, Case{kBt601, 20, 64, 2}, Case{kBt709, 30, 40, 1},
    // The smallest frame, and one too thin for more than one band.
    Case{kBt601, 2, 2, 1}, Case{kBt709, 64, 16, 4}));

// Odd sizes have no yuv420p of this converter: its caller converts them another way.
TEST(YuvConverterSizes, TakesEvenSizesOnly) {
    struct Size {
        int w, h;
        bool bFits;
    };
    const Size sizes[] = {{2, 2, true}, {1024, 768, true}, {3, 2, false}, {2, 3, false},
                          {0, 2, false}, {2, 0, false}, {-2, 2, false}};
    for (const Size& s : sizes) {
        ofYuvConverter converter;
        EXPECT_EQ(ofYuvConverter::fits(s.w, s.h), s.bFits) << s.w << "x" << s.h;
        EXPECT_EQ(converter.setup(s.w, s.h, true, 2), s.bFits) << s.w << "x" << s.h;
    }
}

}  // namespace

namespace {

// The MP4's frames, as the recorder's worker converts them: nothing allocated once set
// up, on one thread or on bands of several.
TEST(YuvConverterFrames, AllocateNothing) {
    const int w = 640, h = 480;
    std::vector<unsigned char> rgba((size_t)w * h * 4, 90);
    for (int nThreads : {1, 3}) {
        ofPixelConverter converter;
        std::string error;
        ASSERT_TRUE(converter.setup(w, h, w, h, AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M,
                                    nThreads, error)) << error;
        malloc_counter_clear();
        malloc_counter_arm(1);
        bool bOk = true;
        for (int i = 0; i < 10; i++) bOk = converter.convert(rgba.data()) && bOk;
        malloc_counter_arm(0);
        EXPECT_TRUE(bOk);
        EXPECT_EQ(malloc_counter_calls(), 0u) << "on " << nThreads;
    }
}

}  // namespace
