// Batching on the recording fake: what the renderer is handed is gathered into one stream
// (positions and colours of every vertex, as separate triangles, lines or points) and
// reaches GL in one draw when something the stream depends on changes; what it takes to
// fill the room, vertices that are not finite, and that nothing allocates.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "malloc_counter.h"
#include "of3dGraphics.h"
#include "ofBitmapFont.h"
#include "ofCamera.h"
#include "ofFbo.h"
#include "ofGraphicsReset.h"
#include "ofImage.h"
#include "ofLight.h"
#include "ofMesh.h"
#include "ofPolyline.h"
#include "ofRenderer.h"
#include "ofShape.h"
#include "ofTexture.h"

namespace {

using Floats = std::vector<float>;

class Batching : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow(320, 240);
        ofEnableBatching();
        fake::clearCalls();
    }
    void TearDown() override {
        ofDisableBatching();
        RuntimeTest::TearDown();
    }

    // The batch's vertices as the last flush pointed GL at them: x, y of each, and the
    // colour of each, 4 floats.
    static Floats flushedXY() {
        const fake::Call* pointer = fake::last("glVertexPointer");
        const fake::Call* draw = fake::last("glDrawArrays");
        if (pointer == nullptr || draw == nullptr) return {};
        const int stride = (int)pointer->a[2] / (int)sizeof(float);
        const float* v = static_cast<const float*>(pointer->p);
        Floats out;
        for (int i = 0; i < (int)draw->a[2]; i++) {
            out.push_back(v[i * stride]);
            out.push_back(v[i * stride + 1]);
        }
        return out;
    }
    static Floats flushedColor(int vertex) {
        const fake::Call* pointer = fake::last("glColorPointer");
        if (pointer == nullptr) return {};
        const int stride = (int)pointer->a[2] / (int)sizeof(float);
        const float* c = static_cast<const float*>(pointer->p) + vertex * stride;
        return Floats(c, c + 4);
    }
};

// Four corners as the two triangles GL's fan makes of them: (0, 1, 2) and (0, 2, 3).
Floats rectTriangles(float x, float y, float w, float h) {
    return {x, y, x + w, y, x + w, y + h, x, y, x + w, y + h, x, y + h};
}

TEST_F(Batching, ShapesInARowReachGlAsOneDrawOfTrianglesWithTheirOwnColours) {
    ofSetColor(255, 0, 0);
    ofRect(10, 20, 30, 40);
    ofSetColor(0, 0, 255, 128);
    ofTriangle(1, 2, 3, 4, 5, 6);
    ofSetCircleResolution(8);
    ofCircle(100, 100, 10);
    EXPECT_EQ(fake::drawCount(), 0u) << "nothing drawn before the flush";

    ofFlush();
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_TRIANGLES);
    EXPECT_EQ(fake::draw(0).count, 6 + 3 + 6 * 3);
    Floats expected = rectTriangles(10, 20, 30, 40);
    for (float v : {1, 2, 3, 4, 5, 6}) expected.push_back(v);
    // The circle's fan of eight points, centre first in each of its six triangles.
    for (int t = 0; t < 6; t++)
        for (int k : {0, t + 1, t + 2}) {
            const double angle = 2 * M_PI * k / 8;
            expected.push_back(100 + 10 * (float)cos(angle));
            expected.push_back(100 + 10 * (float)sin(angle));
        }
    const Floats got = flushedXY();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], expected[i], 1e-4) << i;
    EXPECT_EQ(flushedColor(0), (Floats{1, 0, 0, 1}));
    EXPECT_EQ(flushedColor(6), (Floats{0, 0, 1, 128 / 255.0f}));
    EXPECT_EQ(flushedColor(9 + 17), (Floats{0, 0, 1, 128 / 255.0f}));
    // GL's own colour is the drawing colour again after the colour array.
    EXPECT_FALSE(fake::clientState(GL_COLOR_ARRAY));
    EXPECT_FLOAT_EQ(fake::currentColor()[3], 128 / 255.0f);

    fake::clearCalls();
    ofFlush();
    EXPECT_EQ(fake::callCount(), 0u) << "an empty batch draws nothing";
}

TEST_F(Batching, OutlinesStripsAndLoopsBecomeSeparateLines) {
    ofNoFill();
    ofRect(0, 0, 10, 20);
    ofLine(5, 5, 6, 6);
    ofPolyline open;
    open.addVertex(1, 1);
    open.addVertex(2, 1);
    open.addVertex(2, 2);
    open.draw();
    ofFlush();
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_LINES);
    EXPECT_EQ(flushedXY(), (Floats{0, 0, 10, 0, 10, 0, 10, 20, 10, 20, 0, 20, 0, 20, 0, 0,  // loop
                                   5, 5, 6, 6,                                          // line
                                   1, 1, 2, 1, 2, 1, 2, 2}));                           // strip
}

// Each change draws what was gathered before the change reaches GL, so the gathered
// shapes are drawn as they would have been at once.
TEST_F(Batching, WhatTheStreamDependsOnFlushesItBeforeTheChange) {
    ofTexture texture;
    ASSERT_TRUE(texture.allocate(4, 4, 4));
    ofFbo target;
    ASSERT_TRUE(target.allocate(16, 16));
    ofLight light;
    ofCamera camera;
    const struct {
        const char* what;
        const char* glCall;  // the change's own GL call, which must come after the draw
        std::function<void()> change;
    } cases[] = {
        {"a texture drawn", "glBindTexture", [&] { texture.draw(0, 0); }},
        {"lines after triangles", nullptr, [] { ofLine(0, 0, 1, 1); }},
        {"the line width", "glLineWidth", [] { ofSetLineWidth(3); }},
        {"blending on", "glBlendFunc", [] { ofEnableAlphaBlending(); }},
        {"blending off", "glDisable", [] { ofDisableAlphaBlending(); }},
        {"the pixel projection", "gluPerspective", [] { ofSetupScreen(); }},
        {"the depth test", "glEnable", [] { ofEnableDepthTest(); ofDisableDepthTest(); }},
        {"lighting", "glEnable", [] { ofEnableLighting(); ofDisableLighting(); }},
        {"a light", "glLightfv", [&] { light.enable(); light.disable(); }},
        {"a camera", "glLoadMatrixf", [&] { camera.begin(); camera.end(); }},
        {"a target begun", "glBindFramebuffer", [&] { target.begin(); target.end(); }},
        {"a clear", "glClear", [] { ofClear(0, 0, 0); }},
        {"a read-back", "glReadPixels", [] { ofImage grab; grab.grabScreen(0, 0, 4, 4); }},
        {"a box, which moves the transform", "glTranslatef", [] { ofBox(10); }},
        {"a wireframe", "glPolygonMode", [] {
             ofMesh m;
             m.addVertex(0, 0);
             m.addVertex(1, 0);
             m.addVertex(0, 1);
             m.drawWireframe();
         }},
        {"a sketch's texture", "glBindTexture", [&] { texture.bind(); texture.unbind(); }},
        {"ofFlush", nullptr, [] { ofFlush(); }},
    };
    for (const auto& c : cases) {
        ofRect(0, 0, 5, 5);
        fake::clearCalls();
        c.change();
        ASSERT_GE(fake::drawCount(), 1u) << c.what;
        EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_TRIANGLES) << c.what;
        EXPECT_EQ(fake::draw(0).count, 6) << c.what;
        if (c.glCall != nullptr) {
            // The gathered rectangle's draw is the first thing of all.
            const std::vector<std::string> order = fake::names({"glDrawArrays", c.glCall});
            ASSERT_FALSE(order.empty()) << c.what;
            EXPECT_EQ(order[0], "glDrawArrays") << c.what;
        }
        ofFlush();
        ofSetLineWidth(1);
        ofSetupScreen();
    }
}

struct DrawsBatched : ofBaseApp {
    void setup() override { ofEnableBatching(); }
    void draw() override { ofRect(0, 0, 5, 5); }
};

// A transform is not something the stream depends on: each shape goes in moved by the
// model-view it was drawn under, as GL would have moved it, GL's own matrix is left
// alone until something needs it, and every save and restore keeps to its own shape.
TEST_F(Batching, TransformsStayInTheStreamAndMoveTheirShapesThere) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        Floats expected;  // x, y of the stream, against GL's model-view at the start
    };
    const Case cases[] = {
        {"translated", [] { ofTranslate(5, 7); ofRect(0, 0, 2, 3); },
         rectTriangles(5, 7, 2, 3)},
        {"scaled", [] { ofScale(2, 3); ofRect(1, 1, 2, 2); }, rectTriangles(2, 3, 4, 6)},
        {"rotated a quarter turn", [] { ofRotate(90); ofLine(10, 0, 20, 0); },
         {0, 10, 0, 20}},
        {"nested saves, each shape under its own",
         [] {
             ofPushMatrix();
             ofTranslate(100, 0);
             ofPushMatrix();
             ofScale(2, 2);
             ofLine(1, 1, 2, 2);
             ofPopMatrix();
             ofLine(1, 1, 2, 2);
             ofPopMatrix();
             ofLine(1, 1, 2, 2);
         },
         {102, 2, 104, 4, 101, 1, 102, 2, 1, 1, 2, 2}},
        {"many shapes, each under its own",
         [] {
             for (int i = 0; i < 50; i++) {
                 ofPushMatrix();
                 ofTranslate((float)i, (float)(2 * i));
                 ofLine(0, 0, 1, 0);
                 ofPopMatrix();
             }
         },
         [] {
             Floats out;
             for (int i = 0; i < 50; i++)
                 for (float v : {(float)i, (float)(2 * i), (float)i + 1, (float)(2 * i)})
                     out.push_back(v);
             return out;
         }()},
    };
    for (const Case& k : cases) {
        ofSetupScreen();
        const glm::mat4 before = ofRendererModelView();
        fake::clearCalls();
        k.draw();
        EXPECT_EQ(fake::drawCount(), 0u) << k.what << ": nothing drawn before the flush";
        EXPECT_EQ(fake::count("glTranslatef") + fake::count("glScalef") +
                      fake::count("glRotatef") + fake::count("glPushMatrix") +
                      fake::count("glPopMatrix") + fake::count("glLoadMatrixf"),
                  0u)
            << k.what << ": GL's matrix is left alone while the stream is gathered";
        // The stream is drawn under the matrix GL had, and GL then has the one in use.
        const glm::mat4 after = ofRendererModelView();
        ofFlush();
        ASSERT_EQ(fake::drawCount(), 1u) << k.what;
        const Floats got = flushedXY();
        ASSERT_EQ(got.size(), k.expected.size()) << k.what;
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_NEAR(got[i], k.expected[i], 1e-4) << k.what << " " << i;
        if (after == before) {
            EXPECT_EQ(fake::count("glLoadMatrixf"), 0u) << k.what;
        } else {
            for (int i = 0; i < 16; i++)
                EXPECT_EQ(fake::loadedMatrix(GL_MODELVIEW)[i], (&after[0][0])[i])
                    << k.what << " " << i;
        }
        EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1) << k.what;
    }
}

// A save made before batching began is GL's too: restoring it while batching draws the
// stream first, and the matrix back in use is GL's own restored one; a save made while
// batching and restored after it is GL's matrix loaded.
TEST_F(Batching, SavesAcrossTheSwitchKeepGlsStackInStep) {
    ofDisableBatching();
    ofSetupScreen();
    const glm::mat4 outer = ofRendererModelView();
    ofPushMatrix();
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 2);
    ofEnableBatching();
    ofTranslate(10, 0);
    ofLine(0, 0, 1, 0);
    ofPushMatrix();  // the renderer's alone
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 2);
    fake::clearCalls();
    ofPopMatrix();
    ofPopMatrix();  // GL's too: the line is drawn before its matrix goes
    EXPECT_EQ(fake::names({"glDrawArrays", "glPopMatrix"}),
              (std::vector<std::string>{"glDrawArrays", "glPopMatrix"}));
    EXPECT_EQ(flushedXY(), (Floats{10, 0, 11, 0}));
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1);
    EXPECT_TRUE(ofRendererModelView() == outer);

    ofPushMatrix();  // while batching: the renderer's alone
    ofTranslate(3, 0);
    ofDisableBatching();
    const glm::mat4 moved = ofRendererModelView();
    ofPushMatrix();  // above a save of the renderer's alone: the renderer's too
    ofTranslate(0, 4);
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1);
    fake::clearCalls();
    ofPopMatrix();
    EXPECT_EQ(fake::count("glPopMatrix"), 0u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(fake::loadedMatrix(GL_MODELVIEW)[i], (&moved[0][0])[i]) << i;
    ofPopMatrix();
    EXPECT_EQ(fake::count("glPopMatrix"), 0u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(fake::loadedMatrix(GL_MODELVIEW)[i], (&outer[0][0])[i]) << i;
    EXPECT_TRUE(ofRendererModelView() == outer);
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1);
}

TEST_F(Batching, TheFrameDrawsWhatIsGatheredBeforeItsSwap) {
    runApp(new DrawsBatched());
    for (int i = 0; i < 3; i++) {
        fake::clearCalls();
        frame();
        EXPECT_EQ(fake::drawCount(), 1u) << "frame " << i;
        const std::vector<std::string> order = fake::names({"glDrawArrays", "glutSwapBuffers"});
        EXPECT_EQ(order, (std::vector<std::string>{"glDrawArrays", "glutSwapBuffers"}));
    }
}

// Textures batch with their own: one bind, one draw for many images, and another texture
// starts another draw.
TEST_F(Batching, AnImageDrawnManyTimesIsOneDrawAndAnotherTextureAnother) {
    ofTexture a, b;
    ASSERT_TRUE(a.allocate(4, 4, 4));
    ASSERT_TRUE(b.allocate(4, 4, 4));
    fake::clearCalls();
    for (int i = 0; i < 100; i++) a.draw((float)i, 0);
    b.draw(0, 0);
    ofFlush();
    ASSERT_EQ(fake::drawCount(), 2u);
    EXPECT_EQ(fake::draw(0).count, 600);
    EXPECT_EQ(fake::draw(1).count, 6);
    EXPECT_EQ(fake::count("glBindTexture"), 2u);
    EXPECT_TRUE(fake::enabled(GL_TEXTURE_2D));
    EXPECT_EQ(fake::boundTexture(), b.getTextureId());
}

// The room is made once: a frame of more vertices than it holds is drawn in as many
// draws as it takes, every vertex of it, and nothing allocates.
TEST_F(Batching, MoreThanTheRoomHoldsIsDrawnInFullDrawsWithoutAllocating) {
    const int perRect = 6;
    const int nRects = ofBatchCapacity / perRect * 2 + 7;
    malloc_counter_clear();
    malloc_counter_arm(1);
    for (int i = 0; i < nRects; i++) ofRect((float)(i % 300), 1, 2, 2);
    ofFlush();
    malloc_counter_arm(0);
    EXPECT_EQ(malloc_counter_calls(), 0u);
    int drawn = 0;
    for (size_t i = 0; i < fake::drawCount(); i++) {
        EXPECT_LE(fake::draw(i).count, ofBatchCapacity);
        drawn += fake::draw(i).count;
    }
    EXPECT_EQ(drawn, nRects * perRect);
    EXPECT_EQ(fake::drawCount(), 3u);
}

// A shape with a vertex that is not finite is left out whole; its neighbours are drawn.
TEST_F(Batching, ShapesWithVerticesThatAreNotFiniteAreLeftOut) {
    ofPolyline bad;
    bad.addVertex(0, 0);
    bad.addVertex(NAN, 1);
    ofMesh mesh;
    mesh.addVertex(0, 0);
    mesh.addVertex(INFINITY, 0);
    mesh.addVertex(0, 1);
    const struct {
        const char* what;
        std::function<void()> draw;
    } cases[] = {
        {"a circle at NaN", [] { ofCircle(NAN, 0, 3); }},
        {"a circle of infinite radius", [] { ofCircle(0, 0, INFINITY); }},
        {"a rectangle", [] { ofRect(0, NAN, 3, 3); }},
        {"a line", [] { ofLine(0, 0, -INFINITY, 3); }},
        {"a polyline", [&] { bad.draw(); }},
        {"a mesh", [&] { mesh.draw(); }},
        {"a curve", [] { ofBezier(0, 0, NAN, 0, 1, 1, 2, 2); }},
    };
    for (const auto& c : cases) {
        fake::clearCalls();
        ofRect(0, 0, 1, 1);
        c.draw();
        ofRect(2, 2, 1, 1);
        ofFlush();
        ASSERT_EQ(fake::drawCount(), 1u) << c.what;
        EXPECT_EQ(fake::draw(0).count, 12) << c.what;
    }
}

// A mesh's own colours go into the stream; its indices name the vertices drawn.
TEST_F(Batching, AMeshGoesInWithItsColoursAndIndices) {
    ofMesh mesh;
    mesh.addVertex(0, 0);
    mesh.addVertex(10, 0);
    mesh.addVertex(10, 10);
    mesh.addColor(ofColor(255, 0, 0));
    mesh.addColor(ofColor(0, 255, 0));
    mesh.addColor(ofColor(0, 0, 255));
    mesh.addIndex(2);
    mesh.addIndex(1);
    mesh.addIndex(0);
    mesh.draw();
    ofFlush();
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(flushedXY(), (Floats{10, 10, 10, 0, 0, 0}));
    EXPECT_EQ(flushedColor(0), (Floats{0, 0, 1, 1}));
    EXPECT_EQ(flushedColor(2), (Floats{1, 0, 0, 1}));
}

// Each vertex carries its colour, so a colour change makes no GL call until a flush, which
// leaves GL's colour the style's for what the sketch draws itself.
TEST_F(Batching, ColoursGoWithTheVerticesAndGlsColourFollowsAtTheFlush) {
    ofSetColor(10, 20, 30);
    ofSetColor(255, 0, 0, 51);
    EXPECT_EQ(fake::callCount(), 0u);
    ofFlush();
    EXPECT_EQ(fake::names(), (std::vector<std::string>{"glColor4f"}));
    EXPECT_EQ(Floats(fake::currentColor(), fake::currentColor() + 4), (Floats{1, 0, 0, 0.2f}));
    fake::clearCalls();
    ofFlush();
    EXPECT_EQ(fake::callCount(), 0u) << "nothing pending";
    ofSetColor(0, 255, 0);
    ofDisableBatching();
    EXPECT_FLOAT_EQ(fake::currentColor()[1], 1.0f);
    ofSetColor(0, 0, 255);
    EXPECT_FLOAT_EQ(fake::currentColor()[2], 1.0f) << "at once again";
}

// The colour a shape carries into the stream is the style's however the style got it: set,
// restored by a pop, or back to white by the reset (which forgets any colour set before).
TEST_F(Batching, ShapesCarryTheStylesColourAfterAPopAndAfterTheReset) {
    const Floats red = {1, 0, 0, 1}, white = {1, 1, 1, 1};
    const struct {
        const char* what;
        std::function<void()> before;
        Floats color;
    } cases[] = {
        {"set", [] { ofSetColor(255, 0, 0); }, red},
        {"restored by a pop", [] {
             ofSetColor(255, 0, 0);
             ofPushStyle();
             ofSetColor(0, 0, 255);
             ofPopStyle();
         }, red},
        {"after the reset", [this] {
             ofSetColor(255, 0, 0);
             ofRect(0, 0, 1, 1);
             ofFlush();
             ofResetGraphicsState();
             openWindow(320, 240);
             ofEnableBatching();
         }, white},
    };
    for (const auto& c : cases) {
        c.before();
        fake::clearCalls();
        ofRect(0, 0, 1, 1);
        ofLine(0, 0, 1, 1);
        ofFlush();
        ASSERT_EQ(fake::drawCount(), 2u) << c.what;
        EXPECT_EQ(flushedColor(0), c.color) << c.what << ": the line";
        fake::clearCalls();
        ofRect(0, 0, 1, 1);
        ofFlush();
        EXPECT_EQ(flushedColor(5), c.color) << c.what << ": the rectangle";
    }
}

// Off, each shape is drawn when it is called, as without batching ever having been on.
TEST_F(Batching, OffAgainEachShapeIsDrawnAtOnce) {
    ofRect(0, 0, 1, 1);
    ofDisableBatching();
    EXPECT_EQ(fake::drawCount(), 1u) << "what was gathered, when batching goes off";
    fake::clearCalls();
    ofRect(0, 0, 1, 1);
    EXPECT_EQ(fake::names(), (std::vector<std::string>{"glEnableClientState", "glVertexPointer",
                                                        "glDrawArrays"}));
    EXPECT_FALSE(ofGetBatching());
}

}  // namespace
