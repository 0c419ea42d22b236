#include "ofAppGlutWindow.h"
#include "ofAppGlutWindowCallbacks.h"

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <GL/glut.h>
#include <GL/freeglut_ext.h>

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofFrameLoop.h"
#include "ofGraphics.h"
#include "ofPlatform.h"
#include "ofSession.h"
#include "ofUtils.h"

static ofWindowState::ScreenModes& screenModes() {
    return ofGetWindowState().modes;
}

// The window GLUT's callbacks reach: the one set up last, while it exists.
static ofAppGlutWindow* runningWindow = nullptr;

auto ofAppGlutWindow::Callbacks::windowState() -> GlutState& {
    // Before any window is set up, callbacks find a window that can be seen and has no
    // limit.
    static GlutState noWindow;
    return runningWindow != nullptr ? runningWindow->glutState : noWindow;
}

static auto& glut() {
    return ofAppGlutWindow::Callbacks::windowState();
}

// A window that cannot be seen gets no display passes, and an idle callback would then
// spin a core for nothing. While the window draws nothing the idle callback is off, so
// GLUT sleeps on its event queue and wakes at once when the window is shown; a timer runs
// the idle pass every hiddenIdleMillis meanwhile, so the application still updates.
static const unsigned int hiddenIdleMillis = 100;

// Mesa's llvmpipe crashes rendering into a window much larger than the GL's viewport
// limit (at 32767 x 32767 its buffer size overflows 32 bits), whatever the viewport; the
// limit is asked once the window's context exists (by initializeWindow).

// ---------------------------------------------------------------------------------------
// Creation

// GLUT's fatal errors, in GLUT's own words, except when the display connection broke: a
// context that cannot be created on a dead connection is the lost display, said once.
static void onGlutError(const char* format, va_list args) {
    if (ofPlatformDisplayConnectionLost()) ofPlatformExitForLostDisplay();
    fprintf(stderr, "freeglut (%s): ", glut().programName);
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    exit(1);
}

ofAppGlutWindow::ofAppGlutWindow() {}

ofAppGlutWindow::~ofAppGlutWindow() {
    if (runningWindow == this) runningWindow = nullptr;
}

void ofAppGlutWindow::setupOpenGL(int w, int h, int screenMode) {
    // A window set up again starts over as a new one would.
    glutState = GlutState();
    runningWindow = this;
    ofWindowState::ScreenModes& modes = screenModes();
    snprintf(glut().programName, sizeof(glut().programName), "%s", ofPlatformProgramName());
    int argc = 1;
    char* argv[] = {glut().programName, nullptr};
    // Before glutInit: it opens the display, and the connection may break from then on.
    ofPlatformWatchDisplay();
    glutInitErrorFunc(onGlutError);
    ofPlatformEnterWindowSystemCall();
    glutInit(&argc, argv);
    ofPlatformLeaveWindowSystemCall();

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
        ofPlatformEnterWindowSystemCall();
        glutEnterGameMode();
        ofPlatformLeaveWindowSystemCall();
        ofPlatformAdoptWindow(glut().programName);
    } else {
        glutInitWindowSize(w, h);
        ofPlatformEnterWindowSystemCall();
        glutCreateWindow("");
        ofPlatformLeaveWindowSystemCall();
        ofPlatformAdoptWindow(glut().programName);
        ofSetupGraphicDefaults();
        modes.requestedWidth = glutGet(GLUT_WINDOW_WIDTH);
        modes.requestedHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }

    modes.windowW = glutGet(GLUT_WINDOW_WIDTH);
    modes.windowH = glutGet(GLUT_WINDOW_HEIGHT);
}

static void queryDrawableLimit() {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    // A GL that tells nothing sets no limit.
    glut().maxDrawableWidth = dims[0] > 0 ? dims[0] : INT_MAX;
    glut().maxDrawableHeight = dims[1] > 0 ? dims[1] : INT_MAX;
}

// A replay that has run out of records ends the program as the session ended.
void ofAppGlutWindow::replayEnded(int how) {
    if (how == OF_CAPTURE_END_ESCAPE) Callbacks::exitApp();
    if (how == OF_CAPTURE_END_CLOSED) Callbacks::exitForLostWindow();
    exit(0);
}

void ofAppGlutWindow::initializeWindow() {
    using C = Callbacks;
    glutMouseFunc(C::mouse_cb);
    glutMotionFunc(C::motion_cb);
    glutPassiveMotionFunc(C::passive_motion_cb);
    glutIdleFunc(C::idle_cb);
    glutDisplayFunc(C::display);
    glutKeyboardFunc(C::keyboard_cb);
    glutKeyboardUpFunc(C::keyboard_up_cb);
    glutSpecialFunc(C::special_key_cb);
    glutSpecialUpFunc(C::special_key_up_cb);
    glutReshapeFunc(C::resize_cb);
    glutWindowStatusFunc(C::window_status_cb);
    glutEntryFunc(C::entry_cb);
    // setupOpenGL has made the window's context current.
    queryDrawableLimit();

    ofGetWindowState().clock.nFramesSinceWindowResized = 0;
}

void ofAppGlutWindow::runAppViaInfiniteLoop(ofBaseApp* appPtr) {
    ofPlatformReleaseAtExit();
    ofFrameLoopStart(*this, appPtr);
    glutMainLoop();
}

// ---------------------------------------------------------------------------------------
// Frame loop

// Applies a pending change of screen mode; only the mode current now is applied.
void ofAppGlutWindow::applyScreenMode() {
    ofWindowState::ScreenModes& modes = screenModes();
    if (modes.windowMode == OF_MODE_FULLSCREEN) {
        modes.nonFullScreenX = glutGet(GLUT_WINDOW_X);
        modes.nonFullScreenY = glutGet(GLUT_WINDOW_Y);
        glutFullScreen();
        // With no window manager GLUT covers the screen by moving the window to minus its
        // own position: (1, 1) for a window it made at (-1, -1). The corner is meant.
        if (!ofPlatformWindowManagerRuns()) glutPositionWindow(0, 0);
        ofPlatformSetSystemUIMode(OF_SYSTEM_UI_ALL_HIDDEN, 0);
    } else if (modes.windowMode == OF_MODE_WINDOW) {
        glutReshapeWindow(modes.requestedWidth, modes.requestedHeight);
        // Before the first frame the window is where the window system put it.
        if (ofGetWindowState().clock.nFrameCount > 0) {
            glutPositionWindow(modes.nonFullScreenX, modes.nonFullScreenY);
        }
        ofPlatformSetSystemUIMode(OF_SYSTEM_UI_NORMAL, 0);
    }
}

void ofAppGlutWindow::showFrame() {
    glutSwapBuffers();
}

void ofAppGlutWindow::frameBuffersSized() {
    ofPlatformReleaseWindowSystem();
}

static bool withinDrawableLimit(int w, int h) {
    return w <= glut().maxDrawableWidth && h <= glut().maxDrawableHeight;
}

// The GL sizes a frame's buffers by the window's size on the server at the frame's first
// clear or drawing, and keeps them so until the swap; a window larger than it renders is
// drawn and swapped past those buffers. A pass GLUT queued before the reshape past the
// limit arrives, or one begun while another client resizes the window, would be: the
// window system is held from the size check until the buffers are sized (through the
// first clear where the pass clears before drawing, else through the swap), so the size
// checked is the size drawn, and a pass that finds the window past the limit draws nothing.
//
// The hold is also where the window is asked back within the limit, not the reshape past
// it: a reshape can be one of several requests another client made back to back, and a
// request GLUT sent for us after the reshape could land behind the last of them and undo
// it. Asked inside the hold, about the size the server has then, the request comes before
// any the server takes up after it, so the last size anyone asked wins.

// What a hold asked the window back to, for the line said once the hold is over.
struct KeptWithinLimit {
    bool bAsked;
    int w, h, keptW, keptH;
};

// Holds the window system; false while the server has the window past the limit, which is
// then asked back, once for each reshape (a window system that keeps the window large is
// not asked again at every pass). Without an answer the window is gone or not adopted, and
// drawing into it is harmless.
static bool holdWithinLimit(KeptWithinLimit& kept) {
    int w = 0, h = 0;
    if (!ofPlatformHoldWindowSystem(w, h) || withinDrawableLimit(w, h)) return true;
    if (glut().bKeepAsked) return false;
    const int maxW = glut().maxDrawableWidth, maxH = glut().maxDrawableHeight;
    kept = {true, w, h, w < maxW ? w : maxW, h < maxH ? h : maxH};
    ofPlatformResizeHeldWindow(kept.keptW, kept.keptH);
    glut().bKeepAsked = true;
    return false;
}

// The line comes after the release: the terminal showing it may itself wait on the window
// system.
static void releaseHold(const KeptWithinLimit& kept) {
    ofPlatformReleaseWindowSystem();
    if (!kept.bAsked) return;
    ofLog(OF_WARNING, "window size %dx%d is more than the GL can render; keeping it at %dx%d",
          kept.w, kept.h, kept.keptW, kept.keptH);
}

void ofAppGlutWindow::Callbacks::display() {
    if (runningWindow == nullptr) return;
    KeptWithinLimit kept{};
    // Past the limit at the last reshape but not now: the reshape saying so is on its way.
    if (holdWithinLimit(kept) && !glut().bDrawableTooLarge) ofFrameLoopDisplay(*runningWindow);
    releaseHold(kept);
}

void ofAppGlutWindow::Callbacks::idle_cb() {
    if (ofPlatformWindowLost()) exitForLostWindow();
    ofFrameLoopPace();
    ofFrameLoopUpdate();
    glutPostRedisplay();
}

static void startHiddenIdleTimer() {
    glut().bHiddenTimerPending = true;
    glutTimerFunc(hiddenIdleMillis, ofAppGlutWindow::Callbacks::hidden_idle_cb, 0);
}

// Runs the idle pass from GLUT's idle callback while the window draws, from the timer
// while it draws nothing.
static void chooseIdleSource() {
    bool fromTimer = glut().bWindowHidden || glut().bDrawableTooLarge;
    if (fromTimer == glut().bIdleFromTimer) return;
    glut().bIdleFromTimer = fromTimer;
    if (fromTimer) {
        glutIdleFunc(nullptr);
        // Drawing nothing again before the last timer fired: that timer carries on.
        if (!glut().bHiddenTimerPending) startHiddenIdleTimer();
    } else {
        glutIdleFunc(ofAppGlutWindow::Callbacks::idle_cb);
    }
}

void ofAppGlutWindow::Callbacks::hidden_idle_cb(int) {
    glut().bHiddenTimerPending = false;
    // Drawing again meanwhile: the idle callback has taken over.
    if (!glut().bIdleFromTimer) return;
    // A window that cannot be seen gets no display pass to ask it back within the limit.
    if (glut().bDrawableTooLarge && glut().bWindowHidden) {
        KeptWithinLimit kept{};
        holdWithinLimit(kept);
        releaseHold(kept);
    }
    idle_cb();
    startHiddenIdleTimer();
}

void ofAppGlutWindow::Callbacks::window_status_cb(int status) {
    glut().bWindowHidden = status == GLUT_HIDDEN || status == GLUT_FULLY_COVERED;
    chooseIdleSource();
}

// A drawable past the limit is not drawn into, nor reported: the next hold asks the window
// back within the limit if the server still has it past the limit then, and the reshape
// that follows is the one the application sees.
void ofAppGlutWindow::Callbacks::resize_cb(int w, int h) {
    static ofResizeEventArgs resizeEventArgs;
    glut().bDrawableTooLarge = !withinDrawableLimit(w, h);
    glut().bKeepAsked = false;
    chooseIdleSource();
    if (glut().bDrawableTooLarge) {
        glutPostRedisplay();
        return;
    }
    ofFrameLoopResized(resizeEventArgs, w, h);
}

// ---------------------------------------------------------------------------------------
// Screen modes, geometry and cursor. Mode requests only record the mode; the next display
// pass applies it.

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

void ofAppGlutWindow::setVerticalSync(bool bSync) {
    ofPlatformSetSwapInterval(bSync ? 1 : 0);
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

void ofAppGlutWindow::Callbacks::keyboard_cb(unsigned char key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyPressed(keyEventArgs, key);
    if (key == escapeKey) exitApp();
}

void ofAppGlutWindow::Callbacks::keyboard_up_cb(unsigned char key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyReleased(keyEventArgs, key);
}

void ofAppGlutWindow::Callbacks::special_key_cb(int key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyPressed(keyEventArgs, key | OF_SPECIAL_KEY_FLAG);
}

void ofAppGlutWindow::Callbacks::special_key_up_cb(int key, int, int) {
    static ofKeyEventArgs keyEventArgs;
    ofNotifyKeyReleased(keyEventArgs, key | OF_SPECIAL_KEY_FLAG);
}

void ofAppGlutWindow::Callbacks::mouse_cb(int button, int buttonState, int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    ofMouseButtonAction action = buttonState == GLUT_DOWN ? OF_MOUSE_BUTTON_PRESSED
                                 : buttonState == GLUT_UP ? OF_MOUSE_BUTTON_RELEASED
                                                    : OF_MOUSE_BUTTON_OTHER;
    ofNotifyMouseButton(mouseEventArgs, x, y, button, action);
}

void ofAppGlutWindow::Callbacks::motion_cb(int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    ofNotifyMouseDragged(mouseEventArgs, x, y);
}

void ofAppGlutWindow::Callbacks::passive_motion_cb(int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    ofNotifyMouseMoved(mouseEventArgs, x, y);
}

void ofAppGlutWindow::Callbacks::entry_cb(int entryState) {
    static ofMouseEventArgs mouseEventArgs;
    ofNotifyMouseEntry(mouseEventArgs, entryState == GLUT_ENTERED);
}

void ofAppGlutWindow::Callbacks::exitForLostWindow() {
    ofSessionEnd(OF_CAPTURE_END_CLOSED);
    ofPlatformReportWindowLost();
    exit(1);
}

void ofAppGlutWindow::Callbacks::exitApp() {
    ofSessionEnd(OF_CAPTURE_END_ESCAPE);
    ofLog(OF_VERBOSE, "GLUT app is being terminated!");
    exit(0);
}
