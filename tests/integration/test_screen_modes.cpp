// Screen modes and the title on the real freeglut, seen from the X server.
//
// No window manager runs here. Without one, freeglut cannot ask for
// _NET_WM_STATE_FULLSCREEN and falls back to resizing the window to the screen
// itself (it also moves it to minus its old position, which is freeglut's own
// business), so a bare Xvfb is enough to watch full screen come and go.
#include <gtest/gtest.h>

#include <string>

#include "xharness.h"

// After gtest, whose names Xlib's macros (None, Bool) would otherwise rewrite.
#include <X11/Xlib.h>

namespace {

const xh::Size kScreen{640, 480};
const xh::Size kWindow{320, 240};  // what the probe asks for

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// The window's top-left corner on the root window.
Point rootPosition(Display* dpy, Window win) {
    Point p;
    Window child;
    XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &p.x, &p.y, &child);
    return p;
}

struct ScreenModes : ::testing::Test {
    xh::XServer server{"640x480x24"};
    xh::Child probe{TEST_APPS_DIR "/modes_probe", {}, server.display()};
    Display* dpy = server.connection();
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());

    void SetUp() override { ASSERT_TRUE(printedAfter("", "ready 320 240")) << probe.stderrText(); }

    // Whether the probe has printed the line `then` after the last line `first` (after
    // nothing, if `first` is empty), waiting for it.
    bool printedAfter(const std::string& first, const std::string& then) {
        return xh::waitFor([&] {
            std::string out = "\n" + probe.stdoutText();
            std::size_t from = first.empty() ? 0 : out.rfind("\n" + first + "\n");
            return from != std::string::npos && out.find("\n" + then + "\n", from) != std::string::npos;
        });
    }

    bool serverSizeBecomes(const xh::Size& size) {
        return xh::waitFor([&] { return xh::windowSize(dpy, win) == size; });
    }
};

TEST_F(ScreenModes, FullScreenTakesTheScreenSizeAndWindowedGivesTheWindowBack) {
    // Somewhere other than where freeglut put it, to see that the position comes back.
    xh::moveWindow(dpy, win, 40, 30);
    ASSERT_TRUE(xh::waitFor([&] { return rootPosition(dpy, win) == Point{40, 30}; }));

    xh::sendKey(dpy, win, "f");
    ASSERT_TRUE(serverSizeBecomes(kScreen));
    EXPECT_TRUE(printedAfter("mode 1", "resized 640 480")) << probe.stdoutText();

    xh::sendKey(dpy, win, "f");
    EXPECT_TRUE(serverSizeBecomes(kWindow));
    EXPECT_TRUE(printedAfter("mode 0", "resized 320 240")) << probe.stdoutText();
    EXPECT_TRUE(xh::waitFor([&] { return rootPosition(dpy, win) == Point{40, 30}; }));
}

TEST_F(ScreenModes, TitleSetByTheApplicationIsTheOneTheServerReports) {
    EXPECT_EQ(xh::windowTitle(dpy, win), "");
    xh::sendKey(dpy, win, "t");
    EXPECT_TRUE(xh::waitFor([&] { return xh::windowTitle(dpy, win) == "modes probe: titled"; }))
        << xh::windowTitle(dpy, win);
}

}  // namespace
