// The real program on the real stack (freeglut, Mesa's llvmpipe, a private Xvfb) under
// valgrind's memcheck for a few hundred frames, ended by a real Escape key: it must exit
// with status 0 with no memory error and nothing definitely lost.
//
// Frames are counted by a preloaded library that passes each buffer swap on to GLX and
// says so on standard error every hundred frames; the program itself reports nothing.
#include "xharness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 300;
// Memcheck on llvmpipe takes seconds to start and tens of milliseconds a frame, and two
// busy cores slow it further; a passing run never waits for these.
constexpr std::chrono::milliseconds kRunDeadline = 15min;

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number right after `label` in memcheck's report ("definitely lost: 1,234 bytes"
// gives 1234 for "definitely lost:"), from its first occurrence; -1 if it is missing.
long figureAfter(const std::string& log, const std::string& label)
{
    size_t at = log.find(label);
    if (at == std::string::npos) return -1;
    at += label.size();
    while (at < log.size() && log[at] == ' ') ++at;
    std::string digits;
    for (; at < log.size() && (std::isdigit(static_cast<unsigned char>(log[at])) || log[at] == ','); ++at)
        if (log[at] != ',') digits += log[at];
    return digits.empty() ? -1 : std::stol(digits);
}

// The blocks of the summary line "suppressed: N bytes in M blocks".
long suppressedBlocks(const std::string& log)
{
    const size_t at = log.find("suppressed: ", log.find("LEAK SUMMARY"));
    if (at == std::string::npos) return -1;
    return figureAfter(log.substr(log.find("bytes in", at)), "bytes in");
}

std::string summaryLines(const std::string& log)
{
    std::istringstream in(log);
    std::string line, out;
    bool inSummary = false;
    while (std::getline(in, line)) {
        if (line.find("HEAP SUMMARY") != std::string::npos) inSummary = true;
        if (inSummary) out += line + "\n";
    }
    return out;
}

bool says(const xh::Child& program, const std::string& line)
{
    return program.stderrText().find(line) != std::string::npos;
}

TEST(Memcheck, SwayingColumnRunsCleanAndEndsOnEscape)
{
    xh::XServer server;
    Display* dpy = server.connection();
    const std::string log = ::testing::TempDir() + "memcheck_" + std::to_string(getpid()) + ".log";
    xh::Child program{"env",
                      {"LD_PRELOAD=" SWAP_COUNTER_PATH,
                       // Memcheck runs one thread at a time anyway; llvmpipe's rasteriser
                       // threads would only add switches.
                       "LP_NUM_THREADS=0", VALGRIND_PATH, "--tool=memcheck", "--error-exitcode=99",
                       "--leak-check=full", "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
                       // Mesa unloads its driver at exit; keep its names for the leak stacks.
                       "--keep-debuginfo=yes", "--num-callers=50", "--suppressions=" SUPPRESSIONS_PATH,
                       "--log-file=" + log, SWAYING_COLUMN_PATH},
                      server.display()};

    const std::string frames = "swap_counter: " + std::to_string(kFrames) + " frames\n";
    ASSERT_TRUE(xh::waitFor([&] { return says(program, frames) || !program.running(); }, kRunDeadline))
        << "no " << kFrames << " frames within the deadline\n"
        << program.stderrText();
    ASSERT_TRUE(program.running()) << program.waitExit(0ms).describe() << "\n"
                                   << program.stderrText() << readFile(log);

    xh::sendKey(dpy, xh::findTopLevelWindowOf(dpy, program.pid()), "Escape");
    const xh::ExitStatus status = program.waitExit(kRunDeadline);
    const std::string report = readFile(log);
    std::remove(log.c_str());

    // --error-exitcode: any error or definite leak would have made it 99.
    EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << report;
    EXPECT_EQ(figureAfter(report, "ERROR SUMMARY:"), 0) << report;
    EXPECT_EQ(report.find("Invalid read"), std::string::npos) << report;
    EXPECT_EQ(report.find("Invalid write"), std::string::npos) << report;
    // With every block freed memcheck prints no leak lines at all.
    const long lost = figureAfter(report, "definitely lost:");
    EXPECT_TRUE(lost == 0 || (lost == -1 && report.find("no leaks are possible") != std::string::npos))
        << report;
    // The suppressions cover blocks made once per run; a leak per frame would show
    // hundreds of suppressed blocks.
    EXPECT_LT(suppressedBlocks(report), kFrames / 10) << report;

    std::printf("%s", summaryLines(report).c_str());
}

}  // namespace
