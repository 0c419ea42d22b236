/*
 * Sets up a 640 by 480 window, then runs mosaicApp.
 */
#include "mosaicApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new mosaicApp());
    return 0;
}
