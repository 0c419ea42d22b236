// The GLUT window while it cannot be seen: GLUT gives a hidden or fully covered window no
// display passes, so the idle pass runs from a timer instead of spinning, and a window
// shown again runs its frames exactly as before. And a window made larger than the GL
// renders, which is kept within the limit instead of being drawn into.
#include "fixture.h"
#include "timeline.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <GL/glut.h>

namespace {

using Strings = std::vector<std::string>;

Strings operator+(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr int kLimit = 16384;  // the drawable limit Mesa's software renderer reports

class WindowVisibility : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::setMaxViewportDims(kLimit, kLimit);
        beforeOpen();
        openWindow();
        app = new TimelineApp(timeline);
        runApp(app);
        frame();
        frame();
    }

    virtual void beforeOpen() {}
    void status(int s) { fake::callbacks().windowStatus(s); }

    // One frame as GLUT runs it while the window is visible, as the test saw it.
    Strings visibleFrame() {
        timeline.clear();
        frame();
        return timeline.merged();
    }

    // The delay of the timer armed since the last clearCalls, or -1 if none was.
    static double armedTimerMillis() {
        const fake::Call* c = fake::last("glutTimerFunc");
        return c ? c->a[0] : -1;
    }

    Timeline timeline;
    TimelineListener listener{timeline};
    TimelineApp* app = nullptr;
};

struct HiddenCase {
    const char* name;
    int status;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class WhileHidden : public WindowVisibility, public ::testing::WithParamInterface<HiddenCase> {};

// The idle callback goes, so GLUT waits for events; a timer runs the idle pass ten times a
// second, and each pass arms the next.
TEST_P(WhileHidden, IdlePassRunsFromATimerInsteadOfSpinning) {
    timeline.clear();
    status(GetParam().status);
    EXPECT_EQ(fake::callbacks().idle, nullptr);
    EXPECT_EQ(fake::callbacks().timer, &ofAppGlutWindow::Callbacks::hidden_idle_cb);
    EXPECT_EQ(armedTimerMillis(), 100);
    EXPECT_EQ(timeline.merged(), (Strings{"glutIdleFunc", "glutTimerFunc"}));

    for (int pass = 0; pass < 3; ++pass) {
        timeline.clear();
        fake::callbacks().timer(fake::callbacks().timerValue);
        EXPECT_EQ(timeline.merged(), (Strings{"update hook", "update event",
                                              "glutPostRedisplay", "glutTimerFunc"}));
        EXPECT_EQ(armedTimerMillis(), 100);
    }
}

// Shown again, the idle callback is back at once; the timer still due finds nothing to do
// and arms no other, and the frames' calls are exactly those of the frames before hiding.
TEST_P(WhileHidden, ShownAgainTheFramesAreExactlyAsBefore) {
    const Strings before = visibleFrame();
    fake::advanceMs(5);
    status(GetParam().status);
    fake::advanceMs(250);

    timeline.clear();
    status(GLUT_FULLY_RETAINED);
    EXPECT_EQ(timeline.merged(), Strings{"glutIdleFunc"});
    EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::Callbacks::idle_cb);

    timeline.clear();
    fake::callbacks().timer(fake::callbacks().timerValue);
    EXPECT_EQ(timeline.merged(), Strings{});

    EXPECT_EQ(visibleFrame(), before);
}

// Hidden, shown and hidden again before the timer fired: that timer carries on, and no
// second one doubles the rate.
TEST_P(WhileHidden, HidingAgainBeforeTheTimerFiredKeepsOneTimer) {
    status(GetParam().status);
    status(GLUT_PARTIALLY_RETAINED);
    fake::clearCalls();
    status(GetParam().status);
    EXPECT_EQ(fake::count("glutTimerFunc"), 0u);
    EXPECT_EQ(fake::callbacks().idle, nullptr);

    timeline.clear();
    fake::callbacks().timer(fake::callbacks().timerValue);
    EXPECT_EQ(fake::count("glutTimerFunc"), 1u);
    EXPECT_EQ(timeline.merged({}), (Strings{"update hook", "update event"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WhileHidden,
                         ::testing::Values(HiddenCase{"Unmapped", GLUT_HIDDEN},
                                           HiddenCase{"FullyCovered", GLUT_FULLY_COVERED}),
                         [](const ::testing::TestParamInfo<HiddenCase>& info) {
                             return std::string(info.param.name);
                         });

// A window that can be seen, even in part, keeps the idle callback as it was: reports of
// visible states touch nothing, however often they come.
TEST_F(WindowVisibility, VisibleStatesChangeNothing) {
    const Strings before = visibleFrame();
    fake::clearCalls();
    for (int s : {GLUT_FULLY_RETAINED, GLUT_PARTIALLY_RETAINED, GLUT_FULLY_RETAINED}) status(s);
    EXPECT_EQ(fake::callCount(), 0u);
    EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::Callbacks::idle_cb);
    EXPECT_EQ(visibleFrame(), before);
}

// With pacing on, the hidden passes are paced as any other: a period longer than the
// timer's still holds.
TEST_F(WindowVisibility, HiddenPassesKeepTheFramePeriod) {
    glutWindow.setFrameRate(5);
    status(GLUT_HIDDEN);
    fake::clearCalls();
    fake::advanceMs(100);
    fake::callbacks().timer(fake::callbacks().timerValue);
    ASSERT_EQ(fake::count("usleep"), 1u);
    EXPECT_EQ(fake::last("usleep")->a[0], 100000);
}

// ---- a drawable larger than the GL renders ------------------------------------------------

// A window adopted with its context current, as GLUT's display passes run: each pass holds
// the window system from its size check until the GL has sized the frame's buffers.
class HeldWindow : public WindowVisibility {
protected:
    void beforeOpen() override { fake::setContextOnCreateWindow(true); }

    // The reshape, with what it printed.
    std::string reshape(int w, int h) {
        ::testing::internal::CaptureStdout();
        fake::callbacks().reshape(w, h);
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    // A display pass as the window system and the application saw it, with what it
    // printed, checking that it ended released.
    Strings pass(std::string* printed = nullptr) {
        timeline.clear();
        ::testing::internal::CaptureStdout();
        fake::callbacks().display();
        std::fflush(stdout);
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (printed) *printed = out;
        EXPECT_FALSE(fake::serverGrabbed());
        return timeline.merged({"XGrabServer", "XGetGeometry", "XResizeWindow", "XUngrabServer",
                                "XFlush", "glClear", "glutSwapBuffers", "glutReshapeWindow"});
    }

    // Another client's request as the server has taken it up: the size the hold is told.
    static void resizedByAnotherClient(int w, int h) { glutReshapeWindow(w, h); }

    static std::string warning(int w, int h, int keptW, int keptH) {
        return "OF_WARNING: window size " + std::to_string(w) + "x" + std::to_string(h) +
               " is more than the GL can render; keeping it at " + std::to_string(keptW) + "x" +
               std::to_string(keptH) + "\n";
    }

    const Strings held = {"XGrabServer", "XGetGeometry"};
    const Strings released = {"XUngrabServer", "XFlush"};
    const Strings drawn = {"draw hook", "draw event", "glutSwapBuffers"};
};

struct OversizeCase {
    const char* name;
    int w, h;          // what the window system reshaped the window to
    int keptW, keptH;  // what the window asks for instead
};

void PrintTo(const OversizeCase& c, std::ostream* os) { *os << c.name; }

class Oversized : public HeldWindow, public ::testing::WithParamInterface<OversizeCase> {};

// Mesa crashes drawing into such a window (the viewport alone is harmless), so nothing is
// drawn and the application hears of no size until the window is back within the limit.
// The window is asked back by the pass that finds it past the limit, inside its hold, once.
TEST_P(Oversized, IsAskedBackByTheNextPassAndNotDrawnIntoMeanwhile) {
    const OversizeCase& c = GetParam();
    const Strings before = pass();

    resizedByAnotherClient(c.w, c.h);
    timeline.clear();
    EXPECT_EQ(reshape(c.w, c.h), "");
    EXPECT_EQ(timeline.merged(), (Strings{"glutIdleFunc", "glutTimerFunc", "glutPostRedisplay"}));
    EXPECT_EQ(ofGetWidth(), 1024);
    EXPECT_EQ(ofGetHeight(), 768);

    std::string printed;
    EXPECT_EQ(pass(&printed), held + Strings{"XResizeWindow"} + released);
    EXPECT_EQ(printed, warning(c.w, c.h, c.keptW, c.keptH));
    const fake::Call* asked = fake::last("XResizeWindow");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->a[1], c.keptW);
    EXPECT_EQ(asked->a[2], c.keptH);

    // Passes before the reshape that answers it draw nothing and ask nothing again.
    resizedByAnotherClient(c.w, c.h);
    EXPECT_EQ(pass(&printed), held + released);
    EXPECT_EQ(printed, "");
    // The application still updates.
    timeline.clear();
    fake::callbacks().timer(fake::callbacks().timerValue);
    EXPECT_EQ(timeline.merged({}), (Strings{"update hook", "update event"}));

    // The window system's answer is an ordinary reshape, and frames go on as before.
    resizedByAnotherClient(c.keptW, c.keptH);
    timeline.clear();
    EXPECT_EQ(reshape(c.keptW, c.keptH), "");
    const std::string kept = std::to_string(c.keptW) + "x" + std::to_string(c.keptH);
    EXPECT_EQ(timeline.merged(),
              (Strings{"glutIdleFunc", "windowResized hook " + kept, "windowResized event " + kept}));
    EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::Callbacks::idle_cb);
    resizedByAnotherClient(1024, 768);
    reshape(1024, 768);
    EXPECT_EQ(pass(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Oversized,
    ::testing::Values(OversizeCase{"LargestXWindow", 65535, 65535, kLimit, kLimit},
                      OversizeCase{"TooWide", 32766, 100, kLimit, 100},
                      OversizeCase{"TooHigh", 100, 32766, 100, kLimit},
                      OversizeCase{"OnePixelTooWide", kLimit + 1, kLimit, kLimit, kLimit},
                      OversizeCase{"OnePixelTooHigh", 1, kLimit + 1, 1, kLimit}),
    [](const ::testing::TestParamInfo<OversizeCase>& info) { return std::string(info.param.name); });

// Another client's requests back to back: a size past the limit, then one within it. The
// last size asked is the window's, whichever of them the window hears of before its next
// pass; nothing asks it back to the limit behind the last request.
TEST_F(HeldWindow, TheLastSizeAskedWinsOverOnePastTheLimitBeforeIt) {
    struct Case {
        const char* name;
        bool bSecondReshapeBeforePass;  // both reshapes arrive before the next pass
    };
    for (const Case& c : {Case{"both reshapes before the pass", true},
                          Case{"the second reshape after the pass", false}}) {
        SCOPED_TRACE(c.name);
        resizedByAnotherClient(65535, 65535);
        reshape(65535, 65535);
        resizedByAnotherClient(800, 600);
        if (c.bSecondReshapeBeforePass) reshape(800, 600);
        std::string printed;
        const Strings first = pass(&printed);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(fake::count("XResizeWindow") + fake::count("glutReshapeWindow"), 0u);
        if (!c.bSecondReshapeBeforePass) {
            EXPECT_EQ(first, held + released);
            reshape(800, 600);
            EXPECT_EQ(pass(), held + Strings{"glClear"} + released + drawn);
            EXPECT_EQ(fake::count("XResizeWindow") + fake::count("glutReshapeWindow"), 0u);
        } else {
            EXPECT_EQ(first, held + Strings{"glClear"} + released + drawn);
        }
        EXPECT_EQ(ofGetWidth(), 800);
        EXPECT_EQ(ofGetHeight(), 600);
        EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::Callbacks::idle_cb);
        resizedByAnotherClient(1024, 768);
        reshape(1024, 768);
    }
}

// Up to the limit, and below zero, reshapes are recorded and forwarded exactly as before.
TEST_F(WindowVisibility, SizesTheGLRendersAreForwardedAsBefore) {
    for (auto [w, h] : {std::pair{kLimit, kLimit}, std::pair{1, 1}, std::pair{0, 0},
                        std::pair{-65535, 768}, std::pair{kLimit, -32768}}) {
        timeline.clear();
        fake::callbacks().reshape(w, h);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        EXPECT_EQ(timeline.merged(),
                  (Strings{"windowResized hook " + size, "windowResized event " + size}));
        EXPECT_EQ(ofGetWidth(), w);
        EXPECT_EQ(ofGetHeight(), h);
        EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::Callbacks::idle_cb);
    }
}

// A display pass GLUT runs after the window system has made the window larger than the GL
// renders, before the reshape saying so, or while another client resizes the window: the
// GL would draw and swap past its buffers, which it sizes at the frame's first clear or
// drawing. The window system is held from the size check until then, so the size checked
// is the size drawn, and a pass that finds the window past the limit draws nothing, is
// not counted, and asks the window back within the limit before the hold ends.
using QueuedDisplayPass = HeldWindow;

TEST_F(QueuedDisplayPass, DrawsOnlyADrawableWithinTheLimitAndHoldsItUntilTheFirstClear) {
    struct Case {
        int w, h;  // the window system's size; no reshape has come yet
        bool bDrawn;
    };
    const Case cases[] = {{kLimit + 1, 768, false}, {1024, kLimit + 1, false},
                          {65535, 65535, false},    {kLimit, kLimit, true},
                          {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resizedByAnotherClient(c.w, c.h);
        const int frames = ofGetFrameNum();
        EXPECT_EQ(pass(), c.bDrawn ? held + Strings{"glClear"} + released + drawn
                                   : held + Strings{"XResizeWindow"} + released);
        EXPECT_EQ(ofGetFrameNum(), frames + (c.bDrawn ? 1 : 0));
        if (c.bDrawn) continue;
        // The window system's answer to the request.
        const fake::Call* asked = fake::last("XResizeWindow");
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->a[1], std::min(c.w, kLimit));
        EXPECT_EQ(asked->a[2], std::min(c.h, kLimit));
        reshape(int(asked->a[1]), int(asked->a[2]));
    }
}

// A pass that does not clear first has its buffers sized by whatever the draw hook draws
// first, so the hold lasts through the swap.
TEST_F(QueuedDisplayPass, WithoutClearingFirstTheHoldLastsThroughTheSwap) {
    ofSetBackgroundAuto(false);
    while (ofGetFrameNum() <= 2) frame();  // the first three passes clear all the same
    EXPECT_EQ(pass(), held + drawn + released);
}

// A window the server does not answer for is gone: the pass draws as before, unheld.
TEST_F(QueuedDisplayPass, WithoutAnAnswerTheWindowDrawsUnheld) {
    fake::setGeometryAnswered(false);
    EXPECT_EQ(pass(), held + released + Strings{"glClear"} + drawn);
}

// Hidden and too large at once: GLUT runs no display pass, so the timed idle pass asks the
// window back within the limit, inside a hold of its own; the window draws again only
// when both are over.
TEST_F(HeldWindow, HiddenAndTooLargeIsAskedBackAndResumesWhenBothAreOver) {
    status(GLUT_HIDDEN);
    resizedByAnotherClient(32767, 32767);
    reshape(32767, 32767);
    timeline.clear();
    ::testing::internal::CaptureStdout();
    fake::callbacks().timer(fake::callbacks().timerValue);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), warning(32767, 32767, kLimit, kLimit));
    EXPECT_EQ(timeline.merged({"XGrabServer", "XGetGeometry", "XResizeWindow", "XUngrabServer",
                               "XFlush", "glClear"}),
              (held + Strings{"XResizeWindow"} + released + Strings{"update hook", "update event"}));
    EXPECT_FALSE(fake::serverGrabbed());

    status(GLUT_FULLY_RETAINED);
    EXPECT_EQ(fake::callbacks().idle, nullptr);
    reshape(kLimit, kLimit);
    EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::Callbacks::idle_cb);
}

// A GL that does not answer the query sets no limit.
TEST_F(RuntimeTest, WithoutAReportedLimitEverySizeIsForwarded) {
    openWindow();
    runApp(nullptr);
    fake::callbacks().reshape(32767, 32767);
    EXPECT_EQ(ofGetWidth(), 32767);
    EXPECT_EQ(fake::count("glutReshapeWindow"), 0u);
}

}  // namespace
