// The window from anywhere: the free functions of the runner forward to the window, and
// do nothing before there is one.
#include <GL/glut.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using WindowAccess = RuntimeTest;

// A window whose geometry answers are whatever the test puts here.
class OddWindow : public ofAppBaseWindow {
public:
    ofPoint position, screen;
    float lastRate = 12345;
    ofPoint getWindowPosition() override { return position; }
    ofPoint getScreenSize() override { return screen; }
    void setFrameRate(float rate) override { lastRate = rate; }
};

TEST_F(WindowAccess, BeforeThereIsAWindowEverythingIsHarmlessAndZero) {
    fake::clearCalls();
    ofSetFrameRate(30);
    ofSetFullscreen(true);
    ofToggleFullscreen();
    ofSetWindowTitle("no window");
    ofSetWindowPosition(10, 20);
    ofSetWindowShape(300, 200);
    ofHideCursor();
    ofShowCursor();
    ofSetVerticalSync(true);
    EXPECT_EQ(fake::callCount(), 0u);

    EXPECT_EQ(ofGetFrameRate(), 0.0f);
    EXPECT_EQ(ofGetFrameNum(), 0);
    EXPECT_EQ(ofGetLastFrameTime(), 0.0);
    EXPECT_EQ(ofGetWindowMode(), OF_MODE_WINDOW);
    EXPECT_EQ(ofGetWindowPositionX(), 0);
    EXPECT_EQ(ofGetWindowPositionY(), 0);
    EXPECT_EQ(ofGetScreenWidth(), 0);
    EXPECT_EQ(ofGetScreenHeight(), 0);
    EXPECT_EQ(ofGetMouseX(), 0);
    EXPECT_EQ(ofGetMouseY(), 0);
    EXPECT_FALSE(ofIsInDisplayPass());
}

TEST_F(WindowAccess, EachRequestReachesGlutAsTheWindowsOwnOperationDoes) {
    openWindow(640, 480);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* glut;
        double arg0, arg1;
        const char* text;
    };
    const Case cases[] = {
        {"title", [] { ofSetWindowTitle("a title longer than inline strings"); },
         "glutSetWindowTitle", 0, 0, "a title longer than inline strings"},
        {"position", [] { ofSetWindowPosition(30, -40); }, "glutPositionWindow", 30, -40, ""},
        {"shape", [] { ofSetWindowShape(800, 600); }, "glutReshapeWindow", 800, 600, ""},
        {"hide cursor", [] { ofHideCursor(); }, "glutSetCursor", GLUT_CURSOR_NONE, 0, ""},
        {"show cursor", [] { ofShowCursor(); }, "glutSetCursor", GLUT_CURSOR_LEFT_ARROW, 0, ""},
    };
    for (const Case& c : cases) {
        fake::clearCalls();
        c.call();
        ASSERT_EQ(fake::names(), std::vector<std::string>{c.glut}) << c.what;
        const fake::Call* call = fake::last(c.glut);
        EXPECT_EQ(call->a[0], c.arg0) << c.what;
        EXPECT_EQ(call->a[1], c.arg1) << c.what;
        EXPECT_STREQ(call->s, c.text) << c.what;
    }
    // The shape is also what leaving full screen restores, as with the window's own call.
    EXPECT_EQ(windowState().modes.requestedWidth, 800);
    EXPECT_EQ(windowState().modes.requestedHeight, 600);
}

TEST_F(WindowAccess, QueriesAnswerWhatTheWindowKnows) {
    openWindow(640, 480);
    fake::setGlutGet(GLUT_WINDOW_X, 123);
    fake::setGlutGet(GLUT_WINDOW_Y, -45);
    EXPECT_EQ(ofGetWindowPositionX(), 123);
    EXPECT_EQ(ofGetWindowPositionY(), -45);
    EXPECT_EQ(ofGetScreenWidth(), 1280);
    EXPECT_EQ(ofGetScreenHeight(), 1024);

    ofSetFullscreen(true);
    EXPECT_EQ(ofGetWindowMode(), OF_MODE_FULLSCREEN);
    ofToggleFullscreen();
    EXPECT_EQ(ofGetWindowMode(), OF_MODE_WINDOW);
    ofSetFullscreen(false);
    EXPECT_EQ(ofGetWindowMode(), OF_MODE_WINDOW);

    struct Probe : ofBaseApp {
        bool bSeenInDraw = false, bSeenInUpdate = true;
        void update() override { bSeenInUpdate = ofIsInDisplayPass(); }
        void draw() override { bSeenInDraw = ofIsInDisplayPass(); }
    };
    Probe* app = new Probe();
    runApp(app);
    for (int i = 0; i < 5; i++) {
        frame();
        fake::advanceMs(20);
    }
    EXPECT_EQ(ofGetFrameNum(), 5);
    EXPECT_EQ(ofGetFrameNum(), runnerWindow()->getFrameNum());
    EXPECT_EQ(ofGetFrameRate(), runnerWindow()->getFrameRate());
    EXPECT_EQ(ofGetLastFrameTime(), runnerWindow()->getLastFrameTime());
    EXPECT_NEAR(ofGetLastFrameTime(), 0.020, 1e-6);
    EXPECT_TRUE(app->bSeenInDraw);
    EXPECT_FALSE(app->bSeenInUpdate);
    EXPECT_FALSE(ofIsInDisplayPass());

    fake::callbacks().passiveMotion(17, 29);
    EXPECT_EQ(ofGetMouseX(), 17);
    EXPECT_EQ(ofGetMouseY(), 29);
}

// What a sketch sees of ofSetFrameRate: the pause of the next idle pass 10 ms after the
// last, and the rate reported at once; any other window gets the rate as given.
TEST_F(WindowAccess, SetFrameRatePacesTheLoopAndReportsTheTarget) {
    openWindow();
    runApp(new ofBaseApp());
    frame();  // the loop paces only once a frame is shown
    struct Case {
        float rate;
        std::vector<double> sleepsUs;  // usleep arguments of the idle pass
        float reported;                // ofGetFrameRate() right after
    };
    const Case cases[] = {
        {30.0f, {23000}, 30.0f},  // a 33 ms period, 10 ms of it gone
        {100.0f, {0}, 100.0f},    // exactly the period gone: a pause of nothing
        {0.0f, {}, 100.0f},       // off: no pause, the last target still reported
        {-5.0f, {}, -5.0f},       // a negative period never pauses
        {1000.0f, {}, 1000.0f},   // a 1 ms period, long past
    };
    for (const Case& c : cases) {
        ofSetFrameRate(c.rate);
        EXPECT_EQ(ofGetFrameRate(), c.reported) << c.rate;
        fake::callbacks().idle();
        fake::advanceMs(10);
        fake::clearCalls();
        fake::callbacks().idle();
        std::vector<double> sleeps;
        for (const fake::Call* call : fake::calls("usleep")) sleeps.push_back(call->a[0]);
        EXPECT_EQ(sleeps, c.sleepsUs) << c.rate;
    }

    OddWindow odd;
    runnerWindow() = &odd;
    ofSetFrameRate(-2.5f);
    EXPECT_EQ(odd.lastRate, -2.5f);
}

TEST_F(WindowAccess, GeometryNoIntCanHoldSaturates) {
    OddWindow odd;
    runnerWindow() = &odd;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        int expected;
    };
    for (Case c : {Case{12.75f, 12}, Case{-12.75f, -12}, Case{nan, 0}, Case{3e9f, INT_MAX},
                   Case{-3e9f, INT_MIN}, Case{INFINITY, INT_MAX}, Case{-INFINITY, INT_MIN}}) {
        odd.position = ofPoint(c.v, c.v);
        odd.screen = ofPoint(c.v, c.v);
        EXPECT_EQ(ofGetWindowPositionX(), c.expected) << c.v;
        EXPECT_EQ(ofGetWindowPositionY(), c.expected) << c.v;
        EXPECT_EQ(ofGetScreenWidth(), c.expected) << c.v;
        EXPECT_EQ(ofGetScreenHeight(), c.expected) << c.v;
    }
    // The base window's defaults: no frames, no rate, windowed, not drawing.
    ofAppBaseWindow base;
    runnerWindow() = &base;
    EXPECT_EQ(ofGetFrameNum(), 0);
    EXPECT_EQ(ofGetFrameRate(), 0.0f);
    EXPECT_EQ(ofGetWindowMode(), OF_MODE_WINDOW);
    EXPECT_FALSE(ofIsInDisplayPass());
}

}  // namespace
