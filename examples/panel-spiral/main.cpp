// panel-spiral: a spiral of dots steered by a parameter panel, in a 640 x 480 window.
// Escape ends it.
#include "spiralApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new spiralApp());
    return 0;
}
