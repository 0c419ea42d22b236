#include "ofGraphics.h"

#include <math.h>

#include <algorithm>

#include <GL/gl.h>
#include <GL/glu.h>
#include <glm/gtc/matrix_transform.hpp>

#include "ofAntiAliasing.h"
#include "ofDrawingTarget.h"
#include "ofGraphicsState.h"
#include "ofRenderer.h"
#include "ofStroke.h"
#include "ofTypes.h"
#include "ofLogState.h"
#include "ofMath.h"
#include "ofUtils.h"

// Module state. Internal linkage: a sketch's own globals never collide with it.
static ofGraphicsState graphics = {{0, 0, 0, 0}, ofStyle(), false, false, 0, 0, 0, {}, 0,
                                   {}, {}, 0, false, false};
// The matrices start as GL's do in a new context, which an aggregate of zeros is not.
static const bool bMatricesStarted = (ofResetMatrixStack(graphics.renderer.matrices), true);
// What the drawing code asks the window; not part of the record, as a reset of the drawing
// state leaves the window where it is.
static const ofScreenLink* screenLink = nullptr;
static float (&bgColor)[4] = graphics.bgColor;
static ofStyle& currentStyle = graphics.currentStyle;

// Automatic clearing: application code may assign it, so it is the one name here with
// external linkage.
bool bBakgroundAuto = true;

// The unit-circle table and the buffer each circle is scaled into. Both are sized for the
// largest resolution so that no circle ever allocates; one scaled buffer serves every
// circle because the renderer is done with it when it returns.
static const int maxCirclePts = 1024;
static float circlePts[maxCirclePts * 2];
static float circlePtsScaled[maxCirclePts * 2];
// Whether circlePts holds a table, and of how many points. A new style says 20, but the
// first circle without a resolution of its own builds 22, so the table's count is kept
// apart from the style's.
static bool bSetupCircle = false;
static int numCirclePts = 0;

// The corners of the rectangle, line or triangle being drawn; shared by all of them for
// the same reason as the scaled circle buffer.
static float shapePts[4 * 2];

ofGraphicsState& ofGetGraphicsState() {
    return graphics;
}

void ofResetGraphicsState() {
    graphics = {{0, 0, 0, 0}, ofStyle(), false, false, 0, 0, 0, {}, 0, {}, {}, 0, false, false};
    bBakgroundAuto = true;
    bSetupCircle = false;
    numCirclePts = 0;
    ofResetMatrixStack(graphics.renderer.matrices);
}

void ofSetScreenLink(const ofScreenLink* link) {
    screenLink = link;
}

// ---- the drawing size ------------------------------------------------------------------

// A bound render target's size comes first; otherwise the window's, asked now.
int ofGetWidth() {
    int w, h;
    if (ofGetDrawingSizeOverride(w, h)) return w;
    return screenLink != nullptr ? screenLink->width() : 0;
}

int ofGetHeight() {
    int w, h;
    if (ofGetDrawingSizeOverride(w, h)) return h;
    return screenLink != nullptr ? screenLink->height() : 0;
}

int ofGetScreenFrameNum() {
    return screenLink != nullptr ? screenLink->frameNum() : 0;
}

bool ofGetScreenInDisplayPass() {
    return screenLink != nullptr && screenLink->inDisplayPass();
}

void ofGraphicsBeginPass(int width, int height) {
    // What was drawn outside the pass (in update, say) comes before the pass's clearing.
    ofFlush();
    graphics.screenWidth = width;
    graphics.screenHeight = height;
    ofAntiAliasingBeginPass(width, height);
}

void ofGraphicsEndPass() {
    ofFlush();
    ofEndTargetsLeftBound();
    ofRendererUnbindTexture();
}

const ofStyle& ofGetStyle() {
    return currentStyle;
}

// ---- colours -------------------------------------------------------------------------

// Any component of a colour to the 0-255 scale, clamped.
static float clamp255(float value) {
    return fminf(fmaxf(value, 0.0f), 255.0f);
}

ofColor ofColor::fromHex(int hex, float alpha) {
    return ofColor((float)((hex >> 16) & 0xff), (float)((hex >> 8) & 0xff),
                   (float)(hex & 0xff), alpha);
}

ofColor ofColor::fromHsb(float hue, float saturation, float brightness, float alpha) {
    // A hue that is not finite has no place on the circle; red is as good as any, and an
    // int conversion of it below would be undefined.
    float h = isfinite(hue) ? fmodf(hue, 255.0f) : 0.0f;
    if (h < 0.0f) h += 255.0f;
    float s = clamp255(saturation) / 255.0f;
    float v = clamp255(brightness);

    // Six sectors of the circle, each between two of red, yellow, green, cyan, blue and
    // magenta; a hue just below 255 may round up to 6, the far end of the last sector.
    float h6 = h / 255.0f * 6.0f;
    int sector = (int)h6 < 5 ? (int)h6 : 5;
    float f = h6 - (float)sector;
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return ofColor(v, t, p, alpha);
        case 1: return ofColor(q, v, p, alpha);
        case 2: return ofColor(p, v, t, alpha);
        case 3: return ofColor(p, q, v, alpha);
        case 4: return ofColor(t, p, v, alpha);
        default: return ofColor(v, p, q, alpha);
    }
}

// NaN is taken as 0, so that the colour stays one.
ofColor& ofColor::lerp(const ofColor& target, float amount) {
    const float f = amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
    // Weighted both ways, the ends are each colour exactly.
    r = r * (1.0f - f) + target.r * f;
    g = g * (1.0f - f) + target.g * f;
    b = b * (1.0f - f) + target.b * f;
    a = a * (1.0f - f) + target.a * f;
    return *this;
}

ofColor ofLerpColor(const ofColor& a, const ofColor& b, float amount) {
    ofColor c = a;
    return c.lerp(b, amount);
}

static void setBackground(float r, float g, float b, float a) {
    bgColor[0] = r / 255.0f;
    bgColor[1] = g / 255.0f;
    bgColor[2] = b / 255.0f;
    bgColor[3] = a / 255.0f;
    // With automatic clearing the frame loop clears with the new colour.
    if (bBakgroundAuto) return;
    ofFlush();
    glClearColor(bgColor[0], bgColor[1], bgColor[2], bgColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofBackground(int r, int g, int b) {
    setBackground((float)r, (float)g, (float)b, 255.0f);
}

void ofBackground(const ofColor& c) {
    setBackground(c.r, c.g, c.b, c.a);
}

void ofSetBackgroundAuto(bool bAuto) {
    bBakgroundAuto = bAuto;
}

static void clearTo(float r, float g, float b, float a) {
    ofFlush();
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofClear(int r, int g, int b, int a) {
    clearTo((float)r, (float)g, (float)b, (float)a);
}

void ofClear(const ofColor& c) {
    clearTo(c.r, c.g, c.b, c.a);
}

bool ofbClearBg() {
    return bBakgroundAuto;
}

float* ofBgColorPtr() {
    return bgColor;
}

// A component 0-255 as a GL colour component, clamped to 0-1; NaN gives 1. The
// comparison instead of fmaxf keeps it free of a library call per component.
static float colorComponent(float value) {
    float v = value / 255.0f;
    return v < 1.0f ? (v > 0.0f ? v : 0.0f) : 1.0f;
}

static void setColor(float r, float g, float b, float a) {
    float c[4] = {colorComponent(r), colorComponent(g), colorComponent(b), colorComponent(a)};
    currentStyle.color.r = c[0] * 255.0f;
    currentStyle.color.g = c[1] * 255.0f;
    currentStyle.color.b = c[2] * 255.0f;
    currentStyle.color.a = c[3] * 255.0f;
    for (int k = 0; k < 4; k++) graphics.renderer.styleColor[k] = c[k];
    graphics.renderer.bStyleColorKnown = true;
    // While batching, each vertex carries the colour; GL's own follows at the next flush.
    if (graphics.renderer.bBatching) {
        graphics.renderer.bColorPending = true;
        return;
    }
    glColor4f(c[0], c[1], c[2], c[3]);
}

void ofSetColor(int r, int g, int b, int a) {
    setColor((float)r, (float)g, (float)b, (float)a);
}

void ofSetColor(int r, int g, int b) {
    ofSetColor(r, g, b, 255);
}

void ofSetColor(const ofColor& c) {
    setColor(c.r, c.g, c.b, c.a);
}

// Sets GL's blending for a mode of the list. Only subtraction changes the equation, so
// that the other modes make the calls alpha blending always has.
static void applyBlendMode(int mode) {
    ofFlush();
    currentStyle.blendMode = mode;
    currentStyle.bBlending = mode != OF_BLENDMODE_DISABLED;
    const bool bSubtract = mode == OF_BLENDMODE_SUBTRACT;
    if (bSubtract != graphics.bBlendSubtract) {
        glBlendEquation(bSubtract ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
        graphics.bBlendSubtract = bSubtract;
    }
    if (mode == OF_BLENDMODE_DISABLED) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (mode) {
        case OF_BLENDMODE_ALPHA: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case OF_BLENDMODE_ADD:
        case OF_BLENDMODE_SUBTRACT: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case OF_BLENDMODE_MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
        case OF_BLENDMODE_SCREEN: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
    }
}

static const char* blendModeName(int mode) {
    static const char* const names[] = {"disabled", "alpha", "add", "subtract", "multiply",
                                        "screen"};
    return names[mode];
}

void ofEnableBlendMode(int mode) {
    if (mode < OF_BLENDMODE_ALPHA || mode > OF_BLENDMODE_SCREEN) {
        ofLog(OF_ERROR, "ofEnableBlendMode: %d is not a blend mode; the mode stays %s", mode,
              blendModeName(currentStyle.blendMode));
        return;
    }
    applyBlendMode(mode);
}

void ofDisableBlendMode() {
    applyBlendMode(OF_BLENDMODE_DISABLED);
}

void ofEnableAlphaBlending() {
    ofEnableBlendMode(OF_BLENDMODE_ALPHA);
}

void ofDisableAlphaBlending() {
    ofDisableBlendMode();
}

void ofSetupGraphicDefaults() {
    ofFlush();
    ofForgetAntiAliasingObjects();
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
    currentStyle.bBlending = false;
    currentStyle.bSmoothing = false;
    currentStyle.blendMode = OF_BLENDMODE_DISABLED;
    ofBackground(200, 200, 200);
    ofSetColor(255, 255, 255, 255);
}

// The matrices GL makes of the screen's calls, worked out as GLU and GL work them out, so
// that the renderer's copy is GL's to the bit: the perspective in double precision and
// rounded once, the look-at in single precision, then the flip.
static glm::mat4 screenProjection(float w, float h, float dist) {
    const double zNear = dist / 10.0f, zFar = dist * 10.0f, aspect = w / h;
    const double radians = 60.0 / 2 * M_PI / 180;
    const double deltaZ = zFar - zNear, cotangent = cos(radians) / sin(radians);
    glm::mat4 m(0.0f);
    m[0][0] = (float)(cotangent / aspect);
    m[1][1] = (float)cotangent;
    m[2][2] = (float)(-(zFar + zNear) / deltaZ);
    m[2][3] = -1.0f;
    m[3][2] = (float)(-2 * zNear * zFar / deltaZ);
    return m;
}

static void normalize(float v[3]) {
    float r = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (r == 0.0f) return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
}

static void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

static glm::mat4 screenModelView(float w, float h, float dist) {
    const float eye[3] = {w / 2.0f, h / 2.0f, dist};
    float forward[3] = {0.0f, 0.0f, -dist};
    const float upIn[3] = {0.0f, 1.0f, 0.0f};
    float side[3], up[3];
    normalize(forward);
    cross(forward, upIn, side);
    normalize(side);
    cross(side, forward, up);
    glm::mat4 m(1.0f);
    for (int i = 0; i < 3; i++) {
        m[i][0] = side[i];
        m[i][1] = up[i];
        m[i][2] = -forward[i];
    }
    m = glm::translate(m, glm::vec3(-eye[0], -eye[1], -eye[2]));
    m = glm::scale(m, glm::vec3(1.0f, -1.0f, 1.0f));
    return glm::translate(m, glm::vec3(0.0f, -h, 0.0f));
}

void ofSetupScreen(int width, int height) {
    ofFlush();
    float w = (float)width;
    // A zero height would make the aspect infinite and the eye distance zero; the
    // viewport uses a height of at least 1 too.
    float h = (float)(height > 0 ? height : 1);

    // A 60-degree field of view at this distance shows exactly h units at z = 0.
    float halfFov = 0.5235988f;  // 30 degrees
    float dist = (h * 0.5f) / tanf(halfFov);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, (double)(w / h), (double)(dist / 10.0f), (double)(dist * 10.0f));

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(w / 2.0f, h / 2.0f, dist, w / 2.0f, h / 2.0f, 0.0, 0.0, 1.0, 0.0);

    // Flip y so that it grows downwards from the top-left corner.
    glScalef(1, -1, 1);
    glTranslatef(0, -h, 0);

    ofRendererMatricesSet(screenProjection(w, h, dist), screenModelView(w, h, dist));
}

// The projection of the drawing size, for a sketch that loads it itself.
void ofSetupScreen() {
    ofSetupScreen(ofGetWidth(), ofGetHeight());
}

// ---- style -----------------------------------------------------------------------------

void ofFill() {
    currentStyle.bFill = true;
}

void ofNoFill() {
    currentStyle.bFill = false;
}

bool ofGetFill() {
    return currentStyle.bFill;
}

void ofEnableStroke() {
    currentStyle.bStroke = true;
}

void ofDisableStroke() {
    currentStyle.bStroke = false;
}

bool ofGetStroke() {
    return currentStyle.bStroke;
}

void ofSetStrokeColor(int r, int g, int b, int a) {
    ofSetStrokeColor(ofColor((float)r, (float)g, (float)b, (float)a));
}

void ofSetStrokeColor(const ofColor& c) {
    currentStyle.strokeColor = ofColor(colorComponent(c.r) * 255.0f, colorComponent(c.g) * 255.0f,
                                       colorComponent(c.b) * 255.0f, colorComponent(c.a) * 255.0f);
}

void ofSetLineWidth(float width) {
    if (isinf(width)) return;
    // GL rejects a width of 0 or less with an error, so GL keeps the one it has: the
    // strokes themselves draw nothing at 0.
    if (!(width > 0.0f)) {
        currentStyle.lineWidth = 0.0f;
        return;
    }
    ofFlush();
    currentStyle.lineWidth = width;
    glLineWidth(width);
}

void ofSetLineCap(int cap) {
    if (cap != OF_LINE_CAP_BUTT && cap != OF_LINE_CAP_ROUND && cap != OF_LINE_CAP_SQUARE) return;
    currentStyle.lineCap = cap;
}

void ofSetLineJoin(int join) {
    if (join != OF_LINE_JOIN_MITER && join != OF_LINE_JOIN_ROUND && join != OF_LINE_JOIN_BEVEL)
        return;
    currentStyle.lineJoin = join;
}

void ofSetMiterLimit(float limit) {
    currentStyle.miterLimit = limit >= 1.0f ? limit : 1.0f;
}

void ofSetRectMode(int mode) {
    if (mode != OF_RECTMODE_CORNER && mode != OF_RECTMODE_CENTER) return;
    currentStyle.rectMode = mode;
}

// Builds the unit-circle table of n points, which the style then records.
static void buildCircleTable(int n) {
    numCirclePts = n;
    currentStyle.circleResolution = n;

    // The angle is a running single-precision sum, not i * step.
    float step = (float)(6.283185307179586 / n);
    float angle = 0.0f;
    for (int i = 0; i < n; i++) {
        circlePts[i * 2] = cosf(angle);
        circlePts[i * 2 + 1] = sinf(angle);
        angle += step;
    }
    bSetupCircle = true;
}

void ofSetCircleResolution(int res) {
    int n = res >= maxCirclePts ? maxCirclePts : res;
    if (n <= 1) return;
    if (n == numCirclePts) return;
    buildCircleTable(n);
}

// ---- saved styles ----------------------------------------------------------------------

static const int maxSavedStyles = (int)(sizeof graphics.savedStyles / sizeof graphics.savedStyles[0]);

void ofPushStyle() {
    if (graphics.nSavedStyles == maxSavedStyles) {
        ofLog(OF_ERROR, "ofPushStyle: %d styles are saved already; this one is not saved",
              maxSavedStyles);
        return;
    }
    graphics.savedStyles[graphics.nSavedStyles++] = currentStyle;
}

// Each part of the saved style goes back through its own setter, so that GL follows and
// the circle table is rebuilt only when its resolution changes.
void ofPopStyle() {
    if (graphics.nSavedStyles == 0) {
        if (!graphics.bStylePopReported)
            ofLog(OF_ERROR, "ofPopStyle: no style is saved (ofPushStyle); nothing to restore "
                  "(not said again)");
        graphics.bStylePopReported = true;
        return;
    }
    const ofStyle saved = graphics.savedStyles[--graphics.nSavedStyles];
    ofSetColor(saved.color);
    currentStyle.bFill = saved.bFill;
    if (saved.lineWidth != currentStyle.lineWidth) ofSetLineWidth(saved.lineWidth);
    currentStyle.lineCap = saved.lineCap;
    currentStyle.lineJoin = saved.lineJoin;
    currentStyle.miterLimit = saved.miterLimit;
    currentStyle.rectMode = saved.rectMode;
    // Before any table, the style's count is only what the first circle will not use.
    if (bSetupCircle)
        ofSetCircleResolution(saved.circleResolution);
    else
        currentStyle.circleResolution = saved.circleResolution;
    currentStyle.curveResolution = saved.curveResolution;
    currentStyle.bStroke = saved.bStroke;
    currentStyle.strokeColor = saved.strokeColor;
    if (saved.blendMode != currentStyle.blendMode) applyBlendMode(saved.blendMode);
}

// ---- shapes ----------------------------------------------------------------------------

// Whether the x and y of n points, `stride` bytes apart, are all finite. v - v is 0 for a
// finite v and NaN otherwise, so one comparison at the end covers every value.
static bool allFinite(const float* xy, int n, size_t stride) {
    const char* p = (const char*)xy;
    float sum = 0.0f;
    for (int i = 0; i < n; i++, p += stride) {
        const float* point = (const float*)p;
        sum += (point[0] - point[0]) + (point[1] - point[1]);
    }
    return sum == 0.0f;
}

// Outlines and lines are strokes, of the style's width, cap and join.
static void drawPoints(GLenum mode, const GLvoid* xy, GLsizei stride, int n, bool bFinite) {
    if (mode == GL_TRIANGLE_FAN)
        ofRendererDrawPlane(mode, xy, stride, n, bFinite);
    else
        ofDrawStrokePlane(mode, xy, stride, n, bFinite);
}

// Within this file without a call: every closed shape asks it.
static bool outlined() {
    return !currentStyle.bFill || currentStyle.bStroke;
}

bool ofShapeOutlined() {
    return outlined();
}

// Draws with the stroke colour as the style's, so that batched vertices take it too, and
// puts the drawing colour back as it was, the renderer's copy of it as GL takes it too, not
// set again through its clamp. Without the stroke, in the drawing colour as it is.
template <typename Draw>
static void inOutlineColor(Draw draw) {
    if (!currentStyle.bStroke) {
        draw();
        return;
    }
    ofRendererState& r = graphics.renderer;
    const ofColor fill = currentStyle.color;
    const bool bKnown = r.bStyleColorKnown;
    float known[4];
    for (int k = 0; k < 4; k++) known[k] = r.styleColor[k];
    auto glFollows = [&r](const float* c) {
        // While batching, GL's own colour follows at the next flush.
        if (r.bBatching)
            r.bColorPending = true;
        else
            glColor4f(c[0], c[1], c[2], c[3]);
    };
    const ofColor& s = currentStyle.strokeColor;
    const float stroke[4] = {s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.a / 255.0f};
    currentStyle.color = s;
    for (int k = 0; k < 4; k++) r.styleColor[k] = stroke[k];
    r.bStyleColorKnown = true;
    glFollows(stroke);
    draw();
    currentStyle.color = fill;
    const float back[4] = {fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, fill.a / 255.0f};
    for (int k = 0; k < 4; k++) r.styleColor[k] = bKnown ? known[k] : back[k];
    r.bStyleColorKnown = true;
    glFollows(r.styleColor);
}

void ofDrawShapeOutline(const ofVertexRun& run) {
    inOutlineColor([&run] { ofDrawStroke(run); });
}

// A convex closed shape through n points: one triangle fan when filled, and one line loop
// after ofNoFill or over the fill with the stroke on.
static void drawClosed(const GLvoid* xy, GLsizei stride, int n, bool bFinite) {
    if (currentStyle.bFill) drawPoints(GL_TRIANGLE_FAN, xy, stride, n, bFinite);
    if (outlined())
        inOutlineColor([=] { drawPoints(GL_LINE_LOOP, xy, stride, n, bFinite); });
}

static bool shapePtsFinite(int n) {
    return allFinite(shapePts, n, 2 * sizeof(float));
}

// The first n corners in shapePts, unless one of them is not finite.
static void drawShapePts(GLenum mode, int n) {
    if (!shapePtsFinite(n)) return;
    drawPoints(mode, shapePts, 0, n, true);
}

static void drawClosedShapePts(int n) {
    if (!shapePtsFinite(n)) return;
    drawClosed(shapePts, 0, n, true);
}

static void setShapePt(int i, float x, float y) {
    shapePts[i * 2] = x;
    shapePts[i * 2 + 1] = y;
}

// The circle table scaled by rx across and ry down, around (x, y).
static void drawScaledCircle(float x, float y, float rx, float ry) {
    if (!bSetupCircle) ofSetCircleResolution(22);

    // Four points a step, written out, so that the compiler does them as vector
    // arithmetic; each value is still one multiply and one add. The last step may run
    // into unused room of both arrays, whose sizes are multiples of four points.
    for (int i = 0; i < numCirclePts * 2; i += 8) {
        float* out = &circlePtsScaled[i];
        const float* in = &circlePts[i];
        out[0] = rx * in[0] + x;
        out[1] = ry * in[1] + y;
        out[2] = rx * in[2] + x;
        out[3] = ry * in[3] + y;
        out[4] = rx * in[4] + x;
        out[5] = ry * in[5] + y;
        out[6] = rx * in[6] + x;
        out[7] = ry * in[7] + y;
    }
    drawClosed(circlePtsScaled, 0, numCirclePts, false);
}

// A circle makes its three GL calls whatever its numbers: GL draws nothing visible for
// vertices that are not finite.
void ofCircle(float x, float y, float radius) {
    drawScaledCircle(x, y, radius, radius);
}

void ofEllipse(float x, float y, float width, float height) {
    const float args[4] = {x, y, width, height};
    if (!allFinite(args, 2, 2 * sizeof(float))) return;
    drawScaledCircle(x, y, width * 0.5f, height * 0.5f);
}

void ofRect(float x, float y, float w, float h) {
    if (currentStyle.rectMode == OF_RECTMODE_CENTER) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    setShapePt(0, x, y);
    setShapePt(1, x + w, y);
    setShapePt(2, x + w, y + h);
    setShapePt(3, x, y + h);
    drawClosedShapePts(4);
}

void ofLine(float x1, float y1, float x2, float y2) {
    setShapePt(0, x1, y1);
    setShapePt(1, x2, y2);
    drawShapePts(GL_LINES, 2);
}

void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    setShapePt(0, x1, y1);
    setShapePt(1, x2, y2);
    setShapePt(2, x3, y3);
    drawClosedShapePts(3);
}

// GL reads x and y of each point in place, sizeof(ofPoint) apart: no copy, and no limit
// on the number of points.
void ofPolygon(const ofPoint* points, int nPoints) {
    if (points == nullptr || nPoints < 3) return;
    if (!allFinite(&points[0].x, nPoints, sizeof(ofPoint))) return;
    drawClosed(&points[0].x, (GLsizei)sizeof(ofPoint), nPoints, true);
}

void ofDrawPoint(float x, float y) {
    setShapePt(0, x, y);
    drawShapePts(GL_POINTS, 1);
}

// The points of arcs and rounded rectangles: a centre and a whole circle's worth at the
// largest resolution, and the four corners' ends. One buffer serves both, as the renderer
// is done with it when it returns.
static float roundPts[(maxCirclePts + 8) * 2];

void ofArc(float x, float y, float rx, float ry, float angleBegin, float angleEnd) {
    const float args[6] = {x, y, rx, ry, angleBegin, angleEnd};
    if (!allFinite(args, 3, 2 * sizeof(float))) return;
    if (!bSetupCircle) ofSetCircleResolution(22);
    const float sweep = fmaxf(-360.0f, fminf(360.0f, angleEnd - angleBegin));
    if (sweep == 0.0f) return;
    // The resolution's share of the sweep, rounded up, and two segments at the least.
    const int nSegments = std::max(2, (int)ceilf((float)numCirclePts * fabsf(sweep) / 360.0f));
    const float begin = ofDegToRad(angleBegin), step = ofDegToRad(sweep) / (float)nSegments;
    // Point 0 is the centre, for the slice; the curve follows it.
    roundPts[0] = x;
    roundPts[1] = y;
    for (int i = 0; i <= nSegments; i++) {
        const float a = begin + step * (float)i;
        roundPts[(i + 1) * 2] = x + rx * cosf(a);
        roundPts[(i + 1) * 2 + 1] = y + ry * sinf(a);
    }
    if (currentStyle.bFill) drawPoints(GL_TRIANGLE_FAN, roundPts, 0, nSegments + 2, false);
    if (outlined())
        inOutlineColor([=] { drawPoints(GL_LINE_STRIP, &roundPts[2], 0, nSegments + 1, false); });
}

void ofRectRounded(float x, float y, float w, float h, float r) {
    const float args[6] = {x, y, w, h, r, 0.0f};
    if (!allFinite(args, 3, 2 * sizeof(float))) return;
    if (currentStyle.rectMode == OF_RECTMODE_CENTER) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    const float left = fminf(x, x + w), right = fmaxf(x, x + w);
    const float top = fminf(y, y + h), bottom = fmaxf(y, y + h);
    r = fminf(r, 0.5f * fminf(right - left, bottom - top));
    if (!(r > 0.0f)) {
        setShapePt(0, left, top);
        setShapePt(1, right, top);
        setShapePt(2, right, bottom);
        setShapePt(3, left, bottom);
        drawClosedShapePts(4);
        return;
    }
    if (!bSetupCircle) ofSetCircleResolution(22);
    const int nQuarter = std::max(1, numCirclePts / 4);
    // The corners clockwise on the screen from the bottom right, each quarter from its own
    // angle on: 0-90 degrees round the bottom right centre, 90-180 the bottom left, ...
    const float centres[4][2] = {{right - r, bottom - r}, {left + r, bottom - r},
                                 {left + r, top + r}, {right - r, top + r}};
    const float quarter = 1.5707963267948966f, step = quarter / (float)nQuarter;
    int n = 0;
    for (int corner = 0; corner < 4; corner++)
        for (int i = 0; i <= nQuarter; i++) {
            const float a = quarter * (float)corner + step * (float)i;
            roundPts[n * 2] = centres[corner][0] + r * cosf(a);
            roundPts[n * 2 + 1] = centres[corner][1] + r * sinf(a);
            n++;
        }
    drawClosed(roundPts, 0, n, false);
}

// ---- the gradient background -------------------------------------------------------------

// Segments of the circular gradient's fan: its colour across each segment strays from the
// distance's by at most 1 - cos(pi / 64) of the difference, a third of a step of 255.
static const int gradientSegments = 64;
static float gradientXY[(gradientSegments + 2) * 2];
static float gradientRGBA[(gradientSegments + 2) * 4];

static void setGradientPt(int i, float x, float y, const ofColor& c) {
    gradientXY[i * 2] = x;
    gradientXY[i * 2 + 1] = y;
    gradientRGBA[i * 4] = c.r / 255.0f;
    gradientRGBA[i * 4 + 1] = c.g / 255.0f;
    gradientRGBA[i * 4 + 2] = c.b / 255.0f;
    gradientRGBA[i * 4 + 3] = c.a / 255.0f;
}

void ofBackgroundGradient(const ofColor& inner, const ofColor& outer, int mode) {
    if (mode != OF_GRADIENT_LINEAR && mode != OF_GRADIENT_CIRCULAR) {
        ofLogRepeating(OF_ERROR, "ofBackgroundGradient: %d is not a gradient mode; nothing drawn",
                       mode);
        return;
    }
    int n = 4;
    GLenum drawMode = GL_TRIANGLE_FAN;
    // In GL's own coordinates, -1 to 1 across and up, which cover the drawing whatever its
    // size: the transform has no part in it.
    if (mode == OF_GRADIENT_LINEAR) {
        setGradientPt(0, -1.0f, 1.0f, inner);
        setGradientPt(1, 1.0f, 1.0f, inner);
        setGradientPt(2, 1.0f, -1.0f, outer);
        setGradientPt(3, -1.0f, -1.0f, outer);
    } else {
        // A fan round the centre, its rim outer where the distance is a corner's: each
        // segment's far edge lies at that distance, its ends beyond it. Pixels count in
        // both directions, so the rim is an ellipse in GL's coordinates.
        const float w = (float)ofGetWidth(), h = (float)ofGetHeight();
        const float corner = 0.5f * sqrtf(w * w + h * h);
        const float rim = corner / cosf((float)M_PI / gradientSegments);
        const float sx = w > 0.0f ? 2.0f * rim / w : 0.0f, sy = h > 0.0f ? 2.0f * rim / h : 0.0f;
        setGradientPt(0, 0.0f, 0.0f, inner);
        for (int i = 0; i <= gradientSegments; i++) {
            const float a = (float)(2.0 * M_PI * i / gradientSegments + M_PI / gradientSegments);
            setGradientPt(i + 1, sx * cosf(a), sy * sinf(a), outer);
        }
        n = gradientSegments + 2;
    }
    ofFlush();
    const glm::mat4 projection = ofRendererProjection(), modelView = ofRendererModelView();
    ofRendererLoadMatrices(glm::mat4(1.0f), glm::mat4(1.0f));
    if (graphics.bDepthTest) glDisable(GL_DEPTH_TEST);
    if (graphics.bLighting) glDisable(GL_LIGHTING);
    if (currentStyle.bBlending) glDisable(GL_BLEND);
    ofVertexRun run = ofPositionRun(drawMode, 2, gradientXY, 0, n);
    run.color = {gradientRGBA, 0, 0};
    ofRendererDraw(run);
    // Drawn before GL's switches go back, batched or not.
    ofFlush();
    if (currentStyle.bBlending) glEnable(GL_BLEND);
    if (graphics.bLighting) glEnable(GL_LIGHTING);
    if (graphics.bDepthTest) glEnable(GL_DEPTH_TEST);
    ofRendererLoadMatrices(projection, modelView);
}
