// The GLUT window on the real freeglut and Mesa while it cannot be seen: unmapped, or
// moved entirely off the screen, it draws nothing and costs next to no processor time,
// its update hook still runs, and shown again it draws at once. And made larger than the
// GL renders, it goes back to the limit and draws on instead of crashing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "xharness.h"

// After gtest, whose names Xlib's macros (None, Bool) would otherwise rewrite.
#include <X11/Xlib.h>

namespace {

using std::chrono::milliseconds;

const std::string kIdleProbe = std::string(TEST_APPS_DIR) + "/idle_probe";

// Processor time the process has used so far, all its threads, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
    }
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

struct Counts {
    long updates = -1;
    long frames = -1;
};

// The probe's last complete "counts U F" line.
Counts lastCounts(const xh::Child& probe) {
    std::istringstream out(probe.stdoutText());
    Counts last;
    for (std::string line; std::getline(out, line);) {
        if (!out.good()) break;  // a line still being written
        Counts c;
        if (std::sscanf(line.c_str(), "counts %ld %ld", &c.updates, &c.frames) == 2) last = c;
    }
    return last;
}

struct HideCase {
    const char* name;
    void (*hide)(Display*, Window);
    void (*show)(Display*, Window);
};

void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class HiddenWindow : public ::testing::TestWithParam<HideCase> {
protected:
    xh::XServer server{"640x480x24"};
    Display* dpy = server.connection();
    xh::Child probe{kIdleProbe, {}, server.display()};
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());
};

TEST_P(HiddenWindow, CostsNextToNothingAndDrawsAgainWhenShown) {
    // Drawing on screen first, as any window does.
    ASSERT_TRUE(xh::waitFor([&] { return lastCounts(probe).frames > 10; })) << probe.stderrText();

    GetParam().hide(dpy, win);
    XSync(dpy, False);
    // freeglut hears of it on its next pass through the event queue.
    std::this_thread::sleep_for(milliseconds(300));

    const Counts before = lastCounts(probe);
    const double cpuBefore = cpuSeconds(probe.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(milliseconds(2000));
    const double cpu = cpuSeconds(probe.pid()) - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Counts after = lastCounts(probe);

    // A spinning idle pass would use the whole second of every second.
    EXPECT_LT(cpu, 0.05 * wall) << cpu << " s of processor time in " << wall << " s";
    EXPECT_EQ(after.frames, before.frames);
    // The update hook runs about ten times a second meanwhile.
    EXPECT_GE(after.updates - before.updates, 5);
    EXPECT_LE(after.updates - before.updates, 40);

    GetParam().show(dpy, win);
    XSync(dpy, False);
    EXPECT_TRUE(xh::waitFor([&] { return lastCounts(probe).frames > after.frames + 10; },
                            milliseconds(10000)))
        << "frames " << lastCounts(probe).frames << " after " << after.frames << "\n"
        << probe.stderrText();
    EXPECT_TRUE(probe.running()) << probe.stderrText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenWindow,
    ::testing::Values(
        HideCase{"Unmapped", [](Display* d, Window w) { XUnmapWindow(d, w); },
                 [](Display* d, Window w) { XMapWindow(d, w); }},
        HideCase{"MovedOffTheScreen", [](Display* d, Window w) { xh::moveWindow(d, w, 5000, 5000); },
                 [](Display* d, Window w) { xh::moveWindow(d, w, 0, 0); }}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

// Mesa's llvmpipe dies with SIGSEGV (or an assertion in xcb) drawing into a window of
// 32767 x 32767. Such a window is asked back to the GL's limit and draws on.
class OversizedWindow : public ::testing::Test {
protected:
    // The probe drawing, and the GL's limit it reported.
    void SetUp() override {
        ASSERT_TRUE(xh::waitFor([&] { return lastCounts(probe).frames > 10; })) << probe.stderrText();
        const std::string out = probe.stdoutText();
        ASSERT_EQ(std::sscanf(out.c_str(), "limit %d %d", &limitW, &limitH), 2) << out;
        ASSERT_LT(limitW, 32767);
        ASSERT_LT(limitH, 32767);
    }

    xh::XServer server{"640x480x24"};
    Display* dpy = server.connection();
    xh::Child probe{kIdleProbe, {}, server.display()};
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());
    int limitW = 0, limitH = 0;
};

TEST_F(OversizedWindow, GoesBackToTheLimitAndDrawsOn) {
    const std::string kept = std::to_string(limitW) + "x" + std::to_string(limitH);

    XUnmapWindow(dpy, win);
    XSync(dpy, False);
    std::this_thread::sleep_for(milliseconds(300));
    const long frames = lastCounts(probe).frames;
    xh::resizeWindow(dpy, win, 32767, 32767);
    EXPECT_TRUE(xh::waitFor([&] { return xh::windowSize(dpy, win) == xh::Size{limitW, limitH}; }))
        << xh::windowSize(dpy, win).width << "x" << xh::windowSize(dpy, win).height;
    XMapWindow(dpy, win);
    XSync(dpy, False);
    EXPECT_TRUE(xh::waitFor([&] { return lastCounts(probe).frames > frames + 2 || !probe.running(); }));
    ASSERT_TRUE(probe.running()) << probe.waitExit(milliseconds(1000)).describe() << "\n"
                                 << probe.stderrText();

    const std::string said = probe.stdoutText();
    EXPECT_NE(said.find("OF_WARNING: window size 32767x32767 is more than the GL can render; "
                        "keeping it at " + kept + "\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("resized " + std::to_string(limitW) + " " + std::to_string(limitH) + "\n"),
              std::string::npos);
    EXPECT_EQ(said.find("resized 32767"), std::string::npos);
}

// A storm of resizes past the limit from another client while the window is mapped and
// drawing. Mesa reads the window's size from the server when a frame starts drawing, so a
// frame begun during the storm would be drawn and swapped past its buffers unless the
// window holds the server from its size check through its swap. Each step waits until
// the window is back within the limit; the race is in between, so the storm repeats, and
// the sanitized build catches a read out of bounds. Then Escape still ends the program.
TEST_F(OversizedWindow, HoldsARepeatedResizeStormWhileDrawingAndEndsOnEscape) {
    const xh::Size storm[] = {{100, 20000}, {65535, 65535}, {limitW + 1, 100}, {160, 120}};
    const int rounds = 12;
    std::string stopped;  // why the storm stopped early
    for (int round = 0; round < rounds && probe.running() && stopped.empty(); ++round) {
        try {
            for (const xh::Size& size : storm) {
                xh::resizeWindow(dpy, win, size.width, size.height);
                const xh::Size kept{std::min(size.width, limitW), std::min(size.height, limitH)};
                EXPECT_TRUE(xh::waitFor([&] {
                    return !probe.running() || xh::windowSize(dpy, win) == kept;
                })) << "round " << round << ": " << size.width << "x" << size.height;
            }
        } catch (const std::exception& e) {
            // The window went: the probe's status and its words say why.
            stopped = "round " + std::to_string(round) + ": " + e.what();
        }
        const long frames = lastCounts(probe).frames;
        EXPECT_TRUE(xh::waitFor(
            [&] { return lastCounts(probe).frames > frames + 2 || !probe.running(); }));
    }
    EXPECT_EQ(stopped, "");
    ASSERT_TRUE(probe.running()) << probe.waitExit(milliseconds(1000)).describe() << "\n"
                                 << probe.stderrText();

    xh::sendKey(dpy, win, "Escape");
    const xh::ExitStatus status = probe.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << probe.stderrText();
    EXPECT_EQ(probe.stderrText(), "");
}

}  // namespace
