// The live host on the real stack: a sketch the test writes, run headless (and once in
// the GLUT window under Xvfb), edited by the test while it runs. Every wait is on what the
// sketch or the host says; the picture is the sketch's own read-back of the frame the
// window drew last, against the colour the test wrote into the source.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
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
        // Version 3 draws again (the first frame after the rollback is the one the crash
        // broke off), its count going on from what it saved before the swap.
        EXPECT_TRUE(xh::waitFor([&] {
            Report r = lastReport(*host, "c");
            return r.frame > old.frame + 3 && r.centre == (xh::Rgb{200, 90, 30});
        })) << host->stderrText();
        EXPECT_GT(lastReport(*host, "c").count, old.count);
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

// A compiler that does what the source asks of it: hangs on HANG_BUILD, says it has
// started (the file "building" beside the source) and takes two seconds on SLOW_BUILD, and
// is the system's otherwise.
std::string writeCompiler(const std::string& folder) {
    const std::string path = folder + "/compiler.sh";
    writeFile(path,
              "#!/bin/sh\n"
              "for a in \"$@\"; do case \"$a\" in *.cpp)\n"
              "  if grep -q HANG_BUILD \"$a\"; then exec sleep 1000; fi\n"
              "  if grep -q SLOW_BUILD \"$a\"; then touch \"${a%/*}/building\"; sleep 2; fi;;\n"
              "esac; done\n"
              "exec c++ \"$@\"\n");
    chmod(path.c_str(), 0755);
    return path;
}

// The bad inputs of a running sketch, one after another on one host: each gives one line
// and the running version goes on, until the last, where the sketch asks to end.
TEST_F(LiveHeadless, BadEditsKeepTheRunningVersion) {
    LiveSketch good;
    // The limit well above what a real build takes on a busy machine, which must not be stopped.
    start(good, {"--cxx", writeCompiler(scratch.path), "--build-time-limit", "15"});
    // Each edit is answered by a line of its own, and version a still draws after it.
    auto stillRunning = [&] {
        const int frame = lastReport(*host, "a").frame;
        return xh::waitFor([&] { return lastReport(*host, "a").frame > frame + 3; });
    };
    struct Case {
        const char* what;
        std::string extra, entry;
        const char* line;
    };
    const Case cases[] = {
        {"no exported application", "", "", "the library exports no application"},
        {"another runtime version", "",
         "extern \"C\" ofBaseApp* ofLiveCreateApp() { return new liveApp(); }\n"
         "extern \"C\" const char* ofLiveRuntimeVersion() { return \"swaying-column 9.9\"; }",
         "built against another runtime (swaying-column 9.9)"},
        {"its own copy of the runtime", "float ofGetElapsedTimef() { return 0; }",
         "OF_LIVE_APP(liveApp);", "carries its own copy of the runtime (it defines ofGetElapsedTimef()"},
        {"a build that hangs", "// HANG_BUILD", "OF_LIVE_APP(liveApp);",
         "the build took longer than 15 s and was stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveSketch bad = good;
        bad.tag = "bad";
        bad.extra = c.extra;
        bad.entry = c.entry;
        writeFile(source, bad.source());
        EXPECT_TRUE(xh::waitFor([&] { return said(*host, c.line); })) << host->stderrText();
        EXPECT_TRUE(stillRunning());
        EXPECT_FALSE(lastReport(*host, "bad").bSeen);
    }
    {
        SCOPED_TRACE("a source deleted");
        unlink(source.c_str());
        EXPECT_TRUE(xh::waitFor([&] { return said(*host, "sketch.cpp: no such file"); }))
            << host->stderrText();
        EXPECT_TRUE(stillRunning());
    }
    {
        SCOPED_TRACE("a save during a build is built again, and the last save wins");
        LiveSketch slow = good;
        slow.tag = "slow";
        slow.extra = "// SLOW_BUILD";
        writeFile(source, slow.source());
        // The compiler has started on the slow one: a save now lands in the build.
        const std::string building = scratch.path + "/building";
        ASSERT_TRUE(xh::waitFor([&] { return access(building.c_str(), F_OK) == 0; }));
        LiveSketch last = good;
        last.tag = "last";
        last.g = 120;
        writeFile(source, last.source());
        EXPECT_TRUE(xh::waitFor([&] { return said(*host, "changed during the build"); }))
            << host->stderrText();
        EXPECT_TRUE(xh::waitFor([&] { return lastReport(*host, "last").centre == (xh::Rgb{10, 120, 30}); }))
            << host->stderrText();
        EXPECT_FALSE(lastReport(*host, "slow").bSeen);
    }
    {
        SCOPED_TRACE("two saves within a second: the second is what runs");
        LiveSketch first = good, second = good;
        first.tag = "first";
        first.r = 60;
        second.tag = "second";
        second.r = 90;
        writeFile(source, first.source());
        writeFile(source, second.source());
        EXPECT_TRUE(xh::waitFor([&] { return lastReport(*host, "second").centre == (xh::Rgb{90, 200, 30}); }))
            << host->stderrText();
    }
    {
        SCOPED_TRACE("exit() in the middle of a reload ends the host as the sketch asked");
        LiveSketch leaving = good;
        leaving.tag = "leaving";
        leaving.fault = "exit-setup";
        writeFile(source, leaving.source());
        const xh::ExitStatus status = host->waitExit();
        EXPECT_TRUE(status.exitedWith(7)) << status.describe() << "\n" << host->stderrText();
    }
}

// What the host refuses before it builds anything: one line, status 2.
TEST(LiveHostCommandLine, RefusesWhatItCannotRun) {
    Scratch scratch;
    const std::string empty = scratch.path + "/empty", mains = scratch.path + "/mains";
    std::system(("mkdir -p '" + empty + "' '" + mains + "'").c_str());
    writeFile(mains + "/main.cpp", "int main() { return 0; }\n");
    writeFile(scratch.path + "/notes.txt", "not a sketch\n");
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {{}, "no sketch given"},
        {{empty}, "no sketch here"},
        {{mains}, "no sketch here"},
        {{scratch.path + "/missing.cpp"}, "missing.cpp: no such file"},
        {{scratch.path + "/notes.txt"}, "not a C++ source"},
        {{"--size", "0x10", empty}, "--size takes WxH"},
        {{"--size", "10x", empty}, "--size takes WxH"},
        {{"--cxx"}, "--cxx takes a compiler"},
        {{"--build-time-limit", "-1", empty}, "--build-time-limit takes seconds"},
        {{"--build-time-limit", "soon", empty}, "--build-time-limit takes seconds"},
        {{"--frames", empty}, "unknown option --frames"},
        {{empty, mains}, "one sketch at a time"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        xh::Child host(kLive, c.args, "");
        const xh::ExitStatus status = host.waitExit();
        EXPECT_TRUE(status.exitedWith(2)) << status.describe();
        EXPECT_NE(host.stderrText().find(c.line), std::string::npos) << host.stderrText();
        EXPECT_EQ(count(host.stderrText(), "\n"), 1u) << host.stderrText();
        EXPECT_EQ(host.stdoutText(), "");
    }
    xh::Child help(kLive, {"--help"}, "");
    EXPECT_TRUE(help.waitExit().exitedWith(0));
    EXPECT_NE(help.stdoutText().find("OF_LIVE_APP(ClassName);"), std::string::npos);
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        long kib = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kib) == 1) return kib;
    }
    return -1;
}

// Twenty reloads in a row: the host's memory grows by less than 2 MB a reload (each
// version's library stays loaded, by design).
TEST_F(LiveHeadless, TwentyReloadsKeepMemoryBounded) {
    // Under AddressSanitizer freed memory is held back on purpose (the quarantine), which is
    // no growth of the host's: it is kept small here.
    if (const char* asan = getenv("ASAN_OPTIONS")) {
        setenv("ASAN_OPTIONS", (std::string(asan) + ":quarantine_size_mb=1").c_str(), 1);
    }
    LiveSketch sketch;
    start(sketch);
    sketch.tag = "r1";
    sketch.r = 1;
    swapIn(sketch);
    const long first = residentKiB(host->pid());
    for (int i = 2; i <= 21; i++) {
        sketch.tag = "r" + std::to_string(i);
        sketch.r = i;
        swapIn(sketch);
    }
    const long last = residentKiB(host->pid());
    ASSERT_GT(first, 0);
    EXPECT_LT((last - first) / 20, 2048) << first << " KiB then " << last << " KiB";
    std::printf("resident: %ld KiB after the first reload, %ld KiB after 20 more\n", first, last);
    EXPECT_TRUE(said(*host, "version 22 running")) << host->stderrText();
}

// The program's own sketch, its folder given as it is: the two entry points are left out
// and the application runs.
TEST(LiveHostCommandLine, RunsTheProgramsOwnSketchFolder) {
    xh::Child host(kLive, {"--headless", "--size", "320x240", SKETCH_SOURCE_DIR}, "");
    EXPECT_TRUE(xh::waitFor([&] { return said(host, "version 1 running"); })) << host.stderrText();
    host.kill();
}

// The GLUT window under Xvfb: a colour edit reaches the screen.
TEST(LiveGlut, ColourEditReachesTheWindow) {
    Scratch scratch;
    const std::string source = scratch.path + "/sketch.cpp";
    LiveSketch sketch;
    writeFile(source, sketch.source());
    xh::XServer server("640x480x24");
    xh::Child host(kLive, {"--size", "160x120", source}, server.display());
    const Window win = xh::findTopLevelWindowOf(server.connection(), host.pid());
    xh::moveWindow(server.connection(), win, 0, 0);
    auto centre = [&] { return xh::grab(server.connection(), win).at(80, 60); };
    ASSERT_TRUE(xh::waitFor([&] { return centre() == (xh::Rgb{10, 200, 30}); })) << host.stderrText();
    sketch.tag = "b";
    sketch.r = 220, sketch.g = 40, sketch.b = 90;
    writeFile(source, sketch.source());
    EXPECT_TRUE(xh::waitFor([&] { return centre() == (xh::Rgb{220, 40, 90}); })) << host.stderrText();
    EXPECT_TRUE(said(host, "version 2 running")) << host.stderrText();
    // Escape ends the host as it ends the sketch's own program.
    xh::sendKey(server.connection(), win, "Escape");
    const xh::ExitStatus status = host.waitExit();
    EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << host.stderrText();
}

}  // namespace
