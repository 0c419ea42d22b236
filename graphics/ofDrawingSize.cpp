/*
 * Holds one width and height pair that a setter replaces and a getter hands out, or reports as not
 * set.
 */
#include "ofDrawingSize.h"

// 0 x 0 while the window's size holds.
static int overrideWidth = 0;
static int overrideHeight = 0;

void ofSetDrawingSizeOverride(int w, int h) {
    // 5 x 0 is stored as 0 x 0, so the getter need only test the width.
    overrideWidth = w > 0 && h > 0 ? w : 0;
    overrideHeight = w > 0 && h > 0 ? h : 0;
}

bool ofGetDrawingSizeOverride(int& w, int& h) {
    if (overrideWidth == 0) return false;
    w = overrideWidth;
    h = overrideHeight;
    return true;
}
