// A session of a paint sketch on a private Xvfb with real X input (a resize, drags with the
// wheel between them, keys), captured with OF_CAPTURE; the sketch saves the frame being
// drawn at a key press. The capture replayed by the sketch's record program gives that
// frame pixel for pixel at the same number, and replayed live it ends as the session did,
// after as many frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "decode.h"
#include "record_support.h"
#include "xharness.h"

namespace {

// The number after `word` on its own line of text, or -1.
int numberAfter(const std::string& text, const std::string& word) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, word.size() + 1, word + " ") == 0) return std::stoi(line.substr(word.size() + 1));
    }
    return -1;
}

std::string framePath(const std::string& dir, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "/f-%05d.png", k);
    return dir + name;
}

struct Replay : ::testing::Test {
    std::string dir = ::testing::TempDir() + "replay-" + std::to_string(getpid());
    std::string capture = dir + "/session.txt";

    void SetUp() override { ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0); }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }
};

TEST_F(Replay, ARecordedReplayShowsTheSessionsFramesAndALiveOneEndsAsItDid) {
    int shotFrame = -1, frames = -1;
    {
        xh::XServer server;
        rec::ScopedEnv env({{"OF_CAPTURE", capture}, {"SHOT_DIR", dir}});
        xh::Child live(PAINT_LIVE_PATH, {}, server.display());
        Display* dpy = server.connection();
        const Window win = xh::findTopLevelWindowOf(dpy, live.pid());
        auto printed = [&](const std::string& text) {
            return xh::waitFor([&] { return live.stdoutText().find(text) != std::string::npos; });
        };
        ASSERT_TRUE(printed("ready\n")) << live.stderrText();
        xh::resizeWindow(dpy, win, 400, 300);
        ASSERT_TRUE(printed("size 400 300\n")) << live.stdoutText();

        auto stroke = [&](int x0, int y0, int x1, int y1) {
            xh::moveMouse(dpy, win, x0, y0);
            xh::buttonDown(dpy, 1);
            for (int i = 1; i <= 10; i++) xh::moveMouse(dpy, win, x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
            xh::buttonUp(dpy, 1);
        };
        stroke(40, 40, 300, 80);
        for (int i = 0; i < 3; i++) {
            xh::buttonDown(dpy, 4);  // the wheel away from the user: a larger brush
            xh::buttonUp(dpy, 4);
        }
        stroke(60, 250, 350, 150);
        xh::moveMouse(dpy, win, 200, 200);
        xh::buttonDown(dpy, 1);  // held while the frame is saved: the sketch marks it
        xh::sendKey(dpy, win, "s");
        ASSERT_TRUE(printed("shot ")) << live.stdoutText();
        xh::buttonUp(dpy, 1);
        xh::sendKey(dpy, win, "Escape");
        const xh::ExitStatus status = live.waitExit();
        ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << live.stderrText();
        shotFrame = numberAfter(live.stdoutText(), "shot");
        frames = numberAfter(live.stdoutText(), "frames");
        ASSERT_GT(shotFrame, 0);
        ASSERT_GT(frames, shotFrame);
    }
    int shotWidth = 0, shotHeight = 0;
    std::vector<uint8_t> shot;
    ASSERT_TRUE(readPng(dir + "/shot.png", shotWidth, shotHeight, shot)) << readFile(capture).size();
    EXPECT_EQ(shotWidth, 400);
    EXPECT_EQ(shotHeight, 300);

    // The record program, with no display, at the size the session had when it saved.
    {
        xh::Child record(PAINT_RECORD_PATH,
                         {"--replay", capture, "--out", dir + "/f.png", "--size", "400x300"}, "");
        const xh::ExitStatus status = record.waitExit(std::chrono::milliseconds(120000));
        ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << record.stderrText();
        EXPECT_EQ(numberAfter(record.stdoutText(), "frames"), frames);
    }
    int width = 0, height = 0;
    std::vector<uint8_t> recorded;
    ASSERT_TRUE(readPng(framePath(dir, shotFrame), width, height, recorded));
    EXPECT_TRUE(readFile(framePath(dir, frames)).empty()) << "one frame too many";
    ASSERT_EQ(width, shotWidth);
    ASSERT_EQ(height, shotHeight);
    int differing = 0;
    for (size_t i = 0; i < shot.size(); i += 3) differing += shot[i] != recorded[i] || shot[i + 1] != recorded[i + 1] || shot[i + 2] != recorded[i + 2];
    EXPECT_EQ(differing, 0) << "of " << shot.size() / 3 << " pixels";
    // Not a blank frame matching a blank frame: the strokes and the held button are there.
    EXPECT_NE(recorded, std::vector<uint8_t>(recorded.size(), 0));
    EXPECT_EQ(recorded[0], 255);

    // Live again, from the capture: the real input is ignored and the end is the session's.
    {
        xh::XServer server;
        rec::ScopedEnv env({{"OF_REPLAY", capture}, {"SHOT_DIR", dir}});
        xh::Child live(PAINT_LIVE_PATH, {}, server.display());
        const xh::ExitStatus status = live.waitExit(std::chrono::milliseconds(120000));
        ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << live.stderrText();
        EXPECT_EQ(numberAfter(live.stdoutText(), "shot"), shotFrame) << live.stdoutText();
        EXPECT_EQ(numberAfter(live.stdoutText(), "frames"), frames) << live.stdoutText();
    }
}

// Broken captures are refused before any window opens: one line naming the file and the
// line, status 1 for the program and 2 for the record program, and nothing written.
TEST_F(Replay, BrokenCapturesAreRefusedBeforeAnyWindowOpens) {
    struct Bad {
        const char* what;
        std::string text;
        const char* line;
    };
    const std::string header = "swaying-column capture 1\nseed 5\nsize 64 48\n";
    const Bad cases[] = {
        {"missing", "", ": No such file or directory"},
        {"another version", "swaying-column capture 9\n", ": line 1: a capture of another version"},
        {"cut mid-line", header + "start 0 0\ndraw 0", ": line 5: cut off in the middle of the line"},
        {"malformed", header + "start 0 0\ndraw zero 1\n", ": line 5: the frame number is not"},
        {"never ending", "", ": line 1: longer than 4096 bytes"},
        {"escapes", header + "\x1b[2J\a 0 0\n", ": line 4: unknown record '\\x1b[2J\\x07'"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        const std::string path = what == "never ending" ? "/dev/zero" : dir + "/bad.txt";
        std::remove((dir + "/bad.txt").c_str());
        if (what != "missing" && what != "never ending") std::ofstream(path, std::ios::binary) << c.text;
        const std::string expected = "cannot replay '" + path + "'" + c.line;
        {
            rec::ScopedEnv env({{"OF_REPLAY", path}});
            // No display at all: a window that tried to open would fail on a line of its own.
            xh::Child live(PAINT_LIVE_PATH, {}, "");
            const xh::ExitStatus status = live.waitExit();
            EXPECT_TRUE(status.exitedWith(1)) << status.describe();
            const std::string err = live.stderrText();
            EXPECT_EQ(err.find("paint_live: " + expected), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        }
        xh::Child record(PAINT_RECORD_PATH, {"--replay", path, "--out", dir + "/out.mp4"}, "");
        const xh::ExitStatus status = record.waitExit();
        EXPECT_TRUE(status.exitedWith(2)) << status.describe();
        const std::string err = record.stderrText();
        EXPECT_NE(err.find(expected), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_TRUE(readFile(dir + "/out.mp4").empty());
    }
}

// A captured size meets the bounds of --size unless --size is given: the capture is
// outside input as much as the command line.
TEST_F(Replay, ACapturedSizePastTheBoundsIsRefusedUnlessSizeIsGiven) {
    const std::string path = dir + "/huge.txt";
    std::ofstream(path, std::ios::binary)
        << "swaying-column capture 1\nseed 5\nsize 9000 9000\nstart 0 0\ndraw 0 0\nend exit\n";
    xh::Child refused(PAINT_RECORD_PATH, {"--replay", path, "--out", dir + "/out.mp4"}, "");
    const xh::ExitStatus status = refused.waitExit();
    EXPECT_TRUE(status.exitedWith(2)) << status.describe();
    const std::string err = refused.stderrText();
    EXPECT_NE(err.find("'" + path + "' was captured at 9000x9000, past what --size takes"),
              std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(readFile(dir + "/out.mp4").empty());

    xh::Child sized(PAINT_RECORD_PATH, {"--replay", path, "--size", "64x48", "--out", dir + "/out.mp4"}, "");
    const xh::ExitStatus sizedStatus = sized.waitExit();
    EXPECT_TRUE(sizedStatus.exitedWith(0)) << sizedStatus.describe() << "\n" << sized.stderrText();
    DecodedVideo video;
    std::string why;
    ASSERT_TRUE(decodeVideo(dir + "/out.mp4", video, why)) << why;
    EXPECT_EQ(video.width, 64);
    EXPECT_EQ(video.frames.size(), 1u);
}

}  // namespace
