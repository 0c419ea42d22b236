// live-pulse's application, shared by its three ways of running: main.cpp runs it in a
// window, record.cpp records it headless, and swaying-column-live runs it from this folder,
// swapping each save in while it runs. A disc breathes in the middle of the window; each
// click moves its colour a step round the wheel, and the clicks are what a new version
// of the code keeps.
#pragma once

#include "ofMain.h"

class pulseApp : public ofBaseApp {
public:
    void setup() override;
    void draw() override;
    void mousePressed(int x, int y, int button) override;

    // Run live, the clicks carry over to the next version of the code.
    void saveState(ofBuffer& state) override;
    void loadState(const ofBuffer& state) override;

    int nClicks = 0;
};
