// The platform layer on X11 with GLX.

// Before Xlibint.h, whose min and max macros would break the standard headers it includes.
#include "ofPlatform.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>

#include "ofPlatformLostDisplay.h"

// X11 has no menu bar or dock to hide, so the mode is only kept.
static int systemUIMode = OF_SYSTEM_UI_NORMAL;

// The program's window once adopted, and what became of it. Written from Xlib's error
// handler and event conversion, read by the window's loop on the same thread.
static Window programWindow = 0;
static Display* programDisplay = nullptr;
static volatile bool bWindowLost = false;

// The connection on which the server is grabbed for a frame, the drawable held, and
// whether the release at exit is registered.
static Display* heldDisplay = nullptr;
static GLXDrawable heldDrawable = 0;
static bool bReleaseAtExitRegistered = false;

// The handlers that were in place before the runtime's, and Xlib's conversion of
// DestroyNotify events, which the runtime's own conversion wraps.
static XErrorHandler previousErrorHandler = nullptr;
static Bool (*previousDestroyConversion)(Display*, XEvent*, xEvent*) = nullptr;

// The display named in the environment when the watch began, which is what GLUT opens:
// the name for the line where no connection is at hand.
static const char* watchedDisplayName = nullptr;

// Error codes by which the server says a window or drawable does not exist.
static bool saysResourceMissing(unsigned char errorCode) {
    return errorCode == BadWindow || errorCode == BadDrawable;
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

const char* ofPlatformProgramName() {
    return program_invocation_short_name;
}

// ---------------------------------------------------------------------------------------
// The display and the program's window

// Only write(2): the line must get out from a handler, whatever state stdio is in. The
// result is ignored because nothing is left to tell if standard error is gone.
static void writeText(const char* text) {
    if (text == nullptr) text = "";
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

static void writeDisplayLine(const char* prefix, const char* displayName, const char* suffix) {
    writeText(prefix);
    writeText(displayName);
    writeText(suffix);
}

void ofPlatformLeaveForLostDisplay(const char* displayName) {
    writeText(ofPlatformProgramName());
    writeDisplayLine(": lost the connection to display '", displayName, "'\n");
    // _exit, not exit: exit handlers would re-enter GLX and GLUT's teardown on a
    // connection that is gone, and GLX may still hold the lock of the call that failed.
    _exit(1);
}

const char* ofPlatformWatchedDisplayName() {
    return watchedDisplayName;
}

// Runs in place of Xlib's default, which exits through the exit handlers. Everything the
// program printed before is kept; stdio is not in use here, since the one thread is
// inside Xlib.
static int onDisplayLost(Display* display) {
    fflush(stdout);
    ofPlatformLeaveForLostDisplay(XDisplayString(display));
}

static int onXError(Display* display, XErrorEvent* error) {
    bool aboutProgramWindow = programWindow != 0 && error->resourceid == programWindow;
    if (aboutProgramWindow && (bWindowLost || saysResourceMissing(error->error_code))) {
        bWindowLost = true;
        return 0;
    }
    return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

// Xlib converts each event it reads off the wire through this; GLUT takes no notice of a
// destroyed window, so the runtime learns of it here, whoever reads the event.
static Bool convertDestroyNotify(Display* display, XEvent* event, xEvent* wire) {
    Bool converted = previousDestroyConversion(display, event, wire);
    if (converted && event->type == DestroyNotify && programWindow != 0 &&
        event->xdestroywindow.window == programWindow) {
        bWindowLost = true;
    }
    return converted;
}

void ofPlatformWatchDisplay() {
    watchedDisplayName = getenv("DISPLAY");
    XSetIOErrorHandler(onDisplayLost);
    XErrorHandler before = XSetErrorHandler(onXError);
    if (before != onXError) previousErrorHandler = before;
}

static void nameWindow(Display* display, Window window, const char* className) {
    static char name[64];
    snprintf(name, sizeof(name), "%s", className);
    XClassHint hint;
    hint.res_name = name;
    hint.res_class = name;
    XSetClassHint(display, window, &hint);

    long pid = (long)getpid();
    Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    XChangeProperty(display, window, netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char*)&pid, 1);
}

void ofPlatformAdoptWindow(const char* className) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0) return;

    programDisplay = display;
    programWindow = (Window)drawable;
    bWindowLost = false;
    nameWindow(display, programWindow, className);
    auto before = XESetWireToEvent(display, DestroyNotify, convertDestroyNotify);
    if (before != convertDestroyNotify) previousDestroyConversion = before;
}

// Registered after the runner's own handler, so it runs before it: a program leaving from
// inside a frame lets the desktop go on while it shuts down. Not at the first hold: the C
// library may allocate to register a handler, and a frame allocates nothing.
void ofPlatformReleaseAtExit() {
    if (!bReleaseAtExitRegistered)
        bReleaseAtExitRegistered = atexit(ofPlatformReleaseWindowSystem) == 0;
}

// The grab is taken on the current context's connection, the one GL draws through (GLX's
// software path asks the server for the drawable's size on it), so GL's own requests are
// served while every other client waits.
bool ofPlatformHoldWindowSystem(int& width, int& height) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0 || heldDisplay != nullptr) return false;
    XGrabServer(display);
    heldDisplay = display;
    heldDrawable = drawable;
    Window root;
    int x, y;
    unsigned int w, h, border, depth;
    if (!XGetGeometry(display, drawable, &root, &x, &y, &w, &h, &border, &depth)) {
        ofPlatformReleaseWindowSystem();
        return false;
    }
    width = (int)w;
    height = (int)h;
    return true;
}

// On the held connection, not through GLUT, which would send it only after the frame,
// once the hold is gone and another client's later request may have been taken up first.
// The release flushes it.
void ofPlatformResizeHeldWindow(int width, int height) {
    if (heldDisplay == nullptr) return;
    XResizeWindow(heldDisplay, (Window)heldDrawable, (unsigned int)width, (unsigned int)height);
}

// Flushed at once: left in Xlib's buffer, the release would reach the server together
// with the next frame's grab, and the other clients would never get their turn.
void ofPlatformReleaseWindowSystem() {
    if (heldDisplay == nullptr) return;
    XUngrabServer(heldDisplay);
    XFlush(heldDisplay);
    heldDisplay = nullptr;
    heldDrawable = 0;
}

bool ofPlatformWindowManagerRuns() {
    if (programDisplay == nullptr) return true;
    XWindowAttributes root;
    if (XGetWindowAttributes(programDisplay, XDefaultRootWindow(programDisplay), &root) == 0)
        return true;
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool ofPlatformWindowLost() {
    return bWindowLost;
}

void ofPlatformReportWindowLost() {
    fflush(stdout);
    const char* displayName = programDisplay != nullptr ? XDisplayString(programDisplay) : "";
    writeText(ofPlatformProgramName());
    writeDisplayLine(": the window on display '", displayName, "' was destroyed\n");
}

void ofPlatformExitForLostDisplay() {
    fflush(stdout);
    ofPlatformLeaveForLostDisplay(watchedDisplayName);
}
