// The window in a web page: the page's canvas is the drawable, the browser's animation
// frames run the shared frame loop, and the page's keyboard and mouse go through the
// shared input dispatch with the key codes every other window gives.
//
// Who owns what: the shared loop keeps the clock, the modes, the input state and the frame
// counts; this window keeps only the WebGL context and the clock a page may fix with the
// address's t parameter (seconds), which lets a test look at the frame of a known time.
// The browser paces the frames, so the loop's own pause is never taken here.
#pragma once

#include "ofAppFrameLoopWindow.h"

class ofAppBrowserWindow : public ofAppFrameLoopWindow {
public:
    ofAppBrowserWindow();

    void setWindowTitle(std::string title) override;

    // The browser's animation-frame callback and the page's input, the window's own.
    struct Callbacks;

protected:
    // Takes the page's canvas at w x h and a WebGL context on it; screenMode is noted only.
    void setupOpenGL(int w, int h, int screenMode) override;
    void initializeWindow() override;
    // Sets the application up and hands the loop to the browser; returns to the page.
    void runAppViaInfiniteLoop(ofBaseApp* appPtr) override;

private:
    bool hasFixedClock() const override { return fixedMillis >= 0; }
    // The start reads 0, so that every frame after it stands at the page's time.
    int fixedClockMillis() override { return bStarted ? fixedMillis : 0; }

    int fixedMillis = -1;  // the page's fixed clock in milliseconds; -1 for the real clock
    bool bStarted = false;  // the loop has started: the fixed clock stands at fixedMillis
    int context = 0;       // the WebGL context's handle; 0 before setup or without WebGL
};
