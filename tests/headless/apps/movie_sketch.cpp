// A record program whose sketch plays the movie named by MOVIE_SKETCH_PATH over the whole
// window from setup on, for the test that a recording's frame k shows the movie's frame at
// k / fps. With MOVIE_SKETCH_LOOP set, the movie loops; with MOVIE_SKETCH_START=K, update
// starts it in frame K instead.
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
        const char* start = getenv("MOVIE_SKETCH_START");
        startFrame = start != nullptr ? atoi(start) : 0;
        if (startFrame == 0) player.play();
    }
    void update() override {
        if (startFrame > 0 && ofGetFrameNum() == startFrame) player.play();
        player.update();
    }
    void draw() override {
        ofSetColor(255, 255, 255);
        player.draw(0, 0, (float)ofGetWidth(), (float)ofGetHeight());
    }

private:
    ofVideoPlayer player;
    int startFrame = 0;
};

}  // namespace

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, []() -> ofBaseApp* { return new movieApp(); });
}
