// Drives the spectrum-bars example built against the installed package, through its
// record program (PROGRAM-record): in frame k each of the 32 bars stands as high as the
// band of the spectrum worked out here from the tune itself at k / F (the 2048 samples
// before it, through a Hann window, a DFT in double precision, each band the mean
// magnitude of its bins), within a pixel for the FFT's own rounding; every other pixel is
// the background. With no sound card the player plays silent, and the frames are the same.
//
// Usage: spectrum_check PROGRAM [gtest flags]
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_frames.h"
#include "png_read.h"
#include "xharness.h"

namespace {

std::string program;

// The tune, written out again from the example's description: eight notes of a quarter
// second at 44100 Hz, each a sine at 0.6 rising and falling over 5 ms, as 16-bit samples.
const int kRate = 44100, kNoteSamples = kRate / 4, kNotes = 8, kBands = 32, kFft = 2048;
const double kPitches[kNotes] = {220.0, 277.18, 329.63, 440.0, 554.37, 659.26, 880.0, 1318.5};
const unsigned char kBackground[3] = {8, 10, 16};

float tuneSample(long long n) {
    if (n < 0) return 0;
    const int note = (int)((n / kNoteSamples) % kNotes), at = (int)(n % kNoteSamples);
    const double edge = std::min(at, kNoteSamples - 1 - at) / (0.005 * kRate);
    const double level = 0.6 * std::min(1.0, edge) * sin(2 * M_PI * kPitches[note] * at / kRate);
    return (float)lrint(level * 32767) / 32768.0f;
}

// The bars' heights in frame k of a recording at fps, in a window h high.
std::vector<double> modelHeights(int k, int fps, int h) {
    const long long end = (long long)k * kRate / fps;
    std::vector<double> in(kFft);
    for (int i = 0; i < kFft; i++)
        in[i] = tuneSample(end - kFft + i) * (0.5 - 0.5 * cos(2 * M_PI * i / kFft));
    std::vector<double> magnitude(kFft / 2);
    for (int bin = 0; bin < kFft / 2; bin++) {
        std::complex<double> sum = 0;
        for (int i = 0; i < kFft; i++) sum += in[i] * std::polar(1.0, -2 * M_PI * bin * i / kFft);
        magnitude[bin] = std::abs(sum);
    }
    std::vector<double> heights(kBands);
    for (int b = 0; b < kBands; b++) {
        const int from = b * (kFft / 2) / kBands, to = (b + 1) * (kFft / 2) / kBands;
        double total = 0;
        for (int bin = from; bin < to; bin++) total += magnitude[bin];
        const double level = total * 4.0 / kFft / (to - from);
        heights[b] = std::min(1.0, level * 16) * h;
    }
    return heights;
}

bool near(const unsigned char* p, const unsigned char* rgb) {
    for (int c = 0; c < 3; c++)
        if (std::abs(p[c] - rgb[c]) > 1) return false;
    return true;
}

TEST(SpectrumBars, EachBarStandsAsHighAsItsBandOfTheTuneAtKOverF) {
    ScratchFolder dir("spectrum-check");
    ASSERT_FALSE(dir.path.empty());
    const int w = 320, h = 240, fps = 60;
    ASSERT_NO_FATAL_FAILURE(recordFrames(program, dir.path, 71));

    int nTall = 0;
    for (int k : {0, 10, 25, 40, 70}) {
        std::vector<unsigned char> frame;
        ASSERT_NO_FATAL_FAILURE(readFrame(dir.path, k, frame));
        const std::vector<double> heights = modelHeights(k, fps, h);
        const int barW = w / kBands;
        for (int i = 0; i < kBands; i++) {
            const unsigned char rgb[3] = {(unsigned char)(40 + i * 6), (unsigned char)(200 - i * 4), 160};
            for (int x = i * barW; x < (i + 1) * barW; x++) {
                // Bar or background from the bottom up, and nothing else.
                int height = 0;
                while (height < h && near(&frame[((size_t)(h - 1 - height) * w + x) * 3], rgb)) height++;
                const bool bInside = x > i * barW && x < (i + 1) * barW - 1;
                if (bInside) {
                    EXPECT_NEAR(height, heights[i], 1.0) << "frame " << k << ", bar " << i << " at x " << x;
                    nTall += height > h / 4;
                } else {
                    EXPECT_EQ(height, 0) << "frame " << k << ", the gap at x " << x;
                }
                for (int y = 0; y < h - height; y++)
                    ASSERT_TRUE(near(&frame[((size_t)y * w + x) * 3], kBackground))
                        << "frame " << k << ": (" << x << ", " << y << ") is neither bar nor background";
            }
        }
    }
    EXPECT_GT(nTall, 0) << "no bar stood tall: no sound was analysed";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: spectrum_check PROGRAM [gtest flags]\n");
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
