#include "ofAppGlutWindow.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <GL/glut.h>

#include "ofAppGlutWindowState.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofPlatform.h"
#include "ofUtils.h"

// ---------------------------------------------------------------------------------------
// Module state: one set per process, because GLUT calls back through plain functions.
// The constructor gives each its starting value.

int windowMode;
bool bNewScreenMode;
int nFrameCount;
int nFramesSinceWindowResized;
bool bEnableSetupScreen;
bool bFrameRateSet;
int millisForFrame;
int prevMillis;
int diffMillis;
float timeThen;
float timeNow;
float fps;
float frameRate;
double lastFrameTime;
int requestedWidth;
int requestedHeight;
int nonFullScreenX;
int nonFullScreenY;
int windowW;
int windowH;
ofBaseApp* ofAppPtr;
int buttonInUse;

// From the start of a display pass to its buffer swap; screenshots ask for it.
static bool bInDisplayPass = false;

// GLUT is told this name instead of the process's own arguments.
static char glutProgramName[] = "swaying-column";

// Frames shorter than this are taken as "no time measured" rather than as a huge rate.
static const double minMeasurableFrameTime = 0.00001;

// How many display passes after start or a reshape are cleared regardless of the
// automatic-clearing switch, so a window never shows uninitialised buffers.
static const int framesClearedAfterReset = 2;

// ---------------------------------------------------------------------------------------
// Creation

ofAppGlutWindow::ofAppGlutWindow() {
    windowMode = OF_MODE_WINDOW;
    bNewScreenMode = true;
    nFrameCount = 0;
    nFramesSinceWindowResized = 0;
    bEnableSetupScreen = true;
    bFrameRateSet = false;
    millisForFrame = 0;
    prevMillis = 0;
    diffMillis = 0;
    timeThen = 0.0f;
    timeNow = 0.0f;
    fps = 60.0f;
    frameRate = 60.0f;
    lastFrameTime = 0.0;
    requestedWidth = 0;
    requestedHeight = 0;
    nonFullScreenX = -1;
    nonFullScreenY = -1;
    buttonInUse = 0;
}

ofAppGlutWindow::~ofAppGlutWindow() {}

void ofAppGlutWindow::setupOpenGL(int w, int h, int screenMode) {
    int argc = 1;
    char* argv[] = {glutProgramName, nullptr};
    glutInit(&argc, argv);

    if (!displayModeString.empty()) {
        glutInitDisplayString(displayModeString.c_str());
    } else {
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    }

    windowMode = screenMode;
    bNewScreenMode = true;

    if (windowMode == OF_MODE_GAME) {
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
        requestedWidth = glutGet(GLUT_WINDOW_WIDTH);
        requestedHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }

    windowW = glutGet(GLUT_WINDOW_WIDTH);
    windowH = glutGet(GLUT_WINDOW_HEIGHT);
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

    nFramesSinceWindowResized = 0;
}

void ofAppGlutWindow::runAppViaInfiniteLoop(ofBaseApp* appPtr) {
    static ofEventArgs voidEventArgs;

    ofAppPtr = appPtr;
    if (ofAppPtr != nullptr) {
        ofAppPtr->setup();
        ofAppPtr->update();
    }
    ofEvents.setup.notify(nullptr, voidEventArgs);
    ofEvents.update.notify(nullptr, voidEventArgs);

    glutMainLoop();
}

// ---------------------------------------------------------------------------------------
// Frame loop

// Applies a pending change of screen mode; only the mode current now is applied.
static void applyScreenMode() {
    if (windowMode == OF_MODE_FULLSCREEN) {
        nonFullScreenX = glutGet(GLUT_WINDOW_X);
        nonFullScreenY = glutGet(GLUT_WINDOW_Y);
        glutFullScreen();
        ofPlatformSetSystemUIMode(OF_SYSTEM_UI_ALL_HIDDEN, 0);
    } else if (windowMode == OF_MODE_WINDOW) {
        glutReshapeWindow(requestedWidth, requestedHeight);
        // Before the first frame the window is where the window system put it.
        if (nFrameCount > 0) glutPositionWindow(nonFullScreenX, nonFullScreenY);
        ofPlatformSetSystemUIMode(OF_SYSTEM_UI_NORMAL, 0);
    }
    bNewScreenMode = false;
}

static void clearToBackground(const float* color) {
    glClearColor(color[0], color[1], color[2], color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

static void measureFrame() {
    timeNow = ofGetElapsedTimef();
    double frameTime = (double)(timeNow - timeThen);
    if (frameTime > minMeasurableFrameTime) {
        fps = (float)(1.0 / frameTime);
        frameRate = 0.9f * frameRate + 0.1f * fps;
    }
    lastFrameTime = frameTime;
    timeThen = timeNow;
}

// Frame counters stop at INT_MAX: overflowing is undefined, and a wrap to negative
// values would shut the mouse out again and clear frames as after a reshape.
static void countFrame(int& counter) {
    if (counter < INT_MAX) counter++;
}

void ofAppGlutWindow::display() {
    static ofEventArgs voidEventArgs;

    bInDisplayPass = true;
    if (windowMode != OF_MODE_GAME && bNewScreenMode) applyScreenMode();

    int height = ofGetHeight();
    glViewport(0, 0, ofGetWidth(), height > 0 ? height : 1);

    // One sample of the switch governs both clearing rules of this pass, so a change made
    // while drawing takes effect from the next pass.
    float* bgPtr = ofBgColorPtr();
    bool bClearAuto = ofbClearBg();

    if (bClearAuto || nFrameCount <= framesClearedAfterReset) clearToBackground(bgPtr);

    if (bEnableSetupScreen) ofSetupScreen();

    if (ofAppPtr != nullptr) ofAppPtr->draw();
    ofEvents.draw.notify(nullptr, voidEventArgs);

    // Without automatic clearing, the first frames after start or a reshape would show
    // whatever the new buffers held; they show the background instead.
    if (!bClearAuto && nFramesSinceWindowResized <= framesClearedAfterReset) {
        clearToBackground(bgPtr);
    }

    bInDisplayPass = false;
    glutSwapBuffers();

    countFrame(nFramesSinceWindowResized);
    measureFrame();
    countFrame(nFrameCount);
}

// A pause that fills what is left of the frame period; computed in 64 bits because
// the period may be anything up to INT_MAX milliseconds.
static void pauseForRestOfFrame() {
    long long restMicros = ((long long)millisForFrame - diffMillis) * 1000;
    usleep(restMicros < UINT_MAX ? (useconds_t)restMicros : UINT_MAX);
}

void ofAppGlutWindow::idle_cb() {
    static ofEventArgs voidEventArgs;

    // Pacing waits for the first completed frame, so start-up is never slowed.
    if (nFrameCount != 0 && bFrameRateSet) {
        diffMillis = (int)((uint32_t)ofGetElapsedTimeMillis() - (uint32_t)prevMillis);
        if (diffMillis <= millisForFrame) pauseForRestOfFrame();
    }
    prevMillis = ofGetElapsedTimeMillis();

    if (ofAppPtr != nullptr) ofAppPtr->update();
    ofEvents.update.notify(nullptr, voidEventArgs);

    glutPostRedisplay();
}

void ofAppGlutWindow::resize_cb(int w, int h) {
    static ofResizeEventArgs resizeEventArgs;

    windowW = w;
    windowH = h;
    if (ofAppPtr != nullptr) ofAppPtr->windowResized(w, h);
    resizeEventArgs.width = w;
    resizeEventArgs.height = h;
    ofEvents.windowResized.notify(nullptr, resizeEventArgs);

    nFramesSinceWindowResized = 0;
}

// A frame period in whole milliseconds, truncated toward zero. Rates too small for the
// period to fit an int saturate, and NaN gives 0, where a plain conversion is undefined.
static int millisForRate(float targetRate) {
    float millis = (1.0f / targetRate) * 1000.0f;
    if (isnan(millis)) return 0;
    if (millis >= (float)INT_MAX) return INT_MAX;
    if (millis <= (float)INT_MIN) return INT_MIN;
    return (int)millis;
}

void ofAppGlutWindow::setFrameRate(float targetRate) {
    if (targetRate == 0.0f) {
        bFrameRateSet = false;
        return;
    }
    bFrameRateSet = true;
    millisForFrame = millisForRate(targetRate);
    frameRate = targetRate;
}

int ofAppGlutWindow::getFrameNum() {
    return nFrameCount;
}

float ofAppGlutWindow::getFrameRate() {
    return frameRate;
}

double ofAppGlutWindow::getLastFrameTime() {
    return lastFrameTime;
}

ofPoint ofAppGlutWindow::getWindowSize() {
    return ofPoint((float)windowW, (float)windowH, 0);
}

void ofAppGlutWindow::enableSetupScreen() {
    bEnableSetupScreen = true;
}

void ofAppGlutWindow::disableSetupScreen() {
    bEnableSetupScreen = false;
}

bool ofAppGlutWindow::isInDisplayPass() {
    return bInDisplayPass;
}

// ---------------------------------------------------------------------------------------
// Screen modes, geometry and cursor. Mode requests only record the mode; the next display
// pass applies it.

int ofAppGlutWindow::getWindowMode() {
    return windowMode;
}

void ofAppGlutWindow::setFullscreen(bool fullscreen) {
    if (windowMode == OF_MODE_GAME) return;
    if (fullscreen && windowMode != OF_MODE_FULLSCREEN) {
        bNewScreenMode = true;
        windowMode = OF_MODE_FULLSCREEN;
    } else if (!fullscreen && windowMode != OF_MODE_WINDOW) {
        bNewScreenMode = true;
        windowMode = OF_MODE_WINDOW;
    }
}

void ofAppGlutWindow::toggleFullscreen() {
    if (windowMode == OF_MODE_GAME) return;
    windowMode = windowMode == OF_MODE_WINDOW ? OF_MODE_FULLSCREEN : OF_MODE_WINDOW;
    bNewScreenMode = true;
}

void ofAppGlutWindow::setWindowShape(int w, int h) {
    glutReshapeWindow(w, h);
    requestedWidth = w;
    requestedHeight = h;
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
// Keyboard and mouse. In every callback the application's hook runs first and the core
// event of the same name after it. Mouse input is ignored until the first frame has been
// displayed.

static const int escapeKey = 27;

// Each callback keeps its own record, so a listener holding on to one sees it unchanged
// until that same callback runs again.
static void deliverKeyPressed(ofKeyEventArgs& keyEventArgs, int key) {
    if (ofAppPtr != nullptr) ofAppPtr->keyPressed(key);
    keyEventArgs.key = key;
    ofEvents.keyPressed.notify(nullptr, keyEventArgs);
}

static void deliverKeyReleased(ofKeyEventArgs& keyEventArgs, int key) {
    if (ofAppPtr != nullptr) ofAppPtr->keyReleased(key);
    keyEventArgs.key = key;
    ofEvents.keyReleased.notify(nullptr, keyEventArgs);
}

void ofAppGlutWindow::keyboard_cb(unsigned char key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    deliverKeyPressed(keyEventArgs, key);
    if (key == escapeKey) exitApp();
}

void ofAppGlutWindow::keyboard_up_cb(unsigned char key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    deliverKeyReleased(keyEventArgs, key);
}

void ofAppGlutWindow::special_key_cb(int key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    deliverKeyPressed(keyEventArgs, key | OF_SPECIAL_KEY_FLAG);
}

void ofAppGlutWindow::special_key_up_cb(int key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    deliverKeyReleased(keyEventArgs, key | OF_SPECIAL_KEY_FLAG);
}

static void setMousePosition(int x, int y) {
    if (ofAppPtr == nullptr) return;
    ofAppPtr->mouseX = x;
    ofAppPtr->mouseY = y;
}

void ofAppGlutWindow::mouse_cb(int button, int state, int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    if (nFrameCount <= 0) return;

    setMousePosition(x, y);
    if (state == GLUT_DOWN) {
        if (ofAppPtr != nullptr) ofAppPtr->mousePressed(x, y, button);
        mouseEventArgs = {x, y, button};
        ofEvents.mousePressed.notify(nullptr, mouseEventArgs);
    } else if (state == GLUT_UP) {
        if (ofAppPtr != nullptr) {
            ofAppPtr->mouseReleased(x, y, button);
            ofAppPtr->mouseReleased();
        }
        mouseEventArgs = {x, y, button};
        ofEvents.mouseReleased.notify(nullptr, mouseEventArgs);
    }
    buttonInUse = button;
}

void ofAppGlutWindow::motion_cb(int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    if (nFrameCount <= 0) return;

    if (ofAppPtr != nullptr) {
        setMousePosition(x, y);
        ofAppPtr->mouseDragged(x, y, buttonInUse);
    }
    mouseEventArgs = {x, y, buttonInUse};
    ofEvents.mouseDragged.notify(nullptr, mouseEventArgs);
}

void ofAppGlutWindow::passive_motion_cb(int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    if (nFrameCount <= 0) return;

    if (ofAppPtr != nullptr) {
        setMousePosition(x, y);
        ofAppPtr->mouseMoved(x, y);
    }
    // button is never written: a move reports no button.
    mouseEventArgs.x = x;
    mouseEventArgs.y = y;
    ofEvents.mouseMoved.notify(nullptr, mouseEventArgs);
}

void ofAppGlutWindow::exitApp() {
    ofLog(OF_VERBOSE, "GLUT app is being terminated!");
    exit(0);
}
