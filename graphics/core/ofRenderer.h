// The renderer: the one place where vertices reach GL. Every primitive ends by handing it
// a run of vertices (positions, and where the primitive has them colours, texture
// coordinates and normals) with the primitive's mode and the texture it is drawn with;
// nothing else in the runtime sets a vertex pointer or issues a draw. It also keeps the
// texture binding, so that a texture drawn many times in a row is bound once.
//
// The work of putting a run on screen sits behind a small backend interface: the backend
// here is GL's fixed function, drawing from client memory (or from the buffers a mesh
// names). A programmable backend can sit beside it without any primitive changing.
// Internal to the runtime.
#pragma once

// One attribute of a run: where its first value lies, and the bytes from one vertex's
// value to the next (0: packed). A nonzero buffer names the GL buffer the values are in,
// data then being the offset into it.
struct ofVertexAttribute {
    const void* data;
    int stride;
    unsigned int buffer;
};

// One run of vertices, drawn as one GL primitive.
struct ofVertexRun {
    unsigned int mode;         // GL_TRIANGLE_FAN, GL_LINES, ...
    int first;                 // the first vertex drawn, without indices
    int count;                 // vertices drawn, or indices with indices
    int positionSize;          // 2 (x, y) or 3 (x, y, z) floats a vertex
    ofVertexAttribute position;
    ofVertexAttribute color;     // 4 floats, red first, 0-1; data null: the drawing colour
    ofVertexAttribute texCoord;  // 2 floats
    ofVertexAttribute normal;    // 3 floats
    // With bIndexed, the vertices drawn are those the count indices name: unsigned ints
    // at indices, or in the bound element buffer when indices is null.
    bool bIndexed;
    const unsigned int* indices;
    unsigned int texture;  // the texture drawn with; 0: the one a sketch bound, if any
};

// A run of n vertices of positionSize floats at xy, stride bytes apart, drawn in order.
inline ofVertexRun ofPositionRun(unsigned int mode, int positionSize, const void* xy,
                                 int stride, int n) {
    ofVertexRun run = {};
    run.mode = mode;
    run.count = n;
    run.positionSize = positionSize;
    run.position = {xy, stride, 0};
    return run;
}

// Draws the run: at once, or while batching is on (ofEnableBatching) into the batch, whose
// vertices it copies. A batched run with a vertex that is not finite is left out whole.
void ofRendererDraw(const ofVertexRun& run);

// Vertices the batch holds before it is drawn and begun again: room made once, for the
// life of the program.
static const int ofBatchCapacity = 1 << 16;

// What a sketch binds with ofTexture::bind() until unbind(): the texture every run that
// names none of its own is drawn with. 0 unbinds it, and GL's texturing is off again.
void ofRendererBindTexture(unsigned int texture);

// Lets go of the texture the last run was drawn with, at the end of each frame: GL is left
// texturing with what a sketch bound, or not at all, as each frame starts.
void ofRendererUnbindTexture();

// Code that binds a texture itself (to upload pixels, to set a filter, to hand a shader a
// sampler) says so afterwards, so that the renderer binds its own again before it draws.
void ofRendererForgetTextureBinding();

// The renderer's state, part of the drawing state (ofGraphicsState).
struct ofRendererState {
    bool bTexturing;            // GL_TEXTURE_2D is enabled
    bool bTextureKnown;         // boundTexture is what GL has bound
    unsigned int boundTexture;  // bound to unit 0
    unsigned int userTexture;   // what ofTexture::bind() bound, 0 for none

    bool bBatching;             // ofEnableBatching
    int nBatched;               // vertices in the batch
    unsigned int batchMode;     // GL_TRIANGLES, GL_LINES or GL_POINTS
    unsigned int batchTexture;  // what the batch is drawn with, 0 for none
    bool bBatchTexCoords;       // the batch's runs have texture coordinates
    bool bColorPending;         // GL's colour is not yet the style's (set while batching)
    int nFlushes;               // batches drawn since the reset, for the tests
};
