// The runner: owns the one application and points at the one window.
//
// An entry point calls ofSetupOpenGL with its window, then ofRunApp with a new
// application, which the runner owns from then on and deletes when the process exits.
#pragma once

#include <string>

#include "ofAppBaseWindow.h"
#include "ofBaseApp.h"
#include "ofEvents.h"
// ofGetWidth and ofGetHeight, which answer the window's size, belong to the drawing state.
#include "ofGraphics.h"

// Records the window (not owned) and has it create its GL surface of width x height in
// the given OF_MODE_* screen mode.
void ofSetupOpenGL(ofAppBaseWindow* windowPtr, int w, int h, int screenMode);

// Takes ownership of the application, registers the exit handler, seeds rand(), restarts
// the clock and runs the window's frame loop. The GLUT window's loop does not return; the
// headless window's returns when its frames are done. Does nothing before ofSetupOpenGL
// has given it a window.
void ofRunApp(ofBaseApp* app);

// The process exit handler that ofRunApp registers: calls the application's exit hook,
// notifies ofEvents.exit and deletes the application, in that order.
void ofExitCallback();

// Synchronises buffer swaps of the current GL context with the display refresh (swap
// interval 1) or not (0). Without a current context, or where the system offers no way to
// set the interval, it does nothing.
void ofSetVerticalSync(bool bSync);

// ---------------------------------------------------------------------------------------
// The window from anywhere: each of these forwards to the window that ofSetupOpenGL
// recorded, and does nothing (or returns 0) before there is one.

// Smoothed frames per second, as the window measures them.
float ofGetFrameRate();
// Target frames per second; the window paces its loop to it. What a rate of 0 or below
// means is the window's: the GLUT window turns pacing off at 0.
void ofSetFrameRate(float targetRate);
// Display passes completed.
int ofGetFrameNum();
// Duration of the last frame in seconds.
double ofGetLastFrameTime();

// Full screen on or off, or the other of the two; the window applies it at its next
// display pass.
void ofSetFullscreen(bool bFullscreen);
void ofToggleFullscreen();
// One of OF_MODE_WINDOW, OF_MODE_FULLSCREEN, OF_MODE_GAME (OF_MODE_WINDOW without a window).
int ofGetWindowMode();

// The window takes its title by value: a title longer than the string's inline capacity is
// copied on the heap, so set it when it changes rather than every frame.
void ofSetWindowTitle(const std::string& title);
// Moves the window's top-left corner to (x, y) on the screen.
void ofSetWindowPosition(int x, int y);
// Resizes the window to w x h pixels.
void ofSetWindowShape(int w, int h);
// Where the window is on the screen.
int ofGetWindowPositionX();
int ofGetWindowPositionY();
// Size of the screen the window is on, in pixels.
int ofGetScreenWidth();
int ofGetScreenHeight();

void ofHideCursor();
void ofShowCursor();

// The running application's mouseX and mouseY: the last position the window reported
// (0 before ofRunApp).
int ofGetMouseX();
int ofGetMouseY();
// Where ofGetMouseX and ofGetMouseY were when the last frame was drawn (0 until one has
// been): from the previous frame's position to this one's is the way the mouse went. Input
// replayed from a capture file moves it as it moved when captured.
int ofGetPreviousMouseX();
int ofGetPreviousMouseY();

// Whether key is held now (any key with -1), as keyPressed and keyReleased reported it:
// a character code, or an OF_KEY_* value for the special keys and modifiers.
bool ofGetKeyPressed(int key = -1);
// Whether mouse button is held now (any button with -1): OF_MOUSE_BUTTON_LEFT, _MIDDLE,
// _RIGHT, or another of GLUT's numbers. Presses before the first frame are not seen.
bool ofGetMousePressed(int button = -1);

// Whether the window is drawing a frame: from the start of its display pass to its buffer
// swap. What was drawn so far is then in the back buffer; otherwise the last frame shown
// is in the front buffer.
bool ofIsInDisplayPass();
