// What the rest of the runtime needs to know of the render targets (ofFbo) bound: the size
// drawing happens at while one is, which ofGetWidth and ofGetHeight answer, and the frame's
// end, where a target left bound is ended so the window's frame stays its own. Internal to
// the runtime.
#pragma once

// Whether a target is bound, and its size.
bool ofGetDrawingSizeOverride(int& w, int& h);

// Ends every target still bound, innermost first, with one OF_ERROR line; the frame loop
// calls it when the sketch has drawn its frame.
void ofEndTargetsLeftBound();
