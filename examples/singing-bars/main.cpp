// singing-bars: eight bars that rise and fall and sing their heights, in a 640 x 480
// window. Escape ends it.
#include "barsApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new barsApp());
    return 0;
}
