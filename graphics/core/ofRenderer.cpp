// Buffers are bound through glext.h's entry points, declared only when asked for.
#define GL_GLEXT_PROTOTYPES
#include "ofRenderer.h"

#include <math.h>
#include <stddef.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <glm/gtc/matrix_transform.hpp>

#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofProgrammableBackend.h"
#include "ofRendererBackend.h"
#include "ofLogState.h"
#include "ofUtils.h"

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

namespace {

// GL's fixed function, from client arrays: each attribute is enabled and pointed at for
// the draw, and those beyond the position disabled again, so that the next run finds only
// the vertex array on, as the window's defaults leave it. The texture-coordinate array is
// the exception: an image drawn many times in a row would otherwise pay for switching it
// on and off and pointing it around every draw, so it stays on (pointed again only where
// it is to point elsewhere) until a draw without texture coordinates, ofFlush() or the
// frame's end.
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
        ofRendererState& r = renderer();
        if (bTexCoords) {
            if (!r.bTexCoordArray) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // The same client memory pointed at again is GL's state already (GL reads it
            // at the draw), and the pointer call is most of what an image costs GL.
            const bool bSame = r.bTexCoordArray && r.bTexCoordsPointed &&
                               run.texCoord.buffer == 0 && run.texCoord.data == r.texCoordData &&
                               run.texCoord.stride == r.texCoordStride;
            r.bTexCoordArray = true;
            if (!bSame)
                glTexCoordPointer(2, GL_FLOAT, run.texCoord.stride, place(run.texCoord));
            r.bTexCoordsPointed = run.texCoord.buffer == 0;
            r.texCoordData = run.texCoord.data;
            r.texCoordStride = run.texCoord.stride;
        } else {
            releaseArrays();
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
        if (run.color.data != nullptr || run.color.buffer != 0) {
            glDisableClientState(GL_COLOR_ARRAY);
            // GL leaves the current colour undefined after drawing from a colour array.
            // The style holds it already clamped, so it goes back to GL as it is.
            applyStyleColor();
        }
    }

    void releaseArrays() override {
        ofRendererState& r = renderer();
        if (!r.bTexCoordArray) return;
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        r.bTexCoordArray = false;
        // GL of a sketch's own may point the array elsewhere before the next draw.
        r.bTexCoordsPointed = false;
    }

    void useProgram(unsigned int program) override {
        glUseProgram(program);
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

}  // namespace

// The backend chosen (ofSetRenderer, or the environment), asked at every use so that a
// choice made in main or setup holds from the next draw.
static ofRendererBackend* activeBackend() {
    return ofProgrammableBackendChosen() ? ofGetProgrammableBackend(fixedFunction) : &fixedFunction;
}

namespace {

struct BackendLink {
    ofRendererBackend* operator->() const { return activeBackend(); }
};
const BackendLink backend;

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
static inline int batchedCount(GLenum mode, int n) {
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
    run.bCoverage = r.bBatchCoverage;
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

// Writes n points of the plane from xy on, in the batch's order, and says whether every
// point was finite (v - v is 0 for a finite v and NaN otherwise, so one comparison at the
// end covers every value); with bChecked the caller has seen them all finite already. The
// texture coordinates are left as they were: a batch of such runs is drawn without them.
template <bool bChecked>
static bool writePlainRun(GLenum mode, const void* xy, int stride, int n, BatchVertex* out,
                          const float* color) {
    const size_t step = stride != 0 ? (size_t)stride : 2 * sizeof(float);
    const char* base = (const char*)xy;
    const float r = color[0], g = color[1], b = color[2], a = color[3];
    float sum = 0.0f;
    auto put = [&](int i) {
        const float* p = (const float*)(base + (size_t)i * step);
        out->x = p[0];
        out->y = p[1];
        out->z = 0.0f;
        out->r = r;
        out->g = g;
        out->b = b;
        out->a = a;
        out++;
        if (!bChecked) sum += (p[0] - p[0]) + (p[1] - p[1]);
    };
    switch (mode) {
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
            if (mode == GL_LINE_LOOP && n >= 2) {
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
            for (int i = 0, end = batchedCount(mode, n); i < end; i++) put(i);
            break;
    }
    return sum == 0.0f;
}

// Fans, strips and quads become separate triangles, strips and loops separate lines, with
// GL's own winding: odd triangles of a strip swap their first two vertices.
static bool writeRun(const ofVertexRun& run, BatchVertex* out, const float* styleColor) {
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

// The part of the model-view that GL has not been given, applied to n batched positions.
// Every matrix the stack is given is affine, so w stays 1.
static void transformBatched(BatchVertex* v, int n, const glm::mat4& m) {
    const float* a = &m[0][0];
    for (int i = 0; i < n; i++, v++) {
        const float x = v->x, y = v->y, z = v->z;
        v->x = a[0] * x + a[4] * y + a[8] * z + a[12];
        v->y = a[1] * x + a[5] * y + a[9] * z + a[13];
        v->z = a[2] * x + a[6] * y + a[10] * z + a[14];
    }
}

// The style's colour as the batch's vertices carry it.
static const float* styleColor(ofRendererState& r) {
    if (!r.bStyleColorKnown) {
        const ofColor& c = ofGetStyle().color;
        r.styleColor[0] = c.r / 255.0f;
        r.styleColor[1] = c.g / 255.0f;
        r.styleColor[2] = c.b / 255.0f;
        r.styleColor[3] = c.a / 255.0f;
        r.bStyleColorKnown = true;
    }
    return r.styleColor;
}

// Makes room in the batch for n vertices of the kind `mode` draws as, drawn with the
// texture (holding coverage alone or not) and with or without texture coordinates: the
// batch is drawn first when it holds another kind or has no room left. Where they go.
static inline BatchVertex* batchRoom(ofRendererState& r, GLenum mode, unsigned int texture,
                                     bool bCoverage, bool bTexCoords, int n) {
    if (r.nBatched > 0 && (mode != r.batchMode || texture != r.batchTexture ||
                           bCoverage != r.bBatchCoverage ||
                           bTexCoords != r.bBatchTexCoords || r.nBatched + n > ofBatchCapacity))
        flushBatch();
    r.batchMode = mode;
    r.batchTexture = texture;
    r.bBatchTexCoords = bTexCoords;
    r.bBatchCoverage = bCoverage;
    return &batch[r.nBatched];
}

// Keeps the n vertices just written into the batch's room, moved by the part of the
// model-view GL has not been given.
static inline void keepBatched(ofRendererState& r, int n) {
    const ofMatrixStack& m = r.matrices;
    if (m.relativeKind[m.nPushes] != ofRelativeIdentity)
        transformBatched(&batch[r.nBatched], n, m.relative[m.nPushes]);
    r.nBatched += n;
}

// Copies the run of n batched vertices into the batch; a run with a position that is not
// finite is taken out again.
static void addToBatch(const ofVertexRun& run, unsigned int texture, int n) {
    ofRendererState& r = renderer();
    const bool bTexCoords = run.texCoord.data != nullptr;
    BatchVertex* out = batchRoom(r, batchModeOf(run.mode), texture, run.bCoverage, bTexCoords, n);
    const bool bFinite =
        isPlainRun(run)
            ? writePlainRun<false>(run.mode, (const char*)run.position.data +
                                          (size_t)run.first * (run.position.stride != 0 ? (size_t)run.position.stride : 2 * sizeof(float)),
                            run.position.stride, run.count, out, styleColor(r))
            : writeRun(run, out, styleColor(r));
    if (bFinite) keepBatched(r, n);
}

// ---- the matrices ------------------------------------------------------------------------

static ofMatrixStack& matrices() {
    return renderer().matrices;
}

static glm::mat4& top() {
    ofMatrixStack& m = matrices();
    return m.modelView[m.nPushes];
}

void ofResetMatrixStack(ofMatrixStack& m) {
    m.projection = glm::mat4(1.0f);
    m.modelView[0] = glm::mat4(1.0f);
    m.relative[0] = glm::mat4(1.0f);
    m.relativeKind[0] = ofRelativeIdentity;
    for (int i = 1; i <= ofMaxMatrixPushes; i++) m.relativeKind[i] = ofRelativeUnknown;
    m.nPushes = 0;
    m.nGlPushes = 0;
    m.loaded = glm::mat4(1.0f);
}

// GL has just been given the matrix in use: nothing of it is left to the CPU, and the
// saves' relatives, taken against what GL had before, no longer hold.
static void modelViewLoaded() {
    ofMatrixStack& m = matrices();
    for (int i = 0; i < m.nPushes; i++) m.relativeKind[i] = ofRelativeUnknown;
    m.relative[m.nPushes] = glm::mat4(1.0f);
    m.relativeKind[m.nPushes] = ofRelativeIdentity;
    m.loaded = m.modelView[m.nPushes];
}

// Gives GL the matrix in use where it has only a part of it. The batch, which holds
// positions against what GL had, is drawn first. Nothing happens in immediate mode, where
// GL has been given every change as it was made.
static void syncModelView() {
    ofMatrixStack& m = matrices();
    if (m.relativeKind[m.nPushes] == ofRelativeIdentity) return;
    flushBatch();
    glLoadMatrixf(&top()[0][0]);
    modelViewLoaded();
}

const glm::mat4& ofRendererProjection() {
    return matrices().projection;
}

const glm::mat4& ofRendererModelView() {
    return top();
}

const glm::mat4& ofRendererLoadedModelView() {
    return matrices().loaded;
}

void ofRendererMatricesSet(const glm::mat4& projection, const glm::mat4& modelView) {
    matrices().projection = projection;
    top() = modelView;
    modelViewLoaded();
}

void ofRendererLoadMatrices(const glm::mat4& projection, const glm::mat4& modelView) {
    flushBatch();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projection[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&modelView[0][0]);
    ofRendererMatricesSet(projection, modelView);
}

void ofRendererLoadModelView(const glm::mat4& modelView) {
    flushBatch();
    glLoadMatrixf(&modelView[0][0]);
    top() = modelView;
    modelViewLoaded();
}

// The matrix in use multiplied on the right by t, as GL multiplies its own: while
// batching the change stays on the CPU, in immediate mode GL makes it with `toGl`.
template <typename ToGl>
static void multiply(const glm::mat4& t, ToGl toGl) {
    ofMatrixStack& m = matrices();
    top() = top() * t;
    if (renderer().bBatching) {
        m.relative[m.nPushes] = m.relative[m.nPushes] * t;
        m.relativeKind[m.nPushes] = ofRelativeOther;
        return;
    }
    toGl();
    m.loaded = top();
}

void ofPushMatrix() {
    ofMatrixStack& m = matrices();
    if (m.nPushes == ofMaxMatrixPushes) {
        ofLogRepeating(OF_ERROR, "ofPushMatrix: %d transforms are saved already, as many as GL keeps; "
              "this one is not saved", ofMaxMatrixPushes);
        return;
    }
    const int n = m.nPushes;
    m.modelView[n + 1] = m.modelView[n];
    m.relative[n + 1] = m.relative[n];
    m.relativeKind[n + 1] = m.relativeKind[n];
    // GL saves only while every save below is GL's too, so that GL's saves are always the
    // oldest: a save made while batching is followed by the renderer's alone.
    const bool bGl = !renderer().bBatching && m.nGlPushes == m.nPushes;
    m.nPushes++;
    if (!bGl) return;
    glPushMatrix();
    m.nGlPushes++;
}

void ofPopMatrix() {
    ofMatrixStack& m = matrices();
    if (m.nPushes == 0) {
        ofLogRepeating(OF_ERROR, "ofPopMatrix: no transform is saved; nothing to restore");
        return;
    }
    m.nPushes--;
    if (m.nGlPushes > m.nPushes) {
        // GL keeps this save too; what it has loaded changes under the batch.
        flushBatch();
        glPopMatrix();
        m.nGlPushes--;
        modelViewLoaded();
        return;
    }
    // A save made while batching: GL has the matrix the save was taken against, or is
    // given the saved one.
    if (m.relativeKind[m.nPushes] != ofRelativeUnknown && renderer().bBatching) return;
    flushBatch();
    glLoadMatrixf(&top()[0][0]);
    modelViewLoaded();
}

void ofTranslate(float x, float y, float z) {
    multiply(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)), [=] { glTranslatef(x, y, z); });
}

void ofScale(float x, float y, float z) {
    multiply(glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z)), [=] { glScalef(x, y, z); });
}

// The rotation GL makes of glRotatef's numbers, term by term, so that the renderer's
// matrix is the one GL holds: the angle through double precision, an axis along x, y or
// z taken as it is, any other normalised, and one too short to have a direction no
// rotation at all.
static bool rotation(float degrees, float x, float y, float z, glm::mat4& r) {
    const float s = sinf((float)(degrees * M_PI / 180.0));
    const float c = cosf((float)(degrees * M_PI / 180.0));
    r = glm::mat4(1.0f);
    // r[column][row]
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        r[0][0] = c;
        r[1][1] = c;
        r[1][0] = z < 0.0f ? s : -s;
        r[0][1] = z < 0.0f ? -s : s;
        return true;
    }
    if (x == 0.0f && z == 0.0f && y != 0.0f) {
        r[0][0] = c;
        r[2][2] = c;
        r[2][0] = y < 0.0f ? -s : s;
        r[0][2] = y < 0.0f ? s : -s;
        return true;
    }
    if (y == 0.0f && z == 0.0f && x != 0.0f) {
        r[1][1] = c;
        r[2][2] = c;
        r[2][1] = x < 0.0f ? s : -s;
        r[1][2] = x < 0.0f ? -s : s;
        return true;
    }
    const float mag = sqrtf(x * x + y * y + z * z);
    if (!(mag > 1.0e-4f)) return false;
    x /= mag;
    y /= mag;
    z /= mag;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s, oneC = 1.0f - c;
    r[0][0] = (oneC * xx) + c;
    r[1][0] = (oneC * xy) - zs;
    r[2][0] = (oneC * zx) + ys;
    r[0][1] = (oneC * xy) + zs;
    r[1][1] = (oneC * yy) + c;
    r[2][1] = (oneC * yz) - xs;
    r[0][2] = (oneC * zx) - ys;
    r[1][2] = (oneC * yz) + xs;
    r[2][2] = (oneC * zz) + c;
    return true;
}

void ofRotate(float degrees, float vx, float vy, float vz) {
    glm::mat4 r;
    if (rotation(degrees, vx, vy, vz, r))
        multiply(r, [=] { glRotatef(degrees, vx, vy, vz); });
    else if (!renderer().bBatching)
        glRotatef(degrees, vx, vy, vz);
}

void ofRotate(float degrees) {
    ofRotate(degrees, 0.0f, 0.0f, 1.0f);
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
        syncModelView();
    }
    // A shape without a texture makes no texture call while none is in use: the frame of
    // the program is the GL calls it has always been.
    if (texture != 0 || r.bTexturing) backend->useTexture(texture);
    backend->draw(run);
}

void ofRendererDrawPlane(unsigned int mode, const void* xy, int stride, int n, bool bFinite) {
    ofRendererState& r = renderer();
    if (r.bBatching) {
        const GLenum kind = batchModeOf(mode);
        const int nBatched = batchedCount(mode, n);
        if (kind != 0 && nBatched <= ofBatchCapacity) {
            if (nBatched == 0) return;
            BatchVertex* out = batchRoom(r, kind, r.userTexture, false, false, nBatched);
            if (bFinite ? writePlainRun<true>(mode, xy, stride, n, out, styleColor(r))
                        : writePlainRun<false>(mode, xy, stride, n, out, styleColor(r)))
                keepBatched(r, nBatched);
            return;
        }
    }
    ofRendererDraw(ofPositionRun(mode, 2, xy, stride, n));
}

void ofRendererBindTexture(unsigned int texture) {
    flushBatch();
    renderer().userTexture = texture;
    backend->useTexture(texture);
}

void ofRendererUnbindTexture() {
    flushBatch();
    backend->releaseArrays();
    backend->useTexture(renderer().userTexture);
}

void ofEnableBatching() {
    renderer().bBatching = true;
}

void ofDisableBatching() {
    ofFlush();
    renderer().bBatching = false;
}

bool ofGetBatching() {
    return renderer().bBatching;
}

void ofFlush() {
    flushBatch();
    syncModelView();
    // GL of a sketch's own after a flush finds only the vertex array on, as without
    // batching. The texture stays, so that images drawn around a flush bind it once.
    backend->releaseArrays();
}

void ofRendererUseProgram(unsigned int program) {
    flushBatch();
    backend->useProgram(program);
}

void ofRendererForgetTextureBinding() {
    renderer().bTextureKnown = false;
}
