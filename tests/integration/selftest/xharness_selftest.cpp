// Proves the harness against a real freeglut client on Xvfb: if these pass, a
// failing integration test points at the program, not at the harness.
#include "xharness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

const xh::Rgb kRed{255, 0, 0};

// Per process, so that two checkouts testing at once don't share files.
std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + "xharness_" + std::to_string(getpid()) + "_" + name;
}

// Size, number of colours, and the pixels at 0,0 and 1,1, as ImageMagick reads the file.
std::string describePng(const std::string& path)
{
    xh::Child identify{"identify", {"-format", "%w %h %k %[hex:p{0,0}] %[hex:p{1,1}]", path}, ""};
    const xh::ExitStatus s = identify.waitExit();
    return s.exitedWith(0) ? identify.stdoutText() : s.describe() + ": " + identify.stderrText();
}

bool contains(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// A probe window on a fresh server, found and showing its first frame.
struct ProbeTest : ::testing::Test {
    xh::XServer server;
    xh::Child probe{GLUT_PROBE, {}, server.display()};
    Display* dpy = server.connection();
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());

    void SetUp() override
    {
        // Mapped is not drawn: the first frame lands a little after the map.
        ASSERT_TRUE(xh::waitFor([&] { return xh::grab(dpy, win).at(160, 120) == kRed; }))
            << probe.stderrText();
    }

    bool printed(const std::string& line)
    {
        return xh::waitFor([&] { return contains(probe.stdoutText(), line); });
    }
};

TEST(XServer, TwoServersGetDistinctDisplays)
{
    xh::XServer a, b;
    EXPECT_NE(a.display(), b.display());
    EXPECT_NE(a.connection(), nullptr);
    EXPECT_NE(b.connection(), nullptr);
}

TEST(XServer, DestructorStopsTheServer)
{
    pid_t pid;
    {
        xh::XServer server;
        pid = server.pid();
        ASSERT_EQ(kill(pid, 0), 0);
    }
    // Reaped by the destructor, so the pid no longer names a process of ours.
    EXPECT_NE(kill(pid, 0), 0);
}

// A program started for a server that has crashed must find it gone, however late it
// connects: the display number is not handed to the next server meanwhile.
TEST(XServer, ACrashedServersDisplayRefusesClientsAndIsNotGivenToTheNextServer)
{
    xh::XServer crashed;
    crashed.crash();
    const xh::XServer next;
    EXPECT_NE(next.display(), crashed.display());

    xh::Child late{GLUT_PROBE, {}, crashed.display()};
    EXPECT_TRUE(late.waitExit().exitedWith(1)) << late.waitExit(0ms).describe();
    EXPECT_NE(late.stderrText().find("failed to open display '" + crashed.display() + "'"),
              std::string::npos)
        << late.stderrText();
}

TEST(Child, ReportsExitStatusSignalAndOutput)
{
    xh::Child ok{"sh", {"-c", "echo out; echo err >&2; echo \"$DISPLAY\"; exit 3"}, ":42"};
    EXPECT_TRUE(ok.waitExit().exitedWith(3)) << ok.waitExit(0ms).describe();
    EXPECT_EQ(ok.stdoutText(), "out\n:42\n");
    EXPECT_EQ(ok.stderrText(), "err\n");

    xh::Child sleeper{"sleep", {"600"}, ""};
    EXPECT_TRUE(sleeper.running());
    sleeper.kill();
    const xh::ExitStatus s = sleeper.waitExit(0ms);
    EXPECT_TRUE(s.finished && s.signaled) << s.describe();
}

TEST(Child, MissingProgramThrows)
{
    EXPECT_THROW(xh::Child("no-such-program-here", {}, ""), std::runtime_error);
}

TEST_F(ProbeTest, WindowHasTitleSizeAndRedPixels)
{
    EXPECT_EQ(xh::windowTitle(dpy, win), "probe");
    EXPECT_EQ(xh::windowSize(dpy, win), (xh::Size{320, 240}));
    const xh::Image image = xh::grab(dpy, win);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);
    // freeglut leaves the window at -1,-1, so column and row 0 are off screen.
    for (auto [x, y] : {std::pair{1, 1}, {319, 239}, {160, 120}, {319, 1}, {1, 239}})
        EXPECT_EQ(image.at(x, y), kRed) << x << "," << y;
}

TEST_F(ProbeTest, MovedOnScreenEveryPixelIsReadable)
{
    xh::moveWindow(dpy, win, 0, 0);
    // The move exposes the row and column that were off screen; the next frame fills them.
    EXPECT_TRUE(xh::waitFor([&] {
        const xh::Image image = xh::grab(dpy, win);
        return image.at(0, 0) == kRed && image.at(319, 0) == kRed && image.at(0, 239) == kRed;
    }));
}

// What the example checks rely on to know a frame is new: a painted window shows the
// paint whole until a frame covers it whole, never a mixture.
TEST_F(ProbeTest, APaintedWindowShowsThePaintUntilTheNextFrameCoversItWhole)
{
    xh::moveWindow(dpy, win, 0, 0);
    const xh::Rgb kMark{255, 0, 254};
    auto wholly = [](const xh::Image& image, xh::Rgb colour) {
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++)
                if (image.at(x, y) != colour) return false;
        return true;
    };
    ASSERT_TRUE(xh::waitFor([&] { return wholly(xh::grab(dpy, win), kRed); }));
    for (int i = 0; i < 5; i++) {
        xh::paintWindow(dpy, win, kMark);
        EXPECT_TRUE(xh::waitFor([&] {
            const xh::Image image = xh::grab(dpy, win);
            const bool bCovered = wholly(image, kRed);
            EXPECT_TRUE(bCovered || wholly(image, kMark)) << "a mixture of paint and frame";
            return bCovered;
        }));
    }
}

TEST_F(ProbeTest, SavedPngDecodesToTheGrab)
{
    const std::string path = tempPath("probe.png");
    ASSERT_TRUE(xh::savePng(xh::grab(dpy, win), path));
    // The off-screen corner came back black, the rest red.
    EXPECT_EQ(describePng(path), "320 240 2 000000 FF0000");
    std::remove(path.c_str());
}

struct KeyCase {
    const char* keysym;
    const char* line;
};

TEST_F(ProbeTest, KeysReachTheProgram)
{
    for (const KeyCase& k : {KeyCase{"a", "key 97"}, {"A", "key 65"}, {"space", "key 32"},
                             {"F1", "special 1"}, {"Left", "special 100"}}) {
        xh::sendKey(dpy, win, k.keysym);
        EXPECT_TRUE(printed(k.line)) << k.keysym << "\n" << probe.stdoutText();
    }
}

TEST_F(ProbeTest, ClickArrivesAtItsWindowPosition)
{
    xh::moveMouse(dpy, win, 40, 50);
    EXPECT_TRUE(printed("passive 40 50")) << probe.stdoutText();
    xh::buttonDown(dpy, 1);
    xh::moveMouse(dpy, win, 60, 70);
    xh::buttonUp(dpy, 1);
    EXPECT_TRUE(printed("mouse 0 0 40 50")) << probe.stdoutText();
    EXPECT_TRUE(printed("motion 60 70")) << probe.stdoutText();
    EXPECT_TRUE(printed("mouse 0 1 60 70")) << probe.stdoutText();
}

TEST_F(ProbeTest, ResizeReshapesAndRedraws)
{
    xh::resizeWindow(dpy, win, 500, 400);
    EXPECT_TRUE(printed("reshape 500 400")) << probe.stdoutText();
    EXPECT_EQ(xh::windowSize(dpy, win), (xh::Size{500, 400}));
    EXPECT_TRUE(xh::waitFor([&] { return xh::grab(dpy, win).at(490, 390) == kRed; }));
}

TEST_F(ProbeTest, EscapeExitsWithZero)
{
    xh::sendKey(dpy, win, "Escape");
    const xh::ExitStatus s = probe.waitExit();
    EXPECT_TRUE(s.exitedWith(0)) << s.describe();
    EXPECT_TRUE(contains(probe.stdoutText(), "escape"));
}

TEST_F(ProbeTest, DeleteWindowEndsFreeglutWithZero)
{
    xh::sendDeleteWindow(dpy, win);
    const xh::ExitStatus s = probe.waitExit();
    EXPECT_TRUE(s.exitedWith(0)) << s.describe() << "\n" << probe.stderrText();
}

// The scripts run without DISPLAY in their environment, as on CI.
TEST(Scripts, WithXvfbGivesTheCommandADisplayAndItsStatus)
{
    xh::Child run{"bash", {SCRIPTS_DIR "/with-xvfb.sh", GLUT_PROBE, "--exit-after-first-frame"}, ""};
    const xh::ExitStatus s = run.waitExit();
    EXPECT_TRUE(s.exitedWith(3)) << s.describe() << "\n" << run.stderrText();
}

TEST(Scripts, ScreenshotShowsTheWholeRedWindow)
{
    const std::string png = tempPath("script_shot.png");
    xh::Child shot{"bash", {SCRIPTS_DIR "/xvfb-screenshot.sh", GLUT_PROBE, png, "1"}, ""};
    const xh::ExitStatus s = shot.waitExit();
    ASSERT_TRUE(s.exitedWith(0)) << s.describe() << "\n" << shot.stderrText();
    EXPECT_NE(shot.stdoutText().find(png), std::string::npos) << shot.stdoutText();

    EXPECT_EQ(describePng(png), "320 240 1 FF0000 FF0000");
    std::remove(png.c_str());
}

}  // namespace
