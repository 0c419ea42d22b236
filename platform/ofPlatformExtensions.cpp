// The part of the platform layer that asks nothing of a window system, so that the headless
// window reads EGL's extension list as the GLUT window reads GLX's, and the record program
// finds its data folder as the sketch does.
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include "ofPlatform.h"

// The executable stays where it was started from, so it is looked up once.
const char* ofPlatformExecutableFolder() {
    static char folder[PATH_MAX];
    static bool bLookedUp = false;
    if (bLookedUp) return folder;
    bLookedUp = true;
    const ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n <= 0) return folder;
    folder[n] = '\0';
    char* slash = strrchr(folder, '/');
    if (slash == nullptr)
        folder[0] = '\0';
    else
        slash[slash == folder ? 1 : 0] = '\0';
    return folder;
}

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
