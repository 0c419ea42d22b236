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
//   shader a rect (10, 10, 30, 20) through a shader of a uniform colour (0.2, 0.4, 0.6);
//          a white rect (50, 10, 30, 20) through a shader that failed to compile; the RGBA
//          test picture at (100, 10) through a shader that samples it from texture unit 1
//          with red and blue swapped; each frame a uniform the program lacks is set.
//   smooth with anti-aliasing at 4 samples, a white disc of radius 40.3 at (100.37, 75.29)
//          and a white line 5 pixels wide from (-10, 20) to (210, 130), read back through
//          ofImage::grabScreen, as a sketch reads the screen.
//   reload a window-filling rect through a shader loaded from the file OUT.frag, which the
//          probe itself rewrites as it runs, each edit at the first frame at or past its
//          time once the shader has looked at the edit before: red in setup, green at
//          500 ms, a source that does not compile at 1500 ms, blue at 2500 ms; it ends once
//          the shader has looked at the blue one. Lines "wrote WHAT at MS", and "colour R G
//          B at MS after MS" (the frame's clock and the previous frame's) for the pixel at
//          (100, 75) in the first frame and whenever it changes.
//   bounds the left half of the window through a shader whose one statement chains as many
//          operators as a source may (4096: red 0.5), the right half through one whose
//          doubling macros come to about half the tokens a source may (65536 statements:
//          green 0.5); two sources past the bounds, refused with their lines (a
//          statement of 35000 terms, macros doubling to 2^22 statements); and one whose
//          #error line holds terminal escapes, which the GL's log repeats.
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
#include "ofShader.h"
#include "ofUtils.h"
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

// The frame as a sketch reads it: resolved when it is multisampled.
void writeGrabbedFrame() {
    ofImage grabbed;
    if (!grabbed.grabScreen(0, 0, pattern::kWindowW, pattern::kWindowH)) fail("grabScreen");
    const unsigned char* rgb = grabbed.getPixels().getData();
    std::vector<unsigned char> rgba((size_t)pattern::kWindowW * pattern::kWindowH * 4);
    // Top row first from the grab; bottom row first in the file.
    for (int y = 0; y < pattern::kWindowH; y++)
        for (int x = 0; x < pattern::kWindowW; x++) {
            const unsigned char* from = rgb + ((size_t)y * pattern::kWindowW + x) * 3;
            unsigned char* to =
                &rgba[((size_t)(pattern::kWindowH - 1 - y) * pattern::kWindowW + x) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    FILE* f = std::fopen(outPath.c_str(), "wb");
    if (f == nullptr || std::fwrite(rgba.data(), 1, rgba.size(), f) != rgba.size())
        fail("cannot write the frame");
    std::fclose(f);
}

void drawSmoothScene() {
    ofSetCircleResolution(1024);
    ofSetColor(255, 255, 255);
    ofCircle(100.37f, 75.29f, 40.3f);
    ofSetLineWidth(5);
    ofLine(-10, 20, 210, 130);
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

const char* const kColourShader =
    "uniform vec4 colour;\n"
    "void main() { gl_FragColor = colour; }\n";
const char* const kBrokenShader = "void main() { gl_FragColor = nonsense; }\n";
const char* const kPassTexCoords =
    "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n";
const char* const kSwapRedAndBlue =
    "uniform sampler2D picture;\n"
    "void main() { gl_FragColor = texture2D(picture, gl_TexCoord[0].st).bgra; }\n";

class ShaderScene {
public:
    void setup() {
        if (!colour.setupShaderFromSource("", kColourShader)) fail("colour shader");
        if (broken.setupShaderFromSource("", kBrokenShader)) fail("a broken shader compiled");
        if (!swap.setupShaderFromSource(kPassTexCoords, kSwapRedAndBlue)) fail("swap shader");
        fillPattern(picture, 6, 4, 4);
        picture.getTexture().setFilter(OF_FILTER_NEAREST);
    }
    void draw() {
        colour.begin();
        colour.setUniform4f("colour", 0.2f, 0.4f, 0.6f, 1.0f);
        colour.setUniform1f("missing", 1.0f);
        ofRect(10, 10, 30, 20);
        colour.end();

        ofSetColor(255, 255, 255);
        broken.begin();
        broken.setUniform4f("colour", 1, 0, 0, 1);
        ofRect(50, 10, 30, 20);
        broken.end();

        swap.begin();
        swap.setUniformTexture("picture", picture.getTexture(), 1);
        picture.draw(100, 10);
        swap.end();
    }

private:
    ofShader colour, broken, swap;
    ofImage picture;
};

// Writes a fragment shader as an editor saves a file: a new file renamed over the old.
void writeShader(const std::string& path, const std::string& source) {
    const std::string temporary = path + ".new";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr || std::fputs(source.c_str(), f) < 0 || std::fclose(f) != 0 ||
        std::rename(temporary.c_str(), path.c_str()) != 0)
        fail("cannot write the shader");
}

std::string solid(const char* rgb) {
    return std::string("void main() { gl_FragColor = vec4(") + rgb + ", 1.0); }\n";
}

class ReloadScene {
public:
    void setup() {
        path = outPath + ".frag";
        writeShader(path, solid("1.0, 0.0, 0.0"));
        report("wrote red at %d", ofGetElapsedTimeMillis());
        if (!shader.load("", path)) fail("load");
    }
    // True once the last edit has been looked at. An edit waits for its time and for the
    // shader to have looked at the one before: a frame can come seconds late on a busy
    // machine, and two edits between one look and the next would hide the first, or a
    // scene that ended on the clock alone would end before its last edit.
    bool draw() {
        const int ms = ofGetElapsedTimeMillis();
        const struct {
            int at;
            const char* what;
            std::string source;
        } edits[] = {{500, "green", solid("0.0, 1.0, 0.0")},
                     {1500, "broken", kBrokenShader},
                     {2500, "blue", solid("0.0, 0.0, 1.0")}};
        if (nEdits < 3 && bLookedAt && ms >= edits[nEdits].at) {
            writeShader(path, edits[nEdits].source);
            report("wrote %s at %d", edits[nEdits].what, ms);
            nEdits++;
            bLookedAt = false;
            lookedAtBy = ms + ofShader::reloadCheckMillis;
        }
        shader.begin();
        // The look before this frame was at or before the edit's frame began, so a frame
        // beginning a check period after that has looked by the end of its begin().
        if (ms >= lookedAtBy) bLookedAt = true;
        ofRect(0, 0, (float)ofGetWidth(), (float)ofGetHeight());
        shader.end();
        unsigned char rgba[4];
        glReadPixels(100, 75, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        if (previousMs < 0 || rgba[0] != last[0] || rgba[1] != last[1] || rgba[2] != last[2])
            report("colour %d %d %d at %d after %d", rgba[0], rgba[1], rgba[2], ms, previousMs);
        std::copy(rgba, rgba + 4, last);
        previousMs = ms;
        return nEdits == 3 && bLookedAt;
    }
    ~ReloadScene() {
        if (!path.empty()) std::remove(path.c_str());
    }

private:
    std::string path;
    ofShader shader;
    int nEdits = 0;
    bool bLookedAt = true;
    int lookedAtBy = 0;
    int previousMs = -1;
    unsigned char last[4] = {};
};

// The sources of the bounds scene.
std::string sumOf(int nTerms) {
    std::string sum = "u";
    for (int i = 1; i < nTerms; i++) sum += "+u";
    return "uniform float u;\nvoid main() { float x = 0.0; x = " + sum +
           "; gl_FragColor = vec4(x, 0.0, 0.0, 1.0); }\n";
}

std::string doubledTimes(int nDoublings) {
    std::string source = "#define A0 y = y + 1.0 / 131072.0;\n";
    for (int i = 1; i <= nDoublings; i++)
        source += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                  std::to_string(i - 1) + "\n";
    return source + "void main() { float y = 0.0; A" + std::to_string(nDoublings) +
           " gl_FragColor = vec4(0.0, y, 0.0, 1.0); }\n";
}

class BoundsScene {
public:
    void setup() {
        if (!sum.setupShaderFromSource("", sumOf(4096))) fail("the sum at the bound");
        if (!doubled.setupShaderFromSource("", doubledTimes(16))) fail("the macros within the bound");
        ofShader past;
        if (past.setupShaderFromSource("", sumOf(35000))) fail("a sum of 35000 terms compiled");
        if (past.setupShaderFromSource("", doubledTimes(22))) fail("2^22 statements compiled");
        if (past.setupShaderFromSource("", "#error \x1b]0;owned\a\x1b[2J\nvoid main() {}\n"))
            fail("an #error compiled");
    }
    void draw() {
        sum.begin();
        sum.setUniform1f("u", 0.5f / 4096.0f);
        ofRect(0, 0, 100, 150);
        sum.end();
        doubled.begin();
        ofRect(100, 0, 100, 150);
        doubled.end();
    }

private:
    ofShader sum, doubled;
};

class PicturesProbe : public ofBaseApp {
public:
    explicit PicturesProbe(std::string scene) : scene_(std::move(scene)) {}

    void setup() override {
        // The reload scene runs for seconds of the clock: no need to spin through them.
        ofSetFrameRate(60);
        ofBackground(0, 0, 0);
        if (scene_ == "image")
            image_.setup();
        else if (scene_ == "target")
            target_.setup();
        else if (scene_ == "shader")
            shader_.setup();
        else if (scene_ == "reload")
            reload_.setup();
        else if (scene_ == "smooth")
            ofEnableAntiAliasing(4);
        else if (scene_ == "bounds")
            bounds_.setup();
        else
            fail("no such scene");
        report("ready");
    }

    void draw() override {
        if (scene_ == "image") image_.draw();
        if (scene_ == "target") target_.draw(frame_ == kReadFrame);
        if (scene_ == "shader") shader_.draw();
        if (scene_ == "smooth") drawSmoothScene();
        if (scene_ == "bounds") bounds_.draw();
        // The reload runs on the clock; the other scenes are read at a fixed frame.
        const bool bDone = scene_ == "reload" ? reload_.draw() : frame_ == kReadFrame;
        frame_++;
        if (bDone) {
            if (scene_ == "smooth")
                writeGrabbedFrame();
            else
                writeFrame();
            std::exit(0);
        }
    }

private:
    std::string scene_;
    ImageScene image_;
    TargetScene target_;
    ShaderScene shader_;
    ReloadScene reload_;
    BoundsScene bounds_;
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
        // The reload scene ends itself on the clock.
        headlessWindow.setFrames(1000000);
        window = &headlessWindow;
    }
    ofSetupOpenGL(window, pattern::kWindowW, pattern::kWindowH, OF_MODE_WINDOW);
    if (kind == "headless" && !headlessWindow.isReady()) fail(headlessWindow.getError().c_str());
    ofRunApp(new PicturesProbe(argv[2]));
    return 0;
}
