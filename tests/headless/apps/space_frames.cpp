// Draws a 3D scene in the headless window and saves its second frame's pixels (RGBA,
// bottom row first) for its test:
//   space_frames SCENE WIDTH HEIGHT PATH
// SCENE is
//   cube       a white unit cube, unlit, seen by a camera at (3, 2, 6) looking at the
//              origin, 50 degrees, clipping at 0.5 and 100;
//   depth-on   a red unit cube at z = 1, then a blue cube of side 2 at z = -1 behind it,
//              seen from (0, 0, 6) with the depth test on;
//   depth-off  the same with the depth test off;
//   depth-fbo  the depth-on scene drawn into a 200 x 100 render target with a depth buffer,
//              cleared to black, and the target drawn at the window's top-left corner
//              over a grey background;
//   lit-sphere a grey (150) sphere of radius 1 (resolution 128) at the origin, seen from
//              (0, 0, 5), lit only by a directional white light from (1, 1, 1);
//   orbit      an orbit camera at distance 6 round a red unit cube, with a blue sphere of
//              radius 0.3 at (0, 0, 2), dragged 180 pixels to the right with the left
//              button before the second frame.
// Every camera but the orbit's has a 60-degree field of view, except the cube's. The
// background is black. On failure the window's error goes to standard error, status 1.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ofAppHeadlessWindow.h"
#include "ofMain.h"

namespace {

ofAppHeadlessWindow window;

class SaveSecondFrame : public ofFrameSink {
public:
    SaveSecondFrame(int w, int h, std::string path)
        : pixels_((size_t)w * h * 4), path_(std::move(path)) {}
    unsigned char* acquireFrame() override { return pixels_.data(); }
    void submitFrame(int frameIndex) override {
        if (frameIndex != 1) return;
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (f == nullptr) return;
        std::fwrite(pixels_.data(), 1, pixels_.size(), f);
        std::fclose(f);
    }

private:
    std::vector<unsigned char> pixels_;
    std::string path_;
};

class SpaceApp : public ofBaseApp {
public:
    explicit SpaceApp(std::string scene) : scene_(std::move(scene)) {}

    void setup() override {
        ofBackground(0, 0, 0);
        if (scene_ == "depth-fbo") {
            ofBackground(128, 128, 128);
            target_.allocate(200, 100, true);
        }
        ofSetSphereResolution(128);
        orbit_.setDistance(6);
    }

    void update() override {
        // The drag, through the core events as the window delivers it, once the orbit
        // camera has begun listening in the first frame.
        if (scene_ != "orbit" || ofGetFrameNum() != 1) return;
        ofMouseEventArgs press{100, 100, 0};
        ofEvents.mousePressed.notify(nullptr, press);
        for (int x = 130; x <= 280; x += 30) {
            ofMouseEventArgs move{x, 100, 0};
            ofEvents.mouseDragged.notify(nullptr, move);
        }
        ofMouseEventArgs release{280, 100, 0};
        ofEvents.mouseReleased.notify(nullptr, release);
    }

    void draw() override {
        if (scene_ == "cube") drawCube();
        if (scene_ == "depth-on" || scene_ == "depth-off") drawDepth(scene_ == "depth-on");
        if (scene_ == "depth-fbo") drawDepthInTarget();
        if (scene_ == "lit-sphere") drawLitSphere();
        if (scene_ == "orbit") drawOrbit();
    }

private:
    void drawCube() {
        cam_.setPosition(3, 2, 6);
        cam_.lookAt(ofPoint(0, 0, 0));
        cam_.setFov(50);
        cam_.setNearClip(0.5f);
        cam_.setFarClip(100);
        cam_.begin();
        ofSetColor(255, 255, 255);
        ofBox(1);
        cam_.end();
    }

    void drawDepth(bool bDepth) {
        cam_.setPosition(0, 0, 6);
        if (bDepth) ofEnableDepthTest();
        cam_.begin();
        ofSetColor(255, 0, 0);
        ofBox(0, 0, 1, 1);
        ofSetColor(0, 0, 255);
        ofBox(0, 0, -1, 2);
        cam_.end();
        ofDisableDepthTest();
    }

    void drawDepthInTarget() {
        target_.begin();
        ofClear(0, 0, 0);
        drawDepth(true);
        target_.end();
        ofSetColor(255, 255, 255);
        target_.draw(0, 0);
    }

    void drawLitSphere() {
        cam_.setPosition(0, 0, 5);
        ofEnableDepthTest();
        ofEnableLighting();
        light_.setDirectional();
        light_.setPosition(1, 1, 1);
        light_.setDiffuseColor(ofColor(255, 255, 255));
        light_.setSpecularColor(ofColor(0, 0, 0));
        light_.enable();
        cam_.begin();
        ofSetColor(150, 150, 150);
        ofSphere(1);
        cam_.end();
        light_.disable();
        ofDisableLighting();
        ofDisableDepthTest();
    }

    void drawOrbit() {
        ofEnableDepthTest();
        orbit_.begin();
        ofSetColor(255, 0, 0);
        ofBox(1);
        ofSetColor(0, 0, 255);
        ofSphere(0, 0, 2, 0.3f);
        orbit_.end();
        ofDisableDepthTest();
    }

    std::string scene_;
    ofCamera cam_;
    ofOrbitCamera orbit_;
    ofLight light_;
    ofFbo target_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: space_frames SCENE W H PATH\n");
        return 2;
    }
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    window.setFrames(2);
    ofSetupOpenGL(&window, w, h, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "space_frames: %s\n", window.getError().c_str());
        return 1;
    }
    SaveSecondFrame sink(w, h, argv[4]);
    window.setFrameSink(&sink);
    ofRunApp(new SpaceApp(argv[1]));
    return 0;
}
