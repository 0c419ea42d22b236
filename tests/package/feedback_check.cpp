// Drives a feedback-trail sketch built against the installed package. With its clock held
// still every frame draws the dot at the same place: the picture is the dot where the path
// puts it at that time, the right way up, on black. Recorded on the fixed clock, the last
// frame shows the dot at its newest place and, behind it, the places of earlier frames,
// dimmer the older they are, as a trail that fades by the same alpha each frame.
//
// Usage: feedback_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "png_read.h"

namespace {

std::string program;

constexpr int kW = 640, kH = 480;
constexpr float kRadius = 12;
const xh::Rgb kDot{255, 220, 90};
constexpr double kKept = 1 - 12 / 255.0;  // what a frame's fade leaves

struct Point {
    float x, y;
};

Point dotAt(float t) {
    return {kW * (0.5f + 0.4f * std::sin(t * 1.3f)), kH * (0.5f + 0.4f * std::sin(t * 1.7f + 1))};
}

float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(FeedbackTrail, WithTheClockStillTheDotStandsWherePathPutsItTheRightWayUp) {
    xh::XServer server;
    const int ms = 1500;
    const xh::Image image = still::capture(server, program, ms, xh::Rgb{0, 0, 0}).image;
    ASSERT_EQ(image.width, kW);
    ASSERT_EQ(image.height, kH);
    const Point dot = dotAt(ms / 1000.0f);
    ASSERT_GT(std::fabs(dot.y - kH / 2.0f), 2 * kRadius) << "choose a time off the middle";
    const int x = (int)dot.x, y = (int)dot.y;
    EXPECT_TRUE(still::near(image.at(x, y), kDot)) << "the dot";
    EXPECT_TRUE(still::near(image.at(x + 9, y), kDot)) << "inside the dot";
    EXPECT_TRUE(still::near(image.at(x, y + 16), xh::Rgb{0, 0, 0})) << "below the dot";
    // Upside down, the dot would be here.
    EXPECT_TRUE(still::near(image.at(x, kH - 1 - y), xh::Rgb{0, 0, 0})) << "mirrored";
    EXPECT_LT(still::countOf(image, kDot), (int)(3.3 * kRadius * kRadius))
        << "more than one dot's worth";
}

TEST(FeedbackTrail, RecordedTheTrailFadesByAFrameAFrame) {
    const std::string record = program + "-record";
    const std::string dir = ::testing::TempDir() + "feedback." + std::to_string(getpid());
    const std::string out = dir + "/frame.png";
    constexpr int kFrames = 50, kFps = 60;
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "' && '" + record + "' --out '" + out +
                           "' --frames " + std::to_string(kFrames) + " --fps 60 --size 640x480")
                              .c_str()),
              0);
    char last[32];
    std::snprintf(last, sizeof last, "/frame-%05d.png", kFrames - 1);
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(readPngRgb(dir + last, w, h, rgb));
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);

    // The places of all frames: frame k reads the clock at 1000 k / fps whole milliseconds.
    std::vector<Point> dots;
    for (int k = 0; k < kFrames; k++) dots.push_back(dotAt((1000 * k / kFps) / 1000.0f));
    int checked = 0;
    for (int k = 0; k < kFrames; k += 7) {
        // The centre of dot k shows the last dot that covered it, by its age; skipped where
        // a dot's edge passes near it, where coverage is a matter of rounding.
        const Point p{std::floor(dots[k].x) + 0.5f, std::floor(dots[k].y) + 0.5f};
        int lastCover = -1;
        bool bClear = true;
        for (int j = 0; j < kFrames; j++) {
            const float d = distance(p, dots[j]);
            if (d < kRadius - 1) lastCover = j;
            if (std::fabs(d - kRadius) <= 1) bClear = false;
        }
        if (!bClear || lastCover < 0) continue;
        const int age = kFrames - 1 - lastCover;
        const double kept = std::pow(kKept, age);
        const unsigned char* px = &rgb[((size_t)(int)p.y * kW + (int)p.x) * 3];
        // Each fade rounds to a whole step: the error grows by at most one a frame.
        const int tolerance = 2 + age;
        EXPECT_NEAR(px[0], 255 * kept, tolerance) << "frame " << k << ", age " << age;
        EXPECT_NEAR(px[1], 220 * kept, tolerance) << "frame " << k << ", age " << age;
        checked++;
    }
    EXPECT_GE(checked, 3);
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
