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
// own. The window is asked back to the limit from inside the hold, so of several requests
// made back to back the last one wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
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

// The window's reshapes as the application heard of them, and the frames it drew since the
// last: the probe's "resized W H" lines, and the draw hooks its "counts" lines gave after it.
struct LastReshape {
    xh::Size size;
    long framesSince = 0;
};

LastReshape lastReshape(const xh::Child& probe) {
    std::istringstream out(probe.stdoutText());
    LastReshape last;
    long firstFramesAfter = -1;
    for (std::string line; std::getline(out, line);) {
        if (!out.good()) break;  // a line still being written
        xh::Size size;
        long updates = 0, frames = 0;
        if (std::sscanf(line.c_str(), "resized %d %d", &size.width, &size.height) == 2) {
            last = {size, 0};
            firstFramesAfter = -1;
        } else if (std::sscanf(line.c_str(), "counts %ld %ld", &updates, &frames) == 2) {
            if (firstFramesAfter < 0) firstFramesAfter = frames;
            last.framesSince = frames - firstFramesAfter;
        }
    }
    return last;
}

// Another client's resizes back to back, in one xdotool command: the window ends at the
// last size asked, within the limit, however many of the reshapes the window saw before a
// frame. Each row ends once the window has drawn frames since the reshape to that size,
// so a request made on the way, that would undo the last one, has had its turn.
TEST_F(ResizeStorm, TheLastSizeAskedWins) {
    struct Row {
        xh::Size first, last;
    };
    const Row rows[] = {
        {{65535, 65535}, {800, 600}},
        {{limitW + 1, 100}, {320, 240}},
        {{100, 65535}, {640, 480}},
        {{65535, 1}, {1, 1}},
        {{800, 600}, {limitW + 1, 300}},  // the last past the limit: kept at the limit
        {{1, limitH + 1}, {160, 120}},
    };
    // Where every size down to 1 x 1 is in view: a window out of view draws nothing.
    xh::moveWindow(dpy, win, 0, 0);
    for (const Row& row : rows) {
        const xh::Size want{std::min(row.last.width, limitW), std::min(row.last.height, limitH)};
        const std::string trace = std::to_string(row.first.width) + "x" +
                                  std::to_string(row.first.height) + " then " +
                                  std::to_string(row.last.width) + "x" +
                                  std::to_string(row.last.height);
        SCOPED_TRACE(trace);
        const std::string id = std::to_string(win);
        xh::Child xdotool("xdotool",
                          {"windowsize", id, std::to_string(row.first.width),
                           std::to_string(row.first.height), "windowsize", id,
                           std::to_string(row.last.width), std::to_string(row.last.height)},
                          server.display());
        const xh::ExitStatus sent = xdotool.waitExit();
        ASSERT_TRUE(sent.exitedWith(0)) << "xdotool: " << sent.describe() << "\n"
                                        << xdotool.stderrText();
        const bool bSettled = xh::waitFor([&] {
            const LastReshape r = lastReshape(probe);
            return !probe.running() ||
                   (r.size == want && r.framesSince > 2 && xh::windowSize(dpy, win) == want);
        });
        ASSERT_TRUE(probe.running()) << probe.waitExit(std::chrono::milliseconds(1000)).describe()
                                     << "\n" << probe.stderrText();
        const LastReshape r = lastReshape(probe);
        const xh::Size now = xh::windowSize(dpy, win);
        EXPECT_TRUE(bSettled) << "window " << now.width << "x" << now.height << ", last reshape "
                              << r.size.width << "x" << r.size.height << " with " << r.framesSince
                              << " frames since";
    }
    xh::sendKey(dpy, win, "Escape");
    const xh::ExitStatus status = probe.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << probe.stderrText();
}

}  // namespace
