// The idle probe (tests/integration/apps/idle_probe.cpp) for the tests of a window that
// cannot be seen or is larger than the GL renders: what it says on standard output, and
// the probe drawing on a server of its own. Its includer defines TEST_APPS_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "xharness.h"

const std::string kIdleProbe = std::string(TEST_APPS_DIR) + "/idle_probe";

struct Counts {
    long updates = -1;
    long frames = -1;
};

// The probe's last complete "counts U F" line.
inline Counts lastCounts(const xh::Child& probe) {
    std::istringstream out(probe.stdoutText());
    Counts last;
    for (std::string line; std::getline(out, line);) {
        if (!out.good()) break;  // a line still being written
        Counts c;
        if (std::sscanf(line.c_str(), "counts %ld %ld", &c.updates, &c.frames) == 2) last = c;
    }
    return last;
}

// The GL's limit from the probe's first line, "limit W H"; false before it is written.
inline bool probeLimit(const xh::Child& probe, int& width, int& height) {
    return std::sscanf(probe.stdoutText().c_str(), "limit %d %d", &width, &height) == 2;
}

// The probe drawing, and the GL's limit it reported: below the largest X window, 32767 x
// 32767, which Mesa cannot draw.
class IdleProbeDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xh::waitFor([&] { return lastCounts(probe).frames > 10; })) << probe.stderrText();
        ASSERT_TRUE(probeLimit(probe, limitW, limitH)) << probe.stdoutText();
        ASSERT_LT(limitW, 32767);
        ASSERT_LT(limitH, 32767);
    }

    xh::XServer server{"640x480x24"};
    Display* dpy = server.connection();
    xh::Child probe{kIdleProbe, {}, server.display()};
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());
    int limitW = 0, limitH = 0;
};
