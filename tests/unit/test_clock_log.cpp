// The clock's 32-bit wrapping arithmetic and the log's output.
#include "fixture.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

TEST(LogAtStart, ThresholdIsWarning) {
    EXPECT_IN_FRESH_PROCESS(EXPECT_EQ(ofGetLogLevel(), OF_WARNING));
}

}  // namespace
