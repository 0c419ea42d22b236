#include "ofAppRunner.h"

#include <stdlib.h>

#include "ofAppRunnerState.h"
#include "ofFrameLoop.h"
#include "ofMath.h"
#include "ofPlatform.h"
#include "ofUtils.h"

// The runner's state. Internal linkage, so that a sketch may have globals of these names.
static ofBaseApp* OFSAptr = nullptr;        // the running application; owned from ofRunApp on
static ofAppBaseWindow* window = nullptr;  // the window; owned by the entry point
static ofEventArgs voidEventArgs;          // passed to the exit event

ofCoreEvents ofEvents;

ofRunnerState ofGetRunnerState() {
    return {&OFSAptr, &window};
}

void ofSetupOpenGL(ofAppBaseWindow* windowPtr, int w, int h, int screenMode) {
    window = windowPtr;
    window->setupOpenGL(w, h, screenMode);
}

void ofRunApp(ofBaseApp* app) {
    // Without a window there is nothing to run; returning beats dereferencing null.
    if (window == nullptr) return;

    OFSAptr = app;
    if (app != nullptr) {
        app->mouseX = 0;
        app->mouseY = 0;
    }
    // Registered after every static object exists, so it runs before any is destroyed.
    atexit(ofExitCallback);
    window->initializeWindow();
    ofSeedRandom();
    ofResetElapsedTimeCounter();
    window->runAppViaInfiniteLoop(OFSAptr);
}

void ofExitCallback() {
    if (OFSAptr != nullptr) OFSAptr->exit();
    ofEvents.exit.notify(nullptr, voidEventArgs);
    if (OFSAptr != nullptr) delete OFSAptr;
    OFSAptr = nullptr;
}

// A custom window may report any float; sizes past the int range saturate.
int ofGetWidth() {
    if (window == nullptr) return 0;
    return ofTruncateToInt(window->getWindowSize().x);
}

int ofGetHeight() {
    if (window == nullptr) return 0;
    return ofTruncateToInt(window->getWindowSize().y);
}

void ofSetVerticalSync(bool bSync) {
    ofPlatformSetSwapInterval(bSync ? 1 : 0);
}
