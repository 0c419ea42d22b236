#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "testApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 1024, 768, OF_MODE_WINDOW);
    // The runner owns the application from here and deletes it at exit.
    ofRunApp(new testApp());
    return 0;
}
