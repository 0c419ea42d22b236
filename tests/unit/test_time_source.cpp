// A settable source of the clock's millisecond reading: elapsed time keeps its 32-bit
// arithmetic over whatever the source reads, and taking the source away goes back to
// gettimeofday.
#include "fixture.h"

#include <climits>

namespace {

int sourceMillis = 0;
int readSource() { return sourceMillis; }

class TimeSource : public RuntimeTest {
protected:
    void TearDown() override {
        ofSetTimeSource(nullptr);
        RuntimeTest::TearDown();
    }
};

TEST_F(TimeSource, ReplacesGettimeofdayUntilTakenAway) {
    sourceMillis = 1234;
    ofSetTimeSource(readSource);
    fake::clearCalls();
    EXPECT_EQ(ofGetSystemTime(), 1234);
    fake::advanceMs(5000);
    EXPECT_EQ(ofGetSystemTime(), 1234) << "the wall clock moved, the source did not";
    EXPECT_EQ(fake::count("gettimeofday"), 0u);

    ofSetTimeSource(nullptr);
    EXPECT_EQ(ofGetSystemTime(), (int)(uint32_t)((startMs + 5000) % (1LL << 32)));
    EXPECT_EQ(fake::count("gettimeofday"), 1u);
}

// The fixed step the headless window runs on: frame k reads the whole milliseconds of
// k * 1000 / fps, counted from a reset at frame 0.
TEST_F(TimeSource, ElapsedTimeFollowsASteppedSourceFromItsReset) {
    sourceMillis = 0;
    ofSetTimeSource(readSource);
    ofResetElapsedTimeCounter();
    struct Case {
        int fps, frame, millis;
        float seconds;
    };
    for (Case c : {Case{60, 0, 0, 0.0f}, Case{60, 1, 16, 0.016f}, Case{60, 2, 33, 0.033f},
                   Case{60, 3, 50, 0.05f}, Case{60, 600, 10000, 10.0f},
                   Case{30, 1, 33, 0.033f}, Case{24, 5, 208, 0.208f},
                   Case{25, 25, 1000, 1.0f}}) {
        sourceMillis = (int)((long long)c.frame * 1000 / c.fps);
        EXPECT_EQ(ofGetElapsedTimeMillis(), c.millis) << c.fps << " fps, frame " << c.frame;
        EXPECT_EQ(ofGetElapsedTimef(), c.seconds) << c.fps << " fps, frame " << c.frame;
    }
}

// A reset reads the source that is set at the time, and the difference still wraps.
TEST_F(TimeSource, ResetReadsTheSourceAndDifferencesWrap) {
    sourceMillis = INT_MAX - 9;
    ofSetTimeSource(readSource);
    ofResetElapsedTimeCounter();
    sourceMillis = INT_MIN + 15;
    EXPECT_EQ(ofGetElapsedTimeMillis(), 25);
    EXPECT_EQ(ofGetElapsedTimef(), 0.025f);

    // Back on gettimeofday, a reset counts from the wall clock again.
    ofSetTimeSource(nullptr);
    fake::setTimeMs(1000);
    ofResetElapsedTimeCounter();
    fake::advanceMs(40);
    EXPECT_EQ(ofGetElapsedTimeMillis(), 40);
}

}  // namespace
