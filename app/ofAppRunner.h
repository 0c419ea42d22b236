// The runner: owns the one application and points at the one window.
//
// An entry point calls ofSetupOpenGL with its window, then ofRunApp with a new
// application, which the runner owns from then on and deletes when the process exits.
#pragma once

#include "ofAppBaseWindow.h"
#include "ofBaseApp.h"
#include "ofEvents.h"

// Records the window (not owned) and has it create its GL surface of width x height in
// the given OF_MODE_* screen mode.
void ofSetupOpenGL(ofAppBaseWindow* windowPtr, int w, int h, int screenMode);

// Takes ownership of the application, registers the exit handler, seeds rand(), restarts
// the clock and runs the window's frame loop; in practice it does not return.
// Does nothing before ofSetupOpenGL has given it a window.
void ofRunApp(ofBaseApp* app);

// The process exit handler that ofRunApp registers: calls the application's exit hook,
// notifies ofEvents.exit and deletes the application, in that order.
void ofExitCallback();

// Current drawable size of the window in pixels (0 before ofSetupOpenGL).
int ofGetWidth();
int ofGetHeight();

// Synchronises buffer swaps of the current GL context with the display refresh (swap
// interval 1) or not (0). Without a current context, or where the system offers no way to
// set the interval, it does nothing.
void ofSetVerticalSync(bool bSync);
