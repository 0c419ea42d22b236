// The size that drawing happens at when it is not the window's: while a render target is
// bound, ofGetWidth and ofGetHeight answer its size, and the pixel projection and
// read-backs take it. Internal to the runtime: ofFbo sets it, the runner reads it.
#pragma once

// Makes w x h the drawing size; 0 x 0 gives it back to the window.
void ofSetDrawingSizeOverride(int w, int h);
// Whether a size is set, and which.
bool ofGetDrawingSizeOverride(int& w, int& h);
