/*
 * Answers a window's frame-loop queries from the shared window state and forwards frame-rate and
 * fullscreen requests to the frame loop, so this class holds no copy that could fall out of step.
 */
#include "ofAppFrameLoopWindow.h"

#include <stdlib.h>

#include "ofCaptureFile.h"
#include "ofFrameLoop.h"

ofAppFrameLoopWindow::ofAppFrameLoopWindow() {
    // The check keeps a second window's construction from resetting the counts and modes of one
    // already set up.
    if (ofGetWindowState().window == nullptr) ofRestartWindowState();
}

void ofAppFrameLoopWindow::replayEnded(int how) {
    // Only a session that ended as closed gives exit code 1; any other end, Escape included, gives
    // 0.
    exit(how == OF_CAPTURE_END_CLOSED ? 1 : 0);
}

int ofAppFrameLoopWindow::getFrameNum() {
    return ofGetWindowState().clock.nFrameCount;
}

float ofAppFrameLoopWindow::getFrameRate() {
    return ofGetWindowState().clock.frameRate;
}

double ofAppFrameLoopWindow::getLastFrameTime() {
    return ofGetWindowState().clock.lastFrameTime;
}

ofPoint ofAppFrameLoopWindow::getWindowSize() {
    return ofPoint((float)ofGetWindowState().modes.windowW, (float)ofGetWindowState().modes.windowH, 0);
}

void ofAppFrameLoopWindow::setFrameRate(float targetRate) {
    ofFrameLoopSetFrameRate(targetRate);
}

int ofAppFrameLoopWindow::getWindowMode() {
    return ofGetWindowState().modes.windowMode;
}

void ofAppFrameLoopWindow::setFullscreen(bool fullscreen) {
    ofFrameLoopSetFullscreen(fullscreen);
}

void ofAppFrameLoopWindow::toggleFullscreen() {
    ofFrameLoopToggleFullscreen();
}

void ofAppFrameLoopWindow::enableSetupScreen() {
    ofGetWindowState().clock.bEnableSetupScreen = true;
}

void ofAppFrameLoopWindow::disableSetupScreen() {
    ofGetWindowState().clock.bEnableSetupScreen = false;
}
