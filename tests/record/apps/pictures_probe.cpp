// Draws one scene of pictures in a 200 x 150 window on black, in the GLUT window or the
// headless one, and writes what the frame holds once drawn:
//   pictures_probe glut|headless SCENE OUT
// OUT gets the frame's pixels as RGBA, bottom row first, read back in the draw hook of the
// third frame, after which the program ends with status 0. Scenes:
//   image  the 6 x 4 RGBA test picture at (13, 7); the same tinted by (255, 128, 0) at
//          (60, 7); the 3 x 2 grey picture, nearest-filtered, drawn 12 x 8 at (100, 20); the
//          RGB picture turned a quarter clockwise about (150, 100), drawn at (0, 0) there.
//   target a 64 x 48 target cleared to blue with a red 16 x 12 rect at its top-left
//          corner and a green one at its bottom-right, drawn at (20, 30); and a 800 x 600
//          target, four times the window, with a yellow 50 x 40 rect at (700, 500), read
//          back. Lines "inside W H" (ofGetWidth and ofGetHeight in each target, small one
//          first), "big R G B A" (the big target's pixel at (725, 520), and "corner R G B A"
//          at (0, 0)), "after W H" (after end()).
// Lines: "ready" when the scene is set up, and a line for any failure, with status 1.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ofAppGlutWindow.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofFbo.h"
#include "ofImage.h"
#include "picture_pattern.h"
#include "report.h"

namespace {

constexpr int kReadFrame = 2;

std::string outPath;

void fail(const char* what) {
    report("failed: %s", what);
    std::exit(1);
}

void writeFrame() {
    std::vector<unsigned char> rgba((size_t)pattern::kWindowW * pattern::kWindowH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pattern::kWindowW, pattern::kWindowH, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    FILE* f = std::fopen(outPath.c_str(), "wb");
    if (f == nullptr || std::fwrite(rgba.data(), 1, rgba.size(), f) != rgba.size())
        fail("cannot write the frame");
    std::fclose(f);
}

void fillPattern(ofImage& image, int w, int h, int n) {
    if (!image.allocate(w, h, n)) fail("allocate");
    unsigned char* p = image.getPixels().getData();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < n; c++) *p++ = (unsigned char)pattern::channel(x, y, c, n);
    image.update();
}

class ImageScene {
public:
    void setup() {
        fillPattern(rgba, 6, 4, 4);
        fillPattern(rgb, 6, 4, 3);
        fillPattern(grey, 3, 2, 1);
        grey.getTexture().setFilter(OF_FILTER_NEAREST);
    }
    void draw() {
        ofSetColor(255, 255, 255);
        rgba.draw(13, 7);
        ofSetColor(255, 128, 0);
        rgba.draw(60, 7);
        ofSetColor(255, 255, 255);
        grey.draw(100, 20, 12, 8);
        ofPushMatrix();
        ofTranslate(150, 100);
        ofRotate(90);
        rgb.draw(0, 0);
        ofPopMatrix();
    }

private:
    ofImage rgba, rgb, grey;
};

void reportPixel(const char* what, const ofPixels& pixels, int x, int y) {
    const ofColor c = pixels.getColor(x, y);
    report("%s %d %d %d %d", what, (int)c.r, (int)c.g, (int)c.b, (int)c.a);
}

class TargetScene {
public:
    void setup() {
        if (!small.allocate(64, 48) || !big.allocate(800, 600)) fail("allocate");
    }
    void draw(bool bReport) {
        small.begin();
        ofClear(0, 0, 255);
        ofSetColor(255, 0, 0);
        ofRect(0, 0, 16, 12);
        ofSetColor(0, 255, 0);
        ofRect(48, 36, 16, 12);
        if (bReport) report("inside %d %d", ofGetWidth(), ofGetHeight());
        small.end();

        big.begin();
        ofClear(0, 0, 0, 0);
        ofSetColor(255, 255, 0);
        ofRect(700, 500, 50, 40);
        if (bReport) report("inside %d %d", ofGetWidth(), ofGetHeight());
        big.end();
        if (bReport) {
            report("after %d %d", ofGetWidth(), ofGetHeight());
            ofPixels pixels;
            if (!big.readToPixels(pixels)) fail("readToPixels");
            reportPixel("big", pixels, 725, 520);
            reportPixel("corner", pixels, 0, 0);
        }
        ofSetColor(255, 255, 255);
        small.draw(20, 30);
    }

private:
    ofFbo small, big;
};

class PicturesProbe : public ofBaseApp {
public:
    explicit PicturesProbe(std::string scene) : scene_(std::move(scene)) {}

    void setup() override {
        ofBackground(0, 0, 0);
        if (scene_ == "image")
            image_.setup();
        else if (scene_ == "target")
            target_.setup();
        else
            fail("no such scene");
        report("ready");
    }

    void draw() override {
        if (scene_ == "image") image_.draw();
        if (scene_ == "target") target_.draw(frame_ == kReadFrame);
        if (frame_++ == kReadFrame) {
            writeFrame();
            std::exit(0);
        }
    }

private:
    std::string scene_;
    ImageScene image_;
    TargetScene target_;
    int frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pictures_probe glut|headless SCENE OUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    outPath = argv[3];
    static ofAppGlutWindow glutWindow;
    static ofAppHeadlessWindow headlessWindow;
    ofAppBaseWindow* window = &glutWindow;
    if (kind == "headless") {
        headlessWindow.setFrames(kReadFrame + 2);
        window = &headlessWindow;
    }
    ofSetupOpenGL(window, pattern::kWindowW, pattern::kWindowH, OF_MODE_WINDOW);
    if (kind == "headless" && !headlessWindow.isReady()) fail(headlessWindow.getError().c_str());
    ofRunApp(new PicturesProbe(argv[2]));
    return 0;
}
