// The runtime on the real freeglut and Mesa under Xvfb: the window, vertical sync on a
// screen without swap control, the GL defaults and the pixel projection.
#include "xharness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProbe = std::string(TEST_APPS_DIR) + "/spine_probe";

// A probe on its own server, with its window found.
struct Spine {
    explicit Spine(const std::string& mode = "")
        : probe(kProbe, mode.empty() ? std::vector<std::string>{} : std::vector<std::string>{mode},
                server.display()),
          win(xh::findTopLevelWindowOf(dpy, probe.pid())) {}

    // The first line of the probe's output starting with `prefix` and a space (waiting for
    // it), without the prefix; empty if none came.
    std::string line(const std::string& prefix) {
        std::string found;
        xh::waitFor([&] {
            std::istringstream out(probe.stdoutText());
            for (std::string l; std::getline(out, l);) {
                if (l.rfind(prefix + " ", 0) == 0 && out.good()) {  // a complete line
                    found = l.substr(prefix.size() + 1);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Whether the probe printed `full` as a line of its own (waiting for it).
    bool printed(const std::string& full) {
        return xh::waitFor(
            [&] { return ("\n" + probe.stdoutText()).find("\n" + full + "\n") != std::string::npos; });
    }

    std::string diagnostics() const {
        return "stdout:\n" + probe.stdoutText() + "stderr:\n" + probe.stderrText();
    }

    xh::XServer server;
    Display* dpy = server.connection();
    xh::Child probe;
    Window win;
};

TEST(Spine, WindowOpensAt1024x768AndReportsThatSize) {
    Spine s;
    EXPECT_TRUE(xh::waitFor([&] { return xh::windowSize(s.dpy, s.win) == xh::Size{1024, 768}; }))
        << xh::windowSize(s.dpy, s.win).width << "x" << xh::windowSize(s.dpy, s.win).height;
    EXPECT_EQ(s.line("setup"), "1024 768") << s.diagnostics();
    EXPECT_EQ(s.line("draw"), "1024 768") << s.diagnostics();
}

// Under Xvfb the screen advertises no swap control, where a careless query crashes the
// process; the program must go on drawing either way.
class SpineVerticalSync : public ::testing::TestWithParam<const char*> {};

TEST_P(SpineVerticalSync, LeavesTheProgramRunningAndDrawing) {
    Spine s(GetParam());
    RecordProperty("swap_control", s.line("swap-control"));
    EXPECT_EQ(s.line("setup"), "1024 768") << s.diagnostics();
    EXPECT_TRUE(s.printed("frames 64")) << s.diagnostics();
    EXPECT_TRUE(s.probe.running()) << s.probe.waitExit(std::chrono::milliseconds(0)).describe()
                                   << "\n"
                                   << s.diagnostics();
}

INSTANTIATE_TEST_SUITE_P(Sync, SpineVerticalSync, ::testing::Values("vsync-on", "vsync-off"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "vsync-on" ? "On" : "Off";
                         });

TEST(Spine, GraphicDefaultsOnTheRealContext) {
    Spine s;
    EXPECT_EQ(s.line("defaults"), "vertex=1 normal=0 color=0 texcoord=0 blend=0 current=1,1,1,1")
        << s.diagnostics();
}

// The probe fills the pixel at the drawing origin red and the one at (w-1, h-1) green.
TEST(Spine, OriginIsTheTopLeftPixel) {
    Spine s;
    EXPECT_EQ(s.line("readback"),
              "top-left=255,0,0 right-of-it=0,0,0 below-it=0,0,0 bottom-left=0,0,0 "
              "bottom-right=0,255,0")
        << s.diagnostics();

    // And so it is presented: the X server's view of the window.
    xh::moveWindow(s.dpy, s.win, 0, 0);
    const xh::Rgb red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
    EXPECT_TRUE(xh::waitFor([&] {
        xh::Image img = xh::grab(s.dpy, s.win);
        return img.at(0, 0) == red && img.at(1023, 767) == green && img.at(1, 0) == black &&
               img.at(0, 767) == black && img.at(1023, 0) == black;
    })) << s.diagnostics();
}

}  // namespace
