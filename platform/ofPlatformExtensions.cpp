// The part of the platform layer that asks nothing of a window system, so that the headless
// window reads EGL's extension list as the GLUT window reads GLX's.
#include <string.h>

#include "ofPlatform.h"

// Whether a space-separated extension list names this extension as a whole word; a plain
// substring test would take GLX_EXT_swap_control_tear for GLX_EXT_swap_control.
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
