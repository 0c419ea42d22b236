// Screen modes, window geometry, title and cursor of the GLUT window, on the fake.
#include "fixture.h"

#include <GL/glut.h>

#include "ofPlatform.h"

namespace {

// Not a system UI mode: put in place before a display pass to see whether it asked for one.
constexpr int kNoUIMode = -1;

// Where the fake says the window is whenever a display pass asks.
constexpr int kWindowX = 40;
constexpr int kWindowY = 30;

class ScreenModeTest : public RuntimeTest {
protected:
    // A 320x240 window in `mode`, running with no application; GLUT reports it at
    // (kWindowX, kWindowY).
    void start(int mode) {
        fake::setGameModePossible(true);
        fake::setGlutGet(GLUT_WINDOW_X, kWindowX);
        fake::setGlutGet(GLUT_WINDOW_Y, kWindowY);
        openWindow(320, 240, mode);
        runApp(nullptr);
    }

    // One display pass, with only its own calls left in the log.
    void displayPass() {
        fake::clearCalls();
        ofPlatformSetSystemUIMode(kNoUIMode, 0);
        fake::callbacks().display();
    }

    // The calls by which a display pass applies a screen mode, in order.
    static std::vector<std::string> modeCalls() {
        return fake::names({"glutGet", "glutFullScreen", "glutReshapeWindow", "glutPositionWindow"});
    }

    static void expectLast(const char* name, int a0, int a1) {
        const fake::Call* c = fake::last(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->a[0], a0) << name;
        EXPECT_EQ(c->a[1], a1) << name;
    }
};

// ---------------------------------------------------------------------------------------
// The state machine: requests made after the display pass has applied the starting mode
// (or before the first pass), and what the next display pass then does.

struct ModeCase {
    const char* name;
    int start;             // mode given to setupOpenGL
    bool afterFirstPass;   // whether the requests follow a first display pass
    const char* requests;  // F: setFullscreen(true), W: setFullscreen(false), T: toggleFullscreen()
    int mode;              // getWindowMode() right after the requests
    bool pending;          // bNewScreenMode right after the requests
    // The next display pass:
    bool fullScreen;  // saved the position, then glutFullScreen
    bool reshaped;    // glutReshapeWindow(320, 240), the size GLUT reported at creation
    bool moved;       // then glutPositionWindow(x, y)
    int x, y;
    int uiMode;  // system UI mode requested, or kNoUIMode
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.name; }

constexpr int W = OF_MODE_WINDOW, FS = OF_MODE_FULLSCREEN, G = OF_MODE_GAME, Other = 7;
constexpr int Normal = OF_SYSTEM_UI_NORMAL, Hidden = OF_SYSTEM_UI_ALL_HIDDEN;
constexpr bool Y = true, N = false;

const ModeCase kModeCases[] = {
    // name                        start after req   mode pend  fs reshp moved x   y   ui
    // The first pass applies the mode given to setupOpenGL, without moving the window.
    {"FirstPassWindow",             W,  N, "",    W,  Y,    N, Y,    N,    0,  0,  Normal},
    {"FirstPassFullScreen",         FS, N, "",    FS, Y,    Y, N,    N,    0,  0,  Hidden},
    {"FirstPassOtherValue",         Other, N, "", Other, Y, N, N,    N,    0,  0,  kNoUIMode},
    {"FirstPassGame",               G,  N, "",    G,  Y,    N, N,    N,    0,  0,  kNoUIMode},
    {"BeforeFirstPassBackToWindow", FS, N, "W",   W,  Y,    N, Y,    N,    0,  0,  Normal},
    // Windowed.
    {"WindowSetFullscreen",         W,  Y, "F",   FS, Y,    Y, N,    N,    0,  0,  Hidden},
    {"WindowSetWindowed",           W,  Y, "W",   W,  N,    N, N,    N,    0,  0,  kNoUIMode},
    {"WindowToggle",                W,  Y, "T",   FS, Y,    Y, N,    N,    0,  0,  Hidden},
    {"WindowToggleTwice",           W,  Y, "TT",  W,  Y,    N, Y,    Y,   -1, -1,  Normal},
    {"WindowFullscreenThenBack",    W,  Y, "FW",  W,  Y,    N, Y,    Y,   -1, -1,  Normal},
    // Full screen: the first pass saved (kWindowX, kWindowY).
    {"FullScreenSetFullscreen",     FS, Y, "F",   FS, N,    N, N,    N,    0,  0,  kNoUIMode},
    {"FullScreenSetWindowed",       FS, Y, "W",   W,  Y,    N, Y,    Y,   kWindowX, kWindowY, Normal},
    {"FullScreenToggle",            FS, Y, "T",   W,  Y,    N, Y,    Y,   kWindowX, kWindowY, Normal},
    {"FullScreenToggleTwice",       FS, Y, "TT",  FS, Y,    Y, N,    N,    0,  0,  Hidden},
    // A value outside the three modes, as setupOpenGL stores it.
    {"OtherSetFullscreen",          Other, Y, "F", FS, Y,   Y, N,    N,    0,  0,  Hidden},
    {"OtherSetWindowed",            Other, Y, "W", W,  Y,   N, Y,    Y,   -1, -1,  Normal},
    {"OtherToggle",                 Other, Y, "T", W,  Y,   N, Y,    Y,   -1, -1,  Normal},
    // Game mode ignores every request; its flag stays set from setupOpenGL.
    {"GameSetFullscreen",           G,  Y, "F",   G,  Y,    N, N,    N,    0,  0,  kNoUIMode},
    {"GameSetWindowed",             G,  Y, "W",   G,  Y,    N, N,    N,    0,  0,  kNoUIMode},
    {"GameToggle",                  G,  Y, "T",   G,  Y,    N, N,    N,    0,  0,  kNoUIMode},
};

class ScreenModeTable : public ScreenModeTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScreenModeTable, RequestsAndTheNextDisplayPass) {
    const ModeCase& c = GetParam();
    start(c.start);
    if (c.afterFirstPass) displayPass();

    // A request only records the mode.
    fake::clearCalls();
    for (const char* r = c.requests; *r; ++r) {
        if (*r == 'F') glutWindow.setFullscreen(true);
        if (*r == 'W') glutWindow.setFullscreen(false);
        if (*r == 'T') glutWindow.toggleFullscreen();
    }
    EXPECT_EQ(glutWindow.getWindowMode(), c.mode);
    EXPECT_EQ(windowState().modes.bNewScreenMode, c.pending);
    EXPECT_EQ(fake::callCount(), 0u);

    displayPass();
    std::vector<std::string> expected;
    if (c.fullScreen) expected = {"glutGet", "glutGet", "glutFullScreen"};
    if (c.reshaped) expected.push_back("glutReshapeWindow");
    if (c.moved) expected.push_back("glutPositionWindow");
    EXPECT_EQ(modeCalls(), expected);
    if (c.reshaped) expectLast("glutReshapeWindow", 320, 240);
    if (c.moved) expectLast("glutPositionWindow", c.x, c.y);
    EXPECT_EQ(ofPlatformSystemUIMode(), c.uiMode);
    EXPECT_EQ(windowState().modes.bNewScreenMode, c.start == OF_MODE_GAME);
    EXPECT_EQ(glutWindow.getWindowMode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P(, ScreenModeTable, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Round trips through full screen.

TEST_F(ScreenModeTest, BackFromFullScreenAtTheSavedPositionAndRequestedSize) {
    start(OF_MODE_WINDOW);
    displayPass();

    glutWindow.setFullscreen(true);
    displayPass();
    // GLUT has made the window cover the screen and moved it to the origin.
    fake::setGlutGet(GLUT_WINDOW_X, 0);
    fake::setGlutGet(GLUT_WINDOW_Y, 0);
    ofAppGlutWindow::Callbacks::resize_cb(1280, 1024);

    fake::clearCalls();
    glutWindow.setWindowPosition(100, 50);
    expectLast("glutPositionWindow", 100, 50);
    EXPECT_FALSE(windowState().modes.bNewScreenMode);

    glutWindow.setFullscreen(false);
    displayPass();
    EXPECT_EQ(modeCalls(), (std::vector<std::string>{"glutReshapeWindow", "glutPositionWindow"}));
    expectLast("glutReshapeWindow", 320, 240);
    expectLast("glutPositionWindow", kWindowX, kWindowY);
    EXPECT_EQ(ofPlatformSystemUIMode(), OF_SYSTEM_UI_NORMAL);
}

TEST_F(ScreenModeTest, ReapplyingFullScreenSavesTheFullScreenPosition) {
    start(OF_MODE_FULLSCREEN);
    displayPass();
    fake::setGlutGet(GLUT_WINDOW_X, 0);
    fake::setGlutGet(GLUT_WINDOW_Y, 0);

    glutWindow.toggleFullscreen();
    glutWindow.toggleFullscreen();
    displayPass();
    EXPECT_EQ(fake::count("glutFullScreen"), 1u);

    glutWindow.toggleFullscreen();
    displayPass();
    expectLast("glutPositionWindow", 0, 0);
}

TEST_F(ScreenModeTest, ShapeSetInFullScreenIsRestoredOnReturn) {
    start(OF_MODE_FULLSCREEN);
    displayPass();

    fake::clearCalls();
    glutWindow.setWindowShape(800, 600);
    expectLast("glutReshapeWindow", 800, 600);
    EXPECT_EQ(glutWindow.getWindowMode(), OF_MODE_FULLSCREEN);
    EXPECT_FALSE(windowState().modes.bNewScreenMode);

    glutWindow.setFullscreen(false);
    displayPass();
    expectLast("glutReshapeWindow", 800, 600);
    EXPECT_EQ(fake::count("glutReshapeWindow"), 1u);
}

// The recorded size follows GLUT's reshape notices only, never the requests.
TEST_F(ScreenModeTest, WindowSizeChangesOnlyThroughTheReshapeCallback) {
    start(OF_MODE_WINDOW);
    displayPass();

    glutWindow.setFullscreen(true);
    glutWindow.setWindowShape(800, 600);
    fake::setGlutGet(GLUT_WINDOW_WIDTH, 1280);
    fake::setGlutGet(GLUT_WINDOW_HEIGHT, 1024);
    displayPass();
    EXPECT_EQ(glutWindow.getWindowSize().x, 320.0f);
    EXPECT_EQ(glutWindow.getWindowSize().y, 240.0f);
    ASSERT_NE(fake::last("glViewport"), nullptr);
    EXPECT_EQ(fake::last("glViewport")->a[2], 320);
    EXPECT_EQ(fake::last("glViewport")->a[3], 240);

    ofAppGlutWindow::Callbacks::resize_cb(1280, 1024);
    fake::clearCalls();
    ofPoint size = glutWindow.getWindowSize();
    EXPECT_EQ(size.x, 1280.0f);
    EXPECT_EQ(size.y, 1024.0f);
    EXPECT_EQ(size.z, 0.0f);
    EXPECT_EQ(fake::callCount(), 0u);
}

TEST_F(ScreenModeTest, ModeRequestedBeforeSetupIsOverwrittenBySetup) {
    fake::clearCalls();
    glutWindow.setFullscreen(true);
    EXPECT_EQ(glutWindow.getWindowMode(), OF_MODE_FULLSCREEN);
    EXPECT_EQ(fake::callCount(), 0u);

    start(OF_MODE_WINDOW);
    EXPECT_EQ(glutWindow.getWindowMode(), OF_MODE_WINDOW);
    displayPass();
    EXPECT_EQ(fake::count("glutFullScreen"), 0u);
}

// ---------------------------------------------------------------------------------------
// Requests that go to GLUT at once, and the geometry queries.

TEST_F(ScreenModeTest, CursorAndTitleGoToGlutAtOnce) {
    start(OF_MODE_WINDOW);
    fake::clearCalls();
    glutWindow.hideCursor();
    glutWindow.showCursor();
    std::vector<const fake::Call*> cursors = fake::calls("glutSetCursor");
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0]->a[0], 101);
    EXPECT_EQ(cursors[1]->a[0], 1);

    glutWindow.setWindowTitle("a title");
    ASSERT_NE(fake::last("glutSetWindowTitle"), nullptr);
    EXPECT_STREQ(fake::last("glutSetWindowTitle")->s, "a title");
}

// Each component comes from its own GLUT value, whatever the mode.
TEST_F(ScreenModeTest, GeometryQueriesAnswerWhatGlutReports) {
    start(OF_MODE_FULLSCREEN);
    fake::setGlutGet(GLUT_WINDOW_X, -7);
    fake::setGlutGet(GLUT_SCREEN_WIDTH, 1920);
    fake::setGlutGet(GLUT_SCREEN_HEIGHT, 1080);

    ofPoint screen = glutWindow.getScreenSize();
    ofPoint position = glutWindow.getWindowPosition();
    EXPECT_EQ(screen.x, 1920.0f);
    EXPECT_EQ(screen.y, 1080.0f);
    EXPECT_EQ(screen.z, 0.0f);
    EXPECT_EQ(position.x, -7.0f);
    EXPECT_EQ(position.y, (float)kWindowY);
    EXPECT_EQ(position.z, 0.0f);
}

// With no window manager GLUT would leave the full-screen window at minus its old
// position; it is put at the screen's corner, and windowed mode brings back the old one.
// Where a window manager runs, it places the full-screen window (on whichever monitor).
class FullScreenPlacement : public ScreenModeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullScreenPlacement, WithoutAWindowManagerItStartsAtTheCorner) {
    const bool bWindowManager = GetParam();
    fake::setWindowManagerRuns(bWindowManager);
    fake::setContextOnCreateWindow(true);  // the window is adopted, its display known
    start(OF_MODE_WINDOW);
    displayPass();

    glutWindow.setFullscreen(true);
    displayPass();
    std::vector<std::string> entering = {"glutGet", "glutGet", "glutFullScreen"};
    if (!bWindowManager) entering.push_back("glutPositionWindow");
    EXPECT_EQ(modeCalls(), entering);
    if (!bWindowManager) expectLast("glutPositionWindow", 0, 0);

    glutWindow.setFullscreen(false);
    displayPass();
    EXPECT_EQ(modeCalls(), (std::vector<std::string>{"glutReshapeWindow", "glutPositionWindow"}));
    expectLast("glutPositionWindow", kWindowX, kWindowY);
}

INSTANTIATE_TEST_SUITE_P(, FullScreenPlacement, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WindowManager" : "NoWindowManager");
});

}  // namespace
