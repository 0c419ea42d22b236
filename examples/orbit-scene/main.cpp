// orbit-scene: lit primitives under an orbit camera; drag to look around them. Escape
// ends it.
#include "sceneApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new sceneApp());
    return 0;
}
