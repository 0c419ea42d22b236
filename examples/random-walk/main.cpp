// random-walk: a hundred and twenty seeded walkers wandering at random, each with a fading trail
// (walkApp.h). Escape ends it.
#include "walkApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    // The runner owns the application from here and deletes it at exit.
    ofRunApp(new walkApp());
    return 0;
}
