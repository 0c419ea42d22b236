// The GLUT window's frame loop on the fake: the start of the loop, the idle pass and its
// pacing, the display pass with its clearing rules and frame timing, setFrameRate and the
// reshape callback. In every callback the hook runs before the core event.
#include "fixture.h"
#include "timeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <GL/glut.h>

#include "ofPlatform.h"

namespace {

using Strings = std::vector<std::string>;

class FrameLoop : public RuntimeTest {
protected:
    // The window opened and the application (hooks and listeners on the timeline) running.
    void start(bool withApp = true) {
        openWindow();
        app = withApp ? new TimelineApp(timeline) : nullptr;
        timeline.clear();
        runApp(app);
    }

    static void display() { fake::callbacks().display(); }
    static void idle() { fake::callbacks().idle(); }

    // The usleep arguments of the calls since the last clearCalls.
    static std::vector<double> sleeps() {
        std::vector<double> out;
        for (const fake::Call* c : fake::calls("usleep")) out.push_back(c->a[0]);
        return out;
    }

    Timeline timeline;
    TimelineListener listener{timeline};
    TimelineApp* app = nullptr;
};

// ---- the start of the loop ------------------------------------------------------------

// ofRunApp has the window register its callbacks, then run the application: setup, the
// first update, then GLUT's loop. Every callback is in place before setup runs, so
// nothing the application does there can go unheard.
TEST_F(FrameLoop, RegistersTheCallbacksThenSetsUpAndUpdatesThenEntersTheMainLoop) {
    start();
    const Strings merged = timeline.merged();
    const auto setup = std::find(merged.begin(), merged.end(), "setup hook");
    ASSERT_NE(setup, merged.end());
    // Nothing but these after setup: no callback is registered late.
    EXPECT_EQ(Strings(setup, merged.end()), (Strings{"setup hook", "update hook", "setup event",
                                                     "update event", "glutMainLoop"}));
    const fake::Callbacks& cb = fake::callbacks();
    EXPECT_EQ(cb.idle, &ofAppGlutWindow::Callbacks::idle_cb);
    EXPECT_EQ(cb.display, &ofAppGlutWindow::Callbacks::display);
    EXPECT_EQ(cb.reshape, &ofAppGlutWindow::Callbacks::resize_cb);
    EXPECT_EQ(cb.mouse, &ofAppGlutWindow::Callbacks::mouse_cb);
    EXPECT_EQ(cb.motion, &ofAppGlutWindow::Callbacks::motion_cb);
    EXPECT_EQ(cb.passiveMotion, &ofAppGlutWindow::Callbacks::passive_motion_cb);
    EXPECT_EQ(cb.keyboard, &ofAppGlutWindow::Callbacks::keyboard_cb);
    EXPECT_EQ(cb.keyboardUp, &ofAppGlutWindow::Callbacks::keyboard_up_cb);
    EXPECT_EQ(cb.special, &ofAppGlutWindow::Callbacks::special_key_cb);
    EXPECT_EQ(cb.specialUp, &ofAppGlutWindow::Callbacks::special_key_up_cb);
    EXPECT_EQ(cb.windowStatus, &ofAppGlutWindow::Callbacks::window_status_cb);
    EXPECT_EQ(cb.entry, &ofAppGlutWindow::Callbacks::entry_cb);
}

TEST_F(FrameLoop, InitializeWindowRestartsTheFramesSinceAReshape) {
    openWindow();
    windowState().clock.nFramesSinceWindowResized = 9;
    runApp(nullptr);
    EXPECT_EQ(windowState().clock.nFramesSinceWindowResized, 0);
}

TEST_F(FrameLoop, WithoutApplicationTheEventsStillRun) {
    start(false);
    frame();
    ofAppGlutWindow::Callbacks::resize_cb(300, 200);
    frame();
    EXPECT_EQ(timeline.merged({}),
              (Strings{"setup event", "update event", "update event", "draw event",
                       "windowResized event 300x200", "update event", "draw event"}));
    EXPECT_EQ(glutWindow.getFrameNum(), 2);
}

// ---- the idle pass ----------------------------------------------------------------------

TEST_F(FrameLoop, IdlePassUpdatesNotifiesThenRequestsARedisplay) {
    start();
    timeline.clear();
    idle();
    EXPECT_EQ(timeline.merged(), (Strings{"update hook", "update event", "glutPostRedisplay"}));
}

struct PacingCase {
    const char* name;
    float rate;
    bool afterAFrame;  // whether a display pass has completed
    int gapMs;         // clock time between the two idle passes
    std::vector<double> sleeps;
};

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class IdlePacing : public FrameLoop, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(IdlePacing, SleepsWhatIsLeftOfThePeriod) {
    const PacingCase& c = GetParam();
    start();
    glutWindow.setFrameRate(c.rate);
    idle();
    if (c.afterAFrame) display();
    fake::advanceMs(c.gapMs);
    fake::clearCalls();
    idle();
    EXPECT_EQ(sleeps(), c.sleeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdlePacing,
    ::testing::Values(PacingCase{"NoPauseBeforeTheFirstFrame", 60, false, 0, {}},
                      PacingCase{"PacingOff", 0, true, 0, {}},
                      PacingCase{"NoTimePassedSleepsTheWholePeriod", 60, true, 0, {16000}},
                      PacingCase{"ShortFrameSleepsTheRest", 60, true, 10, {6000}},
                      PacingCase{"ExactlyOnePeriodStillSleepsZero", 60, true, 16, {0}},
                      PacingCase{"LongFrameDoesNotSleep", 60, true, 17, {}},
                      PacingCase{"ThirtyFramesASecond", 30, true, 3, {30000}},
                      PacingCase{"NegativePeriodNeverPauses", -10, true, 0, {}}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

// Each period runs from the previous idle pass's reading, taken after its pause, also on
// passes that were not paced.
TEST_F(FrameLoop, IdlePassMeasuresFromTheEndOfThePreviousPause) {
    start();
    idle();
    display();
    fake::advanceMs(100);
    idle();  // unpaced, but its reading counts
    EXPECT_EQ(windowState().clock.prevMillis, 100);
    glutWindow.setFrameRate(60);
    display();
    fake::advanceMs(5);
    fake::clearCalls();
    idle();
    EXPECT_EQ(windowState().clock.diffMillis, 5);
    EXPECT_EQ(windowState().clock.prevMillis, 116);  // after the 11 ms pause
    display();
    fake::advanceMs(4);
    idle();
    EXPECT_EQ(sleeps(), (std::vector<double>{11000, 12000}));
    EXPECT_EQ(ofGetElapsedTimeMillis(), 132);
}

TEST_F(FrameLoop, SetFrameRateGivesATruncatedPeriodAndRestartsTheEstimate) {
    struct Case {
        float rate;
        int millis;
    };
    for (Case c : {Case{60, 16}, Case{30, 33}, Case{25, 40}, Case{24, 41}, Case{120, 8},
                   Case{1, 1000}, Case{0.5f, 2000}, Case{1000, 1}, Case{3000, 0},
                   Case{-10, -100},
                   // In double these come out one short: 1 / 0.1f is just under 10.
                   Case{0.1f, 10000}, Case{0.05f, 20000}, Case{0.2f, 5000}, Case{0.4f, 2500},
                   Case{0.8f, 1250}}) {
        glutWindow.setFrameRate(c.rate);
        EXPECT_TRUE(windowState().clock.bFrameRateSet) << c.rate;
        EXPECT_EQ(windowState().clock.millisForFrame, c.millis) << c.rate;
        EXPECT_EQ(glutWindow.getFrameRate(), c.rate);
    }
}

TEST_F(FrameLoop, SetFrameRateZeroTurnsPacingOffAndKeepsTheValues) {
    glutWindow.setFrameRate(60);
    glutWindow.setFrameRate(0);
    EXPECT_FALSE(windowState().clock.bFrameRateSet);
    EXPECT_EQ(windowState().clock.millisForFrame, 16);
    EXPECT_EQ(glutWindow.getFrameRate(), 60.0f);
}

// A period too long for an int, or no number at all, has no defined conversion; it is
// made the nearest int rather than left to chance.
TEST_F(FrameLoop, SetFrameRateWithoutARepresentablePeriod) {
    glutWindow.setFrameRate(1e-9f);
    EXPECT_EQ(windowState().clock.millisForFrame, INT_MAX);
    glutWindow.setFrameRate(-1e-9f);
    EXPECT_EQ(windowState().clock.millisForFrame, INT_MIN);
    glutWindow.setFrameRate(NAN);
    EXPECT_TRUE(windowState().clock.bFrameRateSet);
    EXPECT_EQ(windowState().clock.millisForFrame, 0);
    EXPECT_TRUE(std::isnan(glutWindow.getFrameRate()));
}

// ---- the display pass -------------------------------------------------------------------

TEST_F(FrameLoop, DisplayPassOrder) {
    start();
    frame();
    frame();
    frame();
    timeline.clear();
    display();
    EXPECT_EQ(timeline.merged(),
              (Strings{"glXGetCurrentDisplay", "glXGetCurrentDrawable", "glViewport",
                       "glClearColor", "glClear", "glMatrixMode", "glLoadIdentity",
                       "gluPerspective", "glMatrixMode", "glLoadIdentity", "gluLookAt",
                       "glScalef", "glTranslatef", "draw hook", "draw event", "glutSwapBuffers"}));
    const fake::Call* viewport = fake::last("glViewport");
    EXPECT_EQ(std::vector<double>(viewport->a, viewport->a + 4),
              (std::vector<double>{0, 0, 1024, 768}));
    const float* bg = ofBgColorPtr();
    const fake::Call* clearColor = fake::last("glClearColor");
    EXPECT_EQ(std::vector<double>(clearColor->a, clearColor->a + 4),
              (std::vector<double>{bg[0], bg[1], bg[2], bg[3]}));
    EXPECT_EQ(fake::last("glClear")->a[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST_F(FrameLoop, FirstDisplayPassInAWindowReappliesItsSizeWithoutMovingIt) {
    fake::setGlutGet(GLUT_WINDOW_WIDTH, 1000);  // what GLUT reports after creation
    fake::setGlutGet(GLUT_WINDOW_HEIGHT, 700);
    start();
    ofPlatformSetSystemUIMode(OF_SYSTEM_UI_ALL_HIDDEN, 0);
    timeline.clear();
    display();
    Strings pass = timeline.merged();
    EXPECT_EQ(Strings(pass.begin(), pass.begin() + 4),
              (Strings{"glXGetCurrentDisplay", "glXGetCurrentDrawable", "glutReshapeWindow",
                       "glViewport"}));
    EXPECT_EQ(fake::last("glutReshapeWindow")->a[0], 1000);
    EXPECT_EQ(fake::last("glutReshapeWindow")->a[1], 700);
    EXPECT_EQ(fake::count("glutPositionWindow"), 0u);
    EXPECT_EQ(ofPlatformSystemUIMode(), OF_SYSTEM_UI_NORMAL);
    EXPECT_FALSE(windowState().modes.bNewScreenMode);
    fake::clearCalls();
    display();
    EXPECT_EQ(fake::count("glutReshapeWindow"), 0u);
}

TEST_F(FrameLoop, ViewportHeightIsAtLeastOneAndTheWidthIsPassedAsItIs) {
    start();
    struct Case {
        int w, h;
        std::vector<double> viewport;
    };
    for (const Case& c : {Case{640, 0, {0, 0, 640, 1}}, Case{640, -5, {0, 0, 640, 1}},
                          Case{-3, 10, {0, 0, -3, 10}}, Case{1, 1, {0, 0, 1, 1}}}) {
        ofAppGlutWindow::Callbacks::resize_cb(c.w, c.h);
        fake::clearCalls();
        display();
        const fake::Call* v = fake::last("glViewport");
        EXPECT_EQ(std::vector<double>(v->a, v->a + 4), c.viewport) << c.w << "x" << c.h;
    }
}

TEST_F(FrameLoop, ProjectionCanBeSwitchedOffAndOn) {
    start();
    glutWindow.disableSetupScreen();
    fake::clearCalls();
    display();
    EXPECT_EQ(fake::count("gluPerspective"), 0u);
    glutWindow.enableSetupScreen();
    display();
    EXPECT_EQ(fake::count("gluPerspective"), 1u);
}

// Clears of one display pass: before and after the draw hook.
using Clears = std::pair<int, int>;

Clears clearsAroundDraw(const Strings& pass) {
    auto hook = std::find(pass.begin(), pass.end(), "draw hook");
    return {(int)std::count(pass.begin(), hook, "glClear"),
            (int)std::count(hook, pass.end(), "glClear")};
}

class Clearing : public FrameLoop, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        FrameLoop::SetUp();
        ofSetBackgroundAuto(GetParam());
    }
    Clears pass() {
        timeline.clear();
        display();
        return clearsAroundDraw(timeline.merged());
    }
};

// Without automatic clearing the first three passes clear before drawing, and the first
// three after start and after every reshape clear again after it; with it, every pass
// clears once, before drawing.
TEST_P(Clearing, RulesOverStartAndAReshape) {
    start();
    std::vector<Clears> seen;
    for (int n = 0; n < 9; ++n) {
        if (n == 5) ofAppGlutWindow::Callbacks::resize_cb(800, 600);
        seen.push_back(pass());
    }
    std::vector<Clears> expected =
        GetParam() ? std::vector<Clears>(9, {1, 0})
                   : std::vector<Clears>{{1, 1}, {1, 1}, {1, 1}, {0, 0}, {0, 0},
                                         {0, 1}, {0, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(seen, expected);
}

// The switch is sampled once per pass, before drawing, whether the sketch flips it through
// the function or assigns the variable itself.
TEST_P(Clearing, SwitchChangedWhileDrawingTakesEffectNextPass) {
    start();
    for (int n = 0; n < 4; ++n) frame();
    const bool automatic = GetParam();
    const struct {
        const char* how;
        void (*flip)();
    } flips[] = {
        {"ofSetBackgroundAuto", [] { ofSetBackgroundAuto(!ofbClearBg()); }},
        {"assigned", [] { bBakgroundAuto = !bBakgroundAuto; }},
    };
    for (const auto& f : flips) {
        ofSetBackgroundAuto(automatic);
        frame();
        ofAppGlutWindow::Callbacks::resize_cb(800, 600);  // so that the second rule could apply
        app->onDraw = f.flip;
        Clears flipped = pass();
        app->onDraw = nullptr;
        Clears next = pass();
        EXPECT_EQ(flipped, automatic ? Clears(1, 0) : Clears(0, 1)) << f.how;
        EXPECT_EQ(next, automatic ? Clears(0, 1) : Clears(1, 0)) << f.how;
    }
}

INSTANTIATE_TEST_SUITE_P(AutomaticClearing, Clearing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "On" : "Off");
                         });

TEST_F(FrameLoop, SecondClearingRuleReadsTheColourAfterDrawing) {
    ofSetBackgroundAuto(false);
    start();
    ofBgColorPtr()[0] = 0.25f;
    app->onDraw = [] {
        float* bg = ofBgColorPtr();
        bg[0] = 0.5f, bg[1] = 0.25f, bg[2] = 0.125f, bg[3] = 0.75f;
    };
    fake::clearCalls();
    display();
    std::vector<const fake::Call*> colours = fake::calls("glClearColor");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0]->a[0], 0.25);
    EXPECT_EQ(std::vector<double>(colours[1]->a, colours[1]->a + 4),
              (std::vector<double>{0.5, 0.25, 0.125, 0.75}));
}

// ---- frame timing -----------------------------------------------------------------------

TEST_F(FrameLoop, FrameTimingSmoothsTheRate) {
    start();
    fake::advanceMs(20);  // the first frame is measured from the clock reset
    frame();
    EXPECT_EQ(windowState().clock.fps, 50.0f);
    EXPECT_EQ(glutWindow.getFrameRate(), 59.0f);
    EXPECT_EQ(glutWindow.getLastFrameTime(), (double)0.02f);

    fake::advanceMs(20);
    frame();
    EXPECT_EQ(glutWindow.getFrameRate(), 58.0999985f);
    EXPECT_EQ(windowState().clock.timeThen, 0.04f);
    EXPECT_EQ(glutWindow.getFrameNum(), 2);

    // A frame within the same millisecond measures nothing, yet counts.
    float rateBefore = glutWindow.getFrameRate(), fpsBefore = windowState().clock.fps;
    frame();
    EXPECT_EQ(glutWindow.getFrameRate(), rateBefore);
    EXPECT_EQ(windowState().clock.fps, fpsBefore);
    EXPECT_EQ(glutWindow.getLastFrameTime(), 0.0);
    EXPECT_EQ(glutWindow.getFrameNum(), 3);
}

// The smoothing is single precision throughout: in double, the estimate parts from the
// sixth frame on, once the readings' rounding makes the rates differ from 50.
TEST_F(FrameLoop, FrameRateIsSmoothedInSinglePrecision) {
    start();
    const float expected[] = {59.0f,       58.0999985f, 57.2899971f, 56.560997f,
                              55.9048958f, 55.3144035f, 54.7829628f, 54.3046646f};
    for (float rate : expected) {
        fake::advanceMs(20);
        frame();
        EXPECT_EQ(glutWindow.getFrameRate(), rate) << "frame " << glutWindow.getFrameNum();
    }
}

// The frame time is the difference of the two float readings, taken in float: the
// difference of the readings widened to double first is another number.
TEST_F(FrameLoop, FrameTimeIsTheSinglePrecisionDifferenceOfTheReadings) {
    start();
    struct Case {
        int stepMs;
        double frameTime;
    };
    for (Case c : {Case{1, (double)0.001f}, Case{2, 0.001999999862164259},
                   Case{20, 0.019999999552965164}, Case{17, 0.016999999061226845}}) {
        fake::advanceMs(c.stepMs);
        display();
        EXPECT_EQ(glutWindow.getLastFrameTime(), c.frameTime) << c.stepMs;
        EXPECT_EQ(windowState().clock.fps, (float)(1.0 / c.frameTime)) << c.stepMs;
    }
}

TEST_F(FrameLoop, FirstFrameTimeCoversSetupAndTheFirstUpdate) {
    start();
    fake::advanceMs(250);
    display();
    EXPECT_EQ(glutWindow.getLastFrameTime(), 0.25);
    EXPECT_NEAR(glutWindow.getFrameRate(), 54.4f, 1e-4);
}

// ---- reshape ----------------------------------------------------------------------------

TEST_F(FrameLoop, ResizeRecordsTheSizeThenCallsTheHookThenTheEvent) {
    start();
    for (int pass = 0; pass < 4; ++pass) frame();
    struct SizeAtHook : TimelineApp {
        using TimelineApp::TimelineApp;
        void windowResized(int w, int h) override {
            TimelineApp::windowResized(w, h);
            seen = {ofGetWidth(), ofGetHeight()};
        }
        std::pair<int, int> seen;
    };
    auto* sized = new SizeAtHook(timeline);
    windowState().ofAppPtr = sized;
    timeline.clear();
    ofAppGlutWindow::Callbacks::resize_cb(640, 480);
    EXPECT_EQ(timeline.merged(), (Strings{"windowResized hook 640x480", "windowResized event 640x480"}));
    EXPECT_EQ(sized->seen, (std::pair<int, int>{640, 480}));
    EXPECT_EQ(windowState().clock.nFramesSinceWindowResized, 0);
    EXPECT_EQ(glutWindow.getWindowSize().x, 640.0f);
    EXPECT_EQ(glutWindow.getWindowSize().y, 480.0f);
    EXPECT_EQ(glutWindow.getWindowSize().z, 0.0f);
    windowState().ofAppPtr = app;
    delete sized;

    fake::clearCalls();
    display();
    const fake::Call* v = fake::last("glViewport");
    EXPECT_EQ(std::vector<double>(v->a, v->a + 4), (std::vector<double>{0, 0, 640, 480}));
}

// The drawing state learns each pass's drawable size before anything is cleared, from the
// record the reshape wrote, not from the window: the two differ while a reshape waits.
TEST_F(FrameLoop, EachDisplayPassHandsItsDrawableSizeToTheDrawingState) {
    start();
    frame();
    EXPECT_EQ(graphics().screenWidth, 1024);
    EXPECT_EQ(graphics().screenHeight, 768);
    ofAppGlutWindow::Callbacks::resize_cb(640, 480);
    EXPECT_EQ(graphics().screenWidth, 1024) << "a reshape waits for the next pass";
    display();
    EXPECT_EQ(graphics().screenWidth, 640);
    EXPECT_EQ(graphics().screenHeight, 480);
}

}  // namespace
