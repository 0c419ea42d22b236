// Drives a mouse-trail sketch built against the installed package: the trail shows, follows
// the pointer, takes a colour from a key, and Escape ends the program with status 0 after
// the exit event's listener has reported the frames drawn.
//
// Usage: trail_check PROGRAM [gtest flags]
#include "still_frame.h"
#include "xharness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

std::string program;

const xh::Rgb kBackground{15, 15, 30};
const xh::Rgb kWhite{255, 255, 255};
const xh::Rgb kRed{255, 70, 70};

bool near(xh::Rgb a, xh::Rgb b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

bool anyPixel(const xh::Image& image, xh::Rgb colour)
{
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (near(image.at(x, y), colour)) return true;
    return false;
}

// Whether everything that is not background lies within `radius` of (cx, cy).
bool gatheredAt(const xh::Image& image, int cx, int cy, int radius)
{
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (!near(image.at(x, y), kBackground) &&
                (x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius)
                return false;
    return true;
}

TEST(InstalledPackage, SketchFollowsTheMouseTakesKeysAndEndsOnEscape)
{
    xh::XServer server;
    xh::Child sketch{program, {}, server.display()};
    Display* dpy = server.connection();
    const Window win = xh::findTopLevelWindowOf(dpy, sketch.pid());
    xh::moveWindow(dpy, win, 0, 0);
    ASSERT_EQ(xh::windowSize(dpy, win), (xh::Size{640, 480}));

    // Frames are being drawn: the white head circles the middle.
    ASSERT_TRUE(xh::waitFor([&] { return anyPixel(xh::grab(dpy, win), kWhite); }))
        << sketch.stderrText();

    // Far from that circle, so only following the pointer brings the trail here.
    const int mx = 120, my = 100;
    xh::moveMouse(dpy, win, mx, my);
    EXPECT_TRUE(xh::waitFor([&] {
        const xh::Image image = xh::grab(dpy, win);
        return near(image.at(mx, my), kWhite) && gatheredAt(image, mx, my, 24);
    })) << "the trail did not gather at the pointer";

    xh::sendKey(dpy, win, "r");
    EXPECT_TRUE(xh::waitFor([&] { return near(xh::grab(dpy, win).at(mx, my), kRed); }))
        << "r did not turn the trail red";

    xh::sendKey(dpy, win, "Escape");
    const xh::ExitStatus status = sketch.waitExit();
    ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << sketch.stderrText();

    // The exit listener's one line: "N frames in T.T s".
    const std::string out = sketch.stdoutText();
    int frames = 0;
    float seconds = 0;
    char newline = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d frames in %f s%c", &frames, &seconds, &newline), 3)
        << "stdout: " << out;
    EXPECT_EQ(newline, '\n') << "stdout: " << out;
    EXPECT_GT(frames, 3);
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
