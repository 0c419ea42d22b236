// A sketch's own globals may have the names the runtime uses inside: this program links
// against the runtime library only if none of them clashes. It opens no window.
#include "ofMain.h"
#include "ofRecordMain.h"

// Names of the window's state, the runner's pointers and the frame loop's records.
int fps = 1;
int frameRate = 2;
int window = 3;
int windowW = 4;
int windowH = 5;
int windowMode = 6;
int nFrameCount = 7;
int nFramesSinceWindowResized = 8;
int bNewScreenMode = 9;
int bFrameRateSet = 10;
int millisForFrame = 11;
int prevMillis = 12;
int diffMillis = 13;
int timeThen = 14;
int timeNow = 15;
int lastFrameTime = 16;
int requestedWidth = 17;
int requestedHeight = 18;
int nonFullScreenX = 19;
int nonFullScreenY = 20;
int ofAppPtr = 21;
int buttonInUse = 22;
int bEnableSetupScreen = 23;
int OFSAptr = 24;
int voidEventArgs = 25;
// The plainest names a sketch gives its own size.
int width = 30;
int height = 31;

// Names of the drawing state and the log threshold, with the types they had when they
// were the runtime's own globals, and of the noise it is built on. Automatic clearing,
// bBakgroundAuto, is the runtime's own and the sketch's to assign: it is not among them.
float bgColor[4] = {26, 0, 0, 0};
int currentStyle = 26;
int currentLogLevel = 27;
int stb_perlin_noise3 = 28;
int kPartialSuffix = 29;

int main() {
    // The runtime must be linked in for the test to mean anything: take its window class,
    // and the record program's entry point, which brings in the whole recorder.
    ofAppGlutWindow glutWindow;
    int (*volatile recordMain)(int, char**, ofBaseApp* (*)()) = ofRecordMain;
    int sum = fps + frameRate + window + windowW + windowH + windowMode + nFrameCount +
              nFramesSinceWindowResized + bNewScreenMode + bFrameRateSet + millisForFrame +
              prevMillis + diffMillis + timeThen + timeNow + lastFrameTime + requestedWidth +
              requestedHeight + nonFullScreenX + nonFullScreenY + ofAppPtr + buttonInUse +
              bEnableSetupScreen + OFSAptr + voidEventArgs + (int)bgColor[0] +
              currentStyle + currentLogLevel + stb_perlin_noise3 + kPartialSuffix;
    // The runtime's drawing state and log threshold are its own, at their starting values,
    // and a fresh window reports no frames yet.
    bool bRuntimeOwn = ofbClearBg() && ofBgColorPtr() != bgColor && ofGetStyle().bFill &&
                       ofGetLogLevel() == OF_WARNING && ofNoise(0.5f) > 0.0f &&
                       recordMain != nullptr;
    bool bSketchOwn = width + height == 61;
    // The sketch assigns the runtime's switch, and the runtime reads what it assigned.
    bBakgroundAuto = false;
    bool bSwitchShared = !ofbClearBg();
    bBakgroundAuto = true;
    bool bFresh = glutWindow.getFrameNum() == 0 && ofGetWidth() == 0;
    return sum == 461 && bRuntimeOwn && bSketchOwn && bSwitchShared && bFresh ? 0 : 1;
}
