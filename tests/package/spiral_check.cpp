// Drives the panel-spiral example built against the installed package, with its clock held
// still: the spiral's dots where the sunflower's rule puts them, the panel over the window's
// top-left corner until F1 hides it, and then nothing but the dots on the background; and
// its record program's frame, which leaves the panel out.
//
// Usage: spiral_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "png_read.h"

namespace {

std::string program;

const xh::Rgb kBackground{0x0b, 0x0d, 0x12};
const xh::Rgb kTint{240, 180, 60};
constexpr int kWidth = 640, kHeight = 480;
constexpr int kDots = 300;
constexpr double kAngle = 137.5, kSpacing = 12, kDotSize = 4;

struct Dot {
    double x, y;
};

// Dot i at time 0: turned by i times the angle, out by the spacing times sqrt(i).
std::vector<Dot> spiral() {
    std::vector<Dot> dots;
    for (int i = 0; i < kDots; i++) {
        const double a = i * kAngle * M_PI / 180, r = kSpacing * std::sqrt((double)i);
        dots.push_back({kWidth / 2.0 + r * std::cos(a), kHeight / 2.0 + r * std::sin(a)});
    }
    return dots;
}

// Whether pixel (x, y) is out of every dot's reach, by a margin for the edges' rounding.
std::vector<bool> outOfReach() {
    std::vector<bool> far(kWidth * kHeight, true);
    const double reach = kDotSize + 1.5;
    for (const Dot& d : spiral())
        for (int y = (int)(d.y - reach); y <= (int)(d.y + reach) + 1; y++)
            for (int x = (int)(d.x - reach); x <= (int)(d.x + reach) + 1; x++)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
                    std::hypot(x + 0.5 - d.x, y + 0.5 - d.y) <= reach)
                    far[y * kWidth + x] = false;
    return far;
}

// The panel's corner of the window as its GUI lays it out: from (10, 10), 312 wide for its
// longest label and 327 high with its rows and its colour picker, and a pixel's margin.
bool underPanel(double x, double y) {
    return x >= 9 && x < 10 + 312 + 1 && y >= 9 && y < 10 + 327 + 1;
}

// Every dot drawn, or those clear of the panel; the rest of the window background.
void checkDots(const xh::Image& image, bool bPanel) {
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    int checked = 0;
    for (const Dot& d : spiral()) {
        if (bPanel && underPanel(d.x - 8, d.y - 8)) continue;
        if (bPanel && underPanel(d.x + 8, d.y + 8)) continue;
        checked++;
        EXPECT_TRUE(still::near(image.at((int)d.x, (int)d.y), kTint, 2))
            << "no dot at (" << d.x << ", " << d.y << ")";
    }
    EXPECT_GT(checked, kDots / 2);
    const std::vector<bool> far = outOfReach();
    int stray = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            if (far[y * kWidth + x] && !(bPanel && underPanel(x, y)) &&
                !still::near(image.at(x, y), kBackground, 0))
                stray++;
    EXPECT_EQ(stray, 0) << "pixels drawn out of every dot's reach";
}

TEST(PanelSpiral, TheSpiralUnderItsPanelAndTheKeyThatHidesIt) {
    xh::XServer server;
    const xh::Image shown =
        still::capture(server, program, 0, [](const xh::Image& i) {
            return still::countOf(i, kTint) > 1000;
        }).image;
    checkDots(shown, true);
    // The panel's title bar: one colour of its own across, neither background nor dot.
    const xh::Rgb title = shown.at(100, 16);
    EXPECT_FALSE(still::near(title, kBackground, 10));
    EXPECT_FALSE(still::near(title, kTint, 10));
    for (int x = 60; x < 200; x++) EXPECT_TRUE(still::near(shown.at(x, 16), title, 0)) << x;

    bool bSent = false;
    const xh::Image hidden =
        still::capture(
            server, program, 0,
            [&](const xh::Image& i) { return !still::near(i.at(100, 16), title, 0); },
            [&](Display* dpy, Window win) {
                if (!bSent) xh::sendKey(dpy, win, "F1");
                bSent = true;
            })
            .image;
    checkDots(hidden, false);
}

TEST(PanelSpiral, TheRecordProgramLeavesThePanelOut) {
    char name[] = "/tmp/spiral-check.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    xh::Child record(program + "-record",
                     {"--out", folder + "/f.png", "--frames", "1", "--size", "640x480"}, "");
    ASSERT_TRUE(record.waitExit(std::chrono::milliseconds(120000)).exitedWith(0))
        << record.stderrText();
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(readPngRgb(folder + "/f-00000.png", w, h, rgb));
    xh::Image frame;
    frame.width = w;
    frame.height = h;
    frame.rgb.assign(rgb.begin(), rgb.end());
    checkDots(frame, false);
    xh::Child("rm", {"-rf", folder}, "").waitExit();
}

}  // namespace

int main(int argc, char** argv) {
    return still::runChecks(argc, argv, program);
}
