// The few services the runtime needs from the platform's window layer beyond GLUT.
// Each platform implements them in its own source file; nothing else in the runtime
// depends on the platform.
#pragma once

// Sets the swap interval of the current GL context: 1 waits for the display refresh at
// each buffer swap, 0 does not. Does nothing without a current context or where the
// platform offers no control of the interval.
void ofPlatformSetSwapInterval(int interval);

// Whether a space-separated extension list (GLX's, EGL's) names this extension as a whole
// word; a plain substring test would take GLX_EXT_swap_control_tear for
// GLX_EXT_swap_control. A null list names none.
bool ofPlatformHasExtension(const char* list, const char* name);

// System UI modes: OF_SYSTEM_UI_NORMAL shows the desktop's own bars, OF_SYSTEM_UI_ALL_HIDDEN
// hides them while the window is full screen.
enum {
    OF_SYSTEM_UI_NORMAL = 0,
    OF_SYSTEM_UI_ALL_HIDDEN = 3,
};

// Requests a system UI mode. Where the desktop has no such bars this only records it.
void ofPlatformSetSystemUIMode(int mode, int options);

// The mode last requested (OF_SYSTEM_UI_NORMAL before any request).
int ofPlatformSystemUIMode();
