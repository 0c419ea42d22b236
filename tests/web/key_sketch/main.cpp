#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"

// Says which keys and buttons reached its hooks, so that a page test can see them arrive.
class keySketch : public ofBaseApp {
public:
    void setup() override { ofBackground(0, 0, 0); }
    void keyPressed(int key) override { printf("key pressed %d\n", key); }
    void keyReleased(int key) override { printf("key released %d\n", key); }
    void mousePressed(int x, int y, int button) override {
        printf("mouse pressed %d %d %d\n", x, y, button);
    }
};

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 320, 240, OF_MODE_WINDOW);
    ofRunApp(new keySketch());
    return 0;
}
