// The GLUT window on the real freeglut and Mesa under a storm of resizes from another
// client, past the GL's limit and back, while it is mapped and drawing.
//
// Mesa reads the window's size from the server at a frame's first clear or drawing and
// sizes its buffers by the answer, so a frame begun during the storm would be drawn and
// swapped past those buffers (at 65535 x 65535 their size overflows) unless the window
// holds the server from its size check until then. Each step waits until the window is back within
// the limit; the race is in between, so the storm repeats, and the sanitized build catches
// a read out of bounds that the plain one may survive. A window at the limit draws frames
// of a gigabyte, so the storm takes a while on a busy machine: it has a time limit of its
// own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "idle_probe.h"
#include "xharness.h"

namespace {

class ResizeStorm : public IdleProbeDrawing {
protected:
    // Resizes the window and waits until it is within the limit again (or the probe ended).
    void resizeAndWaitUntilKept(const xh::Size& size, int round) {
        xh::resizeWindow(dpy, win, size.width, size.height);
        const xh::Size kept{std::min(size.width, limitW), std::min(size.height, limitH)};
        EXPECT_TRUE(xh::waitFor([&] { return !probe.running() || xh::windowSize(dpy, win) == kept; }))
            << "round " << round << ": " << size.width << "x" << size.height;
    }
};

TEST_F(ResizeStorm, TheWindowDrawsOnThroughItAndStillEndsOnEscape) {
    const xh::Size storm[] = {{100, 20000}, {65535, 65535}, {limitW + 1, 100}, {160, 120}};
    const int rounds = 12;
    std::string stopped;  // why the storm stopped early
    for (int round = 0; round < rounds && probe.running() && stopped.empty(); ++round) {
        try {
            for (const xh::Size& size : storm) resizeAndWaitUntilKept(size, round);
        } catch (const std::exception& e) {
            // The window went: the probe's status and its words say why.
            stopped = "round " + std::to_string(round) + ": " + e.what();
        }
        const long frames = lastCounts(probe).frames;
        EXPECT_TRUE(xh::waitFor([&] { return lastCounts(probe).frames > frames + 2 || !probe.running(); }));
    }
    EXPECT_EQ(stopped, "");
    ASSERT_TRUE(probe.running()) << probe.waitExit(std::chrono::milliseconds(1000)).describe()
                                 << "\n" << probe.stderrText();

    xh::sendKey(dpy, win, "Escape");
    const xh::ExitStatus status = probe.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << probe.stderrText();
    EXPECT_EQ(probe.stderrText(), "");
}

}  // namespace
