// The runner: what ofSetupOpenGL and ofRunApp ask of a window and in which order, the
// exit handler, and the window-size queries.
#include "fixture.h"
#include "hook_recorder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>


namespace {

// Everything that happens to the window or the application, in order.
std::vector<std::string> journal;

// A window that only records what the runner asks of it, with what the runtime looks
// like at that moment.
class RecordingWindow : public ofAppBaseWindow {
public:
    void setupOpenGL(int w, int h, int mode) override {
        journal.push_back("setupOpenGL " + std::to_string(w) + " " + std::to_string(h) + " " +
                          std::to_string(mode));
    }
    void initializeWindow() override {
        journal.push_back("initializeWindow");
        appAtInitialize = runnerApp();
        if (runnerApp()) mouseAtInitialize = {runnerApp()->mouseX, runnerApp()->mouseY};
        // Time that passes here must not count: the runner resets the clock after.
        fake::advanceMs(7);
    }
    void runAppViaInfiniteLoop(ofBaseApp* app) override {
        journal.push_back("runAppViaInfiniteLoop");
        appInLoop = app;
        millisInLoop = ofGetElapsedTimeMillis();
        randInLoop = rand();
    }
    ofPoint getWindowSize() override { return size; }

    ofBaseApp* appAtInitialize = nullptr;
    std::pair<int, int> mouseAtInitialize{-1, -1};
    ofBaseApp* appInLoop = nullptr;
    int millisInLoop = -1;
    int randInLoop = 0;
    ofPoint size{0, 0, 0};
};

// "exit hook", "exit event" or "destructor" for what the runner's exit path does to the
// application; "" for anything else.
const char* exitStep(const rec::Seen& s) {
    if (s.kind == rec::Kind::deleted) return "destructor";
    if (s.kind != rec::Kind::exit) return "";
    return s.event ? "exit event" : "exit hook";
}

// Journals the exit path; at the exit event it also looks at the runner's application.
struct ExitJournal : rec::Sink {
    void seen(const rec::Seen& s) override {
        std::string step = exitStep(s);
        if (step.empty()) return;
        if (s.event) step += runnerApp() ? ", app alive" : ", no app";
        journal.push_back(step);
    }
} exitJournal;

class JournalApp : public rec::RecordingApp {
public:
    JournalApp() : rec::RecordingApp(exitJournal) {}
};

class Runner : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        journal.clear();
    }
    RecordingWindow recorder;
};

TEST_F(Runner, CallsTheWindowInOrderWithTheArgumentsUnchanged) {
    ofSetupOpenGL(&recorder, 1024, 768, OF_MODE_GAME);
    EXPECT_EQ(runnerWindow(), &recorder);
    auto* app = new JournalApp;
    ofRunApp(app);
    EXPECT_EQ(journal, (std::vector<std::string>{"setupOpenGL 1024 768 2", "initializeWindow",
                                                  "runAppViaInfiniteLoop"}));
    EXPECT_EQ(runnerApp(), app);
    EXPECT_EQ(recorder.appAtInitialize, app);
    EXPECT_EQ(recorder.appInLoop, app);
}

TEST_F(Runner, ResetsTheClockAfterInitializeWindowAndBeforeTheLoop) {
    ofSetupOpenGL(&recorder, 1, 1, OF_MODE_WINDOW);
    fake::advanceMs(1000);
    ofRunApp(new JournalApp);
    EXPECT_EQ(recorder.millisInLoop, 0);
}

// The first rand() the window's loop gets when the runner starts at `ms` on the fake
// clock, after the program had seeded rand with `seedBefore`.
int firstRandStartedAt(long long ms, unsigned seedBefore) {
    fake::setTimeMs(ms);
    srand(seedBefore);
    RecordingWindow window;
    ofSetupOpenGL(&window, 1, 1, OF_MODE_WINDOW);
    ofRunApp(new JournalApp);
    delete runnerApp();
    runnerApp() = nullptr;
    return window.randInLoop;
}

// The same, in a child process: another process id, the same clock.
int firstRandInAnotherProcess(long long ms) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int r = firstRandStartedAt(ms, 1);
        _exit(write(fds[1], &r, sizeof r) == (ssize_t)sizeof r ? 0 : 1);
    }
    close(fds[1]);
    int r = -1;
    if (read(fds[0], &r, sizeof r) != (ssize_t)sizeof r) r = -1;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return r;
}

// A sketch's random numbers follow from when and in which process the run started, not
// from any seed set before it.
TEST_F(Runner, SeedsRandFromTheStartTimeAndTheProcess) {
    const int first = firstRandStartedAt(startMs, 1);
    EXPECT_EQ(firstRandStartedAt(startMs, 2), first) << "an earlier seed shows through";
    EXPECT_NE(firstRandStartedAt(startMs + 1, 1), first) << "a millisecond later";
    EXPECT_NE(firstRandStartedAt(startMs + 1000, 1), first) << "a second later";
    const int other = firstRandInAnotherProcess(startMs);
    ASSERT_NE(other, -1);
    EXPECT_NE(other, first) << "another process";
}

TEST_F(Runner, ResetsTheMousePositionBeforeTheWindowStarts) {
    ofSetupOpenGL(&recorder, 1, 1, OF_MODE_WINDOW);
    auto* app = new JournalApp;
    EXPECT_EQ(app->mouseX, 0);
    EXPECT_EQ(app->mouseY, 0);
    app->mouseX = 12;
    app->mouseY = -3;
    ofRunApp(app);
    EXPECT_EQ(recorder.mouseAtInitialize, (std::pair<int, int>{0, 0}));
}

TEST_F(Runner, RunsANullApplication) {
    ofSetupOpenGL(&recorder, 1, 1, OF_MODE_WINDOW);
    ofBaseApp notNull;
    recorder.appInLoop = &notNull;
    ofRunApp(nullptr);
    EXPECT_EQ(journal.back(), "runAppViaInfiniteLoop");
    EXPECT_EQ(recorder.appInLoop, nullptr);
    EXPECT_EQ(runnerApp(), nullptr);
}

// Left to us by the design: with no window yet, ofRunApp returns instead of calling
// through a null pointer, and leaves the application to its caller.
TEST_F(Runner, RunAppBeforeSetupOpenGLDoesNothing) {
    JournalApp app;
    ofRunApp(&app);
    EXPECT_EQ(runnerApp(), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Runner, ExitHandlerCallsTheHookThenTheEventThenDeletes) {
    rec::EventRecorder listener{exitJournal};
    listener.attach();
    runnerApp() = new JournalApp;
    ofExitCallback();
    listener.detach();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"exit hook", "exit event, app alive", "destructor"}));
}

TEST_F(Runner, ExitHandlerWithoutApplicationStillNotifiesTheEvent) {
    rec::EventRecorder listener{exitJournal};
    listener.attach();
    ofExitCallback();
    listener.detach();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit event, no app"}));
}

// The real path: ofRunApp registers the handler, and exit() runs it before the statics go.
TEST_F(Runner, ProcessExitRunsTheHandlerThatRunAppRegistered) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct Reporter : rec::Sink {
                void seen(const rec::Seen& s) override {
                    if (*exitStep(s)) fprintf(stderr, "[%s]", exitStep(s));
                }
            };
            static Reporter reporter;
            static rec::EventRecorder listener(reporter);
            listener.attach();
            ofSetupOpenGL(&recorder, 1, 1, OF_MODE_WINDOW);
            ofRunApp(new rec::RecordingApp(reporter));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[exit hook\\]\\[exit event\\]\\[destructor\\]$");
}

TEST_F(Runner, WidthAndHeightTruncateTheWindowSizeTowardZero) {
    ofSetupOpenGL(&recorder, 1, 1, OF_MODE_WINDOW);
    struct Case {
        float reported;
        int expected;
    };
    for (Case c : {Case{800.75f, 800}, Case{-0.5f, 0}, Case{-7.9f, -7}, Case{1024.0f, 1024},
                   Case{0.999f, 0}}) {
        recorder.size = ofPoint(c.reported, c.reported + 1.0f, 0);
        EXPECT_EQ(ofGetWidth(), c.expected) << c.reported;
        EXPECT_EQ(ofGetHeight(), (int)(c.reported + 1.0f)) << c.reported;
    }
    // Asked afresh every time, never cached.
    recorder.size = ofPoint(3, 4, 0);
    EXPECT_EQ(ofGetWidth(), 3);
    EXPECT_EQ(ofGetHeight(), 4);
}

// A custom window may report sizes no int holds; a plain conversion would be undefined
// (the sanitized build ends the test there), so they saturate, and NaN reads as 0.
TEST_F(Runner, WidthAndHeightSaturateSizesOutsideTheIntRange) {
    ofSetupOpenGL(&recorder, 1, 1, OF_MODE_WINDOW);
    struct Case {
        float reported;
        int expected;
    };
    const float largestBelowTwoTo31 = 2147483520.0f;  // the float just below 2^31
    for (Case c : {Case{2147483648.0f, INT_MAX}, Case{3e9f, INT_MAX}, Case{INFINITY, INT_MAX},
                   Case{largestBelowTwoTo31, 2147483520}, Case{-2147483648.0f, INT_MIN},
                   Case{-3e9f, INT_MIN}, Case{-INFINITY, INT_MIN}, Case{NAN, 0},
                   Case{-NAN, 0}}) {
        recorder.size = ofPoint(c.reported, 5.0f, 0);
        EXPECT_EQ(ofGetWidth(), c.expected) << c.reported;
        EXPECT_EQ(ofGetHeight(), 5) << c.reported;
        recorder.size = ofPoint(5.0f, c.reported, 0);
        EXPECT_EQ(ofGetWidth(), 5) << c.reported;
        EXPECT_EQ(ofGetHeight(), c.expected) << c.reported;
    }
}

TEST_F(Runner, WidthAndHeightOfTheBaseWindowAndOfNoWindowAreZero) {
    EXPECT_EQ(ofGetWidth(), 0);  // before ofSetupOpenGL: no window to ask
    EXPECT_EQ(ofGetHeight(), 0);
    ofAppBaseWindow base;
    ofSetupOpenGL(&base, 640, 480, OF_MODE_WINDOW);
    EXPECT_EQ(ofGetWidth(), 0);
    EXPECT_EQ(ofGetHeight(), 0);
}

}  // namespace
