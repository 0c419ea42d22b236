// The platform layer on X11 with GLX.

#include <string.h>

#include <GL/glx.h>
#include <GL/glxext.h>

#include "ofPlatform.h"

// X11 has no menu bar or dock to hide, so the mode is only kept.
static int systemUIMode = OF_SYSTEM_UI_NORMAL;

bool ofPlatformHasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    size_t length = strlen(name);
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += length) {
        bool startsWord = p == list || p[-1] == ' ';
        bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

static void (*procAddress(const char* name))() {
    return glXGetProcAddressARB((const GLubyte*)name);
}

// The extension string of the current context's screen decides, never glXGetProcAddress
// alone: Mesa hands out a pointer for any name, also for extensions the screen lacks.
void ofPlatformSetSwapInterval(int interval) {
    GLXContext context = glXGetCurrentContext();
    Display* display = glXGetCurrentDisplay();
    if (context == nullptr || display == nullptr) return;

    int screen = 0;
    glXQueryContext(display, context, GLX_SCREEN, &screen);
    const char* extensions = glXQueryExtensionsString(display, screen);

    if (ofPlatformHasExtension(extensions, "GLX_EXT_swap_control")) {
        auto swapInterval = (PFNGLXSWAPINTERVALEXTPROC)procAddress("glXSwapIntervalEXT");
        if (swapInterval) swapInterval(display, glXGetCurrentDrawable(), interval);
    } else if (ofPlatformHasExtension(extensions, "GLX_MESA_swap_control")) {
        auto swapInterval = (PFNGLXSWAPINTERVALMESAPROC)procAddress("glXSwapIntervalMESA");
        if (swapInterval) swapInterval((unsigned int)interval);
    } else if (ofPlatformHasExtension(extensions, "GLX_SGI_swap_control")) {
        // The SGI form cannot turn synchronisation off.
        auto swapInterval = (PFNGLXSWAPINTERVALSGIPROC)procAddress("glXSwapIntervalSGI");
        if (swapInterval && interval > 0) swapInterval(interval);
    }
}

void ofPlatformSetSystemUIMode(int mode, int options) {
    (void)options;
    systemUIMode = mode;
}

int ofPlatformSystemUIMode() {
    return systemUIMode;
}
