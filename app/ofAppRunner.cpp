#include "ofAppRunner.h"

#include <stdlib.h>

#include "ofAppRunnerState.h"
#include "ofGraphicsState.h"
#include "ofFrameLoop.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofMath.h"
#include "ofSession.h"
#include "ofSoundReset.h"
#include "ofUtils.h"

// The application and the window are kept in the window state, which the frame loop
// reads too.
static ofWindowState& state() {
    return ofGetWindowState();
}

static ofAppBaseWindow* window() {
    return state().window;
}

ofRunnerState ofGetRunnerState() {
    return {&state().ofAppPtr, &state().window};
}

void ofSetupOpenGL(ofAppBaseWindow* windowPtr, int w, int h, int screenMode) {
    // A replay that cannot be read is refused before any window opens.
    ofSessionReadEnvironment();
    // Each window set up starts from the shared state's starting values.
    ofRestartWindowState();
    state().window = windowPtr;
    window()->setupOpenGL(w, h, screenMode);
}

void ofRunApp(ofBaseApp* app) {
    // Without a window there is nothing to run; returning beats dereferencing null.
    if (window() == nullptr) return;

    state().ofAppPtr = app;
    if (app != nullptr) {
        app->mouseX = 0;
        app->mouseY = 0;
    }
    // Registered after every static object exists, so it runs before any is destroyed.
    atexit(ofExitCallback);
    window()->initializeWindow();
    ofSeedRandom();
    ofResetElapsedTimeCounter();
    window()->runAppViaInfiniteLoop(state().ofAppPtr);
}

void ofExitCallback() {
    static ofEventArgs voidEventArgs;
    // The audio thread calls the application's hooks: it ends before exit() frees what
    // they use.
    ofResetSoundStream();
    ofNotifyHookThenEvent([](ofBaseApp& app) { app.exit(); }, ofEvents.exit, voidEventArgs);
    delete state().ofAppPtr;
    state().ofAppPtr = nullptr;
}

// What the drawing code asks of the window. A custom window may report any float; sizes
// past the int range saturate.
static int linkedWidth() {
    return window() != nullptr ? ofTruncateToInt(window()->getWindowSize().x) : 0;
}

static int linkedHeight() {
    return window() != nullptr ? ofTruncateToInt(window()->getWindowSize().y) : 0;
}

static const ofScreenLink screenLink = {linkedWidth, linkedHeight, ofGetFrameNum,
                                        ofIsInDisplayPass};

// Installed while the program starts, so that the drawing code finds the window from the
// first call on, whoever sets the window up. The link's pointer in graphics is
// constant-initialised, so it is there before this runs.
static const struct ScreenLinkInstaller {
    ScreenLinkInstaller() { ofSetScreenLink(&screenLink); }
} screenLinkInstaller;

void ofSetVerticalSync(bool bSync) {
    if (window() != nullptr) window()->setVerticalSync(bSync);
}

// ---------------------------------------------------------------------------------------
// The window from anywhere.

// Geometry comes back as float components, converted as ofGetWidth converts sizes.
float ofGetFrameRate() {
    return window() != nullptr ? window()->getFrameRate() : 0.0f;
}

void ofSetFrameRate(float targetRate) {
    if (window() != nullptr) window()->setFrameRate(targetRate);
}

int ofGetFrameNum() {
    return window() != nullptr ? window()->getFrameNum() : 0;
}

double ofGetLastFrameTime() {
    return window() != nullptr ? window()->getLastFrameTime() : 0.0;
}

void ofSetFullscreen(bool bFullscreen) {
    if (window() != nullptr) window()->setFullscreen(bFullscreen);
}

void ofToggleFullscreen() {
    if (window() != nullptr) window()->toggleFullscreen();
}

int ofGetWindowMode() {
    return window() != nullptr ? window()->getWindowMode() : OF_MODE_WINDOW;
}

void ofSetWindowTitle(const std::string& title) {
    if (window() != nullptr) window()->setWindowTitle(title);
}

void ofSetWindowPosition(int x, int y) {
    if (window() != nullptr) window()->setWindowPosition(x, y);
}

void ofSetWindowShape(int w, int h) {
    if (window() != nullptr) window()->setWindowShape(w, h);
}

int ofGetWindowPositionX() {
    return window() != nullptr ? ofTruncateToInt(window()->getWindowPosition().x) : 0;
}

int ofGetWindowPositionY() {
    return window() != nullptr ? ofTruncateToInt(window()->getWindowPosition().y) : 0;
}

int ofGetScreenWidth() {
    return window() != nullptr ? ofTruncateToInt(window()->getScreenSize().x) : 0;
}

int ofGetScreenHeight() {
    return window() != nullptr ? ofTruncateToInt(window()->getScreenSize().y) : 0;
}

void ofHideCursor() {
    if (window() != nullptr) window()->hideCursor();
}

void ofShowCursor() {
    if (window() != nullptr) window()->showCursor();
}

int ofGetMouseX() {
    return state().ofAppPtr != nullptr ? state().ofAppPtr->mouseX : 0;
}

int ofGetMouseY() {
    return state().ofAppPtr != nullptr ? state().ofAppPtr->mouseY : 0;
}

int ofGetPreviousMouseX() {
    return ofGetWindowState().input.previousMouseX;
}

int ofGetPreviousMouseY() {
    return ofGetWindowState().input.previousMouseY;
}

bool ofIsInDisplayPass() {
    return window() != nullptr && ofGetWindowState().clock.bInDisplayPass;
}

bool ofGetKeyPressed(int key) {
    const ofWindowState::Input& input = ofGetWindowState().input;
    if (key == -1) return input.nKeysDown > 0;
    return key >= 0 && key < ofWindowState::Input::nKeys && input.bKeyDown[key];
}

bool ofGetMousePressed(int button) {
    const ofWindowState::Input& input = ofGetWindowState().input;
    if (button == -1) return input.nButtonsDown > 0;
    return button >= 0 && button < ofWindowState::Input::nButtons && input.bButtonDown[button];
}
