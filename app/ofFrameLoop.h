// The frame loop and the input dispatch that every window shares, and the state they work
// on. A window calls these from its own callbacks; the order of a frame, the routing of
// input and the size handed to the projection are written once here.
//
// Who owns what:
// - this module (one record, ofWindowState, in ofFrameLoop.cpp): what every window shares,
//   the frame clock and rate, the screen mode and the drawable size, the input state, and
//   the runner's pointers to the running application and window;
// - each window, in its own class and file: what only its window system needs (the GLUT
//   window's callback state and program name; the headless window's off-screen GL, frame
//   counts and frame sink);
// - ofAppFrameLoopWindow (ofAppFrameLoopWindow.h): the one interface through which a
//   window tells the loop anything, its private steps; nothing else reaches in.
// ofResetWindowState (ofRuntimeReset.h) puts this module's record back to its starting
// values.
//
// Internal to the runtime: a sketch reaches the window through ofAppBaseWindow and the
// runner's free functions, never through this state.
#pragma once

#include "ofEvents.h"

class ofBaseApp;

class ofAppBaseWindow;
class ofAppFrameLoopWindow;
struct ofOverlay;

// The shared window state: one record per process, because window systems call back
// through plain functions and only one window runs at a time.
struct ofWindowState {
    ofBaseApp* ofAppPtr;      // the running application; owned by the runner from ofRunApp on
    ofAppBaseWindow* window;  // the window ofSetupOpenGL was given; owned by the entry point
    ofAppFrameLoopWindow* loopWindow;  // the window whose loop ofFrameLoopStart started
    const ofOverlay* overlay;  // what is drawn over the sketch and takes input; owned by it
    int nHooksRunning;  // hooks and events being dispatched now, one inside another

    struct FrameClock {
        int nFrameCount;                // display passes completed
        int nFramesSinceWindowResized;  // display passes since the last reshape
        bool bEnableSetupScreen;        // whether the display pass loads the pixel projection
        bool bFrameRateSet;             // whether the idle pass paces the loop
        int millisForFrame;             // target frame period in milliseconds
        int prevMillis;                 // clock reading of the previous idle pass, after its pause
        int diffMillis;                 // milliseconds since prevMillis at the current idle pass
        float timeThen;                 // clock at the end of the previous display pass, seconds
        float timeNow;                  // clock at the end of the current display pass, seconds
        float fps;                      // rate of the last measured frame
        float frameRate;                // smoothed frame rate
        double lastFrameTime;           // duration of the last frame, seconds
        bool bInDisplayPass;            // from the start of a display pass to its swap
    } clock;

    // The screen mode and the size of what is drawn. windowW and windowH are the one
    // record of the drawable size: the window writes them at creation and at each reshape,
    // the display pass hands them to the drawing state, the viewport and the projection,
    // and ofGetWidth and ofGetHeight answer them through the window.
    struct ScreenModes {
        int windowMode;       // current OF_MODE_* value
        bool bNewScreenMode;  // a mode change waits for the next display pass
        int requestedWidth;   // size that applying the windowed mode restores
        int requestedHeight;
        int nonFullScreenX;  // position saved on entering full screen
        int nonFullScreenY;
        int windowW;  // current drawable size
        int windowH;
    } modes;

    // What input leaves behind between callbacks.
    struct Input {
        int buttonInUse;  // last mouse button reported, for drags
        // Which keys (as the dispatch numbers them) and mouse buttons are held now, and
        // how many of each: kept from the presses and releases routed below.
        static const int nKeys = 512;
        static const int nButtons = 32;
        bool bKeyDown[nKeys];
        bool bButtonDown[nButtons];
        int nKeysDown;
        int nButtonsDown;
        // The application's mouse position as the last frame drawn left it.
        int previousMouseX;
        int previousMouseY;
    } input;
};

// The one record.
ofWindowState& ofGetWindowState();

// Puts the record back to its values at program start, pointers and drawable size
// included (the runtime's reset calls it).
void ofResetWindowState();

// The starting values for a window being constructed or set up, except what is left as it
// was: the running application, which the runner owns until the runtime is reset, the
// overlay, which lives as long as its owner, and the drawable size, which
// only the window's creation and reshapes write.
void ofRestartWindowState();

// The one order of dispatch: the running application's hook first, when there is an
// application, then `fill` writes the event's record, then the core event of the same
// name is notified with it. The record is the caller's, one per callback, so a listener
// holding on to it sees it unchanged until that callback's event comes round again.
template <class Args, class Hook, class Fill>
void ofNotifyHookThenEvent(Hook hook, ofEvent<Args>& event, Args& args, Fill fill) {
    // Counted down however the dispatch ends: a listener's exception passes through.
    struct Running {
        int& n;
        explicit Running(int& count) : n(count) { n++; }
        ~Running() { n--; }
    } running(ofGetWindowState().nHooksRunning);
    ofBaseApp* app = ofGetWindowState().ofAppPtr;
    if (app != nullptr) hook(*app);
    fill(args);
    event.notify(nullptr, args);
}

// The same for a record that carries nothing new.
template <class Args, class Hook>
void ofNotifyHookThenEvent(Hook hook, ofEvent<Args>& event, Args& args) {
    ofNotifyHookThenEvent(hook, event, args, [](Args&) {});
}

// ---- the frame loop ---------------------------------------------------------------------

// Points the loop at the window and the application, puts the clock on the window's fixed
// clock where it has one, begins the session, then runs the application's setup and
// update hooks, then the setup and update events.
void ofFrameLoopStart(ofAppFrameLoopWindow& window, ofBaseApp* appPtr);

// The pause that paces the loop to the target frame rate, and the clock reading the next
// idle pass measures from. Pacing waits for the first completed frame.
void ofFrameLoopPace();

// The idle pass's update hook and event.
void ofFrameLoopUpdate();

// A display pass: the pending mode change, the viewport, clearing, the pixel projection
// of the drawable size, the draw hook and event, the swap, then frame counting and the
// frame-rate figures; window's steps apply the mode and show the frame. False where a replay
// skipped the pass (nothing drawn, nothing swapped).
bool ofFrameLoopDisplay(ofAppFrameLoopWindow& window);

// Records the new drawable size, then the resize hook and event; the next frames are
// cleared as after a start.
void ofFrameLoopResized(ofResizeEventArgs& args, int w, int h);

// ---- window operations shared by every window --------------------------------------------

// Paces the loop to targetRate frames per second; 0 turns pacing off.
void ofFrameLoopSetFrameRate(float targetRate);
// Whether the loop runs on its window's fixed clock, and where that clock is: frame of
// a clock of fps frames a second. Time that has to land on a frame's exact instant (a
// movie's frame, a sound's sample) is counted from these rather than from the rounded
// milliseconds. False, with both left alone, on a wall clock or before the loop starts.
bool ofFrameLoopFixedClock(int& frame, int& fps);
// Mode requests take effect at the start of the next display pass; game mode stays.
void ofFrameLoopSetFullscreen(bool fullscreen);
void ofFrameLoopToggleFullscreen();

// ---- input ------------------------------------------------------------------------------
// Each routes one piece of input to the application's hook first and the core event of the
// same name after it. The caller keeps one record per window callback and passes it in, so
// a listener holding on to a record sees it unchanged until that callback runs again.
// Mouse input is ignored until the first frame has been displayed. A press of a wheel
// button (3 to 6) is followed by the scroll hook and event of its step. Each piece is
// also handed to the session (ofSession.h), which captures it, or drops it in a replay.

void ofNotifyKeyPressed(ofKeyEventArgs& args, int key);
void ofNotifyKeyReleased(ofKeyEventArgs& args, int key);

// What a mouse button did; other actions only move the mouse and note the button.
enum ofMouseButtonAction { OF_MOUSE_BUTTON_PRESSED, OF_MOUSE_BUTTON_RELEASED, OF_MOUSE_BUTTON_OTHER };
void ofNotifyMouseButton(ofMouseEventArgs& args, int x, int y, int button, ofMouseButtonAction action);
// Motion with a button held, reported with the last button.
void ofNotifyMouseDragged(ofMouseEventArgs& args, int x, int y);
// Motion with no button held.
void ofNotifyMouseMoved(ofMouseEventArgs& args, int x, int y);
// The pointer entered (or left) the window, at the last position reported.
void ofNotifyMouseEntry(ofMouseEventArgs& args, bool bEntered);

// What is drawn over the sketch and takes the input meant for it (the parameter panel).
// Each key and mouse piece reaches it after the session, so that a capture keeps it and a
// replay brings it back, and before the sketch, which never hears of what it takes. It
// draws in every display pass after the sketch's drawing is done (the batch drawn, the
// render targets ended), before the frame is shown. None at the start: the input then
// goes straight on, and a display pass draws nothing more.
struct ofOverlay {
    bool (*key)(int key, bool bPressed);
    // kind: OF_CAPTURE_MOUSE_PRESSED, _RELEASED, _BUTTON, _DRAGGED or _MOVED.
    bool (*mouse)(int kind, int x, int y, int button);
    void (*draw)();
};
void ofSetOverlay(const ofOverlay* overlay);

// Whether someone watches the window the loop runs in (the GLUT window), or it renders
// frames for a recording (the headless window); true before the loop starts.
bool ofFrameLoopIsWatched();
