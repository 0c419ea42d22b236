// Drives the noise-blobs sketch built against the installed package, with its clock held
// still: six blobs in a ring round the middle, each a solid saturated colour of its own
// from its hole to well inside its smallest outline, with its hole showing the background;
// a light loop inside the ring; the background everywhere out of reach of both; the same
// picture from two runs at one time, and another one later.
//
// Usage: blobs_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string program;

const xh::Rgb kBackground{0x10, 0x14, 0x18};
const xh::Rgb kLoopColour{230, 230, 230};
constexpr int kWidth = 640, kHeight = 480;
constexpr double kRing = 150, kBlobReach = 36 + 18, kHole = 8, kLoop = 75, kWobble = 12;

struct Centre {
    double x, y;
};

Centre blobCentre(int k)
{
    const double a = k * 2 * M_PI / 6;
    return {kWidth / 2.0 + kRing * std::cos(a), kHeight / 2.0 + kRing * std::sin(a)};
}

void checkPicture(const xh::Image& image, int ms)
{
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    xh::Rgb colours[6];
    for (int k = 0; k < 6; k++) {
        const Centre c = blobCentre(k);
        EXPECT_TRUE(still::near(image.at((int)c.x, (int)c.y), kBackground, 0))
            << "the hole of blob " << k << " at " << ms << " ms";
        colours[k] = image.at((int)(c.x + 20), (int)c.y);
        const int spread = std::max({colours[k].r, colours[k].g, colours[k].b}) -
                           std::min({colours[k].r, colours[k].g, colours[k].b});
        EXPECT_GT(spread, 60) << "blob " << k << " is no saturated colour";
        for (int d = 0; d < 16; d++)
            for (double r : {kHole + 5, 20.0, 30.0}) {
                const double a = d * 2 * M_PI / 16;
                const xh::Rgb p = image.at((int)std::floor(c.x + r * std::cos(a)),
                                           (int)std::floor(c.y + r * std::sin(a)));
                EXPECT_TRUE(still::near(p, colours[k], 0))
                    << "blob " << k << " at " << r << " px, direction " << d << ", " << ms << " ms";
            }
        for (int j = 0; j < k; j++) EXPECT_FALSE(still::near(colours[j], colours[k], 10)) << j << k;
    }
    int loopPixels = 0, stray = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const double fromMiddle = std::hypot(x + 0.5 - kWidth / 2.0, y + 0.5 - kHeight / 2.0);
            const bool inLoopBand = std::fabs(fromMiddle - kLoop) <= kWobble + 3;
            if (inLoopBand && still::near(image.at(x, y), kLoopColour, 2)) loopPixels++;
            bool nearBlob = false;
            for (int k = 0; k < 6; k++) {
                const Centre c = blobCentre(k);
                nearBlob = nearBlob || std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) <= kBlobReach + 3;
            }
            if (!inLoopBand && !nearBlob && !still::near(image.at(x, y), kBackground, 0)) stray++;
        }
    EXPECT_GT(loopPixels, (int)(2 * M_PI * kLoop)) << "the loop at " << ms << " ms";
    EXPECT_EQ(stray, 0) << "pixels drawn out of every blob's and the loop's reach at " << ms << " ms";
}

TEST(NoiseBlobs, SolidBlobsWithHolesAndALoopThatMoveWithTime)
{
    xh::XServer server;
    const xh::Image start = still::capture(server, program, 0, kBackground).image;
    const xh::Image again = still::capture(server, program, 0, kBackground).image;
    const xh::Image later = still::capture(server, program, 3000, kBackground).image;
    checkPicture(start, 0);
    checkPicture(later, 3000);
    EXPECT_EQ(still::differingPixels(start, again), 0) << "two runs at the same time differ";
    EXPECT_GT(still::differingPixels(start, later), 500) << "the outlines hardly moved in 3 s";
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
