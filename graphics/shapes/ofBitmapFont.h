// Text: strings drawn in a small built-in bitmap font, in the current colour, with no
// texture and no window-system font, so it works in any window with a GL context.
//
// Each character is made of little rectangles, 6 pixels wide on average and 7 high for
// capitals; a newline starts a new line 12 pixels further down. Drawing allocates nothing.
#pragma once

#include <string>

// Draws text with its top-left corner at (x, y) in the pixel coordinates of ofSetupScreen
// (y grows downwards), in the current drawing colour. Bytes outside printable ASCII show as
// '?'. Text past 1024 characters, or past what the font's fixed vertex buffer holds, is
// cut. A null or empty string, or a NaN or infinite position, draws nothing.
void ofDrawBitmapString(const char* text, float x, float y);
void ofDrawBitmapString(const std::string& text, float x, float y);
