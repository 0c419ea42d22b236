// Runs a sketch in the headless window and tells its test what came out, one line each
// (flushed at once):
//   headless_frames MODE WIDTH HEIGHT FPS FRAMES [SAVE_FRAME SAVE_PATH]
// MODE is
//   sketch   the swaying column (testApp);
//   formula  the column drawn from the formula at t = k / fps of its own frame count k,
//            without reading the clock;
//   clock    an application that reports the clock in every hook;
//   stop     the sketch, with the window stopped from the draw hook of frame 5;
//   failing  the sketch, with a sink that fails at its fourth frame;
//   alloc    the sketch, counting heap allocations from frame 60 to the last.
//   ahead    the sketch, with the first half of the frames run ahead of the window's first
//            frame: not read back, the sink told of each.
//   slowsink the sketch, with a sink as slow as a slow encoder: it takes 1 to 12 ms over
//            each frame, by turns.
//   slowdraw the sketch, drawing as slowly as a heavy sketch: its draw takes 1 to 12 ms.
//   flat     the sketch, reporting after each draw whether the frame has a depth buffer.
//   rawdepth a sketch that asks for a depth buffer in setup and turns the depth test on
//            with GL's own call, then draws a green square near the eye and a red one
//            behind it, near one first; reports as flat does.
// Lines:
//   "frame K HASH"        a 64-bit FNV-1a hash of the pixels of frame K as the sink got it
//                         (not for clock);
//   "setup MS" / "update MS" / "draw K MS S W H"  (clock: the elapsed milliseconds in
//                         each hook; in draw also the elapsed seconds as the float reads
//                         them, to 9 digits, and the size);
//   "geometry W H SW SH X Y MODE"  the window's answers after the run (clock);
//   "allocations N frames M"       (alloc);
//   "skip K"              frame K was run without read-back (ahead);
//   "depth K D"           whether frame K's framebuffer has a depth buffer, 1 or 0 (flat,
//                         rawdepth);
//   "done FRAMES STOPPED" after the run: frames handed on, and whether the loop stopped
//                         early.
// With SAVE_FRAME, frame SAVE_FRAME's pixels (RGBA, bottom row first) go to SAVE_PATH.
// When the window cannot start, its error goes to standard error and the status is 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "malloc_counter.h"
#include "of3dGraphics.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "report.h"
#include "sketch_formula.h"
#include "testApp.h"

namespace {

ofAppHeadlessWindow window;

struct Options {
    std::string mode;
    int width = 0, height = 0, fps = 0, frames = 0;
    int saveFrame = -1;
    std::string savePath;
};

std::uint64_t fnv1a(const unsigned char* bytes, size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; i++) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// 1 to 12 ms by turns: long and short frames side by side, so that the side waiting on
// the other changes from frame to frame.
void takeTime(int k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + (k * 7) % 12));
}

class ReportingSink : public ofFrameSink {
public:
    explicit ReportingSink(const Options& options) : options_(options) {}

    // Once the window has taken the size, which may be absurd before.
    void allocate() { pixels_.resize((size_t)options_.width * options_.height * 4); }

    unsigned char* acquireFrame() override {
        if (options_.mode == "failing" && nAcquired_ == 3) return nullptr;
        nAcquired_++;
        return pixels_.data();
    }

    void skipFrame(int frameIndex) override { report("skip %d", frameIndex); }

    void submitFrame(int frameIndex) override {
        if (options_.mode == "alloc") {
            if (frameIndex == 60) malloc_counter_arm(1);
            if (frameIndex == options_.frames - 1) {
                malloc_counter_arm(0);
                report("allocations %lu frames %d", malloc_counter_calls(), frameIndex - 60);
            }
            return;
        }
        if (options_.mode == "slowsink") takeTime(frameIndex);
        report("frame %d %016llx", frameIndex,
               (unsigned long long)fnv1a(pixels_.data(), pixels_.size()));
        if (frameIndex == options_.saveFrame) save();
    }

private:
    void save() {
        FILE* f = std::fopen(options_.savePath.c_str(), "wb");
        if (f == nullptr) return;
        std::fwrite(pixels_.data(), 1, pixels_.size(), f);
        std::fclose(f);
    }

    const Options& options_;
    std::vector<unsigned char> pixels_;
    int nAcquired_ = 0;
};

// The column where the formula puts it at the fixed step's time of each frame.
class FormulaApp : public ofBaseApp {
public:
    explicit FormulaApp(int fps) : fps_(fps) {}

    void setup() override {
        ofBackground(0, 0, 0);
        ofSetCircleResolution(100);
    }

    void draw() override {
        const float t = (float)((long long)frame_ * 1000 / fps_) / 1000.0f;
        for (const sketch::Dot& d : sketch::column(t, ofGetWidth(), ofGetHeight())) {
            ofSetColor(0, 200, 150);
            ofCircle((float)d.x, (float)d.y, sketch::kRadius);
        }
        frame_++;
    }

private:
    int fps_;
    long long frame_ = 0;
};

class ClockApp : public ofBaseApp {
public:
    void setup() override { report("setup %d", ofGetElapsedTimeMillis()); }
    void update() override { report("update %d", ofGetElapsedTimeMillis()); }
    void draw() override {
        report("draw %d %d %.9g %d %d", window.getFrameNum(), ofGetElapsedTimeMillis(),
               (double)ofGetElapsedTimef(), ofGetWidth(), ofGetHeight());
        // Requests a window would act on; the headless one records the mode only.
        if (window.getFrameNum() == 1) {
            window.setFullscreen(true);
            window.setWindowShape(10, 10);
            window.setWindowPosition(50, 60);
            window.setWindowTitle("ignored");
            window.hideCursor();
            window.setFrameRate(5);
        }
    }
};

class SlowApp : public testApp {
public:
    void draw() override {
        takeTime(window.getFrameNum());
        testApp::draw();
    }
};

void reportDepth() {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    report("depth %d %d", window.getFrameNum(), type != GL_NONE ? 1 : 0);
}

class FlatApp : public testApp {
public:
    void draw() override {
        testApp::draw();
        reportDepth();
    }
};

class RawDepthApp : public ofBaseApp {
public:
    void setup() override { ofRequestDepthBuffer(); }
    void draw() override {
        glEnable(GL_DEPTH_TEST);
        const float cx = ofGetWidth() / 2.0f, cy = ofGetHeight() / 2.0f;
        ofSetColor(0, 255, 0);
        square(cx, cy, 10);
        ofSetColor(255, 0, 0);
        square(cx, cy, -10);
        glDisable(GL_DEPTH_TEST);
        reportDepth();
    }

private:
    static void square(float x, float y, float z) {
        ofPushMatrix();
        ofTranslate(x, y, z);
        ofRect(-8, -8, 16, 16);
        ofPopMatrix();
    }
};

class StoppingApp : public testApp {
public:
    void draw() override {
        testApp::draw();
        if (window.getFrameNum() == 5) window.stop();
    }
};

ofBaseApp* makeApp(const Options& options) {
    if (options.mode == "formula") return new FormulaApp(options.fps);
    if (options.mode == "clock") return new ClockApp();
    if (options.mode == "stop") return new StoppingApp();
    if (options.mode == "slowdraw") return new SlowApp();
    if (options.mode == "flat") return new FlatApp();
    if (options.mode == "rawdepth") return new RawDepthApp();
    return new testApp();
}

void reportGeometry() {
    ofPoint size = window.getWindowSize();
    ofPoint screen = window.getScreenSize();
    ofPoint position = window.getWindowPosition();
    report("geometry %g %g %g %g %g %g %d", size.x, size.y, screen.x, screen.y, position.x,
           position.y, window.getWindowMode());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: headless_frames MODE W H FPS FRAMES [SAVE_FRAME PATH]\n");
        return 2;
    }
    Options options;
    options.mode = argv[1];
    options.width = std::atoi(argv[2]);
    options.height = std::atoi(argv[3]);
    options.fps = std::atoi(argv[4]);
    options.frames = std::atoi(argv[5]);
    if (argc == 8) {
        options.saveFrame = std::atoi(argv[6]);
        options.savePath = argv[7];
    }

    window.setFrames(options.frames);
    window.setFixedRate(options.fps);
    if (options.mode == "ahead") window.setFirstFrame(options.frames / 2);
    ofSetupOpenGL(&window, options.width, options.height, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "headless_frames: %s\n", window.getError().c_str());
        return 1;
    }
    // Set after the window opened, which a sink may be: the read-back buffers are there.
    ReportingSink sink(options);
    sink.allocate();
    if (options.mode != "clock") window.setFrameSink(&sink);
    ofRunApp(makeApp(options));
    if (options.mode == "clock") reportGeometry();
    report("done %d %d", window.getFramesDone(), window.wasStopped() ? 1 : 0);
    return 0;
}
