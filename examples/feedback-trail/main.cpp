/*
 * Sets up a 640 by 480 window, then runs trailTargetApp.
 */
#include "trailTargetApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new trailTargetApp());
    return 0;
}
