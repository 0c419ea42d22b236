// The colour conversion on its own, against the standard's formulas computed here: the
// MP4's luma of every pixel and its colour averaged over each two by two block, in the
// matrix asked for, whatever the number of threads.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ofPixelConverter.h"
#include "yuv_formula.h"

namespace {

const int kWidth = 16;
const int kHeight = 8;

// Four very different colours in every two by two block, shifted from block to block,
// so that any one pixel's colour is far from the block's mean.
void colourAt(int x, int y, double rgb[3]) {
    static const int corners[4][3] = {{240, 20, 20}, {20, 240, 30}, {30, 40, 230}, {240, 230, 20}};
    const int* c = corners[(x & 1) + 2 * (y & 1)];
    for (int i = 0; i < 3; i++) rgb[i] = c[i] + (x / 2 + y / 2) % 3 * (i == 1 ? -5 : 4);
}

// The sink's layout: RGBA with the bottom row first.
std::vector<unsigned char> frame() {
    std::vector<unsigned char> rgba((size_t)kWidth * kHeight * 4);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            double rgb[3];
            colourAt(x, y, rgb);
            unsigned char* p = &rgba[((size_t)(kHeight - 1 - y) * kWidth + x) * 4];
            for (int i = 0; i < 3; i++) p[i] = (unsigned char)rgb[i];
            p[3] = 255;
        }
    return rgba;
}

using yuv::Matrix;
using yuv::yuvOf;

struct Case {
    Matrix matrix;
    int nThreads;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << (c.matrix.space == AVCOL_SPC_BT709 ? "BT.709" : "BT.601") << " on " << c.nThreads;
}

class PixelConverterYuv : public ::testing::TestWithParam<Case> {};

TEST_P(PixelConverterYuv, LumaOfEachPixelAndColourAveragedOverEachBlock) {
    const Case& c = GetParam();
    ofPixelConverter converter;
    std::string error;
    ASSERT_TRUE(converter.setup(kWidth, kHeight, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                c.matrix.space, c.nThreads, error)) << error;
    std::vector<unsigned char> rgba = frame();
    ASSERT_TRUE(converter.convert(rgba.data()));
    const AVFrame* f = converter.frame();
    double worstLuma = 0, worstColour = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            double rgb[3], yuv[3];
            colourAt(x, y, rgb);
            yuvOf(rgb, c.matrix, yuv);
            worstLuma = std::max(worstLuma, std::fabs(f->data[0][y * f->linesize[0] + x] - yuv[0]));
        }
    for (int by = 0; by < kHeight / 2; by++)
        for (int bx = 0; bx < kWidth / 2; bx++) {
            double mean[3] = {0, 0, 0};
            for (int i = 0; i < 4; i++) {
                double rgb[3], yuv[3];
                colourAt(2 * bx + i % 2, 2 * by + i / 2, rgb);
                yuvOf(rgb, c.matrix, yuv);
                for (int k = 1; k < 3; k++) mean[k] += yuv[k] / 4;
            }
            for (int k = 1; k < 3; k++) {
                int got = f->data[k][by * f->linesize[k] + bx];
                worstColour = std::max(worstColour, std::fabs(got - mean[k]));
            }
        }
    EXPECT_LE(worstLuma, 1.0);
    EXPECT_LE(worstColour, 1.0);
}

using yuv::kBt709;
using yuv::kBt601;

INSTANTIATE_TEST_SUITE_P(Table, PixelConverterYuv, ::testing::Values(
    Case{kBt709, 1}, Case{kBt709, 3}, Case{kBt601, 1}, Case{kBt601, 3}));

}  // namespace
