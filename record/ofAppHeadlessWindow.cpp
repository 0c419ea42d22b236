#include "ofAppHeadlessWindow.h"

#include <malloc.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>

#include "ofFrameLoop.h"
#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofOffscreenGL.h"
#include "ofSession.h"
#include "ofUtils.h"

namespace {

// Mesa's read-back allocates and frees a few megabytes every frame. By default the C
// library hands freed memory at the top of the heap back to the system at once, so every
// frame paid for shrinking the heap (a TLB shootdown across the renderer's threads) and
// for faulting the same pages in again; a high trim threshold keeps them.
void keepFreedMemory() {
    const int trimThreshold = 256 << 20;
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
}

}  // namespace

ofAppHeadlessWindow::ofAppHeadlessWindow() : gl(new ofOffscreenGL) {}

ofAppHeadlessWindow::~ofAppHeadlessWindow() {}

// k * 1000 / fps in 64 bits, rounded down, then wrapped to the clock's 32 bits.
int ofAppHeadlessWindow::fixedClockMillis() {
    long long millis = (long long)clockFrame * 1000 / fps;
    return (int)(uint32_t)(unsigned long long)millis;
}

// Nothing moves a window that is not on any screen, and a frame is shown by handing it to
// the renderer.
void ofAppHeadlessWindow::showFrame() {
    gl->flush();
}

// A replay ends where its capture ends, after the frame being drawn.
void ofAppHeadlessWindow::replayEnded(int) {
    bStopRequested = 1;
}

// Hands the oldest frame not yet handed on to the sink; false if the sink has failed.
// A frame before the first one is only counted: nothing of it is wanted, and its
// read-back would be a good part of a frame's cost.
bool ofAppHeadlessWindow::deliverOldest() {
    int frame = nFramesDone;
    if (frame < firstFrame) {
        sink->skipFrame(frame);
        nFramesDone++;
        return true;
    }
    unsigned char* target = sink->acquireFrame();
    if (target == nullptr) return false;
    gl->readBack(frame % ofOffscreenGL::nFramebuffers, target);
    sink->submitFrame(frame);
    nFramesDone++;
    return true;
}

// Hands on frames until nFrames of them are done; false if the sink has failed.
bool ofAppHeadlessWindow::deliverUpTo(int n) {
    while (nFramesDone < n) {
        if (!deliverOldest()) return false;
    }
    return true;
}

// One frame on the clock of frame k: the idle pass's update (but before frame 0, whose
// update the start made; and no pause: the loop runs as fast as it can), the display pass
// into the framebuffer of its turn, then the previous frame's read-back. Until the display
// pass the other framebuffer stays bound, so that a screenshot taken in update reads the
// frame last drawn.
bool ofAppHeadlessWindow::runFrame(int k) {
    clockFrame = k;
    if (bRealClock) ofFrameLoopPace();
    if (k > 0) ofFrameLoopUpdate();
    gl->bind(k % ofOffscreenGL::nFramebuffers);
    // A render target ended in this frame gives back this framebuffer, not GL's own.
    ofSetScreenFramebuffer(gl->framebufferOf(k % ofOffscreenGL::nFramebuffers));
    // A replay whose records have run out draws no more.
    if (!ofFrameLoopDisplay(*this)) {
        bStopRequested = 1;
        return true;
    }
    nFramesDrawn++;
    if (sink != nullptr) sink->frameDrawn(k);
    if (sink == nullptr) {
        nFramesDone++;
        return true;
    }
    // The frame just drawn may still be in the renderer: its read-back waits until the
    // next frame is under way in the other framebuffer.
    return deliverUpTo(nFramesDrawn - 1);
}

// ---------------------------------------------------------------------------------------

void ofAppHeadlessWindow::setFrames(int n) {
    nFrames = n;
}

void ofAppHeadlessWindow::setFixedRate(int rate) {
    if (rate > 0) fps = rate;
}

void ofAppHeadlessWindow::setRealClock() {
    bRealClock = true;
}

void ofAppHeadlessWindow::setFrameSink(ofFrameSink* frameSink) {
    sink = frameSink;
}

void ofAppHeadlessWindow::setFirstFrame(int first) {
    firstFrame = first > 0 ? first : 0;
}

bool ofAppHeadlessWindow::isReady() const {
    return bReady;
}

const std::string& ofAppHeadlessWindow::getError() const {
    return error;
}

void ofAppHeadlessWindow::stop() {
    bStopRequested = 1;
}

bool ofAppHeadlessWindow::wasStopped() const {
    return bStopped;
}

int ofAppHeadlessWindow::getFramesDone() const {
    return nFramesDone;
}

void ofAppHeadlessWindow::setupOpenGL(int w, int h, int screenMode) {
    ofWindowState::ScreenModes& modes = ofGetWindowState().modes;
    modes.windowMode = screenMode;
    modes.bNewScreenMode = true;
    modes.requestedWidth = modes.windowW = w;
    modes.requestedHeight = modes.windowH = h;

    error.clear();
    keepFreedMemory();
    bReady = gl->create(w, h, error);
    if (bReady) {
        // The first framebuffer is the screen until the first frame binds its own.
        ofSetScreenFramebuffer(gl->framebufferOf(0));
        ofSetupGraphicDefaults();
    }
}

void ofAppHeadlessWindow::initializeWindow() {
    ofGetWindowState().clock.nFramesSinceWindowResized = 0;
    clockFrame = 0;
}

void ofAppHeadlessWindow::runAppViaInfiniteLoop(ofBaseApp* appPtr) {
    if (!bReady) {
        bStopped = true;
        return;
    }
    // Frame 0 is drawn at 0: the loop puts the clock on this window's as it starts.
    clockFrame = 0;
    nFramesDone = nFramesDrawn = 0;
    bStopped = false;
    if (bRealClock) ofFrameLoopSetFrameRate(60);
    ofFrameLoopStart(*this, appPtr);

    bool bSinkFine = true;
    int k = 0;
    for (; (bRealClock || k < nFrames) && bSinkFine && !bStopRequested; k++) {
        bSinkFine = runFrame(k);
    }
    if (bSinkFine && sink != nullptr) bSinkFine = deliverUpTo(nFramesDrawn);
    bStopped = !bSinkFine || k < nFrames;
}

// Nothing paces a loop that runs as fast as it can, and the rate figures stay those of
// the fixed clock; on the real clock the sketch's rate paces it as it would a window.
void ofAppHeadlessWindow::setFrameRate(float targetRate) {
    if (bRealClock) ofFrameLoopSetFrameRate(targetRate);
}

ofPoint ofAppHeadlessWindow::getWindowPosition() {
    return ofPoint(0, 0, 0);
}

ofPoint ofAppHeadlessWindow::getScreenSize() {
    return getWindowSize();
}
