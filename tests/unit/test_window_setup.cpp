// Creating the GL surface: GLUT's initialisation, the window or game mode, what the first
// display pass does about the screen mode, and the size the window reports.
#include "fixture.h"

#include <GL/glut.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ofPlatform.h"

namespace {

using Strings = std::vector<std::string>;

class WindowSetup : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::clearCalls();  // the fixture's clock reset
    }
};

// The calls that ofSetupGraphicDefaults makes on a new window.
const Strings kGraphicDefaults = {"glEnableClientState", "glDisableClientState",
                                  "glDisableClientState", "glDisableClientState", "glDisable",
                                  "glColor4f"};

Strings concat(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every mode but game mode creates an ordinary window, OF_MODE_FULLSCREEN included: the
// first display pass makes it full screen. The mode is stored as given.
class WindowModes : public WindowSetup, public ::testing::WithParamInterface<int> {};

TEST_P(WindowModes, CreateAWindowOfTheGivenSize) {
    fake::setGlutGet(GLUT_WINDOW_WIDTH, 1000);  // what GLUT reports after creation
    fake::setGlutGet(GLUT_WINDOW_HEIGHT, 700);
    openWindow(1024, 768, GetParam());

    EXPECT_EQ(fake::names(),
              concat(concat({"XSetIOErrorHandler", "XSetErrorHandler", "glutInitErrorFunc",
                             "glutInit", "glutInitDisplayMode", "glutInitWindowSize",
                             "glutCreateWindow", "glXGetCurrentDisplay",
                             "glXGetCurrentDrawable"},
                            kGraphicDefaults),
                     {"glutGet", "glutGet", "glutGet", "glutGet"}));
    EXPECT_EQ(fake::last("glutInit")->a[0], 1);
    EXPECT_EQ(fake::glutInitArgs(), Strings{program_invocation_short_name});
    EXPECT_EQ(fake::last("glutInitDisplayMode")->a[0], 26);
    EXPECT_EQ(fake::last("glutInitWindowSize")->a[0], 1024);
    EXPECT_EQ(fake::last("glutInitWindowSize")->a[1], 768);
    EXPECT_STREQ(fake::last("glutCreateWindow")->s, "");
    std::vector<double> sizeQueries;
    for (const fake::Call* c : fake::calls("glutGet")) sizeQueries.push_back(c->a[0]);
    EXPECT_EQ(sizeQueries, (std::vector<double>{GLUT_WINDOW_WIDTH, GLUT_WINDOW_HEIGHT,
                                                GLUT_WINDOW_WIDTH, GLUT_WINDOW_HEIGHT}));

    EXPECT_EQ(windowState().modes.windowMode, GetParam());
    EXPECT_EQ(glutWindow.getWindowMode(), GetParam());
    EXPECT_TRUE(windowState().modes.bNewScreenMode);
    EXPECT_EQ(windowState().modes.requestedWidth, 1000);
    EXPECT_EQ(windowState().modes.requestedHeight, 700);
    ofPoint size = glutWindow.getWindowSize();
    EXPECT_EQ(size.x, 1000.0f);
    EXPECT_EQ(size.y, 700.0f);
    EXPECT_EQ(size.z, 0.0f);
    EXPECT_EQ(ofGetWidth(), 1000);
    EXPECT_EQ(ofGetHeight(), 700);
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowModes,
                         ::testing::Values(OF_MODE_WINDOW, OF_MODE_FULLSCREEN, 7));

TEST_F(WindowSetup, ADisplayModeStringReplacesTheDefaultBits) {
    glutWindow.displayModeString = "rgba double depth>=16";
    openWindow();
    EXPECT_EQ(fake::count("glutInitDisplayMode"), 0u);
    ASSERT_EQ(fake::count("glutInitDisplayString"), 1u);
    EXPECT_STREQ(fake::last("glutInitDisplayString")->s, "rgba double depth>=16");
    EXPECT_EQ(fake::names({"glutInit", "glutInitDisplayString", "glutCreateWindow"}),
              (Strings{"glutInit", "glutInitDisplayString", "glutCreateWindow"}));
}

TEST_F(WindowSetup, GetWindowSizeNeverAsksGlut) {
    openWindow(640, 480);
    fake::setGlutGet(GLUT_WINDOW_WIDTH, 10);  // GLUT changes its mind; the window does not
    fake::clearCalls();
    ofPoint size = glutWindow.getWindowSize();
    EXPECT_EQ(size.x, 640.0f);
    EXPECT_EQ(size.y, 480.0f);
    EXPECT_EQ(fake::count("glutGet"), 0u);
}

// Constructing a window touches nothing: the state is set up with the window that is set
// up, so a second window object leaves the one running alone.
TEST_F(WindowSetup, ASecondWindowObjectLeavesTheRunningOneAlone) {
    openWindow(640, 480);
    glutWindow.setFrameRate(30);
    glutWindow.setFullscreen(true);
    ofAppGlutWindow second;
    EXPECT_EQ(glutWindow.getFrameRate(), 30.0f);
    EXPECT_EQ(windowState().clock.millisForFrame, 33);
    EXPECT_EQ(glutWindow.getWindowMode(), OF_MODE_FULLSCREEN);
    EXPECT_EQ(ofGetWidth(), 640);

    // Setting a window up starts its clock and modes afresh.
    openWindow(320, 240);
    EXPECT_EQ(glutWindow.getFrameRate(), 60.0f);
    EXPECT_FALSE(windowState().clock.bFrameRateSet);
    EXPECT_EQ(glutWindow.getWindowMode(), OF_MODE_WINDOW);
}

// Game mode is entered whether or not GLUT says it can be; the line that says it cannot
// goes to standard output with the formatted mode string.
class GameMode : public WindowSetup, public ::testing::WithParamInterface<bool> {};

TEST_P(GameMode, EntersGameModeWithoutGraphicDefaults) {
    const bool possible = GetParam();
    fake::setGameModePossible(possible);
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    openWindow(1024, 768, OF_MODE_GAME);
    std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(fake::names(),
              (Strings{"XSetIOErrorHandler", "XSetErrorHandler", "glutInitErrorFunc", "glutInit",
                       "glutInitDisplayMode", "glutGameModeString", "glutGameModeGet",
                       "glutEnterGameMode", "glXGetCurrentDisplay", "glXGetCurrentDrawable",
                       "glutGet", "glutGet"}));
    EXPECT_STREQ(fake::last("glutGameModeString")->s, "1024x768:32@60");
    EXPECT_EQ(fake::last("glutGameModeGet")->a[0], GLUT_GAME_MODE_POSSIBLE);
    EXPECT_EQ(out, possible ? ""
                            : "OF_ERROR: game mode error: selected format (1024x768:32@60) "
                              "not available \n\n");

    // No graphic defaults: the background keeps its starting value.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(graphics().bgColor[i], 0.0f);
    EXPECT_EQ(windowState().modes.requestedWidth, 0);
    EXPECT_EQ(windowState().modes.requestedHeight, 0);
    EXPECT_EQ(windowState().modes.windowMode, OF_MODE_GAME);
    // The size is what GLUT reports for the game-mode screen.
    EXPECT_EQ(glutWindow.getWindowSize().x, possible ? 1024.0f : 1280.0f);
    EXPECT_EQ(glutWindow.getWindowSize().y, possible ? 768.0f : 1024.0f);

    // No screen-mode step, ever.
    runApp(nullptr);
    fake::clearCalls();
    for (int n = 0; n < 3; ++n) frame();
    EXPECT_EQ(fake::count("glutReshapeWindow") + fake::count("glutFullScreen") +
                  fake::count("glutPositionWindow"),
              0u);
    EXPECT_TRUE(windowState().modes.bNewScreenMode);
}

INSTANTIATE_TEST_SUITE_P(Possible, GameMode, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Yes" : "No");
                         });

TEST_F(WindowSetup, FirstDisplayPassMakesAFullScreenWindowFullScreen) {
    fake::setGlutGet(GLUT_WINDOW_X, 40);
    fake::setGlutGet(GLUT_WINDOW_Y, 30);
    openWindow(1024, 768, OF_MODE_FULLSCREEN);
    runApp(nullptr);
    ofPlatformSetSystemUIMode(OF_SYSTEM_UI_NORMAL, 0);
    fake::clearCalls();
    fake::callbacks().display();

    EXPECT_EQ(fake::names({"glutGet", "glutFullScreen", "glViewport"}),
              (Strings{"glutGet", "glutGet", "glutFullScreen", "glViewport"}));
    EXPECT_EQ(windowState().modes.nonFullScreenX, 40);
    EXPECT_EQ(windowState().modes.nonFullScreenY, 30);
    EXPECT_EQ(ofPlatformSystemUIMode(), OF_SYSTEM_UI_ALL_HIDDEN);
    EXPECT_FALSE(windowState().modes.bNewScreenMode);
    // Until GLUT reports the new size through the reshape callback, the creation size.
    const fake::Call* v = fake::last("glViewport");
    EXPECT_EQ(std::vector<double>(v->a, v->a + 4), (std::vector<double>{0, 0, 1024, 768}));
    EXPECT_EQ(fake::count("glutReshapeWindow"), 0u);
}

TEST_F(WindowSetup, FirstDisplayPassOfAnUnknownModeOnlyClearsThePendingChange) {
    openWindow(1024, 768, 7);
    runApp(nullptr);
    fake::clearCalls();
    fake::callbacks().display();
    EXPECT_EQ(fake::count("glutReshapeWindow") + fake::count("glutFullScreen") +
                  fake::count("glutPositionWindow"),
              0u);
    EXPECT_FALSE(windowState().modes.bNewScreenMode);
}

}  // namespace
