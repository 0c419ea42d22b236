// The programmable renderer on the recording fake: what it draws goes through a program of
// its own from buffers, in what GLES 2 takes (no client arrays, no quads, the matrices as
// uniforms); a sketch's shader written for it runs in its place, one of GL's own inputs is
// fed by the fixed function with no generic array left on; going back leaves nothing on.
#include <string>

#include "fixture.h"
#include "ofBitmapFont.h"
#include "ofMesh.h"
#include "ofShader.h"
#include "ofTexture.h"

namespace {

class ProgrammableRenderer : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow(320, 240);
        ASSERT_TRUE(texture.allocate(8, 8, 4));
        ofSetRenderer(OF_RENDERER_PROGRAMMABLE);
        fake::clearCalls();
    }

    // Every family of run: a fan, lines, bitmap text (quads), an image, a mesh with
    // colours and indices, batched and not.
    void drawEveryKind() {
        ofRect(10, 10, 40, 30);
        ofNoFill();
        ofCircle(100, 100, 20);
        ofFill();
        ofLine(0, 0, 50, 50);
        ofDrawBitmapString("quads", 20, 200);
        texture.draw(150, 20);
        ofMesh mesh;
        for (int i = 0; i < 4; i++) {
            mesh.addVertex(200 + 20 * (i % 2), 150 + 20 * (i / 2));
            mesh.addColor(ofColor(60 * i, 0, 0));
        }
        for (unsigned int i : {0u, 1u, 2u, 1u, 2u, 3u}) mesh.addIndex(i);
        mesh.draw();
        ofEnableBatching();
        for (int i = 0; i < 10; i++) ofRect(i * 5.0f, 220, 4, 4);
        ofDisableBatching();
    }

    ofTexture texture;
};

TEST_F(ProgrammableRenderer, DrawsThroughItsOwnProgramFromBuffersWithoutClientArraysOrQuads) {
    drawEveryKind();
    ASSERT_GT(fake::drawCount(), 5u);
    for (const char* fixedOnly : {"glVertexPointer", "glColorPointer", "glTexCoordPointer",
                                  "glNormalPointer", "glEnableClientState", "glLoadMatrixf",
                                  "glTexEnvi"})
        EXPECT_EQ(fake::count(fixedOnly), 0u) << fixedOnly;
    for (size_t i = 0; i < fake::drawCount(); i++) EXPECT_NE(fake::draw(i).mode, (GLenum)GL_QUADS);
    // Each attribute read from a buffer, never from client memory.
    const auto pointers = fake::calls("glVertexAttribPointer");
    ASSERT_FALSE(pointers.empty());
    for (const fake::Call* c : pointers) EXPECT_NE(c->a[5], 0.0) << "attribute " << c->a[0];
    EXPECT_NE(fake::currentProgram(), 0u);
    // The matrices go as uniforms, once a draw at least.
    EXPECT_GE(fake::count("glUniformMatrix4fv"), fake::drawCount());
    // And the runtime leaves no buffer bound after a draw.
    EXPECT_EQ(fake::boundBuffer(GL_ARRAY_BUFFER), 0u);
    EXPECT_EQ(fake::boundBuffer(GL_ELEMENT_ARRAY_BUFFER), 0u);
}

const char* const kOwnVertex =
    "attribute vec4 position; uniform mat4 modelViewProjectionMatrix; "
    "void main() { gl_Position = modelViewProjectionMatrix * position; }";
const char* const kFragment = "void main() { gl_FragColor = vec4(1.0); }";

TEST_F(ProgrammableRenderer, ASketchsShaderOfItsNamesRunsInPlaceOfTheRenderersOwn) {
    ofShader shader;
    ASSERT_TRUE(shader.setupShaderFromSource(kOwnVertex, kFragment));
    ofRect(0, 0, 10, 10);  // the renderer's own programs are made
    shader.begin();
    fake::clearCalls();
    ofRect(0, 0, 10, 10);
    EXPECT_EQ(fake::currentProgram(), shader.getProgram());
    EXPECT_EQ(fake::count("glUseProgram"), 0u);
    EXPECT_EQ(fake::count("glVertexPointer"), 0u);
    EXPECT_EQ(fake::count("glUniformMatrix4fv"), 1u);
    shader.end();
    ofRect(0, 0, 10, 10);
    EXPECT_NE(fake::currentProgram(), shader.getProgram());
    EXPECT_NE(fake::currentProgram(), 0u);
}

TEST_F(ProgrammableRenderer, AShaderOfGlsOwnInputsIsFedByTheFixedFunctionWithNoGenericArrayOn) {
    ofRect(0, 0, 10, 10);  // generic arrays on
    ofShader shader;
    ASSERT_TRUE(shader.setupShaderFromSource("", kFragment));
    shader.begin();
    fake::clearCalls();
    ofRect(0, 0, 10, 10);
    EXPECT_EQ(fake::currentProgram(), shader.getProgram());
    EXPECT_EQ(fake::count("glVertexPointer"), 1u);
    EXPECT_EQ(fake::count("glVertexAttribPointer"), 0u);
    // The array at 0 would stand for the vertex array: it is off before the draw.
    const auto off = fake::calls("glDisableVertexAttribArray");
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off.front()->a[0], 0.0);
    shader.end();
}

TEST_F(ProgrammableRenderer, GoingBackToTheFixedFunctionLeavesNoArrayOrProgramOn) {
    drawEveryKind();
    ofSetRenderer(OF_RENDERER_FIXED_FUNCTION);
    EXPECT_EQ(fake::currentProgram(), 0u);
    EXPECT_EQ(ofGetRenderer(), OF_RENDERER_FIXED_FUNCTION);
    fake::clearCalls();
    texture.draw(0, 0);
    EXPECT_EQ(fake::count("glVertexPointer"), 1u);
    EXPECT_TRUE(fake::enabled(GL_TEXTURE_2D));
    EXPECT_EQ(fake::boundTexture(), texture.getTextureId());
}

// A shader begun before the change is what the programmable renderer draws with.
TEST_F(ProgrammableRenderer, AShaderBegunUnderTheFixedFunctionStaysInUseAfterTheChange) {
    ofSetRenderer(OF_RENDERER_FIXED_FUNCTION);
    ofShader shader;
    ASSERT_TRUE(shader.setupShaderFromSource(kOwnVertex, kFragment));
    shader.begin();
    ofSetRenderer(OF_RENDERER_PROGRAMMABLE);
    fake::clearCalls();
    ofRect(0, 0, 10, 10);
    EXPECT_EQ(fake::currentProgram(), shader.getProgram());
    EXPECT_EQ(fake::count("glVertexPointer"), 0u);
    shader.end();
}

// Between two versions of a sketch the context stays: the renderer's arrays, program,
// programs and buffers go, and the next version starts on the fixed function as a new
// window does.
TEST_F(ProgrammableRenderer, TheSketchResetLetsGoOfWhatItHoldsInTheContext) {
    drawEveryKind();
    const int programs = fake::livePrograms();
    ofResetSketchState();
    EXPECT_EQ(fake::currentProgram(), 0u);
    EXPECT_EQ(fake::livePrograms(), programs - 2);
    EXPECT_EQ(ofGetRenderer(), OF_RENDERER_FIXED_FUNCTION);
    // Position and colour, which the batch's last draw read.
    for (GLuint i = 0; i < 2; i++) {
        bool bOff = false;
        for (const fake::Call* c : fake::calls("glDisableVertexAttribArray")) bOff = bOff || c->a[0] == i;
        EXPECT_TRUE(bOff) << "array " << i;
    }
    fake::clearCalls();
    ofRect(0, 0, 10, 10);
    EXPECT_EQ(fake::count("glVertexPointer"), 1u);
}

// The runtime's reset is the start again: the fixed function, programs made afresh.
TEST_F(ProgrammableRenderer, TheResetGoesBackToTheFixedFunction) {
    ofRect(0, 0, 10, 10);
    ofResetRuntime();
    EXPECT_EQ(ofGetRenderer(), OF_RENDERER_FIXED_FUNCTION);
}

}  // namespace
