// noise-blobs: blobs whose outlines follow noise, in a 640 x 480 window. Escape ends it.
#include "blobsApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    ofRunApp(new blobsApp());
    return 0;
}
