// The rate of a frame of 1000 lit boxes on the real stack, headless: through the runtime
// or as the same GL calls by hand (lit_boxes.h), FRAMES frames (default 300) at 640x480 as
// fast as they render, and frames per second printed.
//   lit_boxes_rate runtime|hand [FRAMES]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless_rate_run.h"
#include "lit_boxes.h"
#include "ofBaseApp.h"

namespace {

template <class Frame>
class BoxesApp : public ofBaseApp {
public:
    void draw() override { frame.draw(); }
    Frame frame;
};

}  // namespace

int main(int argc, char** argv) {
    const char* const ways[] = {"runtime", "hand"};
    const int way = headlessRate::pick(argc, argv, 1, ways, 2);
    if (way < 0) {
        std::fprintf(stderr, "usage: lit_boxes_rate runtime|hand [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    const std::string label = std::string("1000 lit boxes, ") + argv[1];
    return headlessRate::run("lit_boxes_rate", label.c_str(), frames, [&]() -> ofBaseApp* {
        if (way == 0) return new BoxesApp<litBoxes::RuntimeFrame>();
        return new BoxesApp<litBoxes::HandFrame>();
    });
}
