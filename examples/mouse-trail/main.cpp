// mouse-trail: a trail of dots that circles the middle of the window until the mouse
// moves, and follows the mouse from then on. The keys r, g, b and w change its colour;
// Escape ends it and prints how many frames were drawn.
#include "trailApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    // Vertical sync paces the loop where the display offers it; this pause keeps it at
    // about 60 frames a second where it does not, as on a virtual X server.
    window.setFrameRate(60);
    // The runner owns the application from here and deletes it at exit.
    ofRunApp(new trailApp());
    return 0;
}
