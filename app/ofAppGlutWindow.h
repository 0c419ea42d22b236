// The window on GLUT: creates the GL surface, runs the frame loop inside glutMainLoop and
// turns GLUT callbacks into the application's hooks and the core events.
//
// The frame loop and the input routing are the ones every window shares (ofFrameLoop.h);
// this class adds what is GLUT's: creation, the callbacks, screen modes and the cursor.
//
// Who owns what: the shared loop keeps the clock, the screen modes, the input state and
// the frame counts; this window keeps, in its own members, what only GLUT needs (whether
// the window can be seen, the drawable limit, where the idle pass runs from, the program
// name GLUT is given). GLUT calls back through plain functions, so the window that was
// set up last is the one they reach; one runs per process.
#pragma once

#include <limits.h>

#include <string>

#include "ofAppFrameLoopWindow.h"

class ofAppGlutWindow : public ofAppFrameLoopWindow {
public:
    ofAppGlutWindow();
    ~ofAppGlutWindow() override;

    // Cursor: the left arrow, or none.
    void hideCursor() override;
    void showCursor() override;

    // Move and reshape at once; the shape is also what leaving full screen restores.
    void setWindowPosition(int x, int y) override;
    void setWindowShape(int w, int h) override;

    ofPoint getWindowPosition() override;  // asks GLUT
    ofPoint getScreenSize() override;      // asks GLUT

    void setWindowTitle(std::string title) override;
    // Through GLX's swap-control extensions, on the current context.
    void setVerticalSync(bool bSync) override;

    // The GLUT callbacks, the runtime's own (ofAppGlutWindowCallbacks.h).
    struct Callbacks;

    // When not empty at setupOpenGL, handed to glutInitDisplayString in place of the
    // default RGBA, double-buffered, alpha and depth mode.
    std::string displayModeString;

protected:
    // Initialises GLUT and opens a window (or enters game mode) of w x h.
    void setupOpenGL(int w, int h, int screenMode) override;
    // Registers the GLUT callbacks.
    void initializeWindow() override;
    // Calls the application's setup and update hooks, notifies the setup and update events
    // and enters glutMainLoop, which does not return under GLUT's usual behaviour.
    void runAppViaInfiniteLoop(ofBaseApp* appPtr) override;

private:
    void applyScreenMode() override;
    void showFrame() override;
    void frameBuffersSized() override;
    void replayEnded(int how) override;

    // What only this window needs; a window that cannot be seen gets no display passes,
    // and while it draws nothing the idle pass runs from a timer.
    struct GlutState {
        bool bWindowHidden = false;        // GLUT reported the window hidden or covered
        bool bDrawableTooLarge = false;    // waiting for the window to shrink to the limit
        bool bKeepAsked = false;           // asked back within the limit since the last reshape
        bool bIdleFromTimer = false;       // the timer runs the idle pass, not GLUT's idle
        bool bHiddenTimerPending = false;  // a timed idle pass is due
        // The largest drawable the GL renders, asked once the context exists; no limit
        // until then.
        int maxDrawableWidth = INT_MAX;
        int maxDrawableHeight = INT_MAX;
        // GLUT is told the program's name instead of the process's own arguments, which
        // are the sketch's; it needs a writable copy.
        char programName[256] = {};
    } glutState;
};
