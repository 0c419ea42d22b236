// A record program whose sketch draws for a size of its own, SKETCH_WIDTH x SKETCH_HEIGHT,
// which it gives ofRecordMain as its live main gives the window.
#include "ofBaseApp.h"
#include "ofGraphics.h"
#include "ofRecordMain.h"

namespace {

class sizedApp : public ofBaseApp {
public:
    void draw() override { ofCircle(ofGetWidth() / 2.0f, ofGetHeight() / 2.0f, 10); }
};

}  // namespace

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, []() -> ofBaseApp* { return new sizedApp(); }, SKETCH_WIDTH,
                        SKETCH_HEIGHT);
}
