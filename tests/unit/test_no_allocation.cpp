// The frame loop allocates nothing: a thousand idle and display passes of the sketch, with
// input, pacing and resizes between them, and no listener on any core event, make no heap
// allocation at all (the soak tests cover listeners, where Poco allocates per notification).
// Nor does a sketch that uses the whole drawing, text, maths, point and window vocabulary
// every frame, each frame holding the window system, short of the two calls documented to
// allocate: ofSaveScreen, and ofSetWindowTitle with a title longer than a string holds
// inline; nor does drawing pictures once they are made.
#include <GL/glut.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixture.h"
#include "malloc_counter.h"
#include "of3dGraphics.h"
#include "ofBitmapFont.h"
#include "ofCamera.h"
#include "ofFbo.h"
#include "ofImage.h"
#include "ofLight.h"
#include "ofMaterial.h"
#include "ofMath.h"
#include "ofMesh.h"
#include "ofOrbitCamera.h"
#include "ofOutputFile.h"
#include "ofShader.h"
#include "ofPolyline.h"
#include "ofSession.h"
#include "ofShape.h"
#include "ofTrueTypeFont.h"
#include "ofTypes.h"
#include "ofVboMesh.h"
#include "testApp.h"

namespace {

unsigned long countAllocations(void (*body)()) {
    malloc_counter_clear();
    malloc_counter_arm(1);
    body();
    malloc_counter_arm(0);
    return malloc_counter_calls();
}

// A thousand rounds of the GLUT loop, 16 ms apart.
void thousandFrames() {
    for (int i = 0; i < 1000; i++) {
        fake::callbacks().idle();
        fake::callbacks().display();
        fake::advanceMs(16);
    }
}

// A zero below proves nothing unless the counter sees each way of allocating; volatile
// pointers keep the optimiser from pairing allocations away.
TEST(AllocationCounter, SeesEveryKindOfAllocation) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    const struct {
        const char* what;
        void (*body)();
    } kinds[] = {
        {"new", [] { int* volatile p = new int(1); delete p; }},
        {"new[]", [] { int* volatile p = new int[8]; delete[] p; }},
        {"aligned new", [] { Wide* volatile p = new Wide; delete p; }},
        {"malloc", [] { void* volatile p = std::malloc(3); std::free(p); }},
        {"std::string", [] { std::string s(100, 'x'); }},
    };
    for (const auto& kind : kinds) EXPECT_GE(countAllocations(kind.body), 1u) << kind.what;
}

using NoAllocation = RuntimeTest;

// A thousand rounds of the loop with every kind of input between frames, pacing on for
// the second half and a resize every hundred.
void aThousandFramesWithInput() {
    const fake::Callbacks& cb = fake::callbacks();
    for (int i = 0; i < 1000; i++) {
        // Pacing on for the second half, so its pause is part of the loop too.
        if (i == 500) runnerWindow()->setFrameRate(60);
        cb.idle();
        cb.display();
        fake::advanceMs(16);

        cb.keyboard('a', 10, 20);
        cb.keyboardUp('a', 10, 20);
        cb.special(GLUT_KEY_LEFT, 10, 20);
        cb.specialUp(GLUT_KEY_LEFT, 10, 20);
        cb.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 30 + i % 100, 40);
        cb.motion(31 + i % 100, 41);
        cb.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 32 + i % 100, 42);
        cb.passiveMotion(33 + i % 100, 43);
        if (i % 100 == 50) cb.reshape(1024 - i / 100, 768 - i / 50);
    }
}

TEST_F(NoAllocation, AThousandFramesOfTheSketchWithInputAndResizesAllocateNothing) {
    openWindow();
    runApp(new testApp());
    fake::setRecording(false);

    unsigned long allocations = countAllocations(aThousandFramesWithInput);

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(runnerWindow()->getFrameNum(), 1000);
    EXPECT_EQ(fake::count("glDrawArrays"), 1000u * 150u);
    EXPECT_EQ(fake::count("usleep"), 500u);  // each paced idle pass
}

// Anti-aliased, the same frames resolve their picture each frame and make it again at
// each resize, without an allocation of the runtime's.
TEST_F(NoAllocation, AThousandAntiAliasedFramesWithResizesAllocateNothing) {
    openWindow();
    ofEnableAntiAliasing(4);
    runApp(new testApp());
    fake::setRecording(false);

    unsigned long allocations = countAllocations(aThousandFramesWithInput);

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(ofGetAntiAliasingSamples(), 4);
    EXPECT_EQ(fake::count("glBlitFramebuffer"), 1000u);
    EXPECT_EQ(fake::liveFramebuffers(), 1);
}

// A captured session appends to its buffered file and allocates nothing either, nor does
// its replay, whose records were all read at start.
TEST_F(NoAllocation, ACapturedSessionAndItsReplayAllocateNothing) {
    const std::string path = ::testing::TempDir() + "no-allocation-" + std::to_string(getpid());
    setenv("OF_CAPTURE", path.c_str(), 1);
    openWindow();
    runApp(new testApp());
    fake::setRecording(false);
    EXPECT_EQ(countAllocations(aThousandFramesWithInput), 0u);
    ofSessionEnd(OF_CAPTURE_END_EXIT);
    unsetenv("OF_CAPTURE");

    delete runnerApp();
    ofResetWindowState();
    setenv("OF_REPLAY", path.c_str(), 1);
    openWindow();
    runApp(new testApp());
    EXPECT_TRUE(ofSessionReplaying());
    EXPECT_EQ(countAllocations(aThousandFramesWithInput), 0u);
    EXPECT_EQ(runnerWindow()->getFrameNum(), 1000);
    unsetenv("OF_REPLAY");
    ofSessionReadEnvironment();
    std::remove(path.c_str());
}

// Every function of the vocabulary, each frame: maths, points and the window in update,
// drawing and text in draw. Results go to a volatile sink so none of it is skipped.
class vocabularyApp : public ofBaseApp {
public:
    static constexpr int kDrawsPerFrame = 17;

    void update() override {
        const int frame = ofGetFrameNum();
        ofSeedRandom(frame);
        ofSeedRandom();
        float n = ofRandom(10) + ofRandom(-5, 5) + ofNoise(0.1f * frame) +
                  ofNoise(0.1f, 0.2f * frame) + ofNoise(0.1f, 0.2f, 0.3f * frame) +
                  ofSignedNoise(0.1f * frame) + ofSignedNoise(0.1f, 0.2f * frame) +
                  ofSignedNoise(0.1f, 0.2f, 0.3f * frame);
        n += ofMap(n, 0, 10, 100, 200) + ofMap(n, 0, 10, 100, 200, true) + ofClamp(n, 1, 2) +
             ofLerp(0, 10, 0.25f) + ofDist(0, 0, 3, 4) + ofDegToRad(90) + ofRadToDeg(1);

        ofPoint p(1, 2, 3), q;
        q.set(4, 5, 6);
        p += q;
        p -= ofPoint(1, 1, 1);
        p *= 2;
        p /= 4;
        ofPoint r = (p + q - p) * 0.5f / 2 + 3 * q;
        r.normalize();
        n += r.length() + p.normalized().x;

        n += ofGetFrameRate() + (float)ofGetLastFrameTime() + ofGetWindowMode() + ofGetWidth() +
             ofGetHeight() + ofGetWindowPositionX() + ofGetWindowPositionY() +
             ofGetScreenWidth() + ofGetScreenHeight() + ofGetMouseX() + ofGetMouseY() +
             ofIsInDisplayPass();
        ofSetFrameRate(frame % 2 ? 60 : 0);
        // Full screen and back, in both ways of asking; each applies at the next display pass.
        if (frame % 50 == 10) ofSetFullscreen(true);
        if (frame % 50 == 20) ofSetFullscreen(false);
        if (frame % 50 == 30 || frame % 50 == 40) ofToggleFullscreen();
        ofSetWindowTitle(shortTitle);  // short enough to be held inside the string
        ofSetWindowPosition(frame % 7, 3);
        if (frame % 100 == 0) ofSetWindowShape(800 + frame % 3, 600);
        if (frame % 2)
            ofHideCursor();
        else
            ofShowCursor();
        sink = n;
    }

    void draw() override {
        const int frame = ofGetFrameNum();
        ofBackground(ofColor::fromHex(0x102030));
        ofSetCircleResolution(frame % 2 ? 30 : 60);
        ofEnableAlphaBlending();
        ofSetColor(ofColor::fromHsb((float)frame, 200, 255, 128));
        ofPushMatrix();
        ofTranslate(100, 100);
        ofRotate((float)frame);
        ofRotate(10, 1, 0, 0);
        ofScale(2, 2);
        for (bool bFill : {true, false}) {
            if (bFill)
                ofFill();
            else
                ofNoFill();
            sink = ofGetFill();
            ofSetLineWidth(bFill ? 1 : 3);
            ofSetRectMode(bFill ? OF_RECTMODE_CORNER : OF_RECTMODE_CENTER);
            ofCircle(5, 5, 5);
            ofEllipse(5, 5, 10, 4);
            ofRect(1, 2, 3, 4);
            ofTriangle(0, 0, 10, 0, 0, 10);
            ofPolygon(pentagon, 5);
            ofLine(0, 0, 10, 10);
        }
        ofPopMatrix();
        ofDisableAlphaBlending();
        ofSetColor(ofColor(255, 255, 255));
        ofSetColor(200, 100, 50, 128);
        ofSetColor(200, 100, 50);
        ofBackground(1, 2, 3);
        ofDrawBitmapString(readout, 10, 20);
        ofDrawBitmapString("fps", 10, 40);
        ofSetupScreen();
        ofDrawBitmapString(readout.c_str(), 10, 60);
        ofFill();
        ofSetRectMode(OF_RECTMODE_CORNER);
        ofRect(0, 0, 1, 1);
        ofCircle(1, 1, 1);
    }

private:
    const std::string readout = "fps: 59.94 frame 123456 at a readable length";
    const std::string shortTitle = "vocabulary";
    const ofPoint pentagon[5] = {{0, 0}, {10, 0}, {13, 8}, {5, 14}, {-3, 8}};
    volatile float sink = 0;
};

TEST_F(NoAllocation, AThousandFramesOfTheWholeVocabularyAllocateNothing) {
    // A window adopted on a display with no window manager: full screen then also asks
    // the server about it and moves the window to the corner.
    fake::setContextOnCreateWindow(true);
    fake::setWindowManagerRuns(false);
    openWindow();
    runApp(new vocabularyApp());
    fake::setRecording(false);
    fake::clearCalls();

    unsigned long allocations = countAllocations(thousandFrames);

    EXPECT_EQ(allocations, 0u);
    // Every shape and string of every frame was drawn, and the window went through its
    // screen modes.
    EXPECT_EQ(fake::count("glDrawArrays"), 1000u * vocabularyApp::kDrawsPerFrame);
    EXPECT_GT(fake::count("glutFullScreen"), 0u);
    EXPECT_GT(fake::count("XGetWindowAttributes"), 0u);
    EXPECT_GT(fake::count("glutSetWindowTitle"), 0u);
    // Each frame held the window system from its size check through its swap.
    EXPECT_EQ(fake::count("XGrabServer"), 1000u);
    EXPECT_EQ(fake::count("XUngrabServer"), 1000u);
}

// Pictures every frame: images and textures drawn, bound and unbound, the image with its
// pixels changed in memory; a render target begun, cleared, drawn into, nested in another
// and drawn; a shader watching its file begun, its uniforms and a texture set, and ended.
// Only making them allocates, in setup.
class picturesApp : public ofBaseApp {
public:
    static constexpr int kDrawsPerFrame = 10;

    void setup() override {
        image.allocate(16, 8, 4);
        grey.allocate(5, 5, 1);
        grey.getTexture().setFilter(OF_FILTER_NEAREST);
        trail.allocate(256, 192);
        inner.allocate(32, 32, true);
        const std::string source = "uniform float time; uniform vec2 mouse; uniform sampler2D picture;";
        char path[] = "/tmp/no-allocation-shader-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, source.data(), source.size()), (ssize_t)source.size());
        close(fd);
        shaderPath = path;
        ASSERT_TRUE(shader.load("", shaderPath));
    }

    ~picturesApp() override { unlink(shaderPath.c_str()); }

    void draw() override {
        const int frame = ofGetFrameNum();
        image.setColor(frame % 16, 3, ofColor(255, 0, 0));
        image.update();
        sink = image.getColor(1, 1).r + image.getWidth() + image.getHeight();
        image.draw(10, 10);
        image.draw(20, 20, 64, 32);
        grey.getTexture().draw(5, 5);
        grey.getTexture().bind();
        ofRect(0, 0, 4, 4);
        grey.getTexture().unbind();

        trail.begin();
        ofClear(0, 0, 0, 10);
        ofCircle((float)(frame % 256), 96, 8);
        inner.begin();
        ofRect(0, 0, (float)ofGetWidth(), (float)ofGetHeight());
        inner.end();
        inner.draw(0, 0);
        trail.end();
        trail.draw(0, 0);
        trail.draw(0, 0, 512, 384);

        shader.begin();
        shader.setUniform1f("time", (float)frame);
        shader.setUniform2f("mouse", 1, 2);
        shader.setUniform3f("missing", 1, 2, 3);
        shader.setUniformTexture("picture", trail.getTexture(), 1);
        ofRect(0, 0, 10, 10);
        shader.end();
    }

private:
    ofShader shader;
    std::string shaderPath;
    ofFbo trail;
    ofFbo inner;
    ofImage image;
    ofImage grey;
    volatile float sink = 0;
};

TEST_F(NoAllocation, AThousandFramesDrawingPicturesAllocateNothing) {
    openWindow();
    runApp(new picturesApp());
    fake::setRecording(false);
    fake::clearCalls();

    unsigned long allocations = countAllocations(thousandFrames);

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(fake::count("glDrawArrays"), 1000u * picturesApp::kDrawsPerFrame);
    // The shader ran every frame, looking at its file every 250 ms of the clock.
    EXPECT_EQ(fake::count("glUseProgram"), 2000u);
    EXPECT_EQ(fake::count("glUniform1i"), 1000u);
}

// Meshes rebuilt from scratch every frame, with every attribute and indices, and drawn
// every way: clear() keeps the room, so only the first frame may allocate.
class meshApp : public ofBaseApp {
public:
    static constexpr int kDrawsPerFrame = 6;

    void draw() override {
        const float t = (float)ofGetFrameNum();
        for (ofMesh* mesh : {&plain, (ofMesh*)&buffered}) {
            mesh->clear();
            mesh->setMode(OF_PRIMITIVE_TRIANGLE_STRIP);
            for (int i = 0; i < 200; i++) {
                mesh->addVertex(ofPoint(i, 10 + (i % 2) * 20 + t, 0));
                mesh->addColor(ofColor::fromHsb((float)i, 200, 255));
                mesh->addTexCoord(i / 200.0f, (float)(i % 2));
                mesh->addNormal(ofPoint(0, 0, 1));
                mesh->addIndex(i);
            }
            mesh->setVertex(3, ofPoint(3, t, 0));
            mesh->draw();
            mesh->drawWireframe();
            mesh->drawVertices();
        }
    }

private:
    ofMesh plain;
    ofVboMesh buffered;
};

TEST_F(NoAllocation, AThousandFramesOfMeshesBuiltAndDrawnAllocateNothingAfterTheFirst) {
    openWindow();
    runApp(new meshApp());
    fake::setRecording(false);
    frame();
    fake::clearCalls();

    unsigned long allocations = countAllocations(thousandFrames);

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(fake::count("glDrawArrays") + fake::count("glDrawElements"),
              1000u * meshApp::kDrawsPerFrame);
}

// A concave shape of a hundred vertices with a hole, of corners, curve and Bézier
// vertices, filled and outlined, single curves, and a polyline rebuilt and drawn, every
// frame: the buffers keep their room, so only the first frame may allocate. (On the real stack GLU's tessellator
// allocates inside itself; the fake's does not.)
class shapeApp : public ofBaseApp {
public:
    static constexpr int kDrawsPerFrame = 1 + 2 + 2 + 1;

    void draw() override {
        const float t = (float)ofGetFrameNum();
        for (bool bFill : {true, false}) {
            if (bFill)
                ofFill();
            else
                ofNoFill();
            ofBeginShape();
            for (int i = 0; i < 90; i++) {
                const float r = i % 2 ? 50.0f : 100.0f + t * 0.01f;
                ofVertex(200 + r * cosf(i * 0.0698f), 200 + r * sinf(i * 0.0698f));
            }
            ofNextContour(true);
            for (int i = 0; i < 6; i++) ofCurveVertex(180 + 5 * i, 190 + (i % 2) * 10);
            ofBezierVertex(210, 230, 190, 230, 180, 210);
            ofEndShape(true);
        }
        ofBezier(0, 0, 10, 20, 30, 20, 40, t);
        ofCurve(-10, 0, 0, 0, 40, t, 50, 0);

        outline.clear();
        outline.addVertex(0, 0);
        for (int i = 0; i < 5; i++) outline.curveTo(10.0f * i, t + (i % 2) * 10);
        outline.bezierTo(50, 0, 60, 10, 70, t);
        outline.arc(ofPoint(100, 100), 20, 10, t, t + 90);
        outline.close();
        outline.draw();
    }

private:
    ofPolyline outline;
};

TEST_F(NoAllocation, AThousandFramesOfFreeFormShapesAllocateNothingAfterTheFirst) {
    openWindow();
    runApp(new shapeApp());
    fake::setRecording(false);
    frame();
    fake::clearCalls();

    unsigned long allocations = countAllocations(thousandFrames);

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(fake::count("glDrawArrays"), 1000u * shapeApp::kDrawsPerFrame);
    EXPECT_EQ(fake::count("gluTessEndPolygon"), 1000u);
}

// The 3D vocabulary every frame: depth, both cameras, lights and a material, and every
// primitive filled and outlined at two resolutions. The orbit camera starts listening at
// its first begin, in the frame before the count.
class spaceApp : public ofBaseApp {
public:
    static constexpr int kPrimitivesPerFrame = 2 * 9;

    void setup() override {
        key.setPosition(200, 300, 400);
        rim.setDirectional();
        rim.setPosition(-1, 0, 0);
        shiny.setDiffuseColor(ofColor(200, 40, 40));
        shiny.setSpecularColor(ofColor(255, 255, 255));
        shiny.setShininess(60);
    }

    void draw() override {
        const int frame = ofGetFrameNum();
        ofEnableDepthTest();
        ofEnableLighting();
        ofSetSmoothLighting(frame % 2 == 0);
        key.enable();
        rim.enable();
        rim.setSpotlight(30);
        orbit.setOrbit((float)frame, 20, 400 + frame % 10);
        orbit.begin();
        ofSetSphereResolution(frame % 2 ? 12 : 24);
        for (bool bFill : {true, false}) {
            if (bFill)
                ofFill();
            else
                ofNoFill();
            shiny.begin();
            ofBox(10, 0, 0, 20);
            ofBox(20);
            ofSphere(0, 30, 0, 15);
            ofSphere(5);
            shiny.end();
            ofCylinder(0, -30, 0, 10, 20);
            ofCylinder(3, 4);
            ofCone(30, 0, 0, 10, 20);
            ofCone(3, 4);
            ofPlane(0, 0, -50, 100, 80);
        }
        ofFill();
        sink = orbit.worldToScreen(ofPoint(1, 2, 3)).x + orbit.screenToWorld(ofPoint(4, 5, 0.5f)).y;
        orbit.end();
        still.setPosition(0, 0, 300);
        still.lookAt(ofPoint(0, 0, 0));
        still.setFov(45);
        still.enableOrtho();
        still.begin();
        ofPlane(50, 50);
        still.end();
        still.disableOrtho();
        rim.disable();
        ofDisableLighting();
        ofDisableDepthTest();
    }

private:
    ofOrbitCamera orbit;
    ofCamera still;
    ofLight key, rim;
    ofMaterial shiny;
    volatile float sink = 0;
};

TEST_F(NoAllocation, AThousandFramesOfCamerasLightsAndPrimitivesAllocateNothing) {
    openWindow();
    runApp(new spaceApp());
    fake::setRecording(false);
    frame();
    fake::clearCalls();

    unsigned long allocations = countAllocations(thousandFrames);

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(fake::count("glDrawElements"), 1000u * (spaceApp::kPrimitivesPerFrame + 1));
}

// A line of 80 characters of TrueType text, and a string longer than a batch of glyphs,
// drawn and measured every frame: the font was made in setup, and drawing keeps to its
// fixed buffer.
class textApp : public ofBaseApp {
public:
    void setup() override { bLoaded = font.load("DejaVu Sans", 16); }

    void draw() override {
        font.drawString(line, 10, 40);
        font.drawString(longText, 10, 80);
        sink = font.stringWidth(line) + font.getStringBoundingBox(line, 5, 5).height;
    }

    bool bLoaded = false;

private:
    ofTrueTypeFont font;
    const std::string line =
        "Sway, column, sway: eighty characters of TrueType text, drawn once a frame. 0123";
    const std::string longText = std::string(700, 'w') + "\n\xc3\xa9t\xc3\xa9";
    volatile float sink = 0;
};

TEST_F(NoAllocation, AThousandFramesOfTrueTypeTextAllocateNothing) {
    openWindow();
    textApp* app = new textApp();
    fake::makeContextCurrent(true);
    runApp(app);
    ASSERT_TRUE(app->bLoaded);
    fake::setRecording(false);
    frame();
    fake::clearCalls();

    unsigned long allocations = countAllocations(thousandFrames);

    EXPECT_EQ(allocations, 0u);
    // The line in one draw, the long text in two batches.
    EXPECT_EQ(fake::count("glDrawArrays"), 1000u * 3);
}

}  // namespace

// The recorder writes a PNG frame through an output file from its workers while the
// window renders: making, writing through the descriptor and committing it takes nothing
// from the heap (the stream, for libpng, is a FILE and does).
TEST(NoAllocationOutputFile, CreateWriteCommitAndDiscardAllocateNothing) {
    static std::string dir;
    std::string pattern = ::testing::TempDir() + "no-allocation.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/frame.png";
    unsigned long allocations = countAllocations([] {
        for (int i = 0; i < 10; i++) {
            ofOutputFile kept, dropped;
            if (kept.create(dir.c_str()) != 0 || dropped.create(dir.c_str()) != 0) std::abort();
            if (write(kept.descriptor(), "png", 3) != 3) std::abort();
            dropped.discard();
            if (kept.commit() != 0) std::abort();
        }
    });
    EXPECT_EQ(allocations, 0u);
    unlink(dir.c_str());
    rmdir(pattern.c_str());
}
