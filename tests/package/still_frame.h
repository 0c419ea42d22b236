// What the checks of the example sketches share: an example built against the installed
// package, run on a private Xvfb with its clock held still, so that every frame it draws is
// the picture of one elapsed time, and that picture read back from its window.
#pragma once

#include "xharness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace still {

inline bool near(xh::Rgb a, xh::Rgb b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline int countOf(const xh::Image& image, xh::Rgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (near(image.at(x, y), colour)) n++;
    return n;
}

// Pixels that differ between two pictures of one size.
inline int differingPixels(const xh::Image& a, const xh::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (a.at(x, y) != b.at(x, y)) n++;
    return n;
}

struct Shot {
    xh::Image image;
    std::string title;
};

// A colour to paint a window over with, which no whole frame of a sketch is.
constexpr xh::Rgb kMark{255, 0, 254};

inline bool wholly(const xh::Image& image, xh::Rgb colour)
{
    return countOf(image, colour) == image.width * image.height;
}

// Runs `program` on `server` with the runtime's elapsed clock held at `ms` milliseconds,
// through the shim that STILL_CLOCK names; calls `beforeGrab` with the window before each
// look at it (to move the mouse in it, say: the sketch takes no mouse input before its
// first frame); waits until two frames drawn one after the other agree and `drawn` accepts
// the picture (a window not drawn yet is black); reads the title; and ends the program
// with Escape, which must give status 0. A sanitized program accepts the shim ahead of its
// runtime only when told to.
//
// Each look paints the window over with a mark and waits for the sketch's next frame to
// cover it. A picture that merely stays the same for a while may be one the sketch has
// not drawn since the window moved, when a busy machine holds the sketch back; a frame
// that covers the mark was drawn whole after it.
inline Shot capture(const xh::XServer& server, const std::string& program, int ms,
                    const std::function<bool(const xh::Image&)>& drawn,
                    const std::function<void(Display*, Window)>& beforeGrab = nullptr)
{
    const char* shim = std::getenv("STILL_CLOCK");
    if (shim == nullptr) throw std::runtime_error("STILL_CLOCK names no still-clock shim");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) +
        "verify_asan_link_order=0";
    xh::Child sketch{"/usr/bin/env",
                     {"LD_PRELOAD=" + std::string(shim), "STILL_CLOCK_MS=" + std::to_string(ms),
                      "ASAN_OPTIONS=" + asanOptions, program},
                     server.display()};
    Display* dpy = server.connection();
    const Window win = xh::findTopLevelWindowOf(dpy, sketch.pid());
    xh::moveWindow(dpy, win, 0, 0);

    Shot shot;
    xh::Image previous;
    bool bMarked = false;
    const bool steady = xh::waitFor([&] {
        if (!bMarked) {
            if (beforeGrab) beforeGrab(dpy, win);
            xh::paintWindow(dpy, win, kMark);
            bMarked = true;
        }
        xh::Image now = xh::grab(dpy, win);
        if (wholly(now, kMark)) return false;
        bMarked = false;
        const bool same = now.width == previous.width && now.rgb == previous.rgb;
        previous = std::move(now);
        return same && drawn(previous);
    });
    EXPECT_TRUE(steady) << "no steady picture at " << ms << " ms\n" << sketch.stderrText();
    shot.image = std::move(previous);
    shot.title = xh::windowTitle(dpy, win);

    xh::sendKey(dpy, win, "Escape");
    const xh::ExitStatus status = sketch.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << sketch.stderrText();
    return shot;
}

// The same, for a picture drawn once it shows the background and something else.
inline Shot capture(const xh::XServer& server, const std::string& program, int ms,
                    xh::Rgb background)
{
    return capture(server, program, ms, [background](const xh::Image& image) {
        const int backgroundPixels = countOf(image, background);
        return backgroundPixels > 0 && backgroundPixels < image.width * image.height;
    });
}

// The usual main of a check: the program under test is its one argument.
inline int runChecks(int argc, char** argv, std::string& program)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: %s PROGRAM [gtest flags]\n", argv[0]);
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}

}  // namespace still
