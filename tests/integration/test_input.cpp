// Real keyboard and pointer input, sent through XTest to the real window on a private
// Xvfb: the probe application prints each hook and event it sees, one line each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xharness.h"

namespace {

// Whether `lines` stand one after another somewhere in `text`: what one input produced,
// with nothing else in between.
bool hasBlock(const std::string& text, const std::vector<std::string>& lines) {
    std::string block;
    for (const std::string& line : lines) block += line + "\n";
    return ("\n" + text).find("\n" + block) != std::string::npos;
}

struct InputProbe : ::testing::Test {
    xh::XServer server;
    xh::Child probe{TEST_APPS_DIR "/input_probe", {}, server.display()};
    Display* dpy = server.connection();
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());

    // Mouse input is dropped until the first frame has been displayed.
    void SetUp() override { ASSERT_TRUE(printed({"frame"})) << probe.stderrText(); }

    bool printed(const std::vector<std::string>& lines) {
        return xh::waitFor([&] { return hasBlock(probe.stdoutText(), lines); });
    }
};

struct KeyCase {
    const char* keysym;
    int code;
};

TEST_F(InputProbe, KeysReachHookThenEventWithTheirCodes) {
    for (const KeyCase& k : {KeyCase{"a", 97}, {"z", 122}, {"F1", 257}, {"Left", 356},
                             {"Up", 357}, {"Right", 358}, {"Down", 359}}) {
        const std::string code = std::to_string(k.code);
        xh::sendKey(dpy, win, k.keysym);
        EXPECT_TRUE(printed({"keyPressed " + code, "event keyPressed " + code,
                             "keyReleased " + code, "event keyReleased " + code}))
            << k.keysym << "\n" << probe.stdoutText();
    }
}

TEST_F(InputProbe, MovesClicksAndDragsArriveAtTheirPositions) {
    xh::moveMouse(dpy, win, 40, 50);
    EXPECT_TRUE(printed({"mouseMoved 40 50", "event mouseMoved 40 50 0"})) << probe.stdoutText();

    xh::buttonDown(dpy, 1);
    xh::buttonUp(dpy, 1);
    EXPECT_TRUE(printed({"mousePressed 40 50 0", "event mousePressed 40 50 0",
                         "mouseReleased 40 50 0", "mouseReleased", "event mouseReleased 40 50 0"}))
        << probe.stdoutText();

    // A drag with the right button (X button 3, GLUT button 2).
    xh::moveMouse(dpy, win, 100, 120);
    xh::buttonDown(dpy, 3);
    xh::moveMouse(dpy, win, 150, 170);
    xh::buttonUp(dpy, 3);
    EXPECT_TRUE(printed({"mousePressed 100 120 2", "event mousePressed 100 120 2",
                         "mouseDragged 150 170 2", "event mouseDragged 150 170 2",
                         "mouseReleased 150 170 2", "mouseReleased",
                         "event mouseReleased 150 170 2"}))
        << probe.stdoutText();
}

// X buttons 4 to 7 are the wheel's steps, GLUT's 3 to 6: each a press and a release as
// ever, the press followed by one scroll.
TEST_F(InputProbe, WheelStepsScrollAfterTheirPress) {
    struct Step {
        unsigned xButton;
        int glutButton;
        const char* scroll;
    };
    xh::moveMouse(dpy, win, 60, 70);
    for (const Step& step : {Step{4, 3, "0 1"}, {5, 4, "0 -1"}, {6, 5, "-1 0"}, {7, 6, "1 0"}}) {
        const std::string b = std::to_string(step.glutButton);
        xh::buttonDown(dpy, step.xButton);
        xh::buttonUp(dpy, step.xButton);
        EXPECT_TRUE(printed({"mousePressed 60 70 " + b, "event mousePressed 60 70 " + b,
                             "mouseScrolled 60 70 " + std::string(step.scroll),
                             "event mouseScrolled 60 70 " + b + " " + step.scroll,
                             "mouseReleased 60 70 " + b, "mouseReleased",
                             "event mouseReleased 60 70 " + b}))
            << step.xButton << "\n" << probe.stdoutText();
    }
}

TEST_F(InputProbe, ThePointerLeavingAndEnteringTheWindowIsReported) {
    xh::moveMouse(dpy, win, 30, 40);
    ASSERT_TRUE(printed({"mouseMoved 30 40", "event mouseMoved 30 40 0"})) << probe.stdoutText();
    xh::moveMouse(dpy, win, 600, 500);  // off the 320 x 240 window
    EXPECT_TRUE(printed({"mouseExited 30 40", "event mouseExited 30 40"})) << probe.stdoutText();
    xh::moveMouse(dpy, win, 10, 20);
    EXPECT_TRUE(printed({"mouseEntered 30 40", "event mouseEntered 30 40"})) << probe.stdoutText();
}

// The real program: Escape ends it at once, cleanly and silently.
TEST(EscapeKey, EndsSwayingColumnWithStatusZeroAndNoOutput) {
    xh::XServer server;
    xh::Child program{SWAYING_COLUMN_PATH, {}, server.display()};
    Display* dpy = server.connection();
    const Window win = xh::findTopLevelWindowOf(dpy, program.pid());
    // Dot 0 of the column always sits at the bottom centre: the program is drawing.
    ASSERT_TRUE(xh::waitFor([&] { return xh::grab(dpy, win).at(512, 672) != xh::Rgb{}; }))
        << program.stderrText();

    xh::sendKey(dpy, win, "Escape");
    const xh::ExitStatus status = program.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status.describe();
    EXPECT_EQ(program.stdoutText(), "");
    EXPECT_EQ(program.stderrText(), "");
}

}  // namespace
