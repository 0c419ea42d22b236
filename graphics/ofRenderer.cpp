// Buffers are bound through glext.h's entry points, declared only when asked for.
#define GL_GLEXT_PROTOTYPES
#include "ofRenderer.h"

#include <stddef.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "ofGraphics.h"
#include "ofGraphicsState.h"

// The renderer's state lives in the drawing state's record, which ofResetGraphicsState
// resets with the rest.
static ofRendererState& renderer() {
    return ofGetGraphicsState().renderer;
}

// ---- the backend -------------------------------------------------------------------------

// What a backend does: make a texture current (0: none), and draw a run with it.
class ofRendererBackend {
public:
    virtual void useTexture(unsigned int texture) = 0;
    virtual void draw(const ofVertexRun& run) = 0;

protected:
    // Backends live as long as the program and are never deleted through this; a trivial
    // destructor keeps them off the exit handlers' list, which is short before it
    // allocates.
    ~ofRendererBackend() = default;
};

namespace {

// GL's fixed function, from client arrays: each attribute is enabled and pointed at for
// the draw, and those beyond the position disabled again, so that the next run finds only
// the vertex array on, as the window's defaults leave it.
class FixedFunctionBackend : public ofRendererBackend {
public:
    void useTexture(unsigned int texture) override {
        ofRendererState& r = renderer();
        if (texture == 0) {
            if (!r.bTexturing) return;
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
            r.bTexturing = false;
            r.boundTexture = 0;
            r.bTextureKnown = true;
            return;
        }
        if (!r.bTexturing) glEnable(GL_TEXTURE_2D);
        if (!r.bTexturing || !r.bTextureKnown || r.boundTexture != texture)
            glBindTexture(GL_TEXTURE_2D, texture);
        r.bTexturing = true;
        r.boundTexture = texture;
        r.bTextureKnown = true;
    }

    void draw(const ofVertexRun& run) override {
        // The vertex array is enabled on every draw, as the window leaves it alone in game
        // mode.
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(run.positionSize, GL_FLOAT, run.position.stride, place(run.position));
        if (run.color.data != nullptr || run.color.buffer != 0) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, run.color.stride, place(run.color));
        }
        const bool bTexCoords = run.texCoord.data != nullptr || run.texCoord.buffer != 0;
        if (bTexCoords) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, run.texCoord.stride, place(run.texCoord));
        }
        const bool bNormals = run.normal.data != nullptr || run.normal.buffer != 0;
        if (bNormals) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, run.normal.stride, place(run.normal));
        }

        if (run.bIndexed)
            glDrawElements(run.mode, run.count, GL_UNSIGNED_INT, run.indices);
        else
            glDrawArrays(run.mode, run.first, run.count);

        if (bNormals) glDisableClientState(GL_NORMAL_ARRAY);
        if (bTexCoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (run.color.data != nullptr || run.color.buffer != 0) {
            glDisableClientState(GL_COLOR_ARRAY);
            // GL leaves the current colour undefined after drawing from a colour array.
            // The style holds it already clamped, so it goes back to GL as it is.
            const ofColor& c = ofGetStyle().color;
            glColor4f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        }
    }

private:
    // An attribute in a buffer is at the start of it, bound as GL takes the pointer.
    static const void* place(const ofVertexAttribute& a) {
        if (a.buffer == 0) return a.data;
        glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
        return a.data;
    }
};

FixedFunctionBackend fixedFunction;
ofRendererBackend* const backend = &fixedFunction;

}  // namespace

// ---- the renderer ------------------------------------------------------------------------

// ---- the batch ---------------------------------------------------------------------------

// One vertex of the batch: position, colour and texture coordinate, interleaved.
struct BatchVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

// The batch's room, made once: nothing is allocated while drawing.
static BatchVertex batch[ofBatchCapacity];

// The batch's kind for a run's mode: what the batch draws the run as, 0 when the run cannot
// go into a batch.
static GLenum batchModeOf(GLenum mode) {
    switch (mode) {
        case GL_TRIANGLES:
        case GL_TRIANGLE_FAN:
        case GL_TRIANGLE_STRIP:
        case GL_QUADS:
            return GL_TRIANGLES;
        case GL_LINES:
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            return GL_LINES;
        case GL_POINTS:
            return GL_POINTS;
        default:
            return 0;
    }
}

// Vertices the batch takes for a run of n vertices of the mode: fans, strips and quads
// become separate triangles, strips and loops separate lines, with GL's own winding.
static int batchedCount(GLenum mode, int n) {
    switch (mode) {
        case GL_TRIANGLES: return n / 3 * 3;
        case GL_TRIANGLE_FAN:
        case GL_TRIANGLE_STRIP: return n >= 3 ? (n - 2) * 3 : 0;
        case GL_QUADS: return n / 4 * 6;
        case GL_LINES: return n / 2 * 2;
        case GL_LINE_STRIP: return n >= 2 ? (n - 1) * 2 : 0;
        case GL_LINE_LOOP: return n >= 2 ? n * 2 : 0;
        default: return n;
    }
}

// Which of the run's vertices the batch's vertex j is.
static int sourceVertex(GLenum mode, int n, int j) {
    switch (mode) {
        case GL_TRIANGLE_FAN: {
            int t = j / 3, k = j % 3;
            return k == 0 ? 0 : t + k;
        }
        case GL_TRIANGLE_STRIP: {
            // Odd triangles swap their first two vertices, as GL does to keep the winding.
            int t = j / 3, k = j % 3;
            if (k < 2 && (t & 1)) k = 1 - k;
            return t + k;
        }
        case GL_QUADS: {
            static const int corner[6] = {0, 1, 2, 0, 2, 3};
            return j / 6 * 4 + corner[j % 6];
        }
        case GL_LINE_STRIP: return j / 2 + j % 2;
        case GL_LINE_LOOP: {
            int v = j / 2 + j % 2;
            return v == n ? 0 : v;
        }
        default: return j;
    }
}

static const float* attributeOf(const ofVertexAttribute& a, int size, int vertex) {
    const int stride = a.stride != 0 ? a.stride : size * (int)sizeof(float);
    return (const float*)((const char*)a.data + (size_t)vertex * (size_t)stride);
}

// The run's vertex i (before indexing) as the vertex it names.
static int namedVertex(const ofVertexRun& run, int i) {
    return run.bIndexed ? (int)run.indices[i] : run.first + i;
}

// Whether every position of the run is finite. v - v is 0 for a finite v and NaN
// otherwise, so one comparison at the end covers every value.
static bool runFinite(const ofVertexRun& run) {
    float sum = 0.0f;
    for (int i = 0; i < run.count; i++) {
        const float* p = attributeOf(run.position, run.positionSize, namedVertex(run, i));
        for (int c = 0; c < run.positionSize; c++) sum += p[c] - p[c];
    }
    return sum == 0.0f;
}

// Whether a run can go into the batch: its arrays in client memory, no normals (what is
// lit is drawn at once), and a mode the batch draws.
static bool batchable(const ofVertexRun& run) {
    return run.position.buffer == 0 && run.color.buffer == 0 && run.texCoord.buffer == 0 &&
           run.normal.data == nullptr && run.normal.buffer == 0 &&
           !(run.bIndexed && run.indices == nullptr) && batchModeOf(run.mode) != 0;
}

static void flushBatch() {
    ofRendererState& r = renderer();
    if (r.nBatched == 0) return;
    ofVertexRun run = ofPositionRun(r.batchMode, 3, &batch[0].x, (int)sizeof(BatchVertex),
                                    r.nBatched);
    run.color = {&batch[0].r, (int)sizeof(BatchVertex), 0};
    if (r.bBatchTexCoords) run.texCoord = {&batch[0].u, (int)sizeof(BatchVertex), 0};
    r.nBatched = 0;
    r.nFlushes++;
    backend->useTexture(r.batchTexture);
    backend->draw(run);
}

// Copies the run into the batch, drawing the batch first when the run is of another kind
// or does not fit.
static void addToBatch(const ofVertexRun& run, unsigned int texture) {
    ofRendererState& r = renderer();
    const GLenum mode = batchModeOf(run.mode);
    const bool bTexCoords = run.texCoord.data != nullptr;
    const int n = batchedCount(run.mode, run.count);
    if (n == 0) return;
    if (r.nBatched > 0 && (mode != r.batchMode || texture != r.batchTexture ||
                           bTexCoords != r.bBatchTexCoords || r.nBatched + n > ofBatchCapacity))
        flushBatch();
    r.batchMode = mode;
    r.batchTexture = texture;
    r.bBatchTexCoords = bTexCoords;

    const ofColor& style = ofGetStyle().color;
    const float styleColor[4] = {style.r / 255.0f, style.g / 255.0f, style.b / 255.0f,
                                 style.a / 255.0f};
    const bool bColors = run.color.data != nullptr;
    BatchVertex* out = &batch[r.nBatched];
    for (int j = 0; j < n; j++, out++) {
        const int v = namedVertex(run, sourceVertex(run.mode, run.count, j));
        const float* p = attributeOf(run.position, run.positionSize, v);
        out->x = p[0];
        out->y = p[1];
        out->z = run.positionSize == 3 ? p[2] : 0.0f;
        const float* c = bColors ? attributeOf(run.color, 4, v) : styleColor;
        out->r = c[0];
        out->g = c[1];
        out->b = c[2];
        out->a = c[3];
        if (bTexCoords) {
            const float* t = attributeOf(run.texCoord, 2, v);
            out->u = t[0];
            out->v = t[1];
        }
    }
    r.nBatched += n;
}

// ---- drawing -----------------------------------------------------------------------------

void ofRendererDraw(const ofVertexRun& run) {
    ofRendererState& r = renderer();
    const unsigned int texture = run.texture != 0 ? run.texture : r.userTexture;
    if (r.bBatching) {
        if (batchable(run) && batchedCount(run.mode, run.count) <= ofBatchCapacity) {
            if (runFinite(run)) addToBatch(run, texture);
            return;
        }
        flushBatch();
    }
    // A shape without a texture makes no texture call while none is in use: the frame of
    // the program is the GL calls it has always been.
    if (texture != 0 || r.bTexturing) backend->useTexture(texture);
    backend->draw(run);
}

void ofRendererBindTexture(unsigned int texture) {
    flushBatch();
    renderer().userTexture = texture;
    backend->useTexture(texture);
}

void ofRendererUnbindTexture() {
    flushBatch();
    backend->useTexture(renderer().userTexture);
}

void ofEnableBatching() {
    renderer().bBatching = true;
}

void ofDisableBatching() {
    flushBatch();
    renderer().bBatching = false;
}

bool ofGetBatching() {
    return renderer().bBatching;
}

void ofFlush() {
    flushBatch();
}

void ofRendererForgetTextureBinding() {
    renderer().bTextureKnown = false;
}
