#include "ofAppGlutWindow.h"

#include <stdio.h>
#include <stdlib.h>

#include <GL/glut.h>

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofFrameLoop.h"
#include "ofGraphics.h"
#include "ofPlatform.h"
#include "ofUtils.h"

// The window's module state lives with the shared frame loop.
static ofWindowState::FrameClock& frameClock() {
    return ofGetWindowState().clock;
}

static ofWindowState::ScreenModes& screenModes() {
    return ofGetWindowState().modes;
}

// GLUT is told this name instead of the process's own arguments.
static char glutProgramName[] = "swaying-column";

// A window that cannot be seen gets no display passes, and an idle callback would then
// spin a core for nothing. While it is hidden the idle callback is off, so GLUT sleeps on
// its event queue and wakes at once when the window is shown; a timer runs the idle pass
// every hiddenIdleMillis meanwhile, so the application still updates.
static bool bWindowHidden = false;        // GLUT reported the window hidden or covered
static bool bHiddenTimerPending = false;  // a hidden idle pass is due
static const unsigned int hiddenIdleMillis = 100;

// ---------------------------------------------------------------------------------------
// Creation

ofAppGlutWindow::ofAppGlutWindow() {
    ofResetWindowState();
    bWindowHidden = false;
    bHiddenTimerPending = false;
}

ofAppGlutWindow::~ofAppGlutWindow() {}

void ofAppGlutWindow::setupOpenGL(int w, int h, int screenMode) {
    ofWindowState::ScreenModes& modes = screenModes();
    int argc = 1;
    char* argv[] = {glutProgramName, nullptr};
    glutInit(&argc, argv);

    if (!displayModeString.empty()) {
        glutInitDisplayString(displayModeString.c_str());
    } else {
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    }

    modes.windowMode = screenMode;
    modes.bNewScreenMode = true;

    if (modes.windowMode == OF_MODE_GAME) {
        char gameStr[64];
        snprintf(gameStr, sizeof(gameStr), "%dx%d:%d@%d", w, h, 32, 60);
        glutGameModeString(gameStr);
        if (!glutGameModeGet(GLUT_GAME_MODE_POSSIBLE)) {
            ofLog(OF_ERROR, "game mode error: selected format (%s) not available \n", gameStr);
        }
        glutEnterGameMode();
    } else {
        glutInitWindowSize(w, h);
        glutCreateWindow("");
        ofSetupGraphicDefaults();
        modes.requestedWidth = glutGet(GLUT_WINDOW_WIDTH);
        modes.requestedHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }

    modes.windowW = glutGet(GLUT_WINDOW_WIDTH);
    modes.windowH = glutGet(GLUT_WINDOW_HEIGHT);
}

void ofAppGlutWindow::initializeWindow() {
    glutMouseFunc(mouse_cb);
    glutMotionFunc(motion_cb);
    glutPassiveMotionFunc(passive_motion_cb);
    glutIdleFunc(idle_cb);
    glutDisplayFunc(display);
    glutKeyboardFunc(keyboard_cb);
    glutKeyboardUpFunc(keyboard_up_cb);
    glutSpecialFunc(special_key_cb);
    glutSpecialUpFunc(special_key_up_cb);
    glutReshapeFunc(resize_cb);
    glutWindowStatusFunc(window_status_cb);

    frameClock().nFramesSinceWindowResized = 0;
}

void ofAppGlutWindow::runAppViaInfiniteLoop(ofBaseApp* appPtr) {
    ofFrameLoopStart(appPtr);
    glutMainLoop();
}

// ---------------------------------------------------------------------------------------
// Frame loop

// Applies a pending change of screen mode; only the mode current now is applied.
static void applyScreenMode() {
    ofWindowState::ScreenModes& modes = screenModes();
    if (modes.windowMode == OF_MODE_FULLSCREEN) {
        modes.nonFullScreenX = glutGet(GLUT_WINDOW_X);
        modes.nonFullScreenY = glutGet(GLUT_WINDOW_Y);
        glutFullScreen();
        ofPlatformSetSystemUIMode(OF_SYSTEM_UI_ALL_HIDDEN, 0);
    } else if (modes.windowMode == OF_MODE_WINDOW) {
        glutReshapeWindow(modes.requestedWidth, modes.requestedHeight);
        // Before the first frame the window is where the window system put it.
        if (frameClock().nFrameCount > 0) {
            glutPositionWindow(modes.nonFullScreenX, modes.nonFullScreenY);
        }
        ofPlatformSetSystemUIMode(OF_SYSTEM_UI_NORMAL, 0);
    }
}

static const ofDisplayPassSteps glutDisplaySteps = {applyScreenMode, glutSwapBuffers};

void ofAppGlutWindow::display() {
    ofFrameLoopDisplay(glutDisplaySteps);
}

void ofAppGlutWindow::idle_cb() {
    ofFrameLoopPace();
    ofFrameLoopUpdate();
    glutPostRedisplay();
}

static void startHiddenIdleTimer() {
    bHiddenTimerPending = true;
    glutTimerFunc(hiddenIdleMillis, ofAppGlutWindow::hidden_idle_cb, 0);
}

void ofAppGlutWindow::hidden_idle_cb(int) {
    bHiddenTimerPending = false;
    // Shown again meanwhile: the idle callback has taken over.
    if (!bWindowHidden) return;
    idle_cb();
    startHiddenIdleTimer();
}

void ofAppGlutWindow::window_status_cb(int status) {
    bool hidden = status == GLUT_HIDDEN || status == GLUT_FULLY_COVERED;
    if (hidden == bWindowHidden) return;
    bWindowHidden = hidden;
    if (hidden) {
        glutIdleFunc(nullptr);
        // Hidden again before the last timer fired: that timer carries on.
        if (!bHiddenTimerPending) startHiddenIdleTimer();
    } else {
        glutIdleFunc(idle_cb);
    }
}

void ofAppGlutWindow::resize_cb(int w, int h) {
    static ofResizeEventArgs resizeEventArgs;
    ofFrameLoopResized(resizeEventArgs, w, h);
}

void ofAppGlutWindow::setFrameRate(float targetRate) {
    ofFrameLoopSetFrameRate(targetRate);
}

int ofAppGlutWindow::getFrameNum() {
    return frameClock().nFrameCount;
}

float ofAppGlutWindow::getFrameRate() {
    return frameClock().frameRate;
}

double ofAppGlutWindow::getLastFrameTime() {
    return frameClock().lastFrameTime;
}

ofPoint ofAppGlutWindow::getWindowSize() {
    return ofPoint((float)screenModes().windowW, (float)screenModes().windowH, 0);
}

void ofAppGlutWindow::enableSetupScreen() {
    frameClock().bEnableSetupScreen = true;
}

void ofAppGlutWindow::disableSetupScreen() {
    frameClock().bEnableSetupScreen = false;
}

// ---------------------------------------------------------------------------------------
// Screen modes, geometry and cursor. Mode requests only record the mode; the next display
// pass applies it.

int ofAppGlutWindow::getWindowMode() {
    return screenModes().windowMode;
}

void ofAppGlutWindow::setFullscreen(bool fullscreen) {
    ofFrameLoopSetFullscreen(fullscreen);
}

void ofAppGlutWindow::toggleFullscreen() {
    ofFrameLoopToggleFullscreen();
}

void ofAppGlutWindow::setWindowShape(int w, int h) {
    glutReshapeWindow(w, h);
    screenModes().requestedWidth = w;
    screenModes().requestedHeight = h;
}

void ofAppGlutWindow::setWindowPosition(int x, int y) {
    glutPositionWindow(x, y);
}

void ofAppGlutWindow::showCursor() {
    glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
}

void ofAppGlutWindow::hideCursor() {
    glutSetCursor(GLUT_CURSOR_NONE);
}

void ofAppGlutWindow::setWindowTitle(std::string title) {
    glutSetWindowTitle(title.c_str());
}

ofPoint ofAppGlutWindow::getScreenSize() {
    int w = glutGet(GLUT_SCREEN_WIDTH);
    int h = glutGet(GLUT_SCREEN_HEIGHT);
    return ofPoint((float)w, (float)h, 0);
}

ofPoint ofAppGlutWindow::getWindowPosition() {
    int x = glutGet(GLUT_WINDOW_X);
    int y = glutGet(GLUT_WINDOW_Y);
    return ofPoint((float)x, (float)y, 0);
}

// ---------------------------------------------------------------------------------------
// Keyboard and mouse. Each callback keeps its own record and hands it to the shared
// dispatch.

static const int escapeKey = 27;

void ofAppGlutWindow::keyboard_cb(unsigned char key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyPressed(keyEventArgs, key);
    if (key == escapeKey) exitApp();
}

void ofAppGlutWindow::keyboard_up_cb(unsigned char key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyReleased(keyEventArgs, key);
}

void ofAppGlutWindow::special_key_cb(int key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyPressed(keyEventArgs, key | OF_SPECIAL_KEY_FLAG);
}

void ofAppGlutWindow::special_key_up_cb(int key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyReleased(keyEventArgs, key | OF_SPECIAL_KEY_FLAG);
}

void ofAppGlutWindow::mouse_cb(int button, int buttonState, int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    ofMouseButtonAction action = buttonState == GLUT_DOWN ? OF_MOUSE_BUTTON_PRESSED
                                 : buttonState == GLUT_UP ? OF_MOUSE_BUTTON_RELEASED
                                                    : OF_MOUSE_BUTTON_OTHER;
    ofNotifyMouseButton(mouseEventArgs, x, y, button, action);
}

void ofAppGlutWindow::motion_cb(int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    ofNotifyMouseDragged(mouseEventArgs, x, y);
}

void ofAppGlutWindow::passive_motion_cb(int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    ofNotifyMouseMoved(mouseEventArgs, x, y);
}

void ofAppGlutWindow::exitApp() {
    ofLog(OF_VERBOSE, "GLUT app is being terminated!");
    exit(0);
}
