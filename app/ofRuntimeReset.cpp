#include "ofRuntimeReset.h"

#include "ofBaseApp.h"
#include "ofFrameLoop.h"
#include "ofSoundReset.h"
#include "ofUtils.h"

bool ofResetRuntime() {
    ofWindowState& window = ofGetWindowState();
    // Sketch code runs only inside a hook or a listener, so that is where a call comes from
    // while a frame is under way.
    if (window.nHooksRunning > 0) {
        ofLog(OF_WARNING, "ofResetRuntime: called while the sketch runs a frame or a hook; "
              "nothing was reset");
        return false;
    }
    // The session first: ending a capture writes its end record on the clock it ran on.
    ofResetSession();
    // The audio thread calls the application's hooks: it ends before the application goes.
    ofResetSoundStream();
    ofResetMixerState();
    delete window.ofAppPtr;
    ofResetWindowState();
    ofResetGraphicsState();
    ofResetShapeState();
    ofReset3dState();
    ofResetLightState();
    ofResetAntiAliasing();
    ofResetScreenshotState();
    ofResetTextState();
    ofResetRandom();
    // Last: the clock starts over once nothing else will read the old one.
    ofResetClockAndLog();
    return true;
}
