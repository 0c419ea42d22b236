// Standard error held while libx264 runs: its own lines are dropped and noted, what
// anyone else wrote meanwhile is passed on in order, and the hold can be taken again.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "ofHeldStderr.h"

namespace {

void say(const std::string& text) {
    ASSERT_EQ(::write(STDERR_FILENO, text.data(), text.size()), (ssize_t)text.size());
}

TEST(HeldStderr, DropsLibx264sLinesNotesAFailedAllocationAndPassesOnTheRest) {
    const struct {
        const char* what;
        std::string written;
        std::string passedOn;
        bool bAllocationFailed;
    } cases[] = {
        {"a failed allocation", "x264 [error]: malloc of size 45925056 failed\n", "", true},
        {"another of its lines", "x264 [warning]: VBV underflow\n", "", false},
        {"someone else's lines around it",
         "note 1\nx264 [error]: malloc of size 8 failed\nnote 2\n", "note 1\nnote 2\n", true},
        {"a line cut off", "progress 50%", "progress 50%", false},
        {"the prefix inside a line", "said x264 [error]: malloc\n", "said x264 [error]: malloc\n", false},
        {"nothing", "", "", false},
    };
    ofHeldStderr held;
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(held.hold()) << c.what;
        say(c.written);
        held.release();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.passedOn) << c.what;
        EXPECT_EQ(held.takeAllocationFailed(), c.bAllocationFailed) << c.what;
        EXPECT_FALSE(held.takeAllocationFailed()) << c.what << ": noted once";
    }
}

// Released, standard error is the one it was: a write goes straight through.
TEST(HeldStderr, AfterReleaseWritesGoStraightThrough) {
    ofHeldStderr held;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(held.hold());
    held.release();
    held.release();
    say("x264 [error]: malloc of size 1 failed\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "x264 [error]: malloc of size 1 failed\n");
    EXPECT_FALSE(held.takeAllocationFailed());
}

}  // namespace
