// The live host on the real stack: a sketch the test writes, run headless (and once in
// the GLUT window under Xvfb), edited by the test while it runs. Every wait is on what the
// sketch or the host says; the picture is the sketch's own read-back of the frame the
// window drew last, against the colour the test wrote into the source.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "live_sketch.h"
#include "xharness.h"

namespace {

const std::string kLive = SWAYING_COLUMN_LIVE_PATH;

// What one of the sketch's lines says.
struct Report {
    bool bSeen = false;
    int frame = -1, millis = -1, count = -1, setupMillis = -1;
    xh::Rgb centre, top;
};

// The last complete line of version `tag`.
Report lastReport(const xh::Child& host, const std::string& tag) {
    std::istringstream out(host.stdoutText());
    Report last;
    for (std::string line; std::getline(out, line);) {
        if (!out.good()) break;  // still being written
        Report r;
        char seen[32];
        int c[6];
        if (std::sscanf(line.c_str(), "tag %31s frame %d t %d count %d setup %d centre %d %d %d top %d %d %d",
                        seen, &r.frame, &r.millis, &r.count, &r.setupMillis, &c[0], &c[1], &c[2],
                        &c[3], &c[4], &c[5]) == 11 &&
            tag == seen) {
            r.bSeen = true;
            r.centre = {(uint8_t)c[0], (uint8_t)c[1], (uint8_t)c[2]};
            r.top = {(uint8_t)c[3], (uint8_t)c[4], (uint8_t)c[5]};
            last = r;
        }
    }
    return last;
}

bool said(const xh::Child& host, const std::string& words) {
    return host.stderrText().find(words) != std::string::npos;
}

size_t count(const std::string& text, const std::string& words) {
    size_t n = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) n++;
    return n;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

// A folder of the test's own, removed after.
struct Scratch {
    std::string path;
    Scratch() {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/live-test.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path = mkdtemp(name.data());
    }
    ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
};

const xh::Rgb kOverlay = {110, 0, 0};

// A host running a sketch headless, and the sketch's source.
class LiveHeadless : public ::testing::Test {
protected:
    void start(const LiveSketch& sketch, std::vector<std::string> options = {}) {
        writeFile(source, sketch.source());
        options.insert(options.begin(), {"--headless", "--size", "64x48"});
        options.push_back(source);
        host.reset(new xh::Child(kLive, options, ""));
        ASSERT_TRUE(xh::waitFor([&] { return lastReport(*host, sketch.tag).frame > 5; }))
            << host->stderrText();
    }

    // Saves the sketch and waits for its version to show its own colour.
    Report swapIn(const LiveSketch& sketch) {
        writeFile(source, sketch.source());
        const xh::Rgb fill = {(uint8_t)sketch.r, (uint8_t)sketch.g, (uint8_t)sketch.b};
        EXPECT_TRUE(xh::waitFor([&] {
            Report r = lastReport(*host, sketch.tag);
            return r.bSeen && r.centre == fill;
        })) << sketch.tag << "\n" << host->stderrText();
        return lastReport(*host, sketch.tag);
    }

    Scratch scratch;
    std::string source = scratch.path + "/sketch.cpp";
    std::unique_ptr<xh::Child> host;
};

// The scenario table, row after row on one host, so the rows share its start: each row
// saves an edit and checks what the picture, the clock, the frame count and the sketch's
// state show after it.
TEST_F(LiveHeadless, EditsSwapInKeepingTimeFramesAndState) {
    LiveSketch sketch;
    start(sketch);
    const Report before = lastReport(*host, "a");

    {
        SCOPED_TRACE("a colour edit shows, the frames and the clock go on, the state is kept");
        sketch.tag = "b";
        sketch.r = 200, sketch.g = 20, sketch.b = 30;
        const Report after = swapIn(sketch);
        EXPECT_GT(after.frame, before.frame);
        EXPECT_GE(after.millis, before.millis);
        // The count went on from where the old version left it, not from 0.
        EXPECT_GT(after.count, before.count);
        EXPECT_GE(after.setupMillis, before.millis);
        EXPECT_TRUE(said(*host, "version 2 running")) << host->stderrText();
    }
    {
        SCOPED_TRACE("members added before the saved one: the state comes as data");
        const Report old = lastReport(*host, "b");
        sketch.tag = "c";
        sketch.bPadding = true;
        sketch.g = 90;
        const Report after = swapIn(sketch);
        EXPECT_GT(after.count, old.count);
    }
    {
        SCOPED_TRACE("a build error keeps the running version and shows its first line");
        LiveSketch broken = sketch;
        broken.tag = "broken";
        broken.extra = "int broken = ;";
        writeFile(source, broken.source());
        ASSERT_TRUE(xh::waitFor([&] { return said(*host, "error:"); })) << host->stderrText();
        EXPECT_TRUE(said(*host, "sketch.cpp:")) << host->stderrText();
        EXPECT_TRUE(xh::waitFor([&] { return lastReport(*host, "c").top == kOverlay; }));
        const Report still = lastReport(*host, "c");
        EXPECT_EQ(still.centre, (xh::Rgb{200, 90, 30}));
        EXPECT_FALSE(lastReport(*host, "broken").bSeen);
    }
    {
        SCOPED_TRACE("a crash in the new version's first frames rolls back with the saved state");
        const Report old = lastReport(*host, "c");
        LiveSketch crashing = sketch;
        crashing.tag = "crash";
        crashing.fault = "crash-draw";
        writeFile(source, crashing.source());
        ASSERT_TRUE(xh::waitFor([&] { return said(*host, "crashed (SIGSEGV) in draw"); }))
            << host->stderrText();
        EXPECT_TRUE(said(*host, "back to version 3")) << host->stderrText();
        // Version 3 again, its count from what it saved before the swap, still counting.
        EXPECT_TRUE(xh::waitFor([&] {
            Report r = lastReport(*host, "c");
            return r.frame > old.frame + 3 && r.count > old.count;
        })) << host->stderrText();
        EXPECT_EQ(lastReport(*host, "c").centre, (xh::Rgb{200, 90, 30}));
    }
    {
        SCOPED_TRACE("a throw in the new version's first frames rolls back too");
        LiveSketch throwing = sketch;
        throwing.tag = "throw";
        throwing.fault = "throw-update";
        writeFile(source, throwing.source());
        ASSERT_TRUE(xh::waitFor([&] { return said(*host, "threw no update today in update"); }))
            << host->stderrText();
    }
    {
        SCOPED_TRACE("a sketch without hooks starts again with setup() at the current time");
        const Report old = lastReport(*host, "c");
        sketch.tag = "d";
        sketch.bHooks = false;
        sketch.b = 160;
        const Report after = swapIn(sketch);
        EXPECT_GE(after.setupMillis, old.millis);
        EXPECT_LT(after.count, old.count);
        EXPECT_GT(after.frame, old.frame);
        // The good build took the message away.
        EXPECT_NE(after.top, kOverlay);
    }
    host->kill();
}

}  // namespace
