// What a hundred images cost in memory: N images (default 100) of SIZE x SIZE RGBA
// (default 512) made in setup and drawn in one frame of the headless window, their pixels
// kept beside their textures ("kept"), freed once on the GL ("textures", setKeepPixels
// false), or freed by hand after each upload as a loader written by hand would ("by-hand",
// loading each ofTexture from a buffer it then frees). Peak memory is read from outside:
//   /usr/bin/time -f %M image_memory [kept | textures | by-hand] [N [SIZE]]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofImage.h"

namespace {

std::string mode = "kept";
int nImages = 100;
int side = 512;

class Images : public ofBaseApp {
public:
    void setup() override {
        images_.resize(nImages);
        textures_.resize(nImages);
        for (int i = 0; i < nImages; i++) {
            if (mode == "by-hand") {
                ofPixels pixels;
                pixels.allocate(side, side, 4);
                std::memset(pixels.getData(), i & 255, (size_t)side * side * 4);
                textures_[i].loadData(pixels);
                continue;
            }
            images_[i].allocate(side, side, 4);
            std::memset(images_[i].getPixels().getData(), i & 255, (size_t)side * side * 4);
            images_[i].update();
            images_[i].setKeepPixels(mode == "kept");
        }
    }
    void draw() override {
        for (int i = 0; i < nImages; i++) {
            if (mode == "by-hand")
                textures_[i].draw((float)(i % 10) * 10, (float)(i / 10) * 10, 8, 8);
            else
                images_[i].draw((float)(i % 10) * 10, (float)(i / 10) * 10, 8, 8);
        }
    }

private:
    std::vector<ofImage> images_;
    std::vector<ofTexture> textures_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) mode = argv[1];
    if (argc > 2) nImages = std::atoi(argv[2]);
    if (argc > 3) side = std::atoi(argv[3]);
    static ofAppHeadlessWindow window;
    window.setFrames(1);
    ofSetupOpenGL(&window, 128, 128, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "image_memory: %s\n", window.getError().c_str());
        return 1;
    }
    ofRunApp(new Images());
    return 0;
}
