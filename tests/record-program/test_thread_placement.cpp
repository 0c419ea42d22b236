// The recorder's choice of threads and cores, from the cores the process may use, its
// cgroup's CPU limit, the frame's size and what the user gave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofThreadPlacement.h"

namespace {

// Runs tables of inputs through the functions that choose, parse and describe a thread placement,
// and compares exact results. The choice is tested first on its own, then with unusable
// LP_NUM_THREADS values against the choice made with none set, and finally through the text made
// from it. Core lists come from a first id and a count, not an end, so range(6, 9) is cores 6 to
// 14.
std::vector<int> range(int first, int n) {
    std::vector<int> cores;
    for (int i = 0; i < n; i++) cores.push_back(first + i);
    return cores;
}

TEST(ThreadPlacement, ChosenFromTheCoresTheLimitTheSizeAndWhatTheUserGave) {
    struct Case {
        const char* what;
        std::vector<int> cores;
        // A cpuLimit of 0 stands for no limit, and an nThreads of 0 leaves the count to the
        // recorder; a null lp means the variable is unset.
        int cpuLimit, width, height, nThreads;
        const char* lp;
        int nRenderer;
        bool bGiven;
        int nPool;
        // Both lists stay empty when the two sides share the cores instead of getting their own.
        std::vector<int> rendererCores, writerCores;
        bool bWarning;
    };
    // In the rows that split the cores, the renderer's side has two more cores than its threads
    // and the writer gets the rest: 4 threads on 15 cores give 0-5 and 6-14, and --threads 2 gives
    // 0-3 and 4-14.
    const Case cases[] = {
        {"one core", {3}, 0, 1024, 768, 0, nullptr, 0, false, 1, {}, {}, false},
        {"two cores (taskset -c 0,1)", {0, 1}, 0, 1024, 768, 0, nullptr, 0, false, 2, {}, {}, false},
        {"four cores", range(0, 4), 0, 1920, 1080, 0, nullptr, 0, false, 4, {}, {}, false},
        {"six cores: two to spare", range(0, 6), 0, 1024, 768, 0, nullptr, 2, false, 4, {}, {}, false},
        {"fifteen cores: sides of their own", range(0, 15), 0, 1024, 768, 0, nullptr, 4, false, 4,
         range(0, 6), range(6, 9), false},
        {"the cores taskset gave, not from 0", range(8, 12), 0, 1024, 768, 0, nullptr, 4, false, 4,
         range(8, 6), range(14, 6), false},
        {"a small frame rasterises on the loop's thread", range(0, 15), 0, 320, 240, 0, nullptr, 0,
         false, 4, range(0, 2), range(2, 13), false},
        {"a cgroup limit of one CPU", range(0, 15), 1, 1024, 768, 0, nullptr, 0, false, 1, {}, {}, false},
        {"a cgroup limit of two CPUs", range(0, 15), 2, 1920, 1080, 0, nullptr, 0, false, 2, {}, {}, false},
        {"--threads 2", range(0, 15), 0, 1024, 768, 2, nullptr, 2, false, 2, range(0, 4), range(4, 11),
         false},
        {"--threads 8 on two cores", {0, 1}, 0, 1024, 768, 8, nullptr, 8, false, 8, {}, {}, false},
        {"LP_NUM_THREADS the user set", {0, 1}, 0, 1024, 768, 0, "3", 3, true, 2, {}, {}, false},
        {"LP_NUM_THREADS=0", range(0, 15), 0, 1024, 768, 0, "0", 0, true, 4, range(0, 2),
         range(2, 13), false},
        {"LP_NUM_THREADS beats --threads", range(0, 15), 0, 1024, 768, 2, "1", 1, true, 2, range(0, 3),
         range(3, 12), false},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the check for "" below also proves that a good choice clears an
        // old message.
        std::string warning = "stale";
        const ofThreadPlacement p =
            ofChooseThreadPlacement(c.cores, c.cpuLimit, c.width, c.height, c.nThreads, c.lp, warning);
        EXPECT_EQ(p.nRendererThreads, c.nRenderer) << c.what;
        EXPECT_EQ(p.bRendererGiven, c.bGiven) << c.what;
        EXPECT_EQ(p.nPoolThreads, c.nPool) << c.what;
        EXPECT_EQ(p.rendererCores, c.rendererCores) << c.what;
        EXPECT_EQ(p.writerCores, c.writerCores) << c.what;
        EXPECT_EQ(warning, "") << c.what;
    }
}

// A value of LP_NUM_THREADS the recorder cannot use is set aside with one line naming it,
// and the choice is the recorder's own, as if none were set.
TEST(ThreadPlacement, AnLpNumThreadsThatIsNotACountIsIgnoredWithOneLine) {
    std::string none;
    // The reference for every bad value: same cores and frame, with the variable unset.
    const ofThreadPlacement chosen = ofChooseThreadPlacement(range(0, 15), 0, 1024, 768, 0, nullptr, none);
    // Besides text that is no plain number, the list has 65, a well-formed count that is too
    // large, and a twenty-digit one that overflows 64 bits.
    for (const char* bad : {"", "abc", "4x", "-1", " 4", "+4", "65", "99999999999999999999", "0x4", "2.5"}) {
        std::string warning;
        const ofThreadPlacement p = ofChooseThreadPlacement(range(0, 15), 0, 1024, 768, 0, bad, warning);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(warning.rfind("LP_NUM_THREADS='", 0), 0u) << "'" << bad << "': " << warning;
        EXPECT_NE(warning.find(": ignored, the recorder chooses the renderer's threads"), std::string::npos)
            << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
        EXPECT_FALSE(p.bRendererGiven) << bad;
        EXPECT_EQ(p.nRendererThreads, chosen.nRendererThreads) << bad;
        EXPECT_EQ(p.rendererCores, chosen.rendererCores) << bad;
    }
}

TEST(ThreadPlacement, ACgroupCpuMaxReadsAsWholeCpusRoundedUp) {
    struct Case {
        const char* line;
        int cpus;
    };
    // Each line is a quota and a period: 150000 over 100000 is 1.5 CPUs, which becomes 2, and half
    // a CPU becomes 1. No limit and malformed lines both give 0, including a zero period, which
    // cannot be divided by.
    const Case cases[] = {
        {"max 100000", 0}, {"100000 100000", 1}, {"150000 100000", 2}, {"50000 100000", 1},
        {"400000 100000", 4}, {"", 0}, {"garbage", 0}, {"100000", 0}, {"100000 0", 0},
        {"-5 100000", 0}, {"12ab 100000", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ofParseCpuMax(c.line), c.cpus) << "'" << c.line << "'";
}

TEST(ThreadPlacement, TheVerboseLineSaysTheCountsAndTheCores) {
    std::string warning;
    struct Case {
        std::vector<int> cores;
        const char* lp;
        const char* line;
    };
    // The last row has gaps in its ids: the split goes by position in the list, so 2 threads take
    // the first four cores, 0, 2, 4 and 5, and only consecutive ids are joined into a span.
    const Case cases[] = {
        {range(0, 15), nullptr,
         "threads on 15 cores: the renderer rasterises on 4 threads (LP_NUM_THREADS=4) on cores 0-5, "
         "the writer runs 4 a pool on cores 6-14"},
        {{0, 1}, nullptr,
         "threads on 2 cores: the renderer rasterises on the frame loop's thread (LP_NUM_THREADS=0), "
         "the writer runs 2 a pool, both on any of them"},
        {{0, 2, 4, 5, 6, 9, 10, 11, 12}, "2",
         "threads on 9 cores: the renderer rasterises on 2 threads (LP_NUM_THREADS, as given) on cores "
         "0,2,4-5, the writer runs 4 a pool on cores 6,9-12"},
    };
    for (const Case& c : cases) {
        const ofThreadPlacement p = ofChooseThreadPlacement(c.cores, 0, 1024, 768, 0, c.lp, warning);
        EXPECT_EQ(ofDescribeThreadPlacement(p), c.line);
    }
}

}  // namespace
