// The sketch with the frame loop's pacing on: pacing_app RATE calls setFrameRate(RATE)
// on the window before running the sketch, so that the frame meter can see what rate,
// frame-interval jitter and CPU use the pacing gives.
#include <stdlib.h>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "testApp.h"

int main(int argc, char** argv) {
    float rate = argc > 1 ? strtof(argv[1], nullptr) : 60.0f;
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 1024, 768, OF_MODE_WINDOW);
    window.setFrameRate(rate);
    ofRunApp(new testApp());
    return 0;
}
