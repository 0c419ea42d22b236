// Ending the program: by the Escape key, and from outside by the window manager's
// WM_DELETE_WINDOW message (what a click on the close button sends). Both end it with
// status 0, and the runner's exit handler runs the application's exit hook once,
// notifies the exit event and deletes the application.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "xharness.h"

namespace {

struct Closer {
    const char* name;
    std::function<void(Display*, Window)> close;
};

void PrintTo(const Closer& closer, std::ostream* os) { *os << closer.name; }

class WindowClose : public ::testing::TestWithParam<Closer> {};

TEST_P(WindowClose, EndsWithStatusZeroAfterOneExitHookAndTheDelete) {
    xh::XServer server;
    xh::Child app{TEST_APPS_DIR "/close_probe", {}, server.display()};
    Display* dpy = server.connection();
    const Window win = xh::findTopLevelWindowOf(dpy, app.pid());
    ASSERT_TRUE(xh::waitFor([&] { return app.stdoutText() == "first frame\n"; }))
        << app.stdoutText() << app.stderrText();

    GetParam().close(dpy, win);
    const xh::ExitStatus status = app.waitExit();

    EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << app.stderrText();
    EXPECT_EQ(app.stdoutText(), "first frame\nexit hook\nexit event\ndeleted\n");
    EXPECT_EQ(app.stderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Closers, WindowClose,
    ::testing::Values(
        Closer{"Escape", [](Display* dpy, Window win) { xh::sendKey(dpy, win, "Escape"); }},
        Closer{"DeleteWindow", [](Display* dpy, Window win) { xh::sendDeleteWindow(dpy, win); }}),
    [](const ::testing::TestParamInfo<Closer>& info) { return std::string(info.param.name); });

}  // namespace
