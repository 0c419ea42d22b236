// Faults of the display from outside the program: the server killed at moments from
// start-up to after the first frames, the window destroyed by another client, and the
// program's connection killed by another client. Each ends the program promptly (in the
// median run, within a second of the fault beyond what the program takes to start at the
// time), with a non-zero status, not by a signal, with one line on standard error naming
// the display. Every case runs many times, in parallel: the faults race the
// program's start-up, and a fault that goes wrong once in twenty runs is still a fault.
//
// Each test prints what it measured: per case, the statuses seen and the time from the
// fault to the program's end (min / median / max), read by polling every 2 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "xharness.h"

// The workers below talk to their servers at once. Declared here rather than through
// Xlib's header, whose macros (None, Bool) break gtest's.
extern "C" int XInitThreads(void);

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRepetitions = 16;
constexpr int kWorkers = 6;
// What "promptly" means for the median run of a case, on top of the time the program
// takes to start on this machine at this moment (the median time to its first frame,
// measured in the same batch): a fault during start-up work that talks to no server
// (loading and initialising the GL driver) is noticed only after that work, and on a
// loaded machine that work is what stretches. Single runs may be descheduled for longer;
// only a run past xh::kDeadline counts as hung. The figures of every case are printed.
// Under the sanitizers the start-up itself runs several times slower, and the margin
// is wider with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr milliseconds kPrompt{3000};
#else
constexpr milliseconds kPrompt{1000};
#endif

const char* const kProbe = TEST_APPS_DIR "/close_probe";
// Its lines carry its own name, as every sketch's do.
const std::string kProbeName = "close_probe";

// What one run ended with.
struct Outcome {
    xh::ExitStatus status;
    long long millisToExit = -1;  // from the fault to the end seen; -1: no fault made
    long long millisToFirstFrame = -1;  // from the start; -1: not waited for
    std::string out, err;
    std::string display;
};

// Runs `job(i)` for i in [0, n) on kWorkers threads.
void runInParallel(int n, const std::function<void(int)>& job) {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int i; (i = next++) < n;) job(i);
        });
    for (auto& t : workers) t.join();
}

// Runs every case kRepetitions times, interleaved so that each case sees the load of all
// the others; the outcomes come back grouped by case.
template <class Case, size_t N>
std::vector<std::vector<Outcome>> runEachCase(const Case (&cases)[N], Outcome (*run)(const Case&)) {
    std::vector<Outcome> flat(N * kRepetitions);
    runInParallel(static_cast<int>(flat.size()),
                  [&](int i) { flat[static_cast<size_t>(i)] = run(cases[static_cast<size_t>(i) % N]); });
    std::vector<std::vector<Outcome>> byCase(N);
    for (size_t i = 0; i < flat.size(); ++i) byCase[i % N].push_back(flat[i]);
    return byCase;
}

long long millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// What the program has said so far, and whether it still runs.
void noteWhereItStands(xh::Child& app, Outcome& outcome) {
    outcome.status = app.waitExit(milliseconds(0));
    outcome.out = app.stdoutText();
    outcome.err = app.stderrText();
}

// Waits for the end after a fault made at `fault`, looking more often than waitExit does
// so that the time measured is close to the real one.
void finish(xh::Child& app, Clock::time_point fault, Outcome& outcome) {
    while (app.running() && Clock::now() - fault < xh::kDeadline)
        std::this_thread::sleep_for(milliseconds(2));
    outcome.millisToExit = millisSince(fault);
    noteWhereItStands(app, outcome);
}

// The median time from start to first frame of the runs that waited for it: how long
// the program takes to start at this moment, under whatever else the machine runs.
long long medianStartUp(const std::vector<std::vector<Outcome>>& byCase) {
    std::vector<long long> times;
    for (const std::vector<Outcome>& runs : byCase)
        for (const Outcome& o : runs)
            if (o.millisToFirstFrame >= 0) times.push_back(o.millisToFirstFrame);
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Prints one row of the measurement table: the case, the statuses and the times; the
// median run must have ended within `bound`.
void printRow(const std::string& name, const std::vector<Outcome>& runs, long long bound) {
    std::map<std::string, int> statuses;
    std::vector<long long> times;
    for (const Outcome& o : runs) {
        statuses[o.status.describe()]++;
        times.push_back(o.millisToExit);
    }
    std::sort(times.begin(), times.end());
    std::string statusText;
    for (const auto& [status, n] : statuses) statusText += std::to_string(n) + "x " + status + " ";
    std::printf("%-22s %-24s ms to exit %lld / %lld / %lld (bound %lld)\n", name.c_str(),
                statusText.c_str(), times.front(), times[times.size() / 2], times.back(), bound);
    EXPECT_LE(times[times.size() / 2], bound) << name;
}

// The bound for the medians of a batch, printed with the start-up it is scaled by.
long long promptBound(const std::vector<std::vector<Outcome>>& byCase) {
    const long long startUp = medianStartUp(byCase);
    std::printf("median start to first frame %lld ms\n", startUp);
    return kPrompt.count() + startUp;
}

// Waits for the probe's first frame, noting how long it took from `start`.
bool waitForFirstFrame(xh::Child& app, Clock::time_point start, Outcome& outcome) {
    if (!xh::waitFor([&] { return app.stdoutText() == "first frame\n"; })) return false;
    outcome.millisToFirstFrame = millisSince(start);
    return true;
}

// What every fault must end with: promptly, non-zero, no signal, the one line.
void expectCleanEnd(const Outcome& o, const std::vector<std::string>& allowedLines) {
    ASSERT_TRUE(o.status.finished) << "still running " << xh::kDeadline.count() << " ms after the fault\n"
                                   << "stdout: " << o.out << "\nstderr: " << o.err;
    EXPECT_FALSE(o.status.signaled) << o.status.describe() << "\n" << o.err;
    EXPECT_NE(o.status.code, 0);
    bool known = false;
    for (const std::string& line : allowedLines) known = known || o.err == line;
    EXPECT_TRUE(known) << "stderr: " << o.err;
}

std::string lostLine(const std::string& display) {
    return kProbeName + ": lost the connection to display '" + display + "'\n";
}

// ---------------------------------------------------------------- the server dies

struct Moment {
    const char* name;
    int millis;  // after the program started; -1: once it has drawn its first frame
};

const Moment kMoments[] = {{"0ms", 0},     {"20ms", 20},   {"50ms", 50},   {"80ms", 80},
                           {"120ms", 120}, {"200ms", 200}, {"400ms", 400}, {"firstFrames", -1}};

Outcome killServerAt(const Moment& moment) {
    Outcome outcome;
    xh::XServer server;
    outcome.display = server.display();
    const Clock::time_point start = Clock::now();
    xh::Child app{kProbe, {}, server.display()};
    if (moment.millis >= 0) {
        std::this_thread::sleep_for(milliseconds(moment.millis));
    } else {
        if (!waitForFirstFrame(app, start, outcome)) {
            noteWhereItStands(app, outcome);
            return outcome;
        }
        std::this_thread::sleep_for(milliseconds(100));  // a few more frames
    }
    const Clock::time_point fault = Clock::now();
    server.crash();
    finish(app, fault, outcome);
    return outcome;
}

TEST(DisplayFaults, TheServerKilledAtAnyMomentEndsTheProgramPromptlyWithOneLine) {
    ASSERT_NE(XInitThreads(), 0);
    const auto outcomes = runEachCase(kMoments, killServerAt);
    const long long bound = promptBound(outcomes);
    for (size_t m = 0; m < outcomes.size(); ++m) {
        const std::vector<Outcome>& runs = outcomes[m];
        for (const Outcome& o : runs) {
            SCOPED_TRACE(kMoments[m].name);
            ASSERT_GE(o.millisToExit, 0) << "the probe drew no frame (" << o.status.describe()
                                         << "): " << o.out << o.err;
            // Killed before the program connected, the server is a display that cannot
            // be opened, and GLUT says so in its own words, as without any server.
            expectCleanEnd(o, {lostLine(o.display),
                               "freeglut (" + kProbeName + "): failed to open display '" +
                                   o.display + "'\n"});
            // The exit hook may draw, so it does not run on a dead connection.
            EXPECT_EQ(o.out.find("exit hook"), std::string::npos) << o.out;
        }
        printRow(std::string("server killed ") + kMoments[m].name, runs, bound);
    }
}

// ---------------------------------------------------------------- another client

struct OutsideFault {
    const char* name;
    void (*act)(Display*, Window);
    bool bConnectionLost;  // the program's connection is gone, not only its window
    bool bAfterFirstFrame;
};

const OutsideFault kOutsideFaults[] = {
    {"destroyedAtOnce", xh::destroyWindow, false, false},
    {"destroyedAfterFrames", xh::destroyWindow, false, true},
    {"killedAtOnce", xh::killClientOf, true, false},
    {"killedAfterFrames", xh::killClientOf, true, true},
};

Outcome faultFromOutside(const OutsideFault& fault) {
    Outcome outcome;
    xh::XServer server;
    outcome.display = server.display();
    const Clock::time_point start = Clock::now();
    xh::Child app{kProbe, {}, server.display()};
    Display* dpy = server.connection();
    const Window win = xh::findTopLevelWindowOf(dpy, app.pid());
    if (fault.bAfterFirstFrame && !waitForFirstFrame(app, start, outcome)) return outcome;
    const Clock::time_point faultTime = Clock::now();
    fault.act(dpy, win);
    finish(app, faultTime, outcome);
    return outcome;
}

TEST(DisplayFaults, AWindowDestroyedOrAConnectionKilledFromOutsideEndsTheProgramPromptly) {
    ASSERT_NE(XInitThreads(), 0);
    const auto outcomes = runEachCase(kOutsideFaults, faultFromOutside);
    const long long bound = promptBound(outcomes);
    for (size_t f = 0; f < outcomes.size(); ++f) {
        const OutsideFault& fault = kOutsideFaults[f];
        const std::vector<Outcome>& runs = outcomes[f];
        for (const Outcome& o : runs) {
            SCOPED_TRACE(fault.name);
            ASSERT_GE(o.millisToExit, 0) << "the probe drew no frame: " << o.out << o.err;
            if (fault.bConnectionLost) {
                expectCleanEnd(o, {lostLine(o.display)});
                EXPECT_EQ(o.out.find("exit hook"), std::string::npos) << o.out;
            } else {
                // The connection is alive, so the program leaves through its exit
                // handlers: the hook, the event and the delete, once each.
                expectCleanEnd(o, {kProbeName + ": the window on display '" + o.display +
                                   "' was destroyed\n"});
                const std::string ending = "exit hook\nexit event\ndeleted\n";
                EXPECT_TRUE(o.out == ending || o.out == "first frame\n" + ending) << o.out;
                EXPECT_EQ(o.status.code, 1);
            }
        }
        printRow(fault.name, runs, bound);
    }
}

// ---------------------------------------------------------------- the window's names

// Every sketch's window is named after its executable; the program's is swaying-column.
TEST(WindowNames, TheWindowHasTheProgramsClassAndProcessIdAndNoTitle) {
    const struct {
        const char* path;
        const char* name;
    } programs[] = {{SWAYING_COLUMN_PATH, "swaying-column"},
                    {TEST_APPS_DIR "/close_probe", "close_probe"}};
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        xh::XServer server;
        xh::Child app{program.path, {}, server.display()};
        Display* dpy = server.connection();
        const Window win = xh::findTopLevelWindowOf(dpy, app.pid());

        // The names are set right after GLUT maps the window, so the window may be found
        // before they are there; on a busy machine, well before.
        EXPECT_TRUE(xh::waitFor([&] { return xh::windowPid(dpy, win) == static_cast<long>(app.pid()); }))
            << xh::windowPid(dpy, win);
        const xh::WindowClass names = xh::windowClass(dpy, win);
        EXPECT_EQ(names.instance, program.name);
        EXPECT_EQ(names.className, program.name);
        EXPECT_EQ(xh::windowTitle(dpy, win), "");

        xh::sendKey(dpy, win, "Escape");
        EXPECT_TRUE(app.waitExit().exitedWith(0));
    }
}

}  // namespace
