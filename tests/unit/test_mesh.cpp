// Meshes on the fake: the arrays each draw hands GL and the state it leaves, indexed
// draws in index order, faults refused before GL reads anything, and a buffer mesh that
// sends GL only what changed.
#include "fixture.h"
#include "log_capture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ofMesh.h"
#include "ofVboMesh.h"

namespace {

using Names = std::vector<std::string>;

// Works on a current context without opening a window, so a test can count GL calls from zero.
// Tests that care about a single draw clear the record again just before it.
class Mesh : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::makeContextCurrent(true);
        // Cleared last, so that nothing recorded during the set-up is counted. The empty mesh test
        // relies on this when it expects no calls at all.
        fake::clearCalls();
    }
};

// A unit square of four corners, as two triangles by index.
void square(ofMesh& mesh) {
    mesh.addVertex(0, 0);
    mesh.addVertex(10, 0);
    mesh.addVertex(10, 10);
    mesh.addVertex(0, 10);
    // Corners 0 and 2 belong to both triangles, so four vertices give six indices. The tests below
    // rely on both numbers.
    mesh.addTriangle(0, 1, 2);
    mesh.addTriangle(0, 2, 3);
}

// The fake keeps x and y for each vertex it stored, so six vertices come back as twelve floats.
// The length follows d.stored, and z has to be checked another way.
std::vector<float> drawnXY(const fake::Draw& d) {
    return std::vector<float>(d.v, d.v + 2 * d.stored);
}

TEST_F(Mesh, EachModeIsOneDrawOfItsGlPrimitiveFromThreeFloatsAVertex) {
    const struct {
        ofPrimitiveMode mode;
        GLenum gl;
    } modes[] = {
        {OF_PRIMITIVE_TRIANGLES, GL_TRIANGLES}, {OF_PRIMITIVE_TRIANGLE_STRIP, GL_TRIANGLE_STRIP},
        {OF_PRIMITIVE_TRIANGLE_FAN, GL_TRIANGLE_FAN}, {OF_PRIMITIVE_LINES, GL_LINES},
        {OF_PRIMITIVE_LINE_STRIP, GL_LINE_STRIP}, {OF_PRIMITIVE_LINE_LOOP, GL_LINE_LOOP},
        {OF_PRIMITIVE_POINTS, GL_POINTS},
    };
    for (const auto& m : modes) {
        fake::clearCalls();
        ofMesh mesh;
        mesh.setMode(m.mode);
        // Vertex i is (i, 2i, 3), so each pair differs and a skipped or reordered vertex shows up:
        // vertex 4 must read back as 4, 8.
        for (int i = 0; i < 6; i++) mesh.addVertex(ofPoint(i, 2 * i, 3));
        mesh.draw();
        ASSERT_EQ(fake::drawCount(), 1u) << m.gl;
        const fake::Draw& d = fake::draw(0);
        EXPECT_EQ(d.mode, m.gl);
        EXPECT_EQ(d.count, 6);
        EXPECT_TRUE(d.vertexArrayEnabled);
        EXPECT_EQ(drawnXY(d), (std::vector<float>{0, 0, 1, 2, 2, 4, 3, 6, 4, 8, 5, 10}));
        // The recorded pairs hold no z, so the size given to glVertexPointer is what shows that
        // three floats a vertex are passed.
        EXPECT_EQ(fake::last("glVertexPointer")->a[0], 3);
        EXPECT_EQ(mesh.getMode(), m.mode);
    }
    ofMesh mesh;
    mesh.setMode((ofPrimitiveMode)99);
    EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_TRIANGLES) << "a mode outside the list is ignored";
}

TEST_F(Mesh, AttributesWithOneItemPerVertexAreDrawnAndSwitchedOffAfter) {
    ofSetColor(10, 20, 30, 40);
    // Copied out before the draw, as the same accessor is read again afterwards to see whether the
    // colour came back.
    const float drawingColor[4] = {fake::currentColor()[0], fake::currentColor()[1],
                                   fake::currentColor()[2], fake::currentColor()[3]};
    ofMesh mesh;
    square(mesh);
    for (int i = 0; i < 4; i++) {
        mesh.addColor(ofColor(255, 0, 0));
        // Gives (0,0), (1,0), (0,1), (1,1). Only the number of items matters here, one for each of
        // the four vertices.
        mesh.addTexCoord(i % 2, i / 2);
        mesh.addNormal(ofPoint(0, 0, 1));
    }
    fake::clearCalls();
    mesh.draw();

    // Four arrays are switched on and two off. The first enable has no pointer call beside it
    // because glVertexPointer is not among the names asked for; the vertex and texture coordinate
    // arrays are the two that stay on.
    EXPECT_EQ(fake::names({"glEnableClientState", "glColorPointer", "glTexCoordPointer",
                           "glNormalPointer", "glDrawElements", "glDisableClientState"}),
              (Names{"glEnableClientState", "glEnableClientState", "glColorPointer",
                     "glEnableClientState", "glTexCoordPointer", "glEnableClientState",
                     "glNormalPointer", "glDrawElements", "glDisableClientState",
                     "glDisableClientState"}));
    EXPECT_EQ(fake::last("glColorPointer")->a[0], 4);
    EXPECT_EQ(fake::last("glTexCoordPointer")->a[0], 2);
    for (GLenum array : {GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
        EXPECT_FALSE(fake::clientState(array)) << array;
    // The texture coordinates' array is kept for the next textured draw, until a flush.
    EXPECT_TRUE(fake::clientState(GL_TEXTURE_COORD_ARRAY));
    ofFlush();
    EXPECT_FALSE(fake::clientState(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(fake::clientState(GL_VERTEX_ARRAY));
    // The colour array leaves GL's current colour undefined; the drawing colour is back.
    for (int i = 0; i < 4; i++) EXPECT_EQ(fake::currentColor()[i], drawingColor[i]) << i;
    // The draw must leave the style's own colour alone as well as GL's, so alpha is still the 40
    // set at the top.
    EXPECT_EQ(ofGetStyle().color.a, 40);

    // One colour short: the colours are left out, and GL never reads past them.
    ofMesh shortOfColors;
    square(shortOfColors);
    for (int i = 0; i < 3; i++) shortOfColors.addColor(ofColor(0, 255, 0));
    fake::clearCalls();
    shortOfColors.draw();
    EXPECT_EQ(fake::count("glColorPointer"), 0u);
    EXPECT_EQ(fake::count("glDrawElements"), 1u);
}

TEST_F(Mesh, IndicesDrawTheirVerticesInTheirOrder) {
    ofMesh mesh;
    square(mesh);
    mesh.draw();
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::last("glDrawElements")->a[1], 6);
    EXPECT_EQ(fake::last("glDrawElements")->a[2], GL_UNSIGNED_INT);
    // The fake records vertices as the indices name them: 0, 1, 2, 0, 2, 3. Corners (0,0) and
    // (10,10) therefore appear twice.
    EXPECT_EQ(drawnXY(fake::draw(0)),
              (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 0, 10, 10, 0, 10}));
}

TEST_F(Mesh, EdgesAndPointsSetThePolygonModeOnlyForTheirDraw) {
    ofMesh mesh;
    square(mesh);
    mesh.drawWireframe();
    EXPECT_EQ(fake::names({"glPolygonMode", "glDrawElements"}),
              (Names{"glPolygonMode", "glDrawElements", "glPolygonMode"}));
    // The first call is the one that asks for lines; the last one only puts filling back, so
    // looking at it would prove nothing about the edges.
    EXPECT_EQ(fake::first("glPolygonMode")->a[1], GL_LINE);
    EXPECT_EQ(fake::polygonMode(), (GLenum)GL_FILL);

    fake::clearCalls();
    mesh.drawVertices();
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_POINTS);
    EXPECT_EQ(fake::draw(0).count, 4) << "every vertex once, indices or not";
    EXPECT_EQ(fake::count("glPolygonMode"), 0u);
}

TEST_F(Mesh, AnIndexPastTheVerticesDrawsNothingAndSaysSoOnceUntilTheMeshChanges) {
    ofMesh mesh;
    square(mesh);
    // Four vertices make 0 to 3 the valid indices, so 4 is the smallest one that must be refused.
    mesh.addIndex(4);
    fake::clearCalls();
    const std::string first = logOf([&] { mesh.draw(); });
    EXPECT_NE(first.find("index 4"), std::string::npos) << first;
    EXPECT_EQ(linesIn(first), 1) << first;
    // The wireframe draw shares the report already made by draw(), so neither call logs the same
    // fault again.
    EXPECT_EQ(logOf([&] { mesh.draw(); mesh.drawWireframe(); }), "");
    EXPECT_EQ(fake::drawCount(), 0u);
    // The indices are checked before any array is handed over, so a refused draw does not even set
    // the vertex pointer.
    EXPECT_EQ(fake::count("glVertexPointer"), 0u);

    mesh.addVertex(5, 5);  // now index 4 names this one
    EXPECT_EQ(logOf([&] { mesh.draw(); }), "");
    EXPECT_EQ(fake::drawCount(), 1u);

    // A good draw came in between, and the new index changes the mesh again, so this fault is
    // reported afresh. The draw count stays at the one from before.
    mesh.addIndex(100);
    EXPECT_NE(logOf([&] { mesh.draw(); }).find("index 100"), std::string::npos);
    EXPECT_EQ(fake::drawCount(), 1u);
}

TEST_F(Mesh, AnEmptyMeshDrawsNothing) {
    ofMesh mesh;
    mesh.draw();
    mesh.drawWireframe();
    mesh.drawVertices();
    mesh.addIndex(0);  // an index with no vertex is no fault to report on nothing
    EXPECT_EQ(logOf([&] { mesh.draw(); }), "");
    EXPECT_EQ(fake::callCount(), 0u);
}

TEST_F(Mesh, ItemsAreReadAndWrittenInPlaceAndNothingPastTheEndIsTouched) {
    ofMesh mesh;
    mesh.addVertex(ofPoint(1, 2, 3));
    mesh.addColor(ofColor(255, 128, 0, 300));
    mesh.addTexCoord(0.25f, 0.75f);
    mesh.addNormal(ofPoint(0, 1, 0));
    mesh.addIndex(0);
    mesh.setVertex(0, ofPoint(4, 5, 6));
    mesh.setNormal(0, ofPoint(1, 0, 0));
    mesh.setTexCoord(0, 0.5f, 0.5f);
    EXPECT_EQ(mesh.getVertex(0).z, 6);
    EXPECT_EQ(mesh.getNormal(0).x, 1);
    EXPECT_EQ(mesh.getTexCoord(0).y, 0.5f);
    EXPECT_EQ(mesh.getColor(0).g, 128);
    EXPECT_EQ(mesh.getColor(0).a, 255) << "clamped as ofSetColor clamps";
    EXPECT_EQ(mesh.getIndex(0), 0u);

    // One below the range, the first past a single item, and one so large that multiplying it by
    // three components would overflow an int.
    for (int i : {-1, 1, 1 << 30}) {
        const std::string log = logOf([&] {
            mesh.setVertex(i, ofPoint(9, 9, 9));
            mesh.setColor(i, ofColor(0, 0, 0));
            mesh.setNormal(i, ofPoint(9, 9, 9));
            mesh.setTexCoord(i, 9, 9);
            EXPECT_EQ(mesh.getVertex(i).x, 0);
            EXPECT_EQ(mesh.getColor(i).r, 255);
            EXPECT_EQ(mesh.getNormal(i).x, 0);
            EXPECT_EQ(mesh.getTexCoord(i).x, 0);
            EXPECT_EQ(mesh.getIndex(i), 0u);
        });
        // Four setters and five getters make nine lines. Unlike the fault in draw(), these are
        // reported at each call.
        EXPECT_EQ(linesIn(log), 9) << i << ": one line a call\n" << log;
    }
    EXPECT_EQ(mesh.getNumVertices(), 1);
    // Still the 4 written by the valid setVertex, not the 9 of the refused ones.
    EXPECT_EQ(mesh.getVertex(0).x, 4);

    mesh.setMode(OF_PRIMITIVE_POINTS);
    mesh.clear();
    EXPECT_EQ(mesh.getNumVertices() + mesh.getNumColors() + mesh.getNumTexCoords() +
                  mesh.getNumNormals() + mesh.getNumIndices(),
              0);
    EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_POINTS) << "clear keeps the mode";
}

// ---- the buffer mesh ---------------------------------------------------------------

std::vector<fake::Call> uploads() {
    // Gathers full and partial uploads in one list, in the order they were made, so a test can
    // check both which kind was used and how many there were. The entries are copies, and names
    // are compared as strings because comparing the C strings directly would compare addresses.
    std::vector<fake::Call> out;
    for (std::size_t i = 0; i < fake::callCount(); i++) {
        const fake::Call& c = fake::call(i);
        if (std::string(c.name) == "glBufferData" || std::string(c.name) == "glBufferSubData")
            out.push_back(c);
    }
    return out;
}

TEST_F(Mesh, ABufferMeshUploadsEachArrayOnceThenOnlyWhatChanged) {
    ofVboMesh mesh;
    square(mesh);
    for (int i = 0; i < 4; i++) mesh.addColor(ofColor(0, 0, 255));
    mesh.draw();
    // Vertices, colours and indices, each into its own buffer, in full.
    std::vector<fake::Call> first = uploads();
    ASSERT_EQ(first.size(), 3u);
    // Sizes are in bytes: four vertices of three floats, then four colours of four floats, then
    // six indices.
    EXPECT_EQ(first[0].a[1], 4 * 3 * sizeof(float));
    EXPECT_EQ(first[1].a[1], 4 * 4 * sizeof(float));
    EXPECT_EQ(first[2].a[0], GL_ELEMENT_ARRAY_BUFFER);
    EXPECT_EQ(first[2].a[1], 6 * sizeof(unsigned int));
    // GL takes offsets into the buffers, and every buffer is unbound after the draw.
    EXPECT_EQ(fake::last("glVertexPointer")->p, nullptr);
    EXPECT_EQ(fake::last("glColorPointer")->a[3], first[1].a[3]);
    EXPECT_EQ(fake::last("glDrawElements")->a[3], first[2].a[3]);
    EXPECT_EQ(fake::boundBuffer(GL_ARRAY_BUFFER), 0u);
    EXPECT_EQ(fake::boundBuffer(GL_ELEMENT_ARRAY_BUFFER), 0u);

    fake::clearCalls();
    mesh.draw();
    EXPECT_TRUE(uploads().empty()) << "nothing changed";
    EXPECT_EQ(fake::count("glDrawElements"), 1u);

    fake::clearCalls();
    mesh.setVertex(2, ofPoint(20, 20));
    mesh.setColor(1, ofColor(0, 255, 0));
    // Colour 2 is untouched, but it lies between the two changed ones. One range covers them all,
    // so three colours are sent, starting one colour into the buffer.
    mesh.setColor(3, ofColor(0, 255, 0));
    mesh.draw();
    std::vector<fake::Call> changed = uploads();
    // One upload for the vertices and one for the colours; the indices did not change and are not
    // sent.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_STREQ(changed[0].name, "glBufferSubData");
    EXPECT_EQ(changed[0].a[1], 3 * sizeof(float));
    EXPECT_EQ(changed[0].a[2], 2 * 3 * sizeof(float)) << "offset of vertex 2";
    EXPECT_EQ(changed[1].a[1], 3 * 4 * sizeof(float)) << "colours 1 to 3";
    EXPECT_EQ(changed[1].a[2], 1 * 4 * sizeof(float));

    // Growing past the buffer's room sends the whole array again.
    fake::clearCalls();
    mesh.addVertex(5, 5);
    mesh.draw();
    // The colours and indices are unchanged, so the fifth vertex costs a single upload, of all
    // five vertices.
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_STREQ(uploads()[0].name, "glBufferData");
    EXPECT_EQ(uploads()[0].a[1], 5 * 3 * sizeof(float));
    EXPECT_EQ(fake::count("glColorPointer"), 0u) << "four colours for five vertices";
}

TEST_F(Mesh, ABufferMeshMakesItsBuffersAtTheFirstDrawAndDeletesThemWithItself) {
    {
        ofVboMesh mesh;
        square(mesh);
        // Filling the mesh makes no buffers, so it can be built before it is ever drawn.
        EXPECT_EQ(fake::count("glGenBuffers"), 0u);
        mesh.draw();
        mesh.draw();
        // This counts calls, not buffers: vertices and indices have a buffer each, yet one call
        // makes them, and the second draw reuses them.
        EXPECT_EQ(fake::count("glGenBuffers"), 1u);
    }
    // Checked outside the braces, once the mesh has been destroyed.
    EXPECT_EQ(fake::count("glDeleteBuffers"), 1u);
    { ofVboMesh neverDrawn; }
    // A mesh that was never drawn owns no buffers, so its destruction adds no call and the count
    // stays at 1.
    EXPECT_EQ(fake::count("glDeleteBuffers"), 1u);
}

}  // namespace
