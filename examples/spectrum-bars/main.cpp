// spectrum-bars: a tune the sketch writes itself, played in a loop and shown as 32 bars of
// its spectrum, in a 640 x 480 window. Escape ends it.
#include "spectrumApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new spectrumApp());
    return 0;
}
