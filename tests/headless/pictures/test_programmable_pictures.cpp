// The programmable renderer on the real stack: every family of drawing (the batching
// families, and points, indices, grey images, blend modes, render targets, lit solids under
// a camera and a material, a sketch's own shaders), batched or not, gives the fixed
// function's picture within one level per channel, a pixel on an edge aside; an unknown
// renderer is refused, and the environment chooses by the renderer's name alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "drawing_families.h"
#include "headless_picture.h"
#include "of3dGraphics.h"
#include "ofBitmapFont.h"
#include "ofCamera.h"
#include "ofFbo.h"
#include "ofLight.h"
#include "ofMaterial.h"
#include "ofMesh.h"
#include "ofPixels.h"
#include "ofPolyline.h"
#include "ofShader.h"
#include "ofShape.h"
#include "ofTexture.h"
#include "ofTrueTypeFont.h"
#include "ofVboMesh.h"

namespace {

constexpr int kWidth = 200, kHeight = 150;

// A grey ramp of 4 x 4 in one channel.
void loadRamp(ofTexture& texture) {
    ofPixels pixels;
    if (!pixels.allocate(4, 4, 1)) std::_Exit(4);
    for (int i = 0; i < 16; i++) pixels.setColor(i % 4, i / 4, ofColor(16 * i, 16 * i, 16 * i));
    texture.setFilter(OF_FILTER_NEAREST);
    if (!texture.loadData(pixels)) std::_Exit(4);
}

// Solids under a camera, lit by each kind of light, with the drawing colour and then a
// material for their surface.
void drawLit(bool bSpot) {
    static ofCamera camera;
    camera.setPosition(0, 0, 260);
    camera.lookAt(ofPoint(0, 0, 0));
    static ofLight point, directional, spot;
    ofEnableDepthTest();
    camera.begin();
    ofEnableLighting();
    if (bSpot) {
        spot.setSpotlight(25);
        spot.setPosition(0, 0, 200);
        spot.setSpotDirection(0, 0, -1);
        spot.setDiffuseColor(ofColor(255, 230, 200));
        spot.enable();
    } else {
        point.setPosition(-150, 120, 150);
        point.setDiffuseColor(ofColor(255, 200, 160));
        point.setAmbientColor(ofColor(30, 30, 60));
        point.enable();
        directional.setDirectional();
        directional.setPosition(1, -0.5f, 0.5f);
        directional.setDiffuseColor(ofColor(60, 90, 255));
        directional.setSpecularColor(ofColor(0, 0, 0));
        directional.enable();
    }
    ofSetColor(200, 120, 60);
    ofPushMatrix();
    ofRotate(30, 1, 1, 0);
    ofBox(-55, 0, 0, 70);
    ofPopMatrix();
    ofMaterial material;
    material.setDiffuseColor(ofColor(90, 200, 120));
    material.setSpecularColor(ofColor(255, 255, 255));
    material.setShininess(24);
    material.begin();
    ofSphere(50, 0, 0, 45);
    material.end();
    ofSetColor(255, 255, 255);
    ofCylinder(0, -50, -40, 20, 40);
    point.disable();
    directional.disable();
    spot.disable();
    ofDisableLighting();
    camera.end();
    ofDisableDepthTest();
}

// A shader written for the programmable renderer: its own names for the inputs.
const char* const kOwnVertex = R"(#version 120
attribute vec4 position;
attribute vec4 color;
uniform mat4 modelViewProjectionMatrix;
varying vec4 vColor;
void main() {
    vColor = color;
    gl_Position = modelViewProjectionMatrix * position;
}
)";
const char* const kOwnFragment = R"(#version 120
varying vec4 vColor;
uniform float level;
void main() { gl_FragColor = vec4(vColor.r, level, 1.0 - vColor.b, 1.0); }
)";
// The same for GL's own inputs, which the fixed function has.
const char* const kGlVertex = R"(#version 120
varying vec4 vColor;
void main() {
    vColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";
// One written for GL's own inputs, the fragment alone, which either renderer runs.
const char* const kGlFragment = R"(#version 120
void main() { gl_FragColor = vec4(gl_FragCoord.x / 200.0, 0.5, gl_FragCoord.y / 150.0, 1.0); }
)";

// What the batching families leave out: points, indices in client memory and in buffers,
// grey and translucent images, text in translucent colours, the other blend modes, render
// targets, lighting and shaders.
void drawMore(const std::string& family) {
    ofSetColor(40, 200, 180);
    if (family == "points and indexed meshes") {
        // Indices kept in a buffer, drawn first: the renderer's own buffers are made at
        // that draw, with the mesh's indices bound.
        static ofVboMesh square;
        square.clear();
        for (int i = 0; i < 4; i++) {
            square.addVertex(130 + 50 * (i % 2), 10 + 40 * (i / 2));
            square.addColor(ofColor(255, 60 * i, 0));
        }
        for (unsigned int i : {0u, 1u, 2u, 1u, 3u, 2u}) square.addIndex(i);
        square.draw();
        ofMesh indexed;
        indexed.addVertex(20, 90);
        indexed.addVertex(90, 90);
        indexed.addVertex(90, 140);
        indexed.addVertex(20, 140);
        for (int i = 0; i < 4; i++) indexed.addColor(ofColor(60 * i, 255 - 60 * i, 128));
        for (unsigned int c : {0u, 1u, 2u, 0u, 2u, 3u}) indexed.addIndex(c);
        indexed.draw();
        static ofVboMesh kept;
        kept.clear();
        kept.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
        kept.addVertex(150, 115);
        for (int i = 0; i < 7; i++) kept.addVertex(150 + 35 * cosf(i * 0.9f), 115 + 30 * sinf(i * 0.9f));
        kept.draw();
        ofSetColor(255, 255, 255);
        kept.drawWireframe();
        ofMesh dots;
        dots.setMode(OF_PRIMITIVE_POINTS);
        for (int i = 0; i < 20; i++) dots.addVertex(10.5f + 9 * i, 60.5f);
        dots.draw();
    } else if (family == "grey and translucent images") {
        static ofTexture colour, grey;
        families::loadQuarters(colour);
        loadRamp(grey);
        ofEnableAlphaBlending();
        for (int i = 0; i < 3; i++) colour.draw(10 + 36 * i, 10, 32, 32);
        ofSetColor(255, 128, 64);
        grey.draw(120, 10, 64, 32);
        ofSetColor(255, 255, 255, 180);
        colour.draw(60, 60, 64, 64);
        ofDisableAlphaBlending();
    } else if (family == "text in colours") {
        static ofTrueTypeFont font;
        if (!font.isLoaded() && !font.load("DejaVu Sans", 20)) std::_Exit(4);
        ofSetColor(255, 90, 90);
        font.drawString("Shade 42", 10, 60);
        ofDrawBitmapString("bitmap text", 10, 100);
        ofSetColor(255, 255, 0, 160);
        font.drawString("again", 110, 130);
    } else if (family == "blend modes") {
        ofSetColor(90, 90, 90);
        ofRect(0, 0, 200, 150);
        const int modes[] = {OF_BLENDMODE_ADD, OF_BLENDMODE_SUBTRACT, OF_BLENDMODE_MULTIPLY,
                             OF_BLENDMODE_SCREEN};
        for (int i = 0; i < 4; i++) {
            ofEnableBlendMode(modes[i]);
            ofSetColor(200, 120, 40, 200);
            ofRect(10 + 46 * i, 30, 40, 90);
        }
        ofDisableBlendMode();
    } else if (family == "render targets") {
        static ofFbo target;
        if (!target.isAllocated() && !target.allocate(80, 60)) std::_Exit(4);
        target.begin();
        ofClear(30, 0, 60, 255);
        ofSetColor(255, 200, 0);
        ofCircle(40, 30, 20);
        ofSetColor(0, 255, 255);
        ofRect(0, 0, 20, 60);
        target.end();
        ofSetColor(255, 255, 255);
        target.draw(10, 10);
        target.draw(100, 60, 90, 80);
    } else if (family == "lit solids") {
        drawLit(false);
    } else if (family == "a spotlight") {
        drawLit(true);
    } else if (family == "shaders") {
        static ofShader own, gl;
        const char* vertex = ofGetRenderer() == OF_RENDERER_PROGRAMMABLE ? kOwnVertex : kGlVertex;
        if (!own.isLoaded() && !own.setupShaderFromSource(vertex, kOwnFragment)) std::_Exit(4);
        if (!gl.isLoaded() && !gl.setupShaderFromSource("", kGlFragment)) std::_Exit(4);
        ofRect(0, 0, 30, 150);
        own.begin();
        own.setUniform1f("level", 0.25f);
        ofMesh strip;
        strip.setMode(OF_PRIMITIVE_TRIANGLE_STRIP);
        for (int i = 0; i < 6; i++) {
            strip.addVertex(30 + 20 * i, i % 2 ? 70 : 10);
            strip.addColor(ofColor(40 * i, 0, 50 * i));
        }
        strip.draw();
        own.end();
        gl.begin();
        ofRect(20, 80, 160, 60);
        gl.end();
        ofCircle(180, 30, 15);
    }
}

const char* const kMoreFamilies[] = {"points and indexed meshes", "grey and translucent images",
                                     "text in colours", "blend modes", "render targets",
                                     "lit solids", "a spotlight", "shaders"};

// Pixels the rule does not explain: each channel within one level of the fixed function's
// pixel, or, on an edge, of one of its eight neighbours (a pixel centre on an edge may go
// to either side); the first few such, and how many pixels differ at all.
std::string unexplained(const pic::Picture& fixed, const pic::Picture& programmable, int& n,
                        int& nDiffer) {
    n = nDiffer = 0;
    std::string where;
    for (int y = 0; y < fixed.height; y++)
        for (int x = 0; x < fixed.width; x++) {
            const pic::Rgb got = programmable.at(x, y);
            if (pic::near(fixed.at(x, y), got, 0)) continue;
            nDiffer++;
            if (pic::near(fixed.at(x, y), got, 1)) continue;
            bool bExplained = false;
            for (int dy = -1; dy <= 1 && !bExplained; dy++)
                for (int dx = -1; dx <= 1 && !bExplained; dx++) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= fixed.width || ny >= fixed.height) continue;
                    bExplained = pic::near(fixed.at(nx, ny), got, 1);
                }
            if (bExplained) continue;
            if (n++ < 5)
                where += " (" + std::to_string(x) + ", " + std::to_string(y) + ") fixed " +
                         pic::describe(fixed.at(x, y)) + " programmable " + pic::describe(got);
        }
    return where;
}

int inked(const pic::Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            if (!pic::near(p.at(x, y), {0, 0, 0}, 0)) n++;
    return n;
}

void compareFamilies(bool bBatching) {
    std::vector<std::string> all(std::begin(families::kFamilies), std::end(families::kFamilies));
    all.insert(all.end(), std::begin(kMoreFamilies), std::end(kMoreFamilies));
    for (const std::string& family : all) {
        auto drawing = [&] {
            if (bBatching) ofEnableBatching();
            families::drawFamily(family);
            drawMore(family);
        };
        const pic::Picture fixed = pic::draw(kWidth, kHeight, drawing);
        const pic::Picture programmable = pic::draw(
            kWidth, kHeight,
            [&] {
                drawing();
                // Drawn through a program of the renderer's, not handed to the fixed
                // function.
                ofFlush();
                GLint program = 0;
                glGetIntegerv(GL_CURRENT_PROGRAM, &program);
                pic::note(program != 0 ? "a program" : "no program");
            },
            [] {
                ofSetRenderer(OF_RENDERER_PROGRAMMABLE);
                pic::note(ofGetRenderer() == OF_RENDERER_PROGRAMMABLE ? "programmable, " : "fixed, ");
            });
        ASSERT_FALSE(fixed.rgba.empty()) << family;
        ASSERT_FALSE(programmable.rgba.empty()) << family;
        EXPECT_EQ(programmable.note, "programmable, a program") << family;
        // Two empty pictures would agree too.
        EXPECT_GT(inked(fixed), 300) << family;
        int n = 0, nDiffer = 0;
        const std::string where = unexplained(fixed, programmable, n, nDiffer);
        EXPECT_EQ(n, 0) << family << ":" << where;
        // Edges are a small part of any picture.
        EXPECT_LT(nDiffer, inked(fixed) / 10) << family;
    }
}

TEST(ProgrammablePictures, EveryFamilyDrawsTheFixedFunctionsPicture) {
    compareFamilies(false);
}

TEST(ProgrammablePictures, EveryFamilyBatchedDrawsTheFixedFunctionsPicture) {
    compareFamilies(true);
}

// A renderer that is not one is refused with one line, and the choice stays.
TEST(ProgrammablePictures, AnUnknownRendererIsRefusedAndTheChoiceStays) {
    const pic::Picture p = pic::draw(8, 8, [] {}, [] {
        ofSetRenderer(OF_RENDERER_PROGRAMMABLE);
        for (int bad : {-1, 2, 1 << 30}) ofSetRenderer(bad);
        pic::note(ofGetRenderer() == OF_RENDERER_PROGRAMMABLE ? "kept" : "changed");
    });
    EXPECT_EQ(p.note, "kept");
}

}  // namespace

namespace {

// The environment chooses for a whole run: "programmable" alone, any other value is the
// fixed function, as no value is.
TEST(ProgrammablePictures, TheEnvironmentChoosesTheProgrammableRendererByItsNameAlone) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {{"programmable", "programmable"}, {"fixed", "fixed"}, {"", "fixed"},
                 {"PROGRAMMABLE", "fixed"}, {"programmable ", "fixed"}, {nullptr, "fixed"}};
    for (const auto& c : cases) {
        if (c.value != nullptr)
            setenv("SWAYING_COLUMN_RENDERER", c.value, 1);
        else
            unsetenv("SWAYING_COLUMN_RENDERER");
        const pic::Picture p = pic::draw(8, 8, [] {
            ofRect(0, 0, 8, 8);
            ofFlush();
            GLint program = 0;
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            pic::note(program != 0 ? "programmable" : "fixed");
        });
        unsetenv("SWAYING_COLUMN_RENDERER");
        EXPECT_EQ(p.note, c.expected) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
