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

// ---------------------------------------------------------------------------------------
// Module state: one headless window per process, as the clock's source is a plain function.
// Its settings and counts are the window state's (ofFrameLoop.h); the GL objects and the
// error line stay here, beside the code that makes them.

namespace {

ofOffscreenGL gl;
std::string error = "setupOpenGL has not run";

ofWindowState::HeadlessWindow& headless() {
    return ofGetWindowState().headless;
}

// k * 1000 / fps in 64 bits, rounded down, then wrapped to the clock's 32 bits.
int fixedStepMillis() {
    long long millis = (long long)headless().clockFrame * 1000 / headless().fps;
    return (int)(uint32_t)(unsigned long long)millis;
}

// Nothing moves a window that is not on any screen.
void applyNoScreenMode() {}

void flushFrame() {
    gl.flush();
}

const ofDisplayPassSteps headlessDisplaySteps = {applyNoScreenMode, flushFrame, nullptr};

// Hands the oldest frame not yet handed on to the sink; false if the sink has failed.
// A frame before the first one is only counted: nothing of it is wanted, and its
// read-back would be a good part of a frame's cost.
bool deliverOldest() {
    int frame = headless().nFramesDone;
    if (frame < headless().firstFrame) {
        headless().sink->skipFrame(frame);
        headless().nFramesDone++;
        return true;
    }
    unsigned char* target = headless().sink->acquireFrame();
    if (target == nullptr) return false;
    gl.readBack(frame % ofOffscreenGL::nFramebuffers, target);
    headless().sink->submitFrame(frame);
    headless().nFramesDone++;
    return true;
}

// Hands on frames until nFrames of them are done; false if the sink has failed.
bool deliverUpTo(int nFrames) {
    while (headless().nFramesDone < nFrames) {
        if (!deliverOldest()) return false;
    }
    return true;
}

// One frame on the clock of frame k: the idle pass's update (but before frame 0, whose
// update the start made; and no pause: the loop runs as fast as it can), the display pass
// into the framebuffer of its turn, then the previous frame's read-back. Until the display
// pass the other framebuffer stays bound, so that a screenshot taken in update reads the
// frame last drawn.
bool runFrame(int k) {
    headless().clockFrame = k;
    if (k > 0) ofFrameLoopUpdate();
    gl.bind(k % ofOffscreenGL::nFramebuffers);
    // A render target ended in this frame gives back this framebuffer, not GL's own.
    ofSetScreenFramebuffer(gl.framebufferOf(k % ofOffscreenGL::nFramebuffers));
    // A replay whose records have run out draws no more.
    if (!ofFrameLoopDisplay(headlessDisplaySteps)) {
        headless().bStopRequested = 1;
        return true;
    }
    headless().nFramesDrawn++;
    if (headless().sink == nullptr) {
        headless().nFramesDone++;
        return true;
    }
    // The frame just drawn may still be in the renderer: its read-back waits until the
    // next frame is under way in the other framebuffer.
    return deliverUpTo(headless().nFramesDrawn - 1);
}

// Mesa's read-back allocates and frees a few megabytes every frame. By default the C
// library hands freed memory at the top of the heap back to the system at once, so every
// frame paid for shrinking the heap (a TLB shootdown across the renderer's threads) and
// for faulting the same pages in again; a high trim threshold keeps them.
// A replay ends where its capture ends, after the frame being drawn.
void stopAtEndOfReplay(ofCaptureEnd) {
    headless().bStopRequested = 1;
}

void keepFreedMemory() {
    const int trimThreshold = 256 << 20;
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
}

}  // namespace

// ---------------------------------------------------------------------------------------

ofAppHeadlessWindow::ofAppHeadlessWindow() {}

ofAppHeadlessWindow::~ofAppHeadlessWindow() {}

void ofAppHeadlessWindow::setFrames(int nFrames) {
    headless().nFrames = nFrames;
}

void ofAppHeadlessWindow::setFixedRate(int fps) {
    if (fps > 0) headless().fps = fps;
}

void ofAppHeadlessWindow::setFrameSink(ofFrameSink* sink) {
    headless().sink = sink;
}

void ofAppHeadlessWindow::setFirstFrame(int firstFrame) {
    headless().firstFrame = firstFrame > 0 ? firstFrame : 0;
}

bool ofAppHeadlessWindow::isReady() const {
    return headless().bReady;
}

const std::string& ofAppHeadlessWindow::getError() const {
    return error;
}

void ofAppHeadlessWindow::stop() {
    headless().bStopRequested = 1;
}

bool ofAppHeadlessWindow::wasStopped() const {
    return headless().bStopped;
}

int ofAppHeadlessWindow::getFramesDone() const {
    return headless().nFramesDone;
}

void ofAppHeadlessWindow::setupOpenGL(int w, int h, int screenMode) {
    ofResetWindowState();
    ofWindowState::ScreenModes& modes = ofGetWindowState().modes;
    modes.windowMode = screenMode;
    modes.bNewScreenMode = true;
    modes.requestedWidth = modes.windowW = w;
    modes.requestedHeight = modes.windowH = h;

    error.clear();
    keepFreedMemory();
    headless().bReady = gl.create(w, h, error);
    if (headless().bReady) {
        // The first framebuffer is the screen until the first frame binds its own.
        ofSetScreenFramebuffer(gl.framebufferOf(0));
        ofSetupGraphicDefaults();
    }
}

void ofAppHeadlessWindow::initializeWindow() {
    ofGetWindowState().clock.nFramesSinceWindowResized = 0;
    headless().clockFrame = 0;
    ofSetTimeSource(fixedStepMillis);
    ofSessionSetWindow(stopAtEndOfReplay, false);
}

void ofAppHeadlessWindow::runAppViaInfiniteLoop(ofBaseApp* appPtr) {
    if (!headless().bReady) {
        headless().bStopped = true;
        return;
    }
    // Frame 0 is drawn at 0 whether or not the runner has reset the clock since the
    // source was set.
    headless().clockFrame = 0;
    ofResetElapsedTimeCounter();
    ofFrameLoopStart(appPtr);

    bool bSinkFine = true;
    int k = 0;
    for (; k < headless().nFrames && bSinkFine && !headless().bStopRequested; k++) {
        bSinkFine = runFrame(k);
    }
    if (bSinkFine && headless().sink != nullptr) bSinkFine = deliverUpTo(headless().nFramesDrawn);
    headless().bStopped = !bSinkFine || k < headless().nFrames;
}

// Nothing paces a loop that runs as fast as it can, and the rate figures stay those of
// the fixed clock.
void ofAppHeadlessWindow::setFrameRate(float targetRate) {
    (void)targetRate;
}

ofPoint ofAppHeadlessWindow::getWindowPosition() {
    return ofPoint(0, 0, 0);
}

ofPoint ofAppHeadlessWindow::getScreenSize() {
    return getWindowSize();
}
