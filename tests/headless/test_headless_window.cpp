// The headless window on the real stack with no X server: its one-line errors, its fixed
// clock, its geometry, and how its loop ends.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "record_support.h"

namespace {

using rec::lines;

TEST(HeadlessWindow, FailsWithOneLineSayingWhy) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> env;
        const char* width;
        const char* height;
        const char* message;
    };
    const Case cases[] = {
        {"no EGL library", rec::preload(NO_EGL_PATH), "64", "64",
         "EGL is not available: libEGL.so.1"},
        {"no surfaceless platform", {{"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent.json"}},
         "64", "64", "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)"},
        {"too wide for the GL", {}, "100000", "64",
         "the frame size 100000x64 is larger than this OpenGL's largest, "},
        {"too high for the GL", {}, "64", "100000",
         "the frame size 64x100000 is larger than this OpenGL's largest, "},
        {"no size", {}, "0", "0", "the frame size 0x0 is not positive"},
        {"negative size", {}, "-5", "64", "the frame size -5x64 is not positive"},
    };
    for (const Case& c : cases) {
        rec::Run run;
        {
            rec::ScopedEnv env(c.env);
            run = rec::runHeadless({"sketch", c.width, c.height, "60", "3"});
        }
        EXPECT_TRUE(run.status.exitedWith(1)) << c.what << ": " << run.status.describe();
        const std::vector<std::string> err = lines(run.err);
        ASSERT_EQ(err.size(), 1u) << c.what << ": " << run.err;
        EXPECT_EQ(err[0].rfind(std::string("headless_frames: ") + c.message, 0), 0u)
            << c.what << ": " << err[0];
        EXPECT_EQ(run.out, "") << c.what;
    }
}

// The seconds the float clock reads for a whole number of milliseconds, as the draw line
// prints them.
std::string secondsText(int ms) {
    char text[32];
    snprintf(text, sizeof text, "%.9g", (double)((float)ms / 1000.0f));
    return text;
}

// Frame k's update and draw read the whole milliseconds of k * 1000 / fps, setup reads 0;
// requests to move, resize or go full screen change nothing but the recorded mode.
TEST(HeadlessWindow, ClockStepsExactlyAndGeometryStays) {
    for (int fps : {60, 24, 7}) {
        const int frames = 9;
        const rec::Run run =
            rec::runHeadless({"clock", "320", "240", std::to_string(fps), std::to_string(frames)});
        ASSERT_TRUE(run.status.exitedWith(0)) << run.status.describe() << "\n" << run.err;

        std::vector<std::string> expected = {"setup 0", "update 0"};
        for (int k = 0; k < frames; k++) {
            const int ms = (int)((long long)k * 1000 / fps);
            if (k > 0) expected.push_back("update " + std::to_string(ms));
            expected.push_back("draw " + std::to_string(k) + " " + std::to_string(ms) + " " +
                               secondsText(ms) + " 320 240");
        }
        // Full screen was asked for at frame 1: recorded (mode 1), nothing else moved.
        expected.push_back("geometry 320 240 320 240 0 0 1");
        expected.push_back("done " + std::to_string(frames) + " 0");
        EXPECT_EQ(lines(run.out), expected) << fps << " fps";
    }
}

// Frames before the window's first one are run but not read back: the sink hears of
// each, in order, before it gets the rest, which hold the same pixels as in a run that
// reads every frame back.
TEST(HeadlessWindow, FramesBeforeTheFirstAreRunWithoutReadBack) {
    const rec::Run whole = rec::runHeadless({"sketch", "320", "240", "30", "12"});
    const rec::Run ahead = rec::runHeadless({"ahead", "320", "240", "30", "12"});
    ASSERT_TRUE(whole.status.exitedWith(0)) << whole.err;
    ASSERT_TRUE(ahead.status.exitedWith(0)) << ahead.err;
    std::vector<std::string> expected;
    for (int k = 0; k < 6; k++) expected.push_back("skip " + std::to_string(k));
    for (int k = 6; k < 12; k++) expected.push_back("frame " + std::to_string(k) + " " + whole.frames.at(k));
    expected.push_back("done 12 0");
    EXPECT_EQ(lines(ahead.out), expected);
    EXPECT_NE(whole.frames.at(6), whole.frames.at(11)) << "the frames do not move";
}

// A text with every run of white space made one space and the guide's code marks gone,
// so that a sentence reads the same wrapped in --help as in Markdown.
std::string flattened(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '`') continue;
        const bool bSpace = c == ' ' || c == '\n';
        if (bSpace && (out.empty() || out.back() == ' ')) continue;
        out += bSpace ? ' ' : c;
    }
    return out;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The worked example "at F fps frame K reads MS and S" somewhere in a text. (Read with
// sscanf: the sanitized build warns inside libstdc++'s regex.)
struct ClockExample {
    int fps = 0, k = 0, millis = 0;
    float seconds = 0;
};

bool findClockExample(const std::string& text, ClockExample& e) {
    for (size_t at = text.find("at "); at != std::string::npos; at = text.find("at ", at + 1)) {
        if (std::sscanf(text.c_str() + at, "at %d fps frame %d reads %d and %f", &e.fps, &e.k, &e.millis,
                        &e.seconds) == 4)
            return true;
    }
    return false;
}

// The guide and --help say what frame k reads from the record clock, with a worked
// example; the example must be what the headless window gives.
TEST(HeadlessWindow, TheGuideAndTheHelpSayWhatTheClockReads) {
    xh::Child help(RECORD_PATH, {"--help"}, "");
    ASSERT_TRUE(help.waitExit().exitedWith(0));
    struct Doc {
        const char* name;
        std::string text;
    };
    const Doc docs[] = {{"the guide", flattened(fileText(GUIDE_PATH))},
                        {"--help", flattened(help.stdoutText())}};
    for (const Doc& doc : docs) {
        ASSERT_FALSE(doc.text.empty()) << doc.name;
        EXPECT_NE(doc.text.find("frame k reads ofGetElapsedTimeMillis() as 1000 k / F rounded down "
                                "and ofGetElapsedTimef() as those milliseconds / 1000"),
                  std::string::npos)
            << doc.name << ": " << doc.text;
        ClockExample example;
        ASSERT_TRUE(findClockExample(doc.text, example)) << doc.name;
        const int fps = example.fps, k = example.k;
        const rec::Run run =
            rec::runHeadless({"clock", "64", "48", std::to_string(fps), std::to_string(k + 1)});
        ASSERT_TRUE(run.status.exitedWith(0)) << run.err;
        const std::string drawn = "draw " + std::to_string(k) + " " + std::to_string(example.millis) + " ";
        const std::vector<std::string> out = lines(run.out);
        auto line = std::find_if(out.begin(), out.end(),
                                 [&](const std::string& l) { return l.rfind(drawn, 0) == 0; });
        ASSERT_NE(line, out.end()) << doc.name << ": no '" << drawn << "' in\n" << run.out;
        std::istringstream fields(line->substr(drawn.size()));
        float seconds = -1;
        fields >> seconds;
        EXPECT_EQ(seconds, example.seconds) << doc.name << ": " << *line;
    }
}

// Frames reach the sink in order, each once, however many the ring holds back; a stop
// ends the loop after the frame being drawn, and the frames drawn are still handed on.
TEST(HeadlessWindow, StopAndAFailingSinkEndTheLoopEarly) {
    struct Case {
        const char* mode;
        int framesHandedOn;
    };
    for (Case c : {Case{"stop", 6}, Case{"failing", 3}}) {
        const rec::Run run = rec::runHeadless({c.mode, "96", "64", "60", "10"});
        ASSERT_TRUE(run.status.exitedWith(0)) << c.mode << ": " << run.err;
        std::vector<std::string> out = lines(run.out);
        ASSERT_EQ(out.size(), (size_t)c.framesHandedOn + 1) << c.mode << ": " << run.out;
        for (int k = 0; k < c.framesHandedOn; k++)
            EXPECT_EQ(out[k].rfind("frame " + std::to_string(k) + " ", 0), 0u) << c.mode;
        EXPECT_EQ(out.back(), "done " + std::to_string(c.framesHandedOn) + " 1") << c.mode;
    }
}

TEST(HeadlessWindow, TwoRunsGiveTheSameFrames) {
    const std::vector<std::string> args = {"sketch", "640", "480", "30", "40"};
    const rec::Run first = rec::runHeadless(args);
    const rec::Run second = rec::runHeadless(args);
    ASSERT_TRUE(first.status.exitedWith(0)) << first.err;
    ASSERT_EQ(first.frames.size(), 40u);
    EXPECT_EQ(first.frames, second.frames);
}

// A 2D sketch's frames carry no depth buffer; one that asks for it has one from setup on,
// and GL's own depth test then hides the farther square behind the nearer one drawn first
// (without a depth buffer the farther one, drawn last, would cover it). The depth test
// through ofEnableDepthTest is the 3D pictures' own test.
TEST(HeadlessWindow, ADepthBufferOnlyOnceTheSketchUsesDepth) {
    const rec::Run flat = rec::runHeadless({"flat", "64", "48", "30", "3"});
    ASSERT_TRUE(flat.status.exitedWith(0)) << flat.err;
    const std::string path = std::string(::testing::TempDir()) + "rawdepth-" + std::to_string(getpid()) + ".rgba";
    const rec::Run raw = rec::runHeadless({"rawdepth", "64", "48", "30", "3", "2", path});
    ASSERT_TRUE(raw.status.exitedWith(0)) << raw.err;
    const std::vector<std::string> flatLines = lines(flat.out), rawLines = lines(raw.out);
    for (int k = 0; k < 3; k++) {
        const std::string depth = "depth " + std::to_string(k) + " ";
        EXPECT_NE(std::find(flatLines.begin(), flatLines.end(), depth + "0"), flatLines.end()) << flat.out;
        EXPECT_NE(std::find(rawLines.begin(), rawLines.end(), depth + "1"), rawLines.end()) << raw.out;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(pixels.size(), 64u * 48u * 4u);
    const size_t centre = ((size_t)24 * 64 + 32) * 4;
    EXPECT_EQ((unsigned char)pixels[centre], 0);
    EXPECT_EQ((unsigned char)pixels[centre + 1], 255);
    EXPECT_EQ((unsigned char)pixels[centre + 2], 0);
}

}  // namespace
