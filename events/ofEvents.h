// The core events and their argument records.
//
// The window notifies each core event right after it calls the application's hook of the
// same name, always with a null sender.
#pragma once

#include "ofEventUtils.h"

struct ofEventArgs {};

struct ofResizeEventArgs {
    int width;   // new drawable width
    int height;  // new drawable height
};

struct ofKeyEventArgs {
    int key;  // character code, or OF_SPECIAL_KEY_* for special keys
};

struct ofMouseEventArgs {
    int x;       // window pixels from the left
    int y;       // window pixels from the top
    int button;  // GLUT button number
    // mouseScrolled only: the wheel's step, as the hook gets it; 0 for every other event.
    float scrollX = 0;
    float scrollY = 0;
};

// Not filled by this runtime.
struct ofAudioEventArgs {
    float* buffer;
    int bufferSize;
    int nChannels;
};

class ofCoreEvents {
public:
    ofEvent<ofEventArgs> setup;
    ofEvent<ofEventArgs> update;
    ofEvent<ofEventArgs> draw;
    ofEvent<ofEventArgs> exit;
    ofEvent<ofResizeEventArgs> windowResized;

    ofEvent<ofKeyEventArgs> keyPressed;
    ofEvent<ofKeyEventArgs> keyReleased;

    ofEvent<ofMouseEventArgs> mouseMoved;
    ofEvent<ofMouseEventArgs> mouseDragged;
    ofEvent<ofMouseEventArgs> mousePressed;
    ofEvent<ofMouseEventArgs> mouseReleased;
    ofEvent<ofMouseEventArgs> mouseScrolled;
    ofEvent<ofMouseEventArgs> mouseEntered;
    ofEvent<ofMouseEventArgs> mouseExited;

    ofEvent<ofAudioEventArgs> audioReceived;
    ofEvent<ofAudioEventArgs> audioRequested;
};

extern ofCoreEvents ofEvents;
