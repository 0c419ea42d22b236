// Screen modes and the title on the real freeglut, seen from the X server.
//
// No window manager runs here. Without one, freeglut cannot ask for
// _NET_WM_STATE_FULLSCREEN and falls back to resizing the window to the screen
// itself, so a bare Xvfb is enough to watch full screen come and go.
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

// Full screen covers the whole screen from its corner, wherever the window was, and
// windowed mode gives back the size and the place: where freeglut put it (-1, -1 with
// no window manager), or where another client moved it.
TEST_F(ScreenModes, FullScreenCoversTheScreenAndWindowedGivesTheWindowBack) {
    const Point kPlaces[] = {{-1, -1}, {40, 30}};
    for (const Point& place : kPlaces) {
        SCOPED_TRACE("from " + std::to_string(place.x) + "," + std::to_string(place.y));
        if (!(rootPosition(dpy, win) == place)) xh::moveWindow(dpy, win, place.x, place.y);
        ASSERT_TRUE(xh::waitFor([&] { return rootPosition(dpy, win) == place; }));

        xh::sendKey(dpy, win, "f");
        ASSERT_TRUE(serverSizeBecomes(kScreen));
        EXPECT_TRUE(xh::waitFor([&] { return rootPosition(dpy, win) == Point{0, 0}; }))
            << rootPosition(dpy, win).x << "," << rootPosition(dpy, win).y;
        EXPECT_TRUE(printedAfter("mode 1", "resized 640 480")) << probe.stdoutText();

        xh::sendKey(dpy, win, "f");
        EXPECT_TRUE(serverSizeBecomes(kWindow));
        EXPECT_TRUE(printedAfter("mode 0", "resized 320 240")) << probe.stdoutText();
        EXPECT_TRUE(xh::waitFor([&] { return rootPosition(dpy, win) == place; }));
    }
}

TEST_F(ScreenModes, TitleSetByTheApplicationIsTheOneTheServerReports) {
    EXPECT_EQ(xh::windowTitle(dpy, win), "");
    xh::sendKey(dpy, win, "t");
    EXPECT_TRUE(xh::waitFor([&] { return xh::windowTitle(dpy, win) == "modes probe: titled"; }))
        << xh::windowTitle(dpy, win);
}

}  // namespace
