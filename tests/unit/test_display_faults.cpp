// A lost display and a window destroyed from outside: the handlers are in place before
// GLUT opens the display, the window is named for the window manager once it exists, and
// each fault ends the program the way it should. The fake plays the X server's part.
#include "fixture.h"

#include <signal.h>
#include <stdarg.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <X11/X.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ofPlatform.h"

namespace {

// The lines carry the executable's name: the test binary's here.
std::string programName() {
    return program_invocation_short_name;
}

using Strings = std::vector<std::string>;

struct CreationCase {
    const char* name;
    int mode;
    const char* createCall;
};

void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

const CreationCase kCreations[] = {
    {"Window", OF_MODE_WINDOW, "glutCreateWindow"},
    {"FullScreen", OF_MODE_FULLSCREEN, "glutCreateWindow"},
    {"GameMode", OF_MODE_GAME, "glutEnterGameMode"},
};

class WindowCreation : public RuntimeTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(WindowCreation, HandlersAreInstalledBeforeGlutInitOpensTheDisplay) {
    openWindow(1024, 768, GetParam().mode);
    EXPECT_EQ(fake::names({"XSetIOErrorHandler", "XSetErrorHandler", "glutInitErrorFunc",
                           "glutInit", GetParam().createCall}),
              (Strings{"XSetIOErrorHandler", "XSetErrorHandler", "glutInitErrorFunc", "glutInit",
                       GetParam().createCall}));
}

TEST_P(WindowCreation, TheNewWindowGetsItsClassAndProcessIdAndNoTitle) {
    fake::setContextOnCreateWindow(true);
    openWindow(1024, 768, GetParam().mode);

    EXPECT_EQ(fake::names({GetParam().createCall, "XSetClassHint", "XChangeProperty"}),
              (Strings{GetParam().createCall, "XSetClassHint", "XChangeProperty"}));
    const fake::Call* hint = fake::last("XSetClassHint");
    EXPECT_EQ(hint->p, fake::fakeDisplay());
    EXPECT_EQ(hint->a[0], static_cast<double>(fake::fakeDrawable()));
    // The executable's own name: the test binary's here.
    EXPECT_EQ(fake::windowClassInstance(), program_invocation_short_name);
    EXPECT_EQ(fake::windowClass(), program_invocation_short_name);

    const fake::Call* property = fake::last("XChangeProperty");
    EXPECT_STREQ(fake::last("XInternAtom")->s, "_NET_WM_PID");
    EXPECT_EQ(property->a[0], static_cast<double>(fake::fakeDrawable()));
    EXPECT_EQ(property->a[1], XA_LAST_PREDEFINED + 1);  // the atom just interned
    EXPECT_EQ(property->a[2], XA_CARDINAL);
    EXPECT_EQ(property->a[3], 32);
    EXPECT_EQ(property->a[4], PropModeReplace);
    EXPECT_EQ(property->a[5], 1);
    EXPECT_EQ(fake::windowPid(), static_cast<long>(getpid()));

    EXPECT_EQ(fake::count("glutSetWindowTitle"), 0u);
    if (GetParam().mode != OF_MODE_GAME) {
        EXPECT_STREQ(fake::last("glutCreateWindow")->s, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowCreation, ::testing::ValuesIn(kCreations),
                         [](const ::testing::TestParamInfo<CreationCase>& info) {
                             return std::string(info.param.name);
                         });

// An application that says on standard error what ran at exit, for death tests.
struct ExitReporter : ofBaseApp {
    void exit() override {
        std::fprintf(stderr, fake::serverGrabbed() ? "[exit hook, server held]" : "[exit hook]");
    }
    ~ExitReporter() override { std::fprintf(stderr, "[deleted]"); }
};

class DisplayFaults : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::setContextOnCreateWindow(true);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    void startAndDrawAFrame() {
        openWindow();
        runApp(new ExitReporter);
        frame();
    }

    static unsigned long programWindow() { return fake::fakeDrawable(); }
};

TEST_F(DisplayFaults, ErrorsNotAboutAMissingProgramWindowGoToThePreviousHandler) {
    startAndDrawAFrame();
    struct Case {
        unsigned char code;
        unsigned long resource;
    };
    const Case cases[] = {{BadWindow, programWindow() + 1}, {BadDrawable, 0x1234},
                          {BadValue, programWindow()},      {BadMatch, programWindow()},
                          {BadAccess, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        fake::clearCalls();
        ASSERT_TRUE(fake::reportXError(c.code, c.resource));
        EXPECT_EQ(fake::count("(default X error handler)"), 1u);
        EXPECT_FALSE(ofPlatformWindowLost());
    }
    fake::deliverDestroyNotify(programWindow() + 1);
    EXPECT_FALSE(ofPlatformWindowLost());
    frame();  // the loop goes on
    EXPECT_EQ(fake::count("glutSwapBuffers"), 1u);
}

// Set up twice in one process (a second window), the handler must not take itself for the
// one before it: other errors still reach the previous handler once, and the window's
// loss is still noticed. A handler passing errors to itself would loop for ever, so the
// check runs in a process of its own that an alarm ends if it hangs.
TEST_F(DisplayFaults, HandlersInstalledTwiceStillPassOtherErrorsOnOnce) {
    EXPECT_IN_FRESH_PROCESS({
        alarm(60);
        startAndDrawAFrame();
        ofPlatformWatchDisplay();
        fake::clearCalls();
        ASSERT_TRUE(fake::reportXError(BadValue, 0x1234));
        EXPECT_EQ(fake::count("(default X error handler)"), 1u);
        ASSERT_TRUE(fake::reportXError(BadWindow, programWindow()));
        EXPECT_EQ(fake::count("(default X error handler)"), 1u);
        EXPECT_TRUE(ofPlatformWindowLost());
    });
}

// However the loss shows, the next idle pass says so and leaves with status 1 through the
// exit handlers, so the exit hook runs after the line; the program's code sees no error.
TEST_F(DisplayFaults, ADestroyedWindowEndsTheProgramAtTheNextIdlePass) {
    struct Case {
        const char* name;
        void (*fault)(unsigned long window);
    };
    const Case cases[] = {
        {"DestroyNotify", [](unsigned long w) { fake::deliverDestroyNotify(w); }},
        {"BadDrawable", [](unsigned long w) { fake::reportXError(BadDrawable, w); }},
        {"BadWindow", [](unsigned long w) { fake::reportXError(BadWindow, w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                startAndDrawAFrame();
                fake::clearCalls();
                c.fault(programWindow());
                if (fake::count("(default X error handler)") != 0) _exit(3);
                if (!ofPlatformWindowLost()) _exit(4);
                // Later errors about the gone window (the teardown destroys it again)
                // are expected and quiet.
                fake::reportXError(BadWindow, programWindow());
                if (fake::count("(default X error handler)") != 0) _exit(5);
                fake::callbacks().idle();
                _exit(2);
            },
            ::testing::ExitedWithCode(1),
            "^" + programName() + ": the window on display ':fake' was destroyed\n"
            "\\[exit hook\\]\\[deleted\\]$");
    }
}

// A frame that does not clear first holds the window system through its drawing; a
// program that leaves from inside one lets the other clients go on before its exit hook
// runs.
TEST_F(DisplayFaults, LeavingFromInsideAFrameReleasesTheWindowSystemBeforeTheExitHook) {
    struct LeavesWhileDrawing : ExitReporter {
        void draw() override {
            if (ofGetFrameNum() <= 2) return;  // the first three passes clear first
            if (!fake::serverGrabbed()) _exit(3);
            std::exit(0);
        }
    };
    EXPECT_EXIT(
        {
            openWindow();
            runApp(new LeavesWhileDrawing);
            ofSetBackgroundAuto(false);
            for (int i = 0; i < 4; i++) frame();
            _exit(2);
        },
        ::testing::ExitedWithCode(0), "^\\[exit hook\\]\\[deleted\\]$");
}

TEST_F(DisplayFaults, ALostConnectionEndsAtOnceWithoutTheExitHook) {
    EXPECT_EXIT(
        {
            startAndDrawAFrame();
            fake::reportDisplayLost();
            _exit(2);
        },
        ::testing::ExitedWithCode(1), "^" + programName() + ": lost the connection to display ':fake'\n$");
}

void callGlutError(void (*errorFunc)(const char*, va_list), const char* format, ...) {
    va_list args;
    va_start(args, format);
    errorFunc(format, args);
    va_end(args);
}

TEST_F(DisplayFaults, GlutErrorsOnALiveOrNoConnectionKeepGlutsWords) {
    openWindow();
    auto errorFunc = reinterpret_cast<void (*)(const char*, va_list)>(
        const_cast<void*>(fake::last("glutInitErrorFunc")->p));
    EXPECT_EXIT(callGlutError(errorFunc, "failed to open display '%s'", ":9"),
                ::testing::ExitedWithCode(1),
                "^freeglut \\(" + programName() + "\\): failed to open display ':9'\n$");
}

// A connected pair of local sockets whose listening end has an X server's address; closing
// the server's end is what a dying server does to the program's connection.
class FakeXConnection {
public:
    FakeXConnection() {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string name = "/tmp/.X11-unix/X-unit-" + std::to_string(getpid());
        std::memcpy(address.sun_path + 1, name.data(), name.size());  // abstract
        socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        bind(listener, reinterpret_cast<sockaddr*>(&address), length);
        listen(listener, 1);
        client_ = socket(AF_UNIX, SOCK_STREAM, 0);
        connect(client_, reinterpret_cast<sockaddr*>(&address), length);
        server_ = accept(listener, nullptr, nullptr);
        close(listener);
    }
    ~FakeXConnection() {
        close(client_);
        if (server_ >= 0) close(server_);
    }
    void serverDies() {
        close(server_);
        server_ = -1;
    }

private:
    int client_ = -1;
    int server_ = -1;
};

TEST_F(DisplayFaults, ACrashInsideGlutOnADeadConnectionIsALostDisplay) {
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":guarded", 1);
            ofPlatformWatchDisplay();
            FakeXConnection connection;
            connection.serverDies();
            ofPlatformEnterWindowSystemCall();
            raise(SIGSEGV);
            _exit(2);
        },
        ::testing::ExitedWithCode(1), "^" + programName() + ": lost the connection to display ':guarded'\n$");
}

void countCrash(int) {
    static volatile int ignored = 0;
    ignored = ignored + 1;
}

TEST_F(DisplayFaults, OtherCrashesGoToTheHandlerBeforeTheGuard) {
    FakeXConnection liveConnection;
    struct sigaction before {}, mine {}, now {};
    mine.sa_handler = countCrash;
    sigaction(SIGSEGV, &mine, &before);

    ofPlatformEnterWindowSystemCall();
    raise(SIGSEGV);  // alive: the guard hands the signal back
    sigaction(SIGSEGV, nullptr, &now);
    EXPECT_EQ(now.sa_handler, countCrash);

    ofPlatformEnterWindowSystemCall();
    ofPlatformLeaveWindowSystemCall();
    sigaction(SIGSEGV, nullptr, &now);
    EXPECT_EQ(now.sa_handler, countCrash);
    sigaction(SIGSEGV, &before, nullptr);
}

}  // namespace
