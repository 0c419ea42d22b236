// Drives the mesh-terrain sketch built against the installed package, with its clock held
// still: at every corner of the grid below the title band the picture has the colour this
// check computes for the corner's height; the title is white text centred in the band;
// two runs at one time agree and a later time differs.
//
// Usage: terrain_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string program;

constexpr int kWidth = 640, kHeight = 480, kStep = 20, kBand = 60;

// The terrain's height at a corner and its colour: water, grass and snow, blended.
double heightAt(double x, double y, double t)
{
    return 0.5 + 0.25 * std::sin(x * 0.02 + t) + 0.25 * std::cos(y * 0.03 - 0.7 * t);
}

xh::Rgb colourOf(double h)
{
    const double water[3] = {20, 60, 140}, grass[3] = {60, 160, 70}, snow[3] = {245, 245, 250};
    const double* from = h < 0.5 ? water : grass;
    const double* to = h < 0.5 ? grass : snow;
    const double f = h < 0.5 ? h / 0.5 : (h - 0.5) / 0.5;
    auto mix = [&](int c) { return (std::uint8_t)std::lround(from[c] + (to[c] - from[c]) * f); };
    return {mix(0), mix(1), mix(2)};
}

void checkPicture(const xh::Image& image, int ms)
{
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const double t = ms / 1000.0 * 0.5;
    int corners = 0, wrong = 0;
    std::string firstWrong;
    for (int y = kBand + kStep; y < kHeight; y += kStep)
        for (int x = 0; x < kWidth; x += kStep) {
            const xh::Rgb model = colourOf(heightAt(x, y, t));
            corners++;
            if (still::near(image.at(x, y), model, 5)) continue;
            if (wrong++ < 4)
                firstWrong += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    EXPECT_GT(corners, 500);
    EXPECT_EQ(wrong, 0) << "corners off their height's colour at " << ms << " ms:" << firstWrong;

    int left = kWidth, right = -1, white = 0;
    for (int y = 0; y < kBand; y++)
        for (int x = 0; x < kWidth; x++) {
            const xh::Rgb p = image.at(x, y);
            if (p.r < 200 || p.g < 200 || p.b < 200) continue;
            white++;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_GT(white, 300) << "no title at " << ms << " ms";
    EXPECT_NEAR((left + right + 1) / 2.0, kWidth / 2.0, 2) << "the title is not centred";
    EXPECT_GT(right - left, 150) << "the title is too narrow for its thirteen letters";
}

TEST(MeshTerrain, CornersTakeTheirHeightsColourUnderACentredTitle)
{
    xh::XServer server;
    // There is no plain background: the capture waits for the title's solid white instead.
    const xh::Rgb kTitleWhite{255, 255, 255};
    const xh::Image start = still::capture(server, program, 0, kTitleWhite).image;
    const xh::Image again = still::capture(server, program, 0, kTitleWhite).image;
    const xh::Image later = still::capture(server, program, 5000, kTitleWhite).image;
    checkPicture(start, 0);
    checkPicture(again, 0);
    checkPicture(later, 5000);
    EXPECT_EQ(still::differingPixels(start, again), 0) << "two runs at the same time differ";
    EXPECT_GT(still::differingPixels(start, later), kWidth * kHeight / 4) << "the terrain did not roll";
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
