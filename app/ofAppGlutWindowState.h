// The GLUT window's module state, shared by its creation, frame loop, screen modes and
// input callbacks. Exposed so that diagnostics and tests can read it; applications should
// go through ofAppGlutWindow's operations instead.
#pragma once

class ofBaseApp;

extern int windowMode;                 // current OF_MODE_* value
extern bool bNewScreenMode;            // a mode change waits for the next display pass
extern int nFrameCount;                // display passes completed
extern int nFramesSinceWindowResized;  // display passes since the last reshape
extern bool bEnableSetupScreen;        // whether the display pass loads the pixel projection
extern bool bFrameRateSet;             // whether the idle pass paces the loop
extern int millisForFrame;             // target frame period in milliseconds
extern int prevMillis;                 // clock reading of the previous idle pass, after its pause
extern int diffMillis;                 // milliseconds since prevMillis at the current idle pass
extern float timeThen;                 // clock at the end of the previous display pass, seconds
extern float timeNow;                  // clock at the end of the current display pass, seconds
extern float fps;                      // rate of the last measured frame
extern float frameRate;                // smoothed frame rate
extern double lastFrameTime;           // duration of the last frame, seconds
extern int requestedWidth;             // size that applying the windowed mode restores
extern int requestedHeight;
extern int nonFullScreenX;             // position saved on entering full screen
extern int nonFullScreenY;
extern int windowW;                    // current drawable size
extern int windowH;
extern ofBaseApp* ofAppPtr;            // application driven by the callbacks; not owned
extern int buttonInUse;                // last mouse button reported, for drags
