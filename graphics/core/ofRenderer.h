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

#include <glm/mat4x4.hpp>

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
    // The texture holds coverage alone (an alpha texture, a font's atlas): it scales the
    // colour's alpha and leaves the colour as it is.
    bool bCoverage;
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

// The shapes' own run: n points of the plane, stride bytes apart (0: packed), in the drawing
// colour. What ofRendererDraw(ofPositionRun(mode, 2, xy, stride, n)) does, without the run
// record: while batching the points go straight into the batch. bFinite: the caller has
// seen every point finite, and the batch need not look again.
void ofRendererDrawPlane(unsigned int mode, const void* xy, int stride, int n, bool bFinite);

// Vertices the batch holds before it is drawn and begun again: room made once, for the
// life of the program.
static const int ofBatchCapacity = 1 << 16;

// What a sketch binds with ofTexture::bind() until unbind(): the texture every run that
// names none of its own is drawn with. 0 unbinds it, and GL's texturing is off again.
void ofRendererBindTexture(unsigned int texture);

// Lets go of the texture the last run was drawn with and of its texture-coordinate array,
// at the end of each frame: GL is left texturing with what a sketch bound, or not at all,
// and with only the vertex array on, as each frame starts.
void ofRendererUnbindTexture();

// What ofShader::begin() and end() run: a sketch's program, 0 for none.
void ofRendererUseProgram(unsigned int program);

// Code that binds a texture itself (to upload pixels, to set a filter, to hand a shader a
// sampler) says so afterwards, so that the renderer binds its own again before it draws.
void ofRendererForgetTextureBinding();

// ---- the matrices ----------------------------------------------------------------------
//
// The renderer keeps the projection and the model-view stack itself, and GL is given each
// change: in immediate mode as it is made, with the calls a sketch would make (glPushMatrix,
// glTranslatef, ...); while batching only when something is drawn by GL's own transform
// (a lit mesh, a flush before GL of a sketch's own). A batched run is transformed on the
// CPU instead, by the part of the model-view GL has not been given, so that a transform
// no longer ends the batch. Matrices a sketch sets through GL itself are not seen here.

// Saves of the model-view matrix outstanding at most. GL guarantees a stack of 32
// model-view entries, and one of them is the matrix in use; counting here keeps an
// unbalanced sketch from ever reaching a GL stack error.
static const int ofMaxMatrixPushes = 31;

struct ofMatrixStack {
    glm::mat4 projection;
    // The saves through ofPushMatrix, then the matrix in use at [nPushes].
    glm::mat4 modelView[ofMaxMatrixPushes + 1];
    int nPushes;
    // How many of the saves were glPushMatrix'd too: the oldest nGlPushes, made in
    // immediate mode. Saves made while batching are the renderer's alone.
    int nGlPushes;
    // modelView[i] = (what GL has loaded) * relative[i] for the entries whose relative is
    // known; the one in use always is. Identity in immediate mode.
    glm::mat4 relative[ofMaxMatrixPushes + 1];
    signed char relativeKind[ofMaxMatrixPushes + 1];  // ofRelativeUnknown, ...
    // What GL has loaded: the model-view a run reaching the backend is in.
    glm::mat4 loaded;
};
enum { ofRelativeUnknown = 0, ofRelativeIdentity = 1, ofRelativeOther = 2 };

// The matrices at program start: both the identity, as GL's are in a new context.
void ofResetMatrixStack(ofMatrixStack& stack);

// The projection and the model-view matrix in use, as drawing is transformed by them.
const glm::mat4& ofRendererProjection();
const glm::mat4& ofRendererModelView();

// The model-view GL has been given: what a run reaching the backend (a batch among them,
// whose positions hold the rest) is transformed by.
const glm::mat4& ofRendererLoadedModelView();

// Records matrices that code has just given GL itself (the screen's projection, with the
// calls it has always made): nothing reaches GL. The model-view replaces the one in use.
void ofRendererMatricesSet(const glm::mat4& projection, const glm::mat4& modelView);

// Gives GL both matrices (projection, then the model-view, which is left the current
// mode) and makes them the renderer's: a camera begun or ended, a target's end.
void ofRendererLoadMatrices(const glm::mat4& projection, const glm::mat4& modelView);

// Gives GL the model-view matrix alone and makes it the one in use.
void ofRendererLoadModelView(const glm::mat4& modelView);

// The renderer's state, part of the drawing state (ofGraphicsState).
struct ofRendererState {
    bool bTexturing;            // GL_TEXTURE_2D is enabled
    bool bTexCoordArray;        // GL_TEXTURE_COORD_ARRAY is left enabled by a textured draw
    bool bTexCoordsPointed;     // and points at texCoordData in client memory, texCoordStride apart
    const void* texCoordData;
    int texCoordStride;
    bool bTextureKnown;         // boundTexture is what GL has bound
    unsigned int boundTexture;  // bound to unit 0
    unsigned int userTexture;   // what ofTexture::bind() bound, 0 for none

    bool bBatching;             // ofEnableBatching
    int nBatched;               // vertices in the batch
    unsigned int batchMode;     // GL_TRIANGLES, GL_LINES or GL_POINTS
    unsigned int batchTexture;  // what the batch is drawn with, 0 for none
    bool bBatchCoverage;        // and that texture holds coverage alone
    bool bBatchTexCoords;       // the batch's runs have texture coordinates
    bool bColorPending;         // GL's colour is not yet the style's (set while batching)
    // The style's colour as GL takes it (0-1), kept by ofSetColor for the batch's vertices;
    // until the first ofSetColor after a reset, worked out from the style.
    bool bStyleColorKnown;
    float styleColor[4];
    int nFlushes;               // batches drawn since the reset, for the tests

    ofMatrixStack matrices;
};
