// Drives a particle-field sketch built against the installed package, with its clock held
// still: two runs at the same elapsed time show the same picture (the seed is fixed),
// another time shows the particles moved (the noise drifts them), they are spread over the
// whole window, and every pixel is the background or the particle colour blended over it
// one or more times by its alpha, never the particle colour itself.
//
// Usage: particles_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string program;

const xh::Rgb kBackground{0x0b, 0x10, 0x26};
const xh::Rgb kParticle{255, 170, 60};
constexpr double kAlpha = 96 / 255.0;
// Layers of particles one pixel may lie under, far more than a random field stacks.
constexpr int kMostLayers = 8;

// The background under n particles: each covers what is under it by alpha.
xh::Rgb underLayers(int n)
{
    const double cover = 1 - std::pow(1 - kAlpha, n);
    auto mix = [&](int under, int over) {
        return (std::uint8_t)std::lround(under + (over - under) * cover);
    };
    return {mix(kBackground.r, kParticle.r), mix(kBackground.g, kParticle.g),
            mix(kBackground.b, kParticle.b)};
}

// How many particles a pixel lies under, 0 for the background, -1 if it is no such blend.
int layersAt(xh::Rgb pixel)
{
    for (int n = 0; n <= kMostLayers; n++)
        if (still::near(pixel, underLayers(n), 3)) return n;
    return -1;
}

TEST(ParticleField, TranslucentParticlesFromAFixedSeedDriftWithTime)
{
    xh::XServer server;
    const xh::Image start = still::capture(server, program, 0, kBackground).image;
    const xh::Image again = still::capture(server, program, 0, kBackground).image;
    const xh::Image later = still::capture(server, program, 4000, kBackground).image;
    ASSERT_EQ(start.width, 640);
    ASSERT_EQ(start.height, 480);
    ASSERT_EQ(later.width, 640);
    ASSERT_EQ(later.height, 480);

    EXPECT_EQ(still::differingPixels(start, again), 0) << "two runs at the same time differ";
    EXPECT_GT(still::differingPixels(start, later), start.width * start.height / 50)
        << "the particles hardly moved in 4 s";

    for (const xh::Image* image : {&start, &later}) {
        int byLayers[kMostLayers + 1] = {};
        int unexplained = 0;
        int covered[2][2] = {};  // by quarter of the window
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++) {
                const int n = layersAt(image->at(x, y));
                if (n < 0) {
                    unexplained++;
                    continue;
                }
                byLayers[n]++;
                if (n > 0) covered[2 * y / image->height][2 * x / image->width]++;
            }
        EXPECT_EQ(unexplained, 0) << "pixels that are no blend of particles over the background";
        // Most of what is covered lies under one particle; overlaps show the colour
        // building up.
        for (int n = 2; n <= kMostLayers; n++) EXPECT_GT(byLayers[1], byLayers[n]) << n;
        EXPECT_GT(byLayers[2], 100) << "no overlaps";
        const int quarter = image->width * image->height / 4;
        for (int i = 0; i < 4; i++) {
            EXPECT_GT(covered[i / 2][i % 2], quarter / 25) << "quarter " << i;
            EXPECT_LT(covered[i / 2][i % 2], quarter / 2) << "quarter " << i;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
