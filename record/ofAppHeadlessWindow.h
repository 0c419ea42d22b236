// The headless window: an EGL context on Mesa's surfaceless platform rendering into an
// off-screen buffer, with no X server and no DISPLAY. It runs the frame loop the GLUT
// window runs, as fast as it can, for a given number of frames, on a fixed time step:
// frame k reads the clock at exactly k / fps seconds.
#pragma once

#include <string>

#include "ofAppBaseWindow.h"
#include "ofFrameSink.h"

class ofAppHeadlessWindow : public ofAppBaseWindow {
public:
    ofAppHeadlessWindow();
    ~ofAppHeadlessWindow() override;

    // How many display passes runAppViaInfiniteLoop makes (default 1), at what rate of the
    // fixed clock (frames per second, default 60), and where each frame's pixels go
    // (default none: render only). Set before ofRunApp.
    void setFrames(int nFrames);
    void setFixedRate(int fps);
    void setFrameSink(ofFrameSink* sink);

    // False once setupOpenGL has failed (no EGL, no surfaceless platform, a size the GL
    // cannot take); getError then says why in one line.
    bool isReady() const;
    const std::string& getError() const;

    // Ends the loop after the frame being drawn; safe to call from a signal handler.
    void stop();
    // Whether the loop ended before all frames were drawn (stop, or the sink failed).
    bool wasStopped() const;
    // Display passes completed and handed to the sink.
    int getFramesDone() const;
};
