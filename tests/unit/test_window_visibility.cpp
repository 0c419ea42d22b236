// The GLUT window while it cannot be seen: GLUT gives a hidden or fully covered window no
// display passes, so the idle pass runs from a timer instead of spinning, and a window
// shown again runs its frames exactly as before.
#include "fixture.h"
#include "timeline.h"

#include <ostream>
#include <string>
#include <vector>

#include <GL/glut.h>

namespace {

using Strings = std::vector<std::string>;

class WindowVisibility : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow();
        app = new TimelineApp(timeline);
        runApp(app);
        frame();
        frame();
    }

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
    EXPECT_EQ(fake::callbacks().timer, &ofAppGlutWindow::hidden_idle_cb);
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
    EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::idle_cb);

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
    EXPECT_EQ(fake::callbacks().idle, &ofAppGlutWindow::idle_cb);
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

}  // namespace
