// The clock's 32-bit wrapping arithmetic and the log's output: its lines, the flush that
// gets warnings through a pipe at once, and the limit on a wrong call repeated every frame.
#include "fixture.h"
#include "log_capture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ofCamera.h"
#include "ofDrawingTarget.h"
#include "ofFbo.h"
#include "ofLight.h"
#include "ofMaterial.h"
#include "ofPolyline.h"
#include "ofShape.h"

namespace {

using Clock = RuntimeTest;

constexpr long long k2to31 = 1LL << 31;
constexpr long long k2to32 = 1LL << 32;

TEST_F(Clock, SystemTimeIsTheLow32BitsOfTheMillisecondsSinceTheEpoch) {
    struct Case {
        long long ms;
        int expected;
    };
    for (Case c : {Case{0, 0}, Case{1500, 1500}, Case{k2to31 - 1, INT_MAX}, Case{k2to31, INT_MIN},
                   Case{k2to32 - 1, -1}, Case{k2to32 + 5, 5},
                   Case{startMs, (int)(uint32_t)(startMs % k2to32)}}) {
        fake::setTimeMs(c.ms);
        EXPECT_EQ(ofGetSystemTime(), c.expected) << c.ms;
    }
}

// Elapsed time between a reset at `startAt` and a query `span` milliseconds later.
TEST_F(Clock, ElapsedTimeWrapsIn32Bits) {
    struct Case {
        const char* what;
        long long startAt, span;
        int millis;
        float seconds;
    };
    const Case cases[] = {
        {"right after the reset", startMs, 0, 0, 0.0f},
        {"1500 ms is exactly 1.5 s", startMs, 1500, 1500, 1.5f},
        {"across the signed wrap of the reading", k2to31 - 10, 25, 25, 0.025f},
        {"across the unsigned wrap of the reading", k2to32 - 1000, 3000, 3000, 3.0f},
        {"the longest positive span", startMs, k2to31 - 1, INT_MAX, 2147483.647f},
        {"a span of 2^31 ms turns negative", startMs, k2to31, INT_MIN, -2147483.648f},
        {"a span of 2^31 ms across a wrap", k2to32 - 5, k2to31, INT_MIN, -2147483.648f},
        {"a span of 2^32 ms reads as none", startMs, k2to32, 0, 0.0f},
        // Past 2^24 ms the float conversion rounds the count before the division; a
        // division in double would give 16777.2188.
        {"past 2^24 ms the count is rounded to a float first", startMs, 16777219, 16777219,
         16777.2207f},
        {"and the quotient is a float division", startMs, 20000001, 20000001, 20000.0f},
    };
    for (const Case& c : cases) {
        fake::setTimeMs(c.startAt);
        ofResetElapsedTimeCounter();
        fake::advanceMs(c.span);
        EXPECT_EQ(ofGetElapsedTimeMillis(), c.millis) << c.what;
        EXPECT_EQ(ofGetElapsedTimef(), c.seconds) << c.what;
    }
}

// Until the runner resets it, elapsed time counts from the reading taken while the
// program's statics were initialised. Only a process that no test has touched yet still
// has that reading; every clock reading before the test body is recorded by the fake.
TEST(ClockAtStart, CountsFromStaticInitialisation) {
    EXPECT_IN_FRESH_PROCESS({
        std::vector<const fake::Call*> before = fake::calls("gettimeofday");
        ASSERT_FALSE(before.empty());
        long long firstUs = (long long)before.front()->a[0];
        long long firstMs = firstUs / 1000;

        // Freeze the clock one minute after that first reading: elapsed time must say so.
        fake::setTimeMs(firstMs + 60'000);
        EXPECT_EQ(ofGetElapsedTimeMillis(), 60'000);
        EXPECT_EQ(ofGetElapsedTimef(), 60.0f);
    });
}

// ofLog writes through the buffered standard output.
class Log : public RuntimeTest {
protected:
    std::string logged(int level, const char* format, int value) {
        fflush(stdout);
        ::testing::internal::CaptureStdout();
        ofLog(level, format, value);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(Log, PrintsThePrefixTheMessageAndANewlineFromTheThresholdUp) {
    struct Case {
        int level;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {OF_VERBOSE, "v %d", ""},
        {OF_NOTICE, "n %d", ""},
        {OF_WARNING, "w %d", "OF_WARNING: w 42\n"},
        {OF_ERROR, "e %d", "OF_ERROR: e 42\n"},
        {OF_FATAL_ERROR, "f %d", "OF_FATAL_ERROR: f 42\n"},
        {7, "seven %d", "seven 42\n"},
        {INT_MAX, "%d%%", "42%\n"},
        {-1, "minus %d", ""},
        {INT_MIN, "min %d", ""},
        {OF_WARNING, "ends in a newline %d\n", "OF_WARNING: ends in a newline 42\n\n"},
        {OF_ERROR, "%5d|", "OF_ERROR:    42|\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(logged(c.level, c.format, 42), c.expected) << c.format;
}

TEST_F(Log, FollowsTheThreshold) {
    ofSetLogLevel(OF_VERBOSE);
    EXPECT_EQ(logged(OF_VERBOSE, "v %d", 1), "OF_VERBOSE: v 1\n");
    EXPECT_EQ(logged(OF_NOTICE, "n %d", 1), "OF_NOTICE: n 1\n");
    EXPECT_EQ(logged(-1, "minus %d", 1), "");
    ofSetLogLevel(100);
    EXPECT_EQ(logged(OF_FATAL_ERROR, "f %d", 1), "");
    EXPECT_EQ(logged(100, "hundred %d", 1), "hundred 1\n");
}

// What a child process that logs one line and ends without flushing anything (_exit) has
// written to its standard output, a pipe or a file as the row says.
std::string writtenBeforeExit(int level, bool bToFile) {
    int fds[2] = {-1, -1};
    if (bToFile) {
        std::string path = ::testing::TempDir() + "log-flush.XXXXXX";
        fds[1] = mkstemp(path.data());
        fds[0] = open(path.c_str(), O_RDONLY);
        unlink(path.c_str());
    } else if (pipe(fds) != 0) {
        return "no pipe";
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        // Fully buffered, as standard output is when it is no terminal.
        setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        ofLog(level, "a line that must not wait for the exit");
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, (size_t)n);
    close(fds[0]);
    return out;
}

TEST_F(Log, WarningsAndErrorsReachAPipeOrAFileAsTheyAreWritten) {
    const struct {
        int level;
        const char* prefix;
    } levels[] = {{OF_WARNING, "OF_WARNING: "}, {OF_ERROR, "OF_ERROR: "},
                  {OF_FATAL_ERROR, "OF_FATAL_ERROR: "}, {7, ""}};
    for (bool bToFile : {false, true})
        for (const auto& l : levels)
            EXPECT_EQ(writtenBeforeExit(l.level, bToFile),
                      std::string(l.prefix) + "a line that must not wait for the exit\n")
                << l.level << (bToFile ? " to a file" : " to a pipe");
}

// A sketch that pops without a push in every frame, at 60 frames a second: one line at the
// first, then one a second saying how many were left out.
TEST_F(Log, AWrongCallRepeatedEveryFrameIsPrintedOnceThenOnceASecondWithACount) {
    const std::string line = "OF_ERROR: ofPopMatrix: no transform is saved; nothing to restore";
    std::vector<std::string> printed;
    for (int frame = 0; frame < 150; frame++) {
        fake::setTimeMs(startMs + frame * 1000LL / 60);
        const std::string log = logOf(ofPopMatrix);
        if (!log.empty()) printed.push_back(std::to_string(frame) + " " + log);
    }
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "0 " + line + "\n",
                           "60 " + line + " (59 more like this in the last 1.0 s)\n",
                           "120 " + line + " (59 more like this in the last 1.0 s)\n",
                       }));
    // Below the threshold a line is neither printed nor counted.
    fake::setTimeMs(startMs + 5000);
    ofSetLogLevel(OF_FATAL_ERROR);
    EXPECT_EQ(logOf([] { for (int i = 0; i < 5; i++) ofPopMatrix(); }), "");
    ofSetLogLevel(OF_WARNING);
    EXPECT_EQ(logOf(ofPopMatrix), line + " (29 more like this in the last 3.0 s)\n");
    // Another wrong call has a line of its own, and a clock set back lets the next through.
    EXPECT_NE(logOf([] { ofEndShape(); }), "");
    EXPECT_EQ(logOf(ofPopMatrix), "");
    fake::setTimeMs(startMs);
    EXPECT_EQ(logOf(ofPopMatrix), line + " (1 more like this)\n");
}

// Every wrong call the runtime sees a sketch repeat in a frame goes through the one limit:
// three at one moment give one line, and the next a second later says two were left out.
TEST_F(Log, EveryWrongCallOfAFrameIsLimitedTheSameWay) {
    fake::makeContextCurrent(true);
    ofCamera camera;
    ofMaterial material;
    ofFbo target, empty;
    ASSERT_TRUE(target.allocate(8, 8));
    ofLight lights[9];  // one more than the fake's GL offers
    ofPolyline line;
    line.addVertex(1, 2);
    const std::function<void()> none = [] {};
    const struct {
        const char* what;
        std::function<void()> before, wrong, after;
    } calls[] = {
        {"ofPopMatrix without a push", none, ofPopMatrix, none},
        {"ofPushMatrix past what GL keeps",
         [] { for (int i = 0; i < 31; i++) ofPushMatrix(); }, ofPushMatrix,
         [] { for (int i = 0; i < 31; i++) ofPopMatrix(); }},
        {"ofEndShape without a begin", none, [] { ofEndShape(); }, none},
        {"ofVertex outside a shape", none, [] { ofVertex(1, 2); }, none},
        {"ofCurveVertex outside a shape", none, [] { ofCurveVertex(1, 2); }, none},
        {"ofBeginShape while one is open", [] { ofBeginShape(); }, ofBeginShape,
         [] { ofEndShape(); }},
        {"ofCamera::end without a begin", none, [&] { camera.end(); }, none},
        {"ofCamera::begin while begun", [&] { camera.begin(); }, [&] { camera.begin(); },
         [&] { camera.end(); }},
        {"ofMaterial::end without a begin", none, [&] { material.end(); }, none},
        {"ofMaterial::begin while begun", [&] { material.begin(); }, [&] { material.begin(); },
         [&] { material.end(); }},
        {"ofFbo::end without a begin", none, [&] { target.end(); }, none},
        {"ofFbo::begin of a target not allocated", none, [&] { empty.begin(); }, none},
        {"a target left bound at the frame's end", none,
         [&] { target.begin(); ofEndTargetsLeftBound(); }, none},
        {"ofFbo::readToPixels of a target not allocated", none,
         [&] { ofPixels p; empty.readToPixels(p); }, none},
        {"one light more than GL offers", [&] { for (int i = 0; i < 8; i++) lights[i].enable(); },
         [&] { lights[8].enable(); }, [&] { for (ofLight& l : lights) l.disable(); }},
        {"a polyline's point past its end", none, [&] { line[3].x = 5; }, none},
    };
    for (const auto& c : calls) {
        fake::advanceMs(1000);  // past the once-a-second limit of the row before
        c.before();
        const std::string first = logOf([&] { for (int i = 0; i < 3; i++) c.wrong(); });
        fake::advanceMs(1000);
        const std::string next = logOf(c.wrong);
        c.after();
        EXPECT_EQ(linesIn(first), 1) << c.what << ":\n" << first;
        EXPECT_EQ(first.rfind("OF_ERROR: ", 0), 0u) << c.what << ":\n" << first;
        ASSERT_GT(first.size(), 1u);
        EXPECT_EQ(next, first.substr(0, first.size() - 1) + " (2 more like this in the last 1.0 s)\n")
            << c.what;
    }
}

TEST(LogAtStart, ThresholdIsWarning) {
    EXPECT_IN_FRESH_PROCESS(EXPECT_EQ(ofGetLogLevel(), OF_WARNING));
}

}  // namespace
