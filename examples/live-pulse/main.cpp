// live-pulse: a breathing disc in a 640 x 480 window; a click turns its colour. Escape
// ends it. Run live with: swaying-column-live THIS_FOLDER
#include "pulseApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new pulseApp());
    return 0;
}
