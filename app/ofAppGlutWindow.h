// The window on GLUT: creates the GL surface, runs the frame loop inside glutMainLoop and
// turns GLUT callbacks into the application's hooks and the core events.
//
// The frame loop and the input routing are the ones every window shares (ofFrameLoop.h);
// this class adds what is GLUT's: creation, the callbacks, screen modes and the cursor.
#pragma once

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
};
