#include "ofFrameLoop.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <GL/gl.h>

#include "ofAntiAliasing.h"
#include "ofAppFrameLoopWindow.h"
#include "ofBaseApp.h"
#include "ofConstants.h"
#include "ofGraphicsState.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofSession.h"
#include "ofUtils.h"

// ---------------------------------------------------------------------------------------
// Module state. Internal linkage: a sketch's own globals never collide with it.

// The starting values, which a fresh process has and the reset puts back. Constant-
// initialised, so the record holds them before any dynamic initialiser runs (a window
// constructed at namespace scope already reads them).
static constexpr ofWindowState startingState = {
    nullptr, nullptr, nullptr, nullptr, 0,
    // frame clock: counts 0, setup screen on, pacing off, rate 60 until measured
    {0, 0, true, false, 0, 0, 0, 0.0f, 0.0f, 60.0f, 60.0f, 0.0, false},
    // screen modes: windowed, a mode change pending, no position saved, no size yet
    {OF_MODE_WINDOW, true, 0, 0, -1, -1, 0, 0},
    // input: nothing held, the mouse at the origin in the frame before the first
    {0, {}, {}, 0, 0, 0, 0},
};

static ofWindowState state = startingState;

// Frames shorter than this are taken as "no time measured" rather than as a huge rate.
static const double minMeasurableFrameTime = 0.00001;

// How many display passes after start or a reshape are cleared regardless of the
// automatic-clearing switch, so a window never shows uninitialised buffers.
static const int framesClearedAfterReset = 2;

ofWindowState& ofGetWindowState() {
    return state;
}

// The dispatch count follows the calls on the stack, which a reset does not unwind.
void ofResetWindowState() {
    int nHooksRunning = state.nHooksRunning;
    state = startingState;
    state.nHooksRunning = nHooksRunning;
}

void ofRestartWindowState() {
    ofBaseApp* app = state.ofAppPtr;
    const ofOverlay* overlay = state.overlay;
    int w = state.modes.windowW, h = state.modes.windowH;
    ofResetWindowState();
    state.ofAppPtr = app;
    state.overlay = overlay;
    state.modes.windowW = w;
    state.modes.windowH = h;
}

// The window's steps, reached only from here.
struct ofFrameLoopSteps {
    static void applyScreenMode(ofAppFrameLoopWindow& w) { w.applyScreenMode(); }
    static void showFrame(ofAppFrameLoopWindow& w) { w.showFrame(); }
    static void frameBuffersSized(ofAppFrameLoopWindow& w) { w.frameBuffersSized(); }
    static void replayEnded(ofAppFrameLoopWindow& w, ofCaptureEnd how) { w.replayEnded((int)how); }
    static bool pacesReplay(const ofAppFrameLoopWindow& w) { return w.pacesReplay(); }
    static bool hasFixedClock(const ofAppFrameLoopWindow& w) { return w.hasFixedClock(); }
    static int fixedClockMillis(ofAppFrameLoopWindow& w) { return w.fixedClockMillis(); }
    static int fixedClockFrame(const ofAppFrameLoopWindow& w) { return w.fixedClockFrame(); }
    static int fixedClockRate(const ofAppFrameLoopWindow& w) { return w.fixedClockRate(); }
};

// What the session and the clock call back, passed on to the window the loop runs in.
static void endReplayInLoopWindow(ofCaptureEnd how) {
    if (state.loopWindow != nullptr) ofFrameLoopSteps::replayEnded(*state.loopWindow, how);
}

static int loopWindowClock() {
    return state.loopWindow != nullptr ? ofFrameLoopSteps::fixedClockMillis(*state.loopWindow) : 0;
}

bool ofFrameLoopFixedClock(int& frame, int& fps) {
    if (state.loopWindow == nullptr || !ofFrameLoopSteps::hasFixedClock(*state.loopWindow)) return false;
    frame = ofFrameLoopSteps::fixedClockFrame(*state.loopWindow);
    fps = ofFrameLoopSteps::fixedClockRate(*state.loopWindow);
    return fps > 0;
}

// Hands one piece of input to the session for the length of its routing; routes nothing
// when the session drops it (real input during a replay).
class SessionInput {
public:
    SessionInput(ofCaptureKind kind, int a, int b = 0, int c = 0)
        : bRouted(ofSessionInput(kind, state.clock.nFrameCount, a, b, c)) {}
    ~SessionInput() {
        if (bRouted) ofSessionEndInput();
    }
    explicit operator bool() const { return bRouted; }

private:
    bool bRouted;
};

// ---------------------------------------------------------------------------------------
// Frame loop

static void noHook(ofBaseApp&) {}
static void runUpdateHooks();
static void deliverReplayed(const ofCaptureRecord& record);
static const ofSessionDriver replayDriver = {runUpdateHooks, deliverReplayed};

// Start-up runs both hooks before either event, as it always has: a listener to the setup
// event finds the application set up and updated once.
void ofFrameLoopStart(ofAppFrameLoopWindow& window, ofBaseApp* appPtr) {
    static ofEventArgs voidEventArgs;

    state.ofAppPtr = appPtr;
    state.loopWindow = &window;
    if (ofFrameLoopSteps::hasFixedClock(window)) {
        ofSetTimeSource(loopWindowClock);
        ofResetElapsedTimeCounter();
    }
    ofSessionSetWindow(endReplayInLoopWindow, ofFrameLoopSteps::pacesReplay(window));
    ofSessionBegin(state.modes.windowW, state.modes.windowH, replayDriver);
    // The start pass cannot be skipped: a replay delivers what came before it and runs it.
    ofSessionBeginPass(OF_CAPTURE_START, state.clock.nFrameCount);
    ofNotifyHookThenEvent([](ofBaseApp& app) { app.setup(); app.update(); }, ofEvents.setup,
                          voidEventArgs);
    ofNotifyHookThenEvent(noHook, ofEvents.update, voidEventArgs);
    ofSessionEndPass();
}

// A pause that fills what is left of the frame period; computed in 64 bits because
// the period may be anything up to INT_MAX milliseconds.
static void pauseForRestOfFrame() {
    long long restMicros = ((long long)state.clock.millisForFrame - state.clock.diffMillis) * 1000;
    usleep(restMicros < UINT_MAX ? (useconds_t)restMicros : UINT_MAX);
}

void ofFrameLoopPace() {
    ofWindowState::FrameClock& clock = state.clock;
    if (clock.nFrameCount != 0 && clock.bFrameRateSet) {
        clock.diffMillis = (int)((uint32_t)ofGetElapsedTimeMillis() - (uint32_t)clock.prevMillis);
        if (clock.diffMillis <= clock.millisForFrame) pauseForRestOfFrame();
    }
    clock.prevMillis = ofGetElapsedTimeMillis();
}

static void runUpdateHooks() {
    static ofEventArgs voidEventArgs;

    ofNotifyHookThenEvent([](ofBaseApp& app) { app.update(); }, ofEvents.update, voidEventArgs);
}

void ofFrameLoopUpdate() {
    if (!ofSessionBeginPass(OF_CAPTURE_UPDATE, state.clock.nFrameCount)) return;
    runUpdateHooks();
    ofSessionEndPass();
}

static void clearToBackground(const float* color) {
    glClearColor(color[0], color[1], color[2], color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

static void measureFrame() {
    ofWindowState::FrameClock& clock = state.clock;
    clock.timeNow = ofGetElapsedTimef();
    double frameTime = (double)(clock.timeNow - clock.timeThen);
    if (frameTime > minMeasurableFrameTime) {
        clock.fps = (float)(1.0 / frameTime);
        clock.frameRate = 0.9f * clock.frameRate + 0.1f * clock.fps;
    }
    clock.lastFrameTime = frameTime;
    clock.timeThen = clock.timeNow;
}

// Frame counters stop at INT_MAX: overflowing is undefined, and a wrap to negative
// values would shut the mouse out again and clear frames as after a reshape.
static void countFrame(int& counter) {
    if (counter < INT_MAX) counter++;
}

bool ofFrameLoopDisplay(ofAppFrameLoopWindow& window) {
    static ofEventArgs voidEventArgs;
    ofWindowState::FrameClock& clock = state.clock;
    if (!ofSessionBeginPass(OF_CAPTURE_DRAW, clock.nFrameCount)) return false;
    clock.bInDisplayPass = true;

    if (state.modes.windowMode != OF_MODE_GAME && state.modes.bNewScreenMode) {
        ofFrameLoopSteps::applyScreenMode(window);
        state.modes.bNewScreenMode = false;
    }

    // The size is sampled once, so the viewport and the projection of one pass agree.
    int width = state.modes.windowW;
    int height = state.modes.windowH;
    ofGraphicsBeginPass(width, height);
    glViewport(0, 0, width, height > 0 ? height : 1);

    // One sample of the switch governs both clearing rules of this pass, so a change made
    // while drawing takes effect from the next pass.
    float* bgPtr = ofBgColorPtr();
    bool bClearAuto = ofbClearBg();

    if (bClearAuto || clock.nFrameCount <= framesClearedAfterReset) {
        clearToBackground(bgPtr);
        ofFrameLoopSteps::frameBuffersSized(window);
    }

    if (clock.bEnableSetupScreen) ofSetupScreen(width, height);

    ofNotifyHookThenEvent([](ofBaseApp& app) { app.draw(); }, ofEvents.draw, voidEventArgs);
    ofGraphicsEndPass();
    if (state.overlay != nullptr) state.overlay->draw();

    // Without automatic clearing, the first frames after start or a reshape would show
    // whatever the new buffers held; they show the background instead.
    if (!bClearAuto && clock.nFramesSinceWindowResized <= framesClearedAfterReset) {
        clearToBackground(bgPtr);
    }

    // What is shown and what a recording reads is the screen's own framebuffer.
    ofResolveScreen();
    clock.bInDisplayPass = false;
    ofFrameLoopSteps::showFrame(window);

    // The position this frame was drawn with is the previous one for all that happens
    // until the next frame is drawn; input replayed comes through the same dispatch, so a
    // replay sees the same positions.
    if (state.ofAppPtr != nullptr) {
        state.input.previousMouseX = state.ofAppPtr->mouseX;
        state.input.previousMouseY = state.ofAppPtr->mouseY;
    }
    countFrame(clock.nFramesSinceWindowResized);
    measureFrame();
    countFrame(clock.nFrameCount);
    ofSessionEndPass();
    return true;
}

void ofFrameLoopResized(ofResizeEventArgs& args, int w, int h) {
    SessionInput session(OF_CAPTURE_RESIZE, w, h);
    if (!session) return;
    state.modes.windowW = w;
    state.modes.windowH = h;
    ofNotifyHookThenEvent([&](ofBaseApp& app) { app.windowResized(w, h); }, ofEvents.windowResized,
                          args, [&](ofResizeEventArgs& a) { a = {w, h}; });

    state.clock.nFramesSinceWindowResized = 0;
}

// ---------------------------------------------------------------------------------------
// Window operations

// A frame period in whole milliseconds, truncated toward zero; rates too small for the
// period to fit an int saturate.
static int millisForRate(float targetRate) {
    return ofTruncateToInt((1.0f / targetRate) * 1000.0f);
}

void ofFrameLoopSetFrameRate(float targetRate) {
    ofWindowState::FrameClock& clock = state.clock;
    if (targetRate == 0.0f) {
        clock.bFrameRateSet = false;
        return;
    }
    clock.bFrameRateSet = true;
    clock.millisForFrame = millisForRate(targetRate);
    clock.frameRate = targetRate;
}

void ofFrameLoopSetFullscreen(bool fullscreen) {
    ofWindowState::ScreenModes& modes = state.modes;
    if (modes.windowMode == OF_MODE_GAME) return;
    if (fullscreen && modes.windowMode != OF_MODE_FULLSCREEN) {
        modes.bNewScreenMode = true;
        modes.windowMode = OF_MODE_FULLSCREEN;
    } else if (!fullscreen && modes.windowMode != OF_MODE_WINDOW) {
        modes.bNewScreenMode = true;
        modes.windowMode = OF_MODE_WINDOW;
    }
}

void ofFrameLoopToggleFullscreen() {
    ofWindowState::ScreenModes& modes = state.modes;
    if (modes.windowMode == OF_MODE_GAME) return;
    modes.windowMode = modes.windowMode == OF_MODE_WINDOW ? OF_MODE_FULLSCREEN : OF_MODE_WINDOW;
    modes.bNewScreenMode = true;
}

// ---------------------------------------------------------------------------------------
// Input

void ofSetOverlay(const ofOverlay* overlay) {
    state.overlay = overlay;
}

bool ofFrameLoopIsWatched() {
    return state.loopWindow == nullptr || ofFrameLoopSteps::pacesReplay(*state.loopWindow);
}

static bool takenKey(int key, bool bPressed) {
    return state.overlay != nullptr && state.overlay->key(key, bPressed);
}

static bool takenMouse(ofCaptureKind kind, int x, int y, int button) {
    return state.overlay != nullptr && state.overlay->mouse((int)kind, x, y, button);
}

// Letters are released in the case they were typed in or the other: Shift may have
// changed between the press and the release.
static void noteKey(int key, bool bDown) {
    ofWindowState::Input& input = state.input;
    if (key < 0 || key >= ofWindowState::Input::nKeys) return;
    int other = key >= 'a' && key <= 'z' ? key - 32 : key >= 'A' && key <= 'Z' ? key + 32 : key;
    if (bDown) {
        if (!input.bKeyDown[key]) input.nKeysDown++;
        input.bKeyDown[key] = true;
        return;
    }
    for (int k : {key, other}) {
        if (input.bKeyDown[k]) input.nKeysDown--;
        input.bKeyDown[k] = false;
    }
}

static void noteButton(int button, bool bDown) {
    ofWindowState::Input& input = state.input;
    if (button < 0 || button >= ofWindowState::Input::nButtons) return;
    if (bDown != input.bButtonDown[button]) input.nButtonsDown += bDown ? 1 : -1;
    input.bButtonDown[button] = bDown;
}

void ofNotifyKeyPressed(ofKeyEventArgs& args, int key) {
    SessionInput session(OF_CAPTURE_KEY_PRESSED, key);
    if (!session || takenKey(key, true)) return;
    noteKey(key, true);
    ofNotifyHookThenEvent([&](ofBaseApp& app) { app.keyPressed(key); }, ofEvents.keyPressed, args,
                          [&](ofKeyEventArgs& a) { a.key = key; });
}

void ofNotifyKeyReleased(ofKeyEventArgs& args, int key) {
    SessionInput session(OF_CAPTURE_KEY_RELEASED, key);
    if (!session || takenKey(key, false)) return;
    noteKey(key, false);
    ofNotifyHookThenEvent([&](ofBaseApp& app) { app.keyReleased(key); }, ofEvents.keyReleased,
                          args, [&](ofKeyEventArgs& a) { a.key = key; });
}

static void setMousePosition(ofBaseApp& app, int x, int y) {
    app.mouseX = x;
    app.mouseY = y;
}

static ofCaptureKind captureKindOf(ofMouseButtonAction action) {
    return action == OF_MOUSE_BUTTON_PRESSED    ? OF_CAPTURE_MOUSE_PRESSED
           : action == OF_MOUSE_BUTTON_RELEASED ? OF_CAPTURE_MOUSE_RELEASED
                                                : OF_CAPTURE_MOUSE_BUTTON;
}

// GLUT reports each step of the wheel as a press and a release of buttons 3 (away from
// the user), 4 (towards), 5 (left) and 6 (right).
static void notifyScroll(int x, int y, int button) {
    static ofMouseEventArgs scrollEventArgs;
    float scrollX = button == OF_MOUSE_WHEEL_LEFT ? -1.0f : button == OF_MOUSE_WHEEL_RIGHT ? 1.0f : 0.0f;
    float scrollY = button == OF_MOUSE_WHEEL_UP ? 1.0f : button == OF_MOUSE_WHEEL_DOWN ? -1.0f : 0.0f;
    ofNotifyHookThenEvent([&](ofBaseApp& app) { app.mouseScrolled(x, y, scrollX, scrollY); },
                          ofEvents.mouseScrolled, scrollEventArgs,
                          [&](ofMouseEventArgs& a) { a = {x, y, button, scrollX, scrollY}; });
}

void ofNotifyMouseButton(ofMouseEventArgs& args, int x, int y, int button, ofMouseButtonAction action) {
    SessionInput session(captureKindOf(action), x, y, button);
    if (!session) return;
    if (state.clock.nFrameCount <= 0) return;
    if (takenMouse(captureKindOf(action), x, y, button)) return;
    auto fill = [&](ofMouseEventArgs& a) { a = {x, y, button}; };

    if (action == OF_MOUSE_BUTTON_PRESSED) {
        noteButton(button, true);
        auto hook = [&](ofBaseApp& app) {
            setMousePosition(app, x, y);
            app.mousePressed(x, y, button);
        };
        ofNotifyHookThenEvent(hook, ofEvents.mousePressed, args, fill);
        if (button >= OF_MOUSE_WHEEL_UP && button <= OF_MOUSE_WHEEL_RIGHT) notifyScroll(x, y, button);
    } else if (action == OF_MOUSE_BUTTON_RELEASED) {
        noteButton(button, false);
        auto hook = [&](ofBaseApp& app) {
            setMousePosition(app, x, y);
            app.mouseReleased(x, y, button);
            app.mouseReleased();
        };
        ofNotifyHookThenEvent(hook, ofEvents.mouseReleased, args, fill);
    } else if (state.ofAppPtr != nullptr) {
        setMousePosition(*state.ofAppPtr, x, y);
    }
    state.input.buttonInUse = button;
}

void ofNotifyMouseDragged(ofMouseEventArgs& args, int x, int y) {
    SessionInput session(OF_CAPTURE_MOUSE_DRAGGED, x, y);
    if (!session) return;
    if (state.clock.nFrameCount <= 0) return;
    int button = state.input.buttonInUse;
    if (takenMouse(OF_CAPTURE_MOUSE_DRAGGED, x, y, button)) return;
    auto hook = [&](ofBaseApp& app) {
        setMousePosition(app, x, y);
        app.mouseDragged(x, y, button);
    };
    ofNotifyHookThenEvent(hook, ofEvents.mouseDragged, args,
                          [&](ofMouseEventArgs& a) { a = {x, y, button}; });
}

void ofNotifyMouseMoved(ofMouseEventArgs& args, int x, int y) {
    SessionInput session(OF_CAPTURE_MOUSE_MOVED, x, y);
    if (!session) return;
    if (state.clock.nFrameCount <= 0) return;
    if (takenMouse(OF_CAPTURE_MOUSE_MOVED, x, y, 0)) return;
    auto hook = [&](ofBaseApp& app) {
        setMousePosition(app, x, y);
        app.mouseMoved(x, y);
    };
    // button is never written: a move reports no button.
    ofNotifyHookThenEvent(hook, ofEvents.mouseMoved, args, [&](ofMouseEventArgs& a) {
        a.x = x;
        a.y = y;
    });
}

void ofNotifyMouseEntry(ofMouseEventArgs& args, bool bEntered) {
    SessionInput session(bEntered ? OF_CAPTURE_MOUSE_ENTERED : OF_CAPTURE_MOUSE_EXITED, 0);
    if (!session) return;
    if (state.clock.nFrameCount <= 0) return;
    ofBaseApp* app = state.ofAppPtr;
    int x = app != nullptr ? app->mouseX : 0;
    int y = app != nullptr ? app->mouseY : 0;
    auto fill = [&](ofMouseEventArgs& a) { a = {x, y, 0}; };
    if (bEntered) {
        ofNotifyHookThenEvent([&](ofBaseApp& a) { a.mouseEntered(x, y); }, ofEvents.mouseEntered, args, fill);
    } else {
        ofNotifyHookThenEvent([&](ofBaseApp& a) { a.mouseExited(x, y); }, ofEvents.mouseExited, args, fill);
    }
}

// ---------------------------------------------------------------------------------------
// Replay: each captured piece of input goes through the dispatch above, as it came.

static void deliverReplayed(const ofCaptureRecord& r) {
    static ofKeyEventArgs keyEventArgs;
    static ofMouseEventArgs mouseEventArgs;
    static ofResizeEventArgs resizeEventArgs;
    switch (r.kind) {
    case OF_CAPTURE_KEY_PRESSED: ofNotifyKeyPressed(keyEventArgs, r.a); break;
    case OF_CAPTURE_KEY_RELEASED: ofNotifyKeyReleased(keyEventArgs, r.a); break;
    case OF_CAPTURE_MOUSE_PRESSED:
        ofNotifyMouseButton(mouseEventArgs, r.a, r.b, r.c, OF_MOUSE_BUTTON_PRESSED);
        break;
    case OF_CAPTURE_MOUSE_RELEASED:
        ofNotifyMouseButton(mouseEventArgs, r.a, r.b, r.c, OF_MOUSE_BUTTON_RELEASED);
        break;
    case OF_CAPTURE_MOUSE_BUTTON:
        ofNotifyMouseButton(mouseEventArgs, r.a, r.b, r.c, OF_MOUSE_BUTTON_OTHER);
        break;
    case OF_CAPTURE_MOUSE_DRAGGED: ofNotifyMouseDragged(mouseEventArgs, r.a, r.b); break;
    case OF_CAPTURE_MOUSE_MOVED: ofNotifyMouseMoved(mouseEventArgs, r.a, r.b); break;
    case OF_CAPTURE_MOUSE_ENTERED: ofNotifyMouseEntry(mouseEventArgs, true); break;
    case OF_CAPTURE_MOUSE_EXITED: ofNotifyMouseEntry(mouseEventArgs, false); break;
    case OF_CAPTURE_RESIZE: ofFrameLoopResized(resizeEventArgs, r.a, r.b); break;
    default: break;
    }
}
