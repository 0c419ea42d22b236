// The GLUT window on the real freeglut and Mesa while it cannot be seen: unmapped, or
// moved entirely off the screen, it draws nothing and costs next to no processor time,
// its update hook still runs, and shown again it draws at once. And made larger than the
// GL renders, it goes back to the limit and draws on instead of crashing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "idle_probe.h"
#include "xharness.h"

// After gtest, whose names Xlib's macros (None, Bool) would otherwise rewrite.
#include <X11/Xlib.h>

namespace {

using std::chrono::milliseconds;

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
class OversizedWindow : public IdleProbeDrawing {};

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

}  // namespace
