// A sketch's own globals may have the names the runtime uses inside: this program links
// against the runtime library only if none of them clashes. It opens no window.
#include "ofMain.h"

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

int main() {
    // The runtime must be linked in for the test to mean anything: take its window class.
    ofAppGlutWindow glutWindow;
    int sum = fps + frameRate + window + windowW + windowH + windowMode + nFrameCount +
              nFramesSinceWindowResized + bNewScreenMode + bFrameRateSet + millisForFrame +
              prevMillis + diffMillis + timeThen + timeNow + lastFrameTime + requestedWidth +
              requestedHeight + nonFullScreenX + nonFullScreenY + ofAppPtr + buttonInUse +
              bEnableSetupScreen + OFSAptr + voidEventArgs;
    // A fresh window reports no frames yet.
    return sum == 325 && glutWindow.getFrameNum() == 0 && ofGetWidth() == 0 ? 0 : 1;
}
