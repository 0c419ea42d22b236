// Capture and replay of a session: what drives a sketch (its input, its resizes, the clock
// of each pass and the random seed), written to a capture file as the session goes, and
// played back later in place of the real input and clock, live or in the record program.
//
// While a session is captured or replayed the clock holds one reading through each pass
// (the start, an update, a display pass, one piece of input), the reading the capture
// keeps, so that a replay gives the sketch exactly the times the session gave it. Without
// either, nothing here is in the way: every hook below returns at once.
//
// Internal to the runtime: sketches use OF_CAPTURE=FILE and OF_REPLAY=FILE in the
// environment, and their record program's --replay FILE.
#pragma once

#include <string>

#include "ofCaptureFile.h"

// What the frame loop does for a replay: run the update hooks for an update pass that
// the window did not make itself, and route one piece of replayed input or a resize.
struct ofSessionDriver {
    void (*runUpdate)();
    void (*deliver)(const ofCaptureRecord& record);
};

// ---- set-up -------------------------------------------------------------------------------

// Reads OF_CAPTURE and OF_REPLAY, before the window opens. A replay that cannot be read
// ends the program with one line and status 1; a capture that cannot be written logs one
// line and the sketch runs uncaptured. Does nothing after ofSessionIgnoreEnvironment.
void ofSessionReadEnvironment();
void ofSessionIgnoreEnvironment();

// Replays capture (the record program's --replay): on its own clock, or with fps > 0
// resampled onto the fixed step of the window, each input at the first frame at or after
// it. Replaces any replay or capture chosen before.
void ofSessionReplay(const ofCapture& capture, int fps);

// Whether a capture is being written, or a replay played.
bool ofSessionCapturing();
bool ofSessionReplaying();

// The runner, with the generator seeded and the clock reset, right before the frame loop
// starts: a capture writes its header; a replay seeds the generator with the captured
// seed and puts the clock on the captured readings.
void ofSessionBegin(int width, int height, const ofSessionDriver& driver);

// What the frame loop's window does for a replay: how it ends the program when the records
// run out (as the session ended), and whether each pass waits for its captured time (a
// live window, which then shows the session at its own pace) or runs at once (headless).
// The frame loop passes on the window's own steps as the loop starts.
void ofSessionSetWindow(void (*onEnd)(ofCaptureEnd how), bool bPaced);

// ---- the frame loop ---------------------------------------------------------------------------

// A pass of kind OF_CAPTURE_START, _UPDATE or _DRAW begins, frame frames displayed. A
// capture records it with its clock; a replay first delivers what came before it in the
// capture, and answers false where the capture has no such pass next (the window then
// skips it). Every true is followed by ofSessionEndPass when the pass is done.
bool ofSessionBeginPass(ofCaptureKind kind, int frame);
void ofSessionEndPass();

// One piece of input reaches the dispatch (values as in ofCaptureRecord). A capture
// records it; during a replay real input answers false and is dropped. Every true is
// followed by ofSessionEndInput once it has been routed.
bool ofSessionInput(ofCaptureKind kind, int frame, int a, int b, int c);
void ofSessionEndInput();

// The session ends: a capture writes its end record and closes its file. Once only; the
// runner's exit handler ends any session still open as OF_CAPTURE_END_EXIT.
void ofSessionEnd(ofCaptureEnd how);
