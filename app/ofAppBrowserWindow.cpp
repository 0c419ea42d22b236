/*
 * Runs the shared frame loop and input dispatch in a web page through Emscripten's HTML5 calls.
 * setupOpenGL comes first: it creates the WebGL context and records the canvas size in the shared
 * window state. initializeWindow then registers the input callbacks, and runAppViaInfiniteLoop
 * starts the shared loop and gives the browser a function to call for each frame. That function
 * updates, then displays, through the window pointer stored just before the loop starts. Escape
 * ends the session and the program.
 */
#include "ofAppBrowserWindow.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ofAppRunner.h"
#include "ofFrameLoop.h"
#include "ofGraphics.h"
#include "ofPlatform.h"
#include "ofSession.h"

// A CSS selector for the element with id "canvas". Sizing, context creation and the mouse
// callbacks must all name the same element.
static const char* const canvasTarget = "#canvas";

// The page's address carries t=SECONDS for a fixed clock; anything else leaves the real one.
static int fixedClockFromAddress() {
    // The pattern takes only digits with an optional fraction, so "-1", ".5" and "1e3" all give
    // -1. t=1.5 gives 1500, and t=0 gives 0, which still counts as a fixed clock. The upper bound
    // keeps the result within an int.
    int millis = EM_ASM_INT({
        var t = new URLSearchParams(window.location.search).get("t");
        if (t === null || !/^[0-9]+(\.[0-9]+)?$/.test(t)) return -1;
        var ms = Math.round(parseFloat(t) * 1000);
        return ms <= 2147483647 ? ms : -1;
    });
    return millis;
}

ofAppBrowserWindow::ofAppBrowserWindow() {}

void ofAppBrowserWindow::setupOpenGL(int w, int h, int screenMode) {
    ofWindowState::ScreenModes& modes = ofGetWindowState().modes;
    modes.windowMode = screenMode;
    modes.requestedWidth = w;
    modes.requestedHeight = h;
    // Sized before the context is created, so the drawing buffer starts at w x h.
    emscripten_set_canvas_element_size(canvasTarget, w, h);

    EmscriptenWebGLContextAttributes attributes;
    // Fills in every default first; the assignments below would be overwritten if they came before
    // it.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    // Kept after each frame, so that what a page shows can be read back, as a test does.
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    context = emscripten_webgl_create_context(canvasTarget, &attributes);
    // A valid handle is positive; zero or a negative value means creation failed. The page gets a
    // visible line, since stderr may only reach the browser's console.
    if (context <= 0) {
        EM_ASM({
            var line = document.createElement("p");
            line.textContent = "This page needs WebGL, which this browser does not offer.";
            document.body.appendChild(line);
        });
        fprintf(stderr, "%s: no WebGL context on the page's canvas\n", ofPlatformProgramName());
        exit(1);
    }
    emscripten_webgl_make_context_current(context);
    // Starting from the requested size leaves usable values if the query writes nothing, as its
    // result is not checked.
    int width = w, height = h;
    emscripten_get_canvas_element_size(canvasTarget, &width, &height);
    modes.windowW = width;
    modes.windowH = height;
    fixedMillis = fixedClockFromAddress();
    // The fixed-function backend has no counterpart in WebGL.
    ofSetRenderer(OF_RENDERER_PROGRAMMABLE);
}

void ofAppBrowserWindow::setWindowTitle(std::string title) {
    // The script runs before the call returns, so the pointer from c_str() is still valid when
    // UTF8ToString copies it.
    EM_ASM({ document.title = UTF8ToString($0); }, title.c_str());
}

// ---------------------------------------------------------------------------------------
// The browser's callbacks. Each keeps its own record and hands it to the shared dispatch.

struct ofAppBrowserWindow::Callbacks {
    // Set before the main loop is started; frame dereferences it without a null check.
    static ofAppBrowserWindow* running;

    static void frame() {
        static int nReported = 0;
        ofFrameLoopUpdate();
        ofFrameLoopDisplay(*running);
        // The line a page's watcher waits for: the first frame, then one a second or so.
        int nFrames = ofGetWindowState().clock.nFrameCount;
        // Prints at 1, 60, 120 and so on. Comparing with nReported keeps a pass that leaves the
        // count at 60 from printing that line twice.
        if (nFrames != nReported && (nFrames == 1 || nFrames % 60 == 0)) {
            nReported = nFrames;
            printf("%s: %d frames drawn\n", ofPlatformProgramName(), nFrames);
        }
    }

    // What the browser calls a key, as the desktop's windows number it; 0 for none.
    static int keyCode(const EmscriptenKeyboardEvent& e) {
        static const struct {
            const char* name;
            int key;
        } named[] = {
            {"Escape", OF_KEY_ESC},         {"Enter", OF_KEY_RETURN},         {"Backspace", OF_KEY_BACKSPACE},
            {"Tab", OF_KEY_TAB},            {"Delete", OF_KEY_DEL},           {"ArrowLeft", OF_KEY_LEFT},
            {"ArrowUp", OF_KEY_UP},         {"ArrowRight", OF_KEY_RIGHT},     {"ArrowDown", OF_KEY_DOWN},
            {"PageUp", OF_KEY_PAGE_UP},     {"PageDown", OF_KEY_PAGE_DOWN},   {"Home", OF_KEY_HOME},
            {"End", OF_KEY_END},            {"Insert", OF_KEY_INSERT},        {"F1", OF_KEY_F1},
            {"F2", OF_KEY_F2},              {"F3", OF_KEY_F3},                {"F4", OF_KEY_F4},
            {"F5", OF_KEY_F5},              {"F6", OF_KEY_F6},                {"F7", OF_KEY_F7},
            {"F8", OF_KEY_F8},              {"F9", OF_KEY_F9},                {"F10", OF_KEY_F10},
            {"F11", OF_KEY_F11},            {"F12", OF_KEY_F12},
        };
        const unsigned char* name = (const unsigned char*)e.key;
        // A one-byte ASCII name is the character itself: "a" gives 97 and "A" gives 65. An
        // accented letter takes two bytes or more in UTF-8, so it falls through to the table and
        // ends as 0, as "Shift" does.
        if (name[0] != 0 && name[1] == 0 && name[0] < 128) return name[0];
        for (const auto& entry : named)
            if (strcmp(e.key, entry.name) == 0) return entry.key;
        return 0;
    }

    static EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* e, void*) {
        static ofKeyEventArgs keyEventArgs;
        int key = keyCode(*e);
        // EM_FALSE leaves an unmapped key to the browser. EM_TRUE below suppresses the browser's
        // default action, so Tab does not move the page's focus.
        if (key == 0) return EM_FALSE;
        ofNotifyKeyPressed(keyEventArgs, key);
        // The application hears of the press first, because exitApp does not return.
        if (key == OF_KEY_ESC) exitApp();
        return EM_TRUE;
    }

    static EM_BOOL keyUp(int, const EmscriptenKeyboardEvent* e, void*) {
        static ofKeyEventArgs keyEventArgs;
        int key = keyCode(*e);
        if (key == 0) return EM_FALSE;
        ofNotifyKeyReleased(keyEventArgs, key);
        return EM_TRUE;
    }

    static EM_BOOL mouseButton(int type, const EmscriptenMouseEvent* e, void*) {
        static ofMouseEventArgs mouseEventArgs;
        ofMouseButtonAction action =
            type == EMSCRIPTEN_EVENT_MOUSEDOWN ? OF_MOUSE_BUTTON_PRESSED : OF_MOUSE_BUTTON_RELEASED;
        // The coordinates are relative to the canvas, and the browser's button number passes
        // unchanged: 0 left, 1 middle, 2 right.
        ofNotifyMouseButton(mouseEventArgs, (int)e->targetX, (int)e->targetY, e->button, action);
        return EM_TRUE;
    }

    static EM_BOOL mouseMove(int, const EmscriptenMouseEvent* e, void*) {
        static ofMouseEventArgs mouseEventArgs;
        // A bit mask of the buttons held during the move, so left and right together give 3; any
        // nonzero value makes it a drag.
        if (e->buttons != 0)
            ofNotifyMouseDragged(mouseEventArgs, (int)e->targetX, (int)e->targetY);
        else
            ofNotifyMouseMoved(mouseEventArgs, (int)e->targetX, (int)e->targetY);
        return EM_TRUE;
    }

    static EM_BOOL mouseEntry(int type, const EmscriptenMouseEvent*, void*) {
        static ofMouseEventArgs mouseEventArgs;
        // Registered for both enter and leave; leave arrives here as false.
        ofNotifyMouseEntry(mouseEventArgs, type == EMSCRIPTEN_EVENT_MOUSEENTER);
        return EM_TRUE;
    }

    // A wheel step is the press of wheel button 3 (up) or 4 (down), as on the desktop.
    static EM_BOOL wheel(int, const EmscriptenWheelEvent* e, void*) {
        static ofMouseEventArgs mouseEventArgs;
        // A purely horizontal scroll has no step to report and stays with the browser.
        if (e->deltaY == 0) return EM_FALSE;
        // Only the sign counts: a deltaY of -120 and one of -3 each give a single press of button
        // 3.
        int button = e->deltaY < 0 ? 3 : 4;
        ofNotifyMouseButton(mouseEventArgs, (int)e->mouse.targetX, (int)e->mouse.targetY, button,
                            OF_MOUSE_BUTTON_PRESSED);
        return EM_TRUE;
    }

    static void exitApp() {
        // The session is ended before exit, while the program is still running normally.
        ofSessionEnd(OF_CAPTURE_END_ESCAPE);
        emscripten_cancel_main_loop();
        printf("%s: ended by Escape\n", ofPlatformProgramName());
        exit(0);
    }
};

ofAppBrowserWindow* ofAppBrowserWindow::Callbacks::running = nullptr;

void ofAppBrowserWindow::initializeWindow() {
    using C = Callbacks;
    // Keys are taken from the whole page: a canvas has no focus until it is clicked.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, C::keyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, C::keyUp);
    emscripten_set_mousedown_callback(canvasTarget, nullptr, EM_TRUE, C::mouseButton);
    emscripten_set_mouseup_callback(canvasTarget, nullptr, EM_TRUE, C::mouseButton);
    emscripten_set_mousemove_callback(canvasTarget, nullptr, EM_TRUE, C::mouseMove);
    emscripten_set_mouseenter_callback(canvasTarget, nullptr, EM_TRUE, C::mouseEntry);
    emscripten_set_mouseleave_callback(canvasTarget, nullptr, EM_TRUE, C::mouseEntry);
    emscripten_set_wheel_callback(canvasTarget, nullptr, EM_TRUE, C::wheel);
}

void ofAppBrowserWindow::runAppViaInfiniteLoop(ofBaseApp* appPtr) {
    Callbacks::running = this;
    // The order matters: bStarted is still false here, so a fixed clock reads 0 during the start.
    // With t=2.5, later readings give 2500; setting the flag first would make the start read 2500
    // too.
    ofFrameLoopStart(*this, appPtr);
    bStarted = true;
    // 0: the browser's animation frames. true: main does not return, as under GLUT, so
    // that nothing main owns (its window) ends while the page runs.
    emscripten_set_main_loop(Callbacks::frame, 0, true);
}
