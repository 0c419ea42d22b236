#include "ofRuntimeReset.h"

#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofFrameLoop.h"
#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofSoundReset.h"
#include "ofUtils.h"

// Sketch code runs only inside a hook or a listener, so that is where a call comes from
// while a frame is under way.
static bool refusedInsideHook() {
    if (ofGetWindowState().nHooksRunning == 0) return false;
    ofLog(OF_WARNING, "ofResetRuntime: called while the sketch runs a frame or a hook; "
          "nothing was reset");
    return true;
}

// The drawing modules, in the one order both resets use.
static void resetDrawingModules() {
    ofResetGraphicsState();
    ofResetProgrammableBackend();
    ofResetShapeState();
    ofReset3dState();
    ofResetLightState();
    ofResetAntiAliasing();
    ofResetScreenshotState();
    ofResetTextState();
}

bool ofResetRuntime() {
    if (refusedInsideHook()) return false;
    ofWindowState& window = ofGetWindowState();
    // The session first: ending a capture writes its end record on the clock it ran on.
    ofResetSession();
    // The audio thread calls the application's hooks: it ends before the application goes.
    ofResetSoundStream();
    ofResetMixerState();
    delete window.ofAppPtr;
    ofResetWindowState();
    resetDrawingModules();
    ofResetRandom();
    // Last: the clock starts over once nothing else will read the old one.
    ofResetClockAndLog();
    return true;
}

void ofResetSketchState() {
    // The window's wiring lives in the drawing state's record, but is the window's.
    const ofGraphicsState& graphics = ofGetGraphicsState();
    const unsigned int screenFramebuffer = graphics.screenFramebuffer;
    const int screenWidth = graphics.screenWidth, screenHeight = graphics.screenHeight;
    // The context goes on: what the programmable renderer holds in it is let go first.
    ofReleaseProgrammableBackend();
    resetDrawingModules();
    ofGetGraphicsState().screenFramebuffer = screenFramebuffer;
    ofGetGraphicsState().screenWidth = screenWidth;
    ofGetGraphicsState().screenHeight = screenHeight;
    ofBindScreenFramebuffer();
    ofSetupGraphicDefaults();
}

void ofRemoveCoreEventListeners() {
    ofEvents.setup.clear();
    ofEvents.update.clear();
    ofEvents.draw.clear();
    ofEvents.exit.clear();
    ofEvents.windowResized.clear();
    ofEvents.keyPressed.clear();
    ofEvents.keyReleased.clear();
    ofEvents.mouseMoved.clear();
    ofEvents.mouseDragged.clear();
    ofEvents.mousePressed.clear();
    ofEvents.mouseReleased.clear();
    ofEvents.mouseScrolled.clear();
    ofEvents.mouseEntered.clear();
    ofEvents.mouseExited.clear();
    ofEvents.audioReceived.clear();
    ofEvents.audioRequested.clear();
}
