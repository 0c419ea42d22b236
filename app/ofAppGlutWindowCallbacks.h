// The GLUT window's callbacks: what GLUT calls, turned into the frame loop's passes and the
// shared input dispatch. Internal to the runtime: a sketch never calls them, and the
// tests call them as GLUT would.
#pragma once

#include "ofAppGlutWindow.h"

struct ofAppGlutWindow::Callbacks {
    // What only the window set up last needs.
    static GlutState& windowState();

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
    static void entry_cb(int entryState);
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
};
