// The one way back to the runtime's starting state: what a process has before its first
// ofSetupOpenGL. Every module that keeps state between calls keeps it in one record at
// the top of its one file and puts that record back with one reset function of its own,
// declared below; ofResetRuntime calls each of them, so a module whose reset is missing
// here keeps its state across a reset, and the reset tests show it.
//
// Internal to the runtime: test fixtures use it between tests, and a host that reloads a
// sketch in the same process uses it between sketches.
#pragma once

#include "ofGraphicsReset.h"
#include "ofSoundReset.h"

// Puts every module below back to its starting state, in one call. The application the
// runner owns is deleted (its exit hook is not called: the program is not ending), the
// window pointer forgotten (the window belongs to whoever made it), a capture still being
// written is ended as at exit, and the clock, the random seed and the log threshold start
// over. Refused with one line from inside a hook or a listener (a frame, an update, a
// piece of input being dispatched), where it would pull the state from under the running
// sketch; a second call in a row finds nothing to do. False where refused.
bool ofResetRuntime();

// What a sketch leaves in the runtime, put back for the next sketch to run in the same
// window: the drawing modules below return to their starting state and the window's GL
// defaults are applied again, while the window, its GL context and its wiring (the screen
// framebuffer, the drawable size), the clock, the frame count, the input state, the session
// and every core event's listeners stay. The live host calls it from its own update hook, at
// the frame boundary between the old application's deletion and the new one's making,
// with the GL context current; no sketch code is running then.
void ofResetSketchState();

// Takes every listener off every core event. Not part of either reset: listeners belong to
// the sketch's objects, which take themselves off as they go. For what has to start with
// none: a test between tests, the live host between two versions of a sketch (the old
// version's delegates point into code and objects that are going away).
void ofRemoveCoreEventListeners();

// ---- each module's own reset, in the module's own file ----------------------------------

// app/ofFrameLoop.cpp: the window state every window shares, the runner's pointers in it.
void ofResetWindowState();
// app/ofSession.cpp: capture and replay (a capture being written is ended first).
void ofResetSession();
// utils/ofUtils.cpp: the log threshold and the lines it has left out, the time source,
// the elapsed-time count, the data folder.
void ofResetClockAndLog();
// utils/ofMath.cpp: the random generator and the seed it was given.
void ofResetRandom();
// graphics: each module's reset is declared in ofGraphicsReset.h, included above.
// sound: the stream's and the mixer's, in ofSoundReset.h, included above.
