// Meshes: vertices with, optionally, a colour, a texture coordinate and a normal each, and
// optionally indices into them, drawn in one primitive mode from vertex arrays in one call.
//
// A per-vertex attribute is used when there is one for every vertex: colours replace the
// drawing colour (which is set again after the draw), texture coordinates apply to
// whatever texture is bound and enabled, normals to fixed-function lighting when it is on.
// An attribute with some other count is left out of the draw. With indices, the draw
// takes the vertices they name, in their order; without, the vertices in order.
//
// A mesh whose indices name a vertex it does not have draws nothing, and says so in one
// line (once, until the mesh changes); GL never reads past its arrays. Getters and setters
// given an index past the data log an error and change or return nothing. Adding never
// allocates once a mesh has held as much before: clear() keeps the room.
//
// Drawing needs the window's GL context to be current; building a mesh does not.
#pragma once

#include <vector>

#include "ofGraphics.h"
#include "ofTypes.h"

// How a mesh's vertices make shapes; the names follow GL's primitives.
enum ofPrimitiveMode {
    OF_PRIMITIVE_TRIANGLES,
    OF_PRIMITIVE_TRIANGLE_STRIP,
    OF_PRIMITIVE_TRIANGLE_FAN,
    OF_PRIMITIVE_LINES,
    OF_PRIMITIVE_LINE_STRIP,
    OF_PRIMITIVE_LINE_LOOP,
    OF_PRIMITIVE_POINTS,
};

class ofMesh {
public:
    ofMesh();
    virtual ~ofMesh();

    // OF_PRIMITIVE_TRIANGLES at the start; values outside the list are ignored.
    void setMode(ofPrimitiveMode mode);
    ofPrimitiveMode getMode() const;

    void addVertex(const ofPoint& p);
    void addVertex(float x, float y, float z = 0);
    // A colour in the 0-255 scale, clamped as ofSetColor clamps.
    void addColor(const ofColor& c);
    // Texture coordinates, 0-1 across the bound texture.
    void addTexCoord(float u, float v);
    void addNormal(const ofPoint& n);
    void addIndex(unsigned int i);
    void addTriangle(unsigned int a, unsigned int b, unsigned int c);

    int getNumVertices() const;
    int getNumColors() const;
    int getNumTexCoords() const;
    int getNumNormals() const;
    int getNumIndices() const;

    ofPoint getVertex(int i) const;
    void setVertex(int i, const ofPoint& p);
    ofColor getColor(int i) const;
    void setColor(int i, const ofColor& c);
    ofPoint getTexCoord(int i) const;  // (u, v, 0)
    void setTexCoord(int i, float u, float v);
    ofPoint getNormal(int i) const;
    void setNormal(int i, const ofPoint& n);
    unsigned int getIndex(int i) const;

    // Empties every array and keeps the mode.
    void clear();
    // Keeps room for this many vertices with every attribute, and as many indices.
    void reserve(int nVertices, int nIndices);

    // In the mesh's mode.
    void draw();
    // Triangles as their edges (other modes as they are).
    void drawWireframe();
    // Every vertex as a point.
    void drawVertices();

protected:
    enum { kVertices, kColors, kTexCoords, kNormals, kIndices, kNumArrays };

    // A mesh whose arrays live in GL buffers (ofVboMesh) sets bInBuffers and hands GL what
    // changed in uploadArrays, which leaves the index buffer bound; each array is then at
    // the start of buffers[array]. A plain mesh makes no virtual call and costs what the
    // same GL calls by hand do.
    virtual void uploadArrays() {}
    virtual void unbindArrays() {}
    bool bInBuffers;
    unsigned int buffers[kNumArrays];

    // Which items of an array changed since it was last handed to GL, for ofVboMesh: the
    // range [begin, end), begin == end when none did.
    struct Dirty {
        int begin = 0, end = 0;
        void mark(int first, int last);
    };
    Dirty dirty[kNumArrays];

    std::vector<float> vertices;    // x, y, z
    std::vector<float> colors;      // r, g, b, a in 0-1, as GL takes them
    std::vector<float> texCoords;   // u, v
    std::vector<float> normals;     // x, y, z
    std::vector<unsigned int> indices;

private:
    void drawAs(unsigned int glMode, bool bUseIndices, unsigned int polygonMode);
    bool drawable(size_t nXYZ);
    unsigned int bufferOf(int array) const;
    void changed(int array, int first, int last);
    bool has(int count, int i, const char* what) const;

    ofPrimitiveMode mode;
    unsigned int largestIndex;
    bool bFaultReported;
};
