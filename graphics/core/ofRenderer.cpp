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

// GL's current colour made the style's again, for what is drawn without a colour array.
static void applyStyleColor() {
    const ofColor& c = ofGetStyle().color;
    glColor4f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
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
            applyStyleColor();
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

// Whether a run can go into the batch: its arrays in client memory, no normals (what is
// lit is drawn at once), and a mode the batch draws.
static bool batchable(const ofVertexRun& run) {
    return run.position.buffer == 0 && run.color.buffer == 0 && run.texCoord.buffer == 0 &&
           run.normal.data == nullptr && run.normal.buffer == 0 &&
           !(run.bIndexed && run.indices == nullptr) && batchModeOf(run.mode) != 0;
}

static void flushBatch() {
    ofRendererState& r = renderer();
    if (r.bColorPending) {
        applyStyleColor();
        r.bColorPending = false;
    }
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

// Writes a run's vertices into the batch from `out` on, in the batch's order, and says
// whether every position was finite (v - v is 0 for a finite v and NaN otherwise, so one
// comparison at the end covers every value).
namespace {

class BatchWriter {
public:
    BatchWriter(const ofVertexRun& run, BatchVertex* out, const float* styleColor)
        : run(run), out(out), styleColor(styleColor),
          positionStride(strideOf(run.position, run.positionSize)),
          colorStride(strideOf(run.color, 4)), texCoordStride(strideOf(run.texCoord, 2)),
          bColors(run.color.data != nullptr), bTexCoords(run.texCoord.data != nullptr),
          bThird(run.positionSize == 3), sum(0.0f) {}

    // Vertex i of the run, indices applied.
    void emit(int i) {
        const int v = run.bIndexed ? (int)run.indices[i] : run.first + i;
        const float* p = at(run.position.data, positionStride, v);
        out->x = p[0];
        out->y = p[1];
        out->z = bThird ? p[2] : 0.0f;
        sum += (p[0] - p[0]) + (p[1] - p[1]) + (out->z - out->z);
        const float* c = bColors ? at(run.color.data, colorStride, v) : styleColor;
        out->r = c[0];
        out->g = c[1];
        out->b = c[2];
        out->a = c[3];
        if (bTexCoords) {
            const float* t = at(run.texCoord.data, texCoordStride, v);
            out->u = t[0];
            out->v = t[1];
        }
        out++;
    }

    bool allFinite() const { return sum == 0.0f; }

private:
    static int strideOf(const ofVertexAttribute& a, int size) {
        return a.stride != 0 ? a.stride : size * (int)sizeof(float);
    }
    static const float* at(const void* data, int stride, int v) {
        return (const float*)((const char*)data + (size_t)v * (size_t)stride);
    }

    const ofVertexRun& run;
    BatchVertex* out;
    const float* styleColor;
    const int positionStride, colorStride, texCoordStride;
    const bool bColors, bTexCoords, bThird;
    float sum;
};

}  // namespace

// The common run, written without a test per vertex: 2D positions in client memory, drawn
// in order, in the drawing colour (shapes, curves, polylines of the plane, bitmap text).
static bool isPlainRun(const ofVertexRun& run) {
    return run.positionSize == 2 && !run.bIndexed && run.color.data == nullptr &&
           run.texCoord.data == nullptr;
}

static bool writePlainRun(const ofVertexRun& run, BatchVertex* out, const float* color) {
    const size_t stride = run.position.stride != 0 ? (size_t)run.position.stride : 2 * sizeof(float);
    const char* base = (const char*)run.position.data + (size_t)run.first * stride;
    const float r = color[0], g = color[1], b = color[2], a = color[3];
    float sum = 0.0f;
    auto put = [&](int i) {
        const float* p = (const float*)(base + (size_t)i * stride);
        *out++ = {p[0], p[1], 0.0f, r, g, b, a, 0.0f, 0.0f};
        sum += (p[0] - p[0]) + (p[1] - p[1]);
    };
    const int n = run.count;
    switch (run.mode) {
        case GL_TRIANGLE_FAN:
            for (int t = 0; t + 2 < n; t++) {
                put(0);
                put(t + 1);
                put(t + 2);
            }
            break;
        case GL_QUADS:
            for (int q = 0; q + 3 < n; q += 4) {
                put(q);
                put(q + 1);
                put(q + 2);
                put(q);
                put(q + 2);
                put(q + 3);
            }
            break;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            for (int i = 0; i + 1 < n; i++) {
                put(i);
                put(i + 1);
            }
            if (run.mode == GL_LINE_LOOP && n >= 2) {
                put(n - 1);
                put(0);
            }
            break;
        case GL_TRIANGLE_STRIP:
            for (int t = 0; t + 2 < n; t++) {
                put(t & 1 ? t + 1 : t);
                put(t & 1 ? t : t + 1);
                put(t + 2);
            }
            break;
        default:
            for (int i = 0, end = batchedCount(run.mode, n); i < end; i++) put(i);
            break;
    }
    return sum == 0.0f;
}

// Fans, strips and quads become separate triangles, strips and loops separate lines, with
// GL's own winding: odd triangles of a strip swap their first two vertices.
static bool writeRun(const ofVertexRun& run, BatchVertex* out, const float* styleColor) {
    if (isPlainRun(run)) return writePlainRun(run, out, styleColor);
    BatchWriter w(run, out, styleColor);
    const int n = run.count;
    switch (run.mode) {
        case GL_TRIANGLE_FAN:
            for (int t = 0; t + 2 < n; t++) {
                w.emit(0);
                w.emit(t + 1);
                w.emit(t + 2);
            }
            break;
        case GL_TRIANGLE_STRIP:
            for (int t = 0; t + 2 < n; t++) {
                w.emit(t & 1 ? t + 1 : t);
                w.emit(t & 1 ? t : t + 1);
                w.emit(t + 2);
            }
            break;
        case GL_QUADS:
            for (int q = 0; q + 3 < n; q += 4) {
                w.emit(q);
                w.emit(q + 1);
                w.emit(q + 2);
                w.emit(q);
                w.emit(q + 2);
                w.emit(q + 3);
            }
            break;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            for (int i = 0; i + 1 < n; i++) {
                w.emit(i);
                w.emit(i + 1);
            }
            if (run.mode == GL_LINE_LOOP && n >= 2) {
                w.emit(n - 1);
                w.emit(0);
            }
            break;
        default:  // triangles, lines and points as they are
            for (int i = 0, end = batchedCount(run.mode, n); i < end; i++) w.emit(i);
            break;
    }
    return w.allFinite();
}

// Copies the run of n batched vertices into the batch, drawing the batch first when the
// run is of another kind or does not fit; a run with a position that is not finite is
// taken out again.
static void addToBatch(const ofVertexRun& run, unsigned int texture, int n) {
    ofRendererState& r = renderer();
    const GLenum mode = batchModeOf(run.mode);
    const bool bTexCoords = run.texCoord.data != nullptr;
    if (r.nBatched > 0 && (mode != r.batchMode || texture != r.batchTexture ||
                           bTexCoords != r.bBatchTexCoords || r.nBatched + n > ofBatchCapacity))
        flushBatch();
    r.batchMode = mode;
    r.batchTexture = texture;
    r.bBatchTexCoords = bTexCoords;

    const ofColor& style = ofGetStyle().color;
    const float styleColor[4] = {style.r / 255.0f, style.g / 255.0f, style.b / 255.0f,
                                 style.a / 255.0f};
    if (writeRun(run, &batch[r.nBatched], styleColor)) r.nBatched += n;
}

// ---- drawing -----------------------------------------------------------------------------

void ofRendererDraw(const ofVertexRun& run) {
    ofRendererState& r = renderer();
    const unsigned int texture = run.texture != 0 ? run.texture : r.userTexture;
    if (r.bBatching) {
        const int n = batchedCount(run.mode, run.count);
        if (batchable(run) && n <= ofBatchCapacity) {
            if (n > 0) addToBatch(run, texture, n);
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
