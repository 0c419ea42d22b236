// The parameter panel moved with real pointer and key input through XTest on a private
// Xvfb: the probe (apps/panel_probe.cpp) prints each parameter's value as it changes, the
// presses its sketch hears of, and where its panel was drawn.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "png_read.h"
#include "xharness.h"

namespace {

std::string scratchFolder() {
    std::string pattern = ::testing::TempDir() + "panel_probe.XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The panel's rows as the GUI lays them out with its own font and spacing: a title bar
// of 19 pixels, 8 of padding, then rows 19 high and 4 apart, the slider 208 wide.
struct Layout {
    int x = 0, y = 0;
    int sliderLeft() const { return x + 8; }
    int sliderRight() const { return x + 8 + 208; }
    int row(int k) const { return y + 19 + 8 + 9 + 23 * k; }
};

struct PanelProbe {
    xh::XServer& server;
    xh::Child probe;
    Display* dpy = server.connection();
    Window win;
    Layout at;

    PanelProbe(xh::XServer& s, const std::vector<std::string>& args)
        : server(s), probe(TEST_APPS_DIR "/panel_probe", args, s.display()),
          win(xh::findTopLevelWindowOf(dpy, probe.pid())) {}

    bool printed(const std::string& line) {
        return xh::waitFor([&] { return hasLine(probe.stdoutText(), line); });
    }

    // Waits for the panel to be drawn and reads where.
    bool placed() {
        bool found = xh::waitFor([&] {
            const std::string out = probe.stdoutText();
            size_t p = out.find("\npanel ");
            int w = 0, h = 0;
            return p != std::string::npos &&
                   sscanf(out.c_str() + p, "\npanel %d %d %d %d", &at.x, &at.y, &w, &h) == 4;
        });
        return found;
    }

    void click(int x, int y) {
        xh::moveMouse(dpy, win, x, y);
        xh::buttonDown(dpy, 1);
        xh::buttonUp(dpy, 1);
    }

    // Presses on the slider near its left end and lets go past its right end.
    void dragSliderToTheEnd() {
        xh::moveMouse(dpy, win, at.sliderLeft() + 4, at.row(0));
        xh::buttonDown(dpy, 1);
        for (int x = at.sliderLeft() + 40; x < at.sliderRight() + 60; x += 40)
            xh::moveMouse(dpy, win, x, at.row(0));
        xh::buttonUp(dpy, 1);
    }
};

TEST(Panel, ASliderDraggedWithTheMouseSetsTheVariableAndTheSketchHearsNothingOfIt) {
    xh::XServer server;
    PanelProbe p(server, {});
    ASSERT_TRUE(p.printed("radius 20")) << p.probe.stdoutText() << p.probe.stderrText();
    ASSERT_TRUE(p.placed()) << p.probe.stdoutText();
    p.dragSliderToTheEnd();
    EXPECT_TRUE(p.printed("radius 100")) << p.probe.stdoutText();
    // Back to the left end: the slider follows the pointer both ways.
    xh::moveMouse(p.dpy, p.win, p.at.sliderLeft() + 100, p.at.row(0));
    xh::buttonDown(p.dpy, 1);
    xh::moveMouse(p.dpy, p.win, p.at.x - 5, p.at.row(0) + 40);
    xh::buttonUp(p.dpy, 1);
    EXPECT_TRUE(p.printed("radius 0")) << p.probe.stdoutText();

    // A press off the panel is the sketch's; none of those on it reached it.
    p.click(300, 250);
    EXPECT_TRUE(p.printed("pressed 300 250")) << p.probe.stdoutText();
    EXPECT_EQ(p.probe.stdoutText().find("pressed " + std::to_string(p.at.sliderLeft() + 4)),
              std::string::npos)
        << p.probe.stdoutText();
}

TEST(Panel, TheToggleAndTheButtonAnswerAClickAndTheKeyHidesThePanel) {
    xh::XServer server;
    PanelProbe p(server, {});
    ASSERT_TRUE(p.placed()) << p.probe.stdoutText() << p.probe.stderrText();
    p.click(p.at.x + 17, p.at.row(1));
    EXPECT_TRUE(p.printed("trails true")) << p.probe.stdoutText();
    p.click(p.at.x + 30, p.at.row(2));
    EXPECT_TRUE(p.printed("reseeded")) << p.probe.stdoutText();

    // Hidden, the panel takes nothing: the sketch hears the press on where it was.
    xh::sendKey(p.dpy, p.win, "F1");
    p.click(p.at.x + 17, p.at.row(1));
    const std::string onToggle =
        "pressed " + std::to_string(p.at.x + 17) + " " + std::to_string(p.at.row(1));
    EXPECT_TRUE(p.printed(onToggle)) << p.probe.stdoutText();
    // Shown again, it takes the next click.
    xh::sendKey(p.dpy, p.win, "F1");
    p.click(p.at.x + 17, p.at.row(1));
    EXPECT_TRUE(p.printed("trails false")) << p.probe.stdoutText();
    EXPECT_EQ(p.probe.stdoutText().find("trails true\ntrails false"), std::string::npos)
        << "the hidden panel's toggle changed: " << p.probe.stdoutText();
}

TEST(Panel, ValuesSavedInOneRunAreLoadedIntoAFreshOne) {
    const std::string folder = scratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string file = folder + "/probe.ini";
    xh::XServer server;
    {
        PanelProbe p(server, {"--save", file});
        ASSERT_TRUE(p.placed()) << p.probe.stdoutText() << p.probe.stderrText();
        p.dragSliderToTheEnd();
        ASSERT_TRUE(p.printed("radius 100")) << p.probe.stdoutText();
        xh::sendKey(p.dpy, p.win, "s");
        ASSERT_TRUE(p.printed("saved")) << p.probe.stdoutText();
    }
    PanelProbe fresh(server, {"--load", file});
    EXPECT_TRUE(fresh.printed("loaded")) << fresh.probe.stdoutText();
    EXPECT_TRUE(fresh.printed("radius 100")) << fresh.probe.stdoutText();
    EXPECT_FALSE(hasLine(fresh.probe.stdoutText(), "radius 20")) << fresh.probe.stdoutText();
    unlink(file.c_str());
    rmdir(folder.c_str());
}

TEST(Panel, ChangesMadeInACapturedSessionComeBackInItsReplay) {
    const std::string folder = scratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string capture = folder + "/session.txt";
    xh::XServer server;
    {
        PanelProbe p(server, {"--capture", capture});
        ASSERT_TRUE(p.placed()) << p.probe.stdoutText() << p.probe.stderrText();
        p.dragSliderToTheEnd();
        ASSERT_TRUE(p.printed("radius 100")) << p.probe.stdoutText();
        p.click(p.at.x + 17, p.at.row(1));
        ASSERT_TRUE(p.printed("trails true")) << p.probe.stdoutText();
        xh::sendKey(p.dpy, p.win, "Escape");
        ASSERT_TRUE(p.probe.waitExit().exitedWith(0)) << p.probe.stderrText();
    }
    // The replay ignores the real pointer and ends as the session did.
    PanelProbe replay(server, {"--replay", capture});
    EXPECT_TRUE(replay.probe.waitExit().exitedWith(0)) << replay.probe.stderrText();
    const std::string out = replay.probe.stdoutText();
    EXPECT_TRUE(hasLine(out, "radius 100")) << out;
    EXPECT_TRUE(hasLine(out, "trails true")) << out;
    EXPECT_EQ(out.find("pressed"), std::string::npos) << out;

    // The record program's replay moves the panel too, and leaves it out of the frames:
    // the last frame shows the circle at the radius the slider gave it, and nothing where
    // the panel was.
    xh::Child record(TEST_APPS_DIR "/panel_probe_record",
                     {"--replay", capture, "--out", folder + "/f.png"}, "");
    ASSERT_TRUE(record.waitExit().exitedWith(0)) << record.stderrText();
    EXPECT_TRUE(hasLine(record.stdoutText(), "radius 100")) << record.stdoutText();
    EXPECT_TRUE(hasLine(record.stdoutText(), "trails true")) << record.stdoutText();
    std::vector<std::string> frames;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name).rfind("f-", 0) == 0) frames.push_back(folder + "/" + e->d_name);
        closedir(dir);
    }
    ASSERT_FALSE(frames.empty());
    std::sort(frames.begin(), frames.end());
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(readPngRgb(frames.back(), w, h, rgb));
    ASSERT_EQ(w, 400);
    auto grey = [&](int x, int y) { return rgb[3 * (y * w + x)]; };
    EXPECT_EQ(grey(300 - 95, 200), 200) << "the circle of radius 100 at (300, 200)";
    EXPECT_EQ(grey(300 - 105, 200), 0);
    for (int y = 10; y < 100; y += 5)
        for (int x = 10; x < 200; x += 5) ASSERT_EQ(grey(x, y), 0) << "the panel at " << x << " " << y;
    for (const std::string& f : frames) unlink(f.c_str());
    unlink(capture.c_str());
    rmdir(folder.c_str());
}

}  // namespace
