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

    // Initialises GLUT and opens a window (or enters game mode) of w x h.
    void setupOpenGL(int w, int h, int screenMode) override;
    // Registers the GLUT callbacks.
    void initializeWindow() override;
    // Calls the application's setup and update hooks, notifies the setup and update events
    // and enters glutMainLoop, which does not return under GLUT's usual behaviour.
    void runAppViaInfiniteLoop(ofBaseApp* appPtr) override;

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

    // GLUT callbacks.
    static void display();
    static void idle_cb();
    // Records and forwards a new drawable size within GL_MAX_VIEWPORT_DIMS; a larger one
    // is logged as a warning, not drawn into, and the window is reshaped to the limit.
    static void resize_cb(int w, int h);
    static void keyboard_cb(unsigned char key, int x, int y);
    static void keyboard_up_cb(unsigned char key, int x, int y);
    static void special_key_cb(int key, int x, int y);
    static void special_key_up_cb(int key, int x, int y);
    static void mouse_cb(int button, int state, int x, int y);
    static void motion_cb(int x, int y);
    static void passive_motion_cb(int x, int y);
    // While GLUT reports the window hidden or fully covered, or while it is larger than
    // the GL renders, the idle pass runs from this timer ten times a second instead of
    // continuously, and a reshape past the limit is answered by a reshape back to it.
    static void window_status_cb(int status);
    static void hidden_idle_cb(int value);

    // Ends the program with status 0; the runner's exit handler shuts the application down.
    static void exitApp();
    // Ends the program with status 1 once another client has destroyed the window: says
    // so on standard error, then leaves as exitApp does, so the exit hook and the exit
    // event still run (the connection is alive; drawing into the gone window is harmless).
    static void exitForLostWindow();

    // When not empty at setupOpenGL, handed to glutInitDisplayString in place of the
    // default RGBA, double-buffered, alpha and depth mode.
    std::string displayModeString;
};
