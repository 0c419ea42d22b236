// A record program whose sketch plays the movie named by MOVIE_SKETCH_PATH over the whole
// window from setup on, for the test that a recording's frame k shows the movie's frame at
// k / fps. With MOVIE_SKETCH_LOOP set, the movie loops.
#include <stdlib.h>

#include "ofMain.h"
#include "ofRecordMain.h"

namespace {

class movieApp : public ofBaseApp {
public:
    void setup() override {
        const char* path = getenv("MOVIE_SKETCH_PATH");
        if (path == nullptr || !player.load(path)) std::exit(3);
        player.setLoop(getenv("MOVIE_SKETCH_LOOP") != nullptr);
        player.play();
    }
    void update() override { player.update(); }
    void draw() override {
        ofSetColor(255, 255, 255);
        player.draw(0, 0, (float)ofGetWidth(), (float)ofGetHeight());
    }

private:
    ofVideoPlayer player;
};

}  // namespace

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, []() -> ofBaseApp* { return new movieApp(); });
}
