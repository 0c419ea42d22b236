// mesh-terrain: a coloured terrain of triangles with a TrueType title, in a 640 x 480
// window. Escape ends it.
#include "terrainApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new terrainApp());
    return 0;
}
