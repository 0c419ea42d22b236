// The abstract window interface the runner drives. Every operation has a do-nothing or
// zero default, so a window class overrides only what it supports. The runtime's own
// windows answer the frame-loop queries once, in ofAppFrameLoopWindow, and add what their
// window system does.
#pragma once

#include <string>

#include "ofConstants.h"
#include "ofTypes.h"

class ofBaseApp;

class ofAppBaseWindow {
public:
    virtual ~ofAppBaseWindow() {}

    virtual void hideCursor() {}
    virtual void showCursor() {}

    virtual void setWindowPosition(int x, int y) { (void)x; (void)y; }
    virtual void setWindowShape(int w, int h) { (void)w; (void)h; }

    virtual int getFrameNum() { return 0; }
    virtual float getFrameRate() { return 0; }
    virtual double getLastFrameTime() { return 0.0; }

    virtual ofPoint getWindowPosition() { return ofPoint(0, 0, 0); }
    // Drawable width in x, height in y.
    virtual ofPoint getWindowSize() { return ofPoint(0, 0, 0); }
    virtual ofPoint getScreenSize() { return ofPoint(0, 0, 0); }

    // Target frames per second; 0 turns pacing off.
    virtual void setFrameRate(float targetRate) { (void)targetRate; }
    virtual void setWindowTitle(std::string title) { (void)title; }

    virtual int getWindowMode() { return OF_MODE_WINDOW; }

    virtual void setFullscreen(bool fullscreen) { (void)fullscreen; }
    virtual void toggleFullscreen() {}

    // Whether each frame loads the pixel projection before the application draws.
    virtual void enableSetupScreen() {}
    virtual void disableSetupScreen() {}

    // Synchronises buffer swaps with the display refresh, where the window system can.
    virtual void setVerticalSync(bool bSync) { (void)bSync; }

protected:
    // The runner's entry points, called by ofSetupOpenGL and ofRunApp and by nothing else.
    // Creates the GL surface: width, height and one of the OF_MODE_* values.
    virtual void setupOpenGL(int w, int h, int screenMode) { (void)w; (void)h; (void)screenMode; }
    // Registers the window-system callbacks.
    virtual void initializeWindow() {}
    // Sets the application up and runs the frame loop; need not return.
    virtual void runAppViaInfiniteLoop(ofBaseApp* appPtr) { (void)appPtr; }

    friend void ofSetupOpenGL(ofAppBaseWindow* windowPtr, int w, int h, int screenMode);
    friend void ofRunApp(ofBaseApp* app);
};
