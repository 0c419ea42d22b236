// particle-swarm: twenty thousand particles circling the middle, their colours added where
// they overlap, drawn with batching (swarmApp.h). Escape ends it.
#include "swarmApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    // The runner owns the application from here and deletes it at exit.
    ofRunApp(new swarmApp());
    return 0;
}
