// The platform layer of a web page: the page is the program's only window, the browser
// paces its frames and owns its display, so most of the desktop's services have nothing
// to do here.
#include "ofPlatform.h"

#ifndef OF_WEB_PROGRAM_NAME
#define OF_WEB_PROGRAM_NAME "sketch"
#endif

static struct {
    int systemUIMode = OF_SYSTEM_UI_NORMAL;
} web;

// The browser syncs its animation frames to the display itself.
void ofPlatformSetSwapInterval(int) {}

void ofPlatformSetSystemUIMode(int mode, int) {
    web.systemUIMode = mode;
}

int ofPlatformSystemUIMode() {
    return web.systemUIMode;
}

const char* ofPlatformProgramName() {
    return OF_WEB_PROGRAM_NAME;
}
