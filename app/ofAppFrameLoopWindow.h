// What every window of this runtime answers the same way: the frame counts, the frame
// rate, the drawable size, the screen mode and the projection switch live in the one
// window state that the shared frame loop keeps, and these read and write it there. A
// window built on this class adds only what its window system does: creation, the loop,
// the swap, modes, geometry, cursor and title.
#pragma once

#include "ofAppBaseWindow.h"

class ofAppFrameLoopWindow : public ofAppBaseWindow {
public:
    int getFrameNum() override;          // display passes completed
    float getFrameRate() override;       // smoothed frames per second
    double getLastFrameTime() override;  // seconds

    // The size recorded at creation or the last reshape.
    ofPoint getWindowSize() override;

    // Paces the loop to targetRate frames per second by sleeping; 0 turns pacing off.
    void setFrameRate(float targetRate) override;

    int getWindowMode() override;
    // Mode requests take effect at the start of the next display pass.
    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;

    void enableSetupScreen() override;
    void disableSetupScreen() override;
};
