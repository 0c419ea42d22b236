#include "ofMesh.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "ofRenderer.h"
#include "ofUtils.h"

// GL's primitive for each mode, in the order of ofPrimitiveMode.
static const GLenum glModes[] = {
    GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_LINES,
    GL_LINE_STRIP, GL_LINE_LOOP, GL_POINTS,
};
static const int nModes = (int)(sizeof(glModes) / sizeof(glModes[0]));

// A colour component 0-255 as GL takes it, clamped to 0-1; NaN gives 1, as ofSetColor does.
static float unitComponent(float value) {
    float v = value / 255.0f;
    return v < 1.0f ? (v > 0.0f ? v : 0.0f) : 1.0f;
}

ofMesh::ofMesh()
    : bInBuffers(false), buffers(), mode(OF_PRIMITIVE_TRIANGLES), largestIndex(0),
      bFaultReported(false) {}

ofMesh::~ofMesh() {}

void ofMesh::setMode(ofPrimitiveMode newMode) {
    if ((int)newMode < 0 || (int)newMode >= nModes) return;
    mode = newMode;
    bFaultReported = false;
}

ofPrimitiveMode ofMesh::getMode() const {
    return mode;
}

// ---- building ------------------------------------------------------------------------

void ofMesh::Dirty::mark(int first, int last) {
    if (begin == end) {
        begin = first;
        end = last;
        return;
    }
    if (first < begin) begin = first;
    if (last > end) end = last;
}

// Any change may mend or make a fault, so the next one found is reported again.
void ofMesh::changed(int array, int first, int last) {
    dirty[array].mark(first, last);
    bFaultReported = false;
}

void ofMesh::addVertex(const ofPoint& p) {
    addVertex(p.x, p.y, p.z);
}

void ofMesh::addVertex(float x, float y, float z) {
    vertices.insert(vertices.end(), {x, y, z});
    int n = getNumVertices();
    changed(kVertices, n - 1, n);
}

void ofMesh::addColor(const ofColor& c) {
    colors.insert(colors.end(),
                  {unitComponent(c.r), unitComponent(c.g), unitComponent(c.b), unitComponent(c.a)});
    int n = getNumColors();
    changed(kColors, n - 1, n);
}

void ofMesh::addTexCoord(float u, float v) {
    texCoords.insert(texCoords.end(), {u, v});
    int n = getNumTexCoords();
    changed(kTexCoords, n - 1, n);
}

void ofMesh::addNormal(const ofPoint& p) {
    normals.insert(normals.end(), {p.x, p.y, p.z});
    int n = getNumNormals();
    changed(kNormals, n - 1, n);
}

void ofMesh::addIndex(unsigned int i) {
    indices.push_back(i);
    if (i > largestIndex) largestIndex = i;
    int n = getNumIndices();
    changed(kIndices, n - 1, n);
}

void ofMesh::addTriangle(unsigned int a, unsigned int b, unsigned int c) {
    addIndex(a);
    addIndex(b);
    addIndex(c);
}

int ofMesh::getNumVertices() const { return (int)(vertices.size() / 3); }
int ofMesh::getNumColors() const { return (int)(colors.size() / 4); }
int ofMesh::getNumTexCoords() const { return (int)(texCoords.size() / 2); }
int ofMesh::getNumNormals() const { return (int)(normals.size() / 3); }
int ofMesh::getNumIndices() const { return (int)indices.size(); }

// Whether item i of an array of count items exists; logs when not.
bool ofMesh::has(int count, int i, const char* what) const {
    if (i >= 0 && i < count) return true;
    ofLog(OF_ERROR, "ofMesh: no %s %d; the mesh has %d", what, i, count);
    return false;
}

ofPoint ofMesh::getVertex(int i) const {
    if (!has(getNumVertices(), i, "vertex")) return ofPoint();
    return ofPoint(vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2]);
}

void ofMesh::setVertex(int i, const ofPoint& p) {
    if (!has(getNumVertices(), i, "vertex")) return;
    vertices[i * 3] = p.x;
    vertices[i * 3 + 1] = p.y;
    vertices[i * 3 + 2] = p.z;
    changed(kVertices, i, i + 1);
}

ofColor ofMesh::getColor(int i) const {
    if (!has(getNumColors(), i, "colour")) return ofColor();
    const float* c = &colors[i * 4];
    return ofColor(c[0] * 255.0f, c[1] * 255.0f, c[2] * 255.0f, c[3] * 255.0f);
}

void ofMesh::setColor(int i, const ofColor& c) {
    if (!has(getNumColors(), i, "colour")) return;
    float* out = &colors[i * 4];
    out[0] = unitComponent(c.r);
    out[1] = unitComponent(c.g);
    out[2] = unitComponent(c.b);
    out[3] = unitComponent(c.a);
    changed(kColors, i, i + 1);
}

ofPoint ofMesh::getTexCoord(int i) const {
    if (!has(getNumTexCoords(), i, "texture coordinate")) return ofPoint();
    return ofPoint(texCoords[i * 2], texCoords[i * 2 + 1], 0);
}

void ofMesh::setTexCoord(int i, float u, float v) {
    if (!has(getNumTexCoords(), i, "texture coordinate")) return;
    texCoords[i * 2] = u;
    texCoords[i * 2 + 1] = v;
    changed(kTexCoords, i, i + 1);
}

ofPoint ofMesh::getNormal(int i) const {
    if (!has(getNumNormals(), i, "normal")) return ofPoint();
    return ofPoint(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
}

void ofMesh::setNormal(int i, const ofPoint& n) {
    if (!has(getNumNormals(), i, "normal")) return;
    normals[i * 3] = n.x;
    normals[i * 3 + 1] = n.y;
    normals[i * 3 + 2] = n.z;
    changed(kNormals, i, i + 1);
}

unsigned int ofMesh::getIndex(int i) const {
    if (!has(getNumIndices(), i, "index")) return 0;
    return indices[i];
}

void ofMesh::clear() {
    vertices.clear();
    colors.clear();
    texCoords.clear();
    normals.clear();
    indices.clear();
    largestIndex = 0;
    for (Dirty& d : dirty) d = Dirty();
    bFaultReported = false;
}

void ofMesh::reserve(int nVertices, int nIndices) {
    if (nVertices < 0 || nIndices < 0) return;
    vertices.reserve((size_t)nVertices * 3);
    colors.reserve((size_t)nVertices * 4);
    texCoords.reserve((size_t)nVertices * 2);
    normals.reserve((size_t)nVertices * 3);
    indices.reserve((size_t)nIndices);
}

// ---- drawing -------------------------------------------------------------------------

// Whether there is anything to draw and every index names a vertex. The largest index is
// kept as indices are added, so this costs the same for any size of mesh.
bool ofMesh::drawable(size_t nXYZ) {
    if (nXYZ == 0) return false;
    const size_t n = nXYZ / 3;
    if (indices.empty() || largestIndex < n) return true;
    if (!bFaultReported)
        ofLog(OF_ERROR, "ofMesh: index %u names a vertex past the %d there are; not drawn",
              largestIndex, (int)n);
    bFaultReported = true;
    return false;
}

void ofMesh::draw() {
    drawAs(glModes[mode], true, GL_FILL);
}

void ofMesh::drawWireframe() {
    drawAs(glModes[mode], true, GL_LINE);
}

void ofMesh::drawVertices() {
    drawAs(GL_POINTS, false, GL_FILL);
}

// The buffer an array is in, at its start; 0 while the arrays are in client memory.
unsigned int ofMesh::bufferOf(int array) const {
    return bInBuffers ? buffers[array] : 0;
}

// Where the renderer finds an array: in client memory, or in its buffer, which the renderer
// binds as GL takes the pointer (the runtime leaves no buffer bound after a draw).
static ofVertexAttribute attribute(unsigned int buffer, const void* clientData) {
    return {buffer != 0 ? nullptr : clientData, 0, buffer};
}

// One draw from the arrays that have an item for every vertex. The polygon mode is set
// only for edges, and put back to GL's fill at once.
void ofMesh::drawAs(unsigned int glMode, bool bUseIndices, unsigned int polygonMode) {
    // One item of each for every vertex, compared without dividing.
    const size_t nXYZ = vertices.size();
    if (!drawable(nXYZ)) return;
    const bool bColors = colors.size() * 3 == nXYZ * 4;
    const bool bTexCoords = texCoords.size() * 3 == nXYZ * 2;
    const bool bNormals = normals.size() == nXYZ;
    // The batch goes first: it is drawn from client memory, which a buffer left bound
    // by the upload would turn into offsets into that buffer.
    if (bInBuffers && ofGetBatching()) ofFlush();
    if (bInBuffers) uploadArrays();

    const bool bIndexed = bUseIndices && !indices.empty();
    ofVertexRun run = ofPositionRun(glMode, 3, nullptr, 0,
                                    bIndexed ? getNumIndices() : (int)(nXYZ / 3));
    run.position = attribute(bufferOf(kVertices), vertices.data());
    if (bColors) run.color = attribute(bufferOf(kColors), colors.data());
    if (bTexCoords) run.texCoord = attribute(bufferOf(kTexCoords), texCoords.data());
    if (bNormals) run.normal = attribute(bufferOf(kNormals), normals.data());
    run.bIndexed = bIndexed;
    run.indices = bInBuffers ? nullptr : indices.data();

    // Edges are the mesh's alone: what is batched is drawn before, and the edges before
    // the mode goes back.
    if (polygonMode != GL_FILL) {
        ofFlush();
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    }
    ofRendererDraw(run);
    if (polygonMode != GL_FILL) {
        ofFlush();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    if (bInBuffers) unbindArrays();
}
