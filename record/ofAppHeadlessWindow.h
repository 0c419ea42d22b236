// The headless window: an EGL context on Mesa's surfaceless platform rendering into an
// off-screen buffer, with no X server and no DISPLAY. It runs the frame loop the GLUT
// window runs, as fast as it can, for a given number of frames, on a fixed time step.
//
// The clock's source reads the whole milliseconds of k * 1000 / fps, rounded down, for
// frame k (at 60 fps: 0, 16, 33, 50, 66, ...), and 0 from the reset before setup; it stays
// on the last frame's reading after the loop, exit hooks included.
//
// Geometry and mode calls behave as on a window nobody moves or resizes: size queries
// answer the size given to setupOpenGL (the screen is as large as the window, at 0, 0),
// full screen is recorded and changes nothing, and shape, position, title, cursor and
// frame-rate calls are accepted and ignored. One headless window runs per process.
//
// Who owns what: the shared loop keeps the clock, the screen modes, the input state and
// the frame counts the sketch sees; this window keeps in its own members its off-screen
// GL, its settings, its own counts of frames drawn and handed on, and its frame sink.
#pragma once

#include <signal.h>

#include <memory>
#include <string>

#include "ofAppFrameLoopWindow.h"
#include "ofFrameSink.h"

class ofOffscreenGL;

class ofAppHeadlessWindow : public ofAppFrameLoopWindow {
public:
    ofAppHeadlessWindow();
    ~ofAppHeadlessWindow() override;

    // How many display passes runAppViaInfiniteLoop makes (default 1), at what rate of the
    // fixed clock (frames per second, default 60), and where each frame's pixels go
    // (default none: render only). Set before ofRunApp.
    void setFrames(int nFrames);
    void setFixedRate(int fps);
    void setFrameSink(ofFrameSink* sink);
    // The first frame the sink receives (default 0). The frames before it are run in full,
    // update and draw, so that a sketch arrives at it as in an unbroken run, but are not
    // read back: the sink hears of them through skipFrame. Set before ofRunApp.
    void setFirstFrame(int firstFrame);
    // Runs on the real clock instead, paced to the sketch's frame rate (60 until it sets
    // another), frame after frame until stop(): the live host's window for tests and
    // servers. setFrames and setFixedRate then do nothing. Set before ofRunApp.
    void setRealClock();

    // False once setupOpenGL has failed (no EGL, no surfaceless platform, a size the GL
    // cannot take); getError then says why in one line.
    bool isReady() const;
    const std::string& getError() const;

    // Ends the loop after the frame being drawn; safe to call from a signal handler.
    void stop();
    // Whether the loop ended before all frames were drawn (stop, or the sink failed).
    bool wasStopped() const;
    // Display passes completed and handed to the sink, or skipped before the first frame.
    int getFramesDone() const;

    // The frame rate reads smoothed on the fixed clock (fps once settled); a target rate
    // is ignored.
    void setFrameRate(float targetRate) override;

    ofPoint getWindowPosition() override;  // (0, 0)
    ofPoint getScreenSize() override;      // the size given to setupOpenGL

protected:
    // Creates the context, the w x h off-screen buffer and its read-back buffers; the
    // screen mode is only recorded.
    void setupOpenGL(int w, int h, int screenMode) override;
    // Puts the clock on the fixed step, at frame 0.
    void initializeWindow() override;
    // Sets the application up, then runs the frames one after another with no pause and
    // hands each to the sink; returns when they are done, or at once when not ready.
    void runAppViaInfiniteLoop(ofBaseApp* appPtr) override;

private:
    void showFrame() override;
    void replayEnded(int how) override;
    bool pacesReplay() const override { return false; }
    bool hasFixedClock() const override { return !bRealClock; }
    int fixedClockMillis() override;
    int fixedClockFrame() const override { return clockFrame; }
    int fixedClockRate() const override { return fps; }

    bool runFrame(int k);
    bool deliverOldest();
    bool deliverUpTo(int nFrames);

    std::unique_ptr<ofOffscreenGL> gl;  // the context and its framebuffers
    std::string error = "setupOpenGL has not run";
    // The settings are the sketch's, made before ofRunApp; the counts belong to one run.
    int nFrames = 1;               // display passes to make
    int fps = 60;                  // rate of the fixed clock
    int firstFrame = 0;            // the frames before it are run but not read back
    bool bRealClock = false;       // the real clock, paced, until stop()
    ofFrameSink* sink = nullptr;   // where each frame's pixels go; none: render only
    bool bReady = false;           // setupOpenGL made its context and buffers
    int clockFrame = 0;            // the frame the clock reads
    int nFramesDone = 0;           // frames handed to the sink or skipped (or drawn, without one)
    int nFramesDrawn = 0;          // display passes completed
    bool bStopped = false;         // the loop ended before all frames were drawn
    volatile sig_atomic_t bStopRequested = 0;  // set by stop(), also from a signal handler
};
