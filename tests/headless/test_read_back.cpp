// Frames read back on a thread of their own, in a second context: every frame once, in
// order and byte for byte as the rendering thread reads it, whichever side is slow and
// with every core busy; the fallback where no second context can be made, and a fence
// that never signals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../record-program/scratch.h"
#include "record_support.h"

namespace {

using rec::lines;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One spinning thread a core while it lives, so that the renderer, the reading thread
// and the sink fight for every core.
class BusyCores {
public:
    BusyCores() {
        unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; i++)
            spinners_.emplace_back([this] {
                while (!bStop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores() {
        bStop_ = true;
        for (std::thread& t : spinners_) t.join();
    }

private:
    std::atomic<bool> bStop_{false};
    std::vector<std::thread> spinners_;
};

// The frames as the rendering thread reads them back: what every recording gave before
// the reading thread, and still gives where it cannot start.
rec::Run onTheRenderingThread(const std::vector<std::string>& args) {
    rec::ScopedEnv env(rec::preload(NO_SHARED_CONTEXT_PATH));
    return rec::runHeadless(args);
}

TEST(ReadBack, EveryFrameOnceInOrderAsTheRenderingThreadReadsIt) {
    const int frames = 40;
    const std::string n = std::to_string(frames);
    const rec::Run reference = onTheRenderingThread({"sketch", "320", "240", "30", n});
    const rec::Run referenceAhead = onTheRenderingThread({"ahead", "320", "240", "30", n});
    ASSERT_TRUE(reference.status.exitedWith(0)) << reference.err;
    ASSERT_TRUE(referenceAhead.status.exitedWith(0)) << referenceAhead.err;
    ASSERT_EQ(reference.frames.size(), (size_t)frames);
    ASSERT_NE(reference.frames.at(0), reference.frames.at(frames - 1)) << "the frames do not move";

    struct Case {
        const char* mode;
        const rec::Run& expected;
    };
    const Case cases[] = {
        {"sketch", reference},
        {"slowsink", reference},  // the encoder is the slower side
        {"slowdraw", reference},  // the renderer is
        {"ahead", referenceAhead},
    };
    BusyCores busy;
    for (const Case& c : cases) {
        const rec::Run run = rec::runHeadless({c.mode, "320", "240", "30", n});
        ASSERT_TRUE(run.status.exitedWith(0)) << c.mode << ": " << run.status.describe() << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c.mode;
        EXPECT_EQ(lines(run.out), lines(c.expected.out)) << c.mode;
    }
}

// The record program: the same file either way, one line with --verbose saying which
// read-back runs and, where it is the fallback, why.
TEST(ReadBack, WithoutASecondContextTheRecordingIsTheSameAndVerboseSaysWhy) {
    ScratchDir dir;
    const std::vector<std::string> common = {"--frames", "12", "--size", "160x120"};
    struct Case {
        const char* what;
        bool bShared;
        bool bVerbose;
        const char* line;  // "" : nothing on standard error
    };
    const Case cases[] = {
        {"shared, quiet", true, false, ""},
        {"shared, verbose", true, true, "read-back on a thread of its own"},
        {"no second context, quiet", false, false, ""},
        {"no second context, verbose", false, true,
         "read-back on the rendering thread, a frame behind (EGL cannot create a second context"},
    };
    std::string first;
    int i = 0;
    for (const Case& c : cases) {
        const std::string out = dir / ("clip" + std::to_string(i++) + ".mp4");
        std::vector<std::string> args = {"--out", out};
        args.insert(args.end(), common.begin(), common.end());
        if (c.bVerbose) args.push_back("--verbose");
        std::vector<std::pair<std::string, std::string>> env;
        if (!c.bShared) env = rec::preload(NO_SHARED_CONTEXT_PATH);
        xh::ExitStatus status;
        std::string err;
        {
            rec::ScopedEnv scoped(env);
            xh::Child child(RECORD_PATH, args, "");
            status = child.waitExit(std::chrono::milliseconds(90000));
            err = child.stderrText();
        }
        ASSERT_TRUE(status.exitedWith(0)) << c.what << ": " << status.describe() << "\n" << err;
        const std::vector<std::string> errLines = lines(err);
        const std::string prefix = "swaying-column-record: ";
        std::vector<std::string> readBackLines;
        for (const std::string& l : errLines)
            if (l.rfind(prefix + "read-back ", 0) == 0) readBackLines.push_back(l);
        if (*c.line == '\0') {
            EXPECT_EQ(err, "") << c.what;
        } else {
            ASSERT_EQ(readBackLines.size(), 1u) << c.what << ": " << err;
            EXPECT_EQ(readBackLines[0].rfind(prefix + c.line, 0), 0u) << c.what << ": " << readBackLines[0];
        }
        const std::string bytes = fileBytes(out);
        ASSERT_FALSE(bytes.empty()) << c.what;
        if (first.empty()) first = bytes;
        EXPECT_TRUE(bytes == first) << c.what << ": the file differs from the first case's";
    }
}

// A renderer whose fence never signals: the wait is bounded, then one line and status 1,
// and nothing of the output stays.
TEST(ReadBack, AFenceThatNeverSignalsEndsWithOneLineAndNothingWritten) {
    for (const char* name : {"clip.mp4", "loop.gif", "shot.png"}) {
        ScratchDir dir;
        xh::ExitStatus status;
        std::string err;
        {
            rec::ScopedEnv env(rec::preload(NEVER_SIGNALS_PATH));
            xh::Child child(RECORD_PATH, {"--out", dir / name, "--frames", "5", "--size", "64x48",
                                          "--fps", "25"},
                            "");
            status = child.waitExit(std::chrono::milliseconds(90000));
            err = child.stderrText();
        }
        EXPECT_TRUE(status.exitedWith(1)) << name << ": " << status.describe();
        EXPECT_EQ(lines(err), std::vector<std::string>{
                                  "swaying-column-record: the renderer did not finish frame 0 within 60 s"})
            << name;
        EXPECT_EQ(dir.list(), std::vector<std::string>{}) << name;
    }
}

}  // namespace
