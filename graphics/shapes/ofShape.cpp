#include "ofShape.h"

#include <math.h>

#include <memory>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

#include "ofCurve.h"
#include "ofCurveRun.h"
#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofLogState.h"
#include "ofRenderer.h"
#include "ofGraphicsReset.h"
#include "ofStroke.h"
#include "ofUtils.h"

// The shape being made: every vertex, contour after contour, as GL reads them, and where
// each contour starts. Both keep their room from shape to shape.
struct Contour {
    int first, count;
    bool bClosed;
};
static bool bShapeOpen = false;
static std::vector<float> shapeXYZ;
static std::vector<Contour> contours;

// The run of curve vertices in the current contour: its latest four points, and how many
// it has had.
static ofPoint curveRun[4];
static int nCurveRun = 0;

// The tessellator, made at the first filled shape, with the shape's vertices as it reads
// them (doubles, which must stay in place until it is done), the triangles it hands back,
// and the points it makes where outlines cross. Those are handed out of fixed-size chunks
// so that they never move while it holds them; chunks are made only when a shape needs
// more than any before.
static GLUtesselator* tess = nullptr;
static std::vector<double> tessXYZ;
static std::vector<float> triangles;
static const int crossingsPerChunk = 256;
static std::vector<std::unique_ptr<double[]>> crossingChunks;
static int nCrossings = 0;
static bool bTessFailed = false;

// One curve's points for ofBezier and ofCurve, x and y, at the largest resolution.
static float curvePts[(ofMaxCurveResolution + 1) * 2];

// Everything as at program start: no shape open, the tessellator and every buffer given
// back, so the next filled shape makes its tessellator as the first one did.
void ofResetShapeState() {
    bShapeOpen = false;
    std::vector<float>().swap(shapeXYZ);
    std::vector<Contour>().swap(contours);
    nCurveRun = 0;
    if (tess != nullptr) gluDeleteTess(tess);
    tess = nullptr;
    std::vector<double>().swap(tessXYZ);
    std::vector<float>().swap(triangles);
    std::vector<std::unique_ptr<double[]>>().swap(crossingChunks);
    nCrossings = 0;
    bTessFailed = false;
}

static bool finite2(float x, float y) {
    return isfinite(x) && isfinite(y);
}

typedef ofPoint (*CurvePointFn)(const ofPoint&, const ofPoint&, const ofPoint&, const ofPoint&,
                                float);

// One curve as a line strip of the resolution's segments, unless a point is not finite.
static void drawCurve(CurvePointFn pointAt, const float (&xy)[8]) {
    for (int i = 0; i < 8; i++)
        if (!isfinite(xy[i])) return;
    const ofPoint p0(xy[0], xy[1]), p1(xy[2], xy[3]), p2(xy[4], xy[5]), p3(xy[6], xy[7]);
    const int curveResolution = ofGetCurveResolution();
    for (int i = 0; i <= curveResolution; i++) {
        ofPoint p = pointAt(p0, p1, p2, p3, (float)i / (float)curveResolution);
        curvePts[i * 2] = p.x;
        curvePts[i * 2 + 1] = p.y;
    }
    ofDrawStroke(ofPositionRun(GL_LINE_STRIP, 2, curvePts, 0, curveResolution + 1));
}

void ofBezier(float x0, float y0, float cx1, float cy1, float cx2, float cy2, float x1,
              float y1) {
    drawCurve(ofBezierPoint, {x0, y0, cx1, cy1, cx2, cy2, x1, y1});
}

void ofCurve(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    drawCurve(ofCurvePoint, {x0, y0, x1, y1, x2, y2, x3, y3});
}

// ---- making a shape ----------------------------------------------------------------------

static void startContour() {
    contours.push_back({(int)(shapeXYZ.size() / 3), 0, false});
    nCurveRun = 0;
}

// Whether a vertex may be added; logs a vertex outside a shape.
static bool inShape(const char* caller) {
    if (bShapeOpen) return true;
    ofLogRepeating(OF_ERROR, "%s: no shape begun (ofBeginShape); the vertex is dropped", caller);
    return false;
}

static void addShapeVertex(const ofPoint& p) {
    shapeXYZ.insert(shapeXYZ.end(), {p.x, p.y, 0.0f});
    contours.back().count++;
}

void ofBeginShape() {
    if (bShapeOpen)
        ofLogRepeating(OF_ERROR, "ofBeginShape: the shape begun before was not ended; it is dropped");
    bShapeOpen = true;
    shapeXYZ.clear();
    contours.clear();
    startContour();
}

void ofVertex(float x, float y) {
    if (!inShape("ofVertex") || !finite2(x, y)) return;
    nCurveRun = 0;
    addShapeVertex(ofPoint(x, y));
}

void ofCurveVertex(float x, float y) {
    if (!inShape("ofCurveVertex") || !finite2(x, y)) return;
    nCurveRun = ofCurveRunAdd(curveRun, nCurveRun, ofPoint(x, y), addShapeVertex);
}

void ofBezierVertex(float cx1, float cy1, float cx2, float cy2, float x, float y) {
    if (!inShape("ofBezierVertex")) return;
    if (!finite2(cx1, cy1) || !finite2(cx2, cy2) || !finite2(x, y)) return;
    nCurveRun = 0;
    const Contour& c = contours.back();
    if (c.count == 0) {
        addShapeVertex(ofPoint(x, y));
        return;
    }
    const float* last = &shapeXYZ[(c.first + c.count - 1) * 3];
    ofBezierRun(ofPoint(last[0], last[1]), ofPoint(cx1, cy1), ofPoint(cx2, cy2), ofPoint(x, y),
                addShapeVertex);
}

void ofNextContour(bool bClose) {
    if (!inShape("ofNextContour")) return;
    contours.back().bClosed = bClose;
    startContour();
}

// ---- filling -----------------------------------------------------------------------------

#ifndef CALLBACK
#define CALLBACK
#endif

static void CALLBACK tessBegin(GLenum) {}
static void CALLBACK tessEnd() {}
// Its presence alone makes the tessellator hand back separate triangles only.
static void CALLBACK tessEdgeFlag(GLboolean) {}

static void CALLBACK tessVertex(void* data) {
    const double* p = (const double*)data;
    triangles.insert(triangles.end(), {(float)p[0], (float)p[1], (float)p[2]});
}

// A new point where outlines cross, from storage that stays put while the tessellator
// works.
static void CALLBACK tessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out) {
    const int chunk = nCrossings / crossingsPerChunk;
    if (chunk == (int)crossingChunks.size())
        crossingChunks.emplace_back(new double[crossingsPerChunk * 3]);
    double* p = &crossingChunks[chunk][(nCrossings % crossingsPerChunk) * 3];
    nCrossings++;
    p[0] = coords[0];
    p[1] = coords[1];
    p[2] = coords[2];
    *out = p;
}

static void CALLBACK tessError(GLenum error) {
    if (!bTessFailed) ofLogRepeating(OF_ERROR, "ofEndShape: the tessellator failed (GLU error %d)", (int)error);
    bTessFailed = true;
}

typedef void(CALLBACK* TessCallback)();

static bool makeTessellator() {
    if (tess != nullptr) return true;
    tess = gluNewTess();
    if (tess == nullptr) return false;
    gluTessCallback(tess, GLU_TESS_BEGIN, (TessCallback)tessBegin);
    gluTessCallback(tess, GLU_TESS_VERTEX, (TessCallback)tessVertex);
    gluTessCallback(tess, GLU_TESS_END, (TessCallback)tessEnd);
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, (TessCallback)tessEdgeFlag);
    gluTessCallback(tess, GLU_TESS_COMBINE, (TessCallback)tessCombine);
    gluTessCallback(tess, GLU_TESS_ERROR, (TessCallback)tessError);
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // Every shape lies in the plane z = 0: telling the tessellator saves it working the
    // plane out, which for a shape of one straight line it could not.
    gluTessNormal(tess, 0, 0, 1);
    return true;
}

// The shape's triangles into `triangles`; false when there are none to draw.
static bool tessellate() {
    if (!makeTessellator()) return false;
    tessXYZ.assign(shapeXYZ.begin(), shapeXYZ.end());
    triangles.clear();
    nCrossings = 0;
    bTessFailed = false;
    gluTessBeginPolygon(tess, nullptr);
    for (const Contour& c : contours) {
        if (c.count == 0) continue;
        gluTessBeginContour(tess);
        for (int i = c.first; i < c.first + c.count; i++)
            gluTessVertex(tess, &tessXYZ[i * 3], &tessXYZ[i * 3]);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    return !bTessFailed && !triangles.empty();
}

static void drawShape() {
    if (ofGetFill()) {
        if (shapeXYZ.size() < 3 * 3 || !tessellate()) return;
        ofRendererDraw(ofPositionRun(GL_TRIANGLES, 3, triangles.data(), 0,
                                     (int)(triangles.size() / 3)));
        if (!ofShapeOutlined()) return;
    }
    for (const Contour& c : contours) {
        if (c.count < 2) continue;
        ofVertexRun run = ofPositionRun(c.bClosed ? GL_LINE_LOOP : GL_LINE_STRIP, 3,
                                        shapeXYZ.data(), 0, c.count);
        run.first = c.first;
        ofDrawShapeOutline(run);
    }
}

void ofEndShape(bool bClose) {
    if (!bShapeOpen) {
        ofLogRepeating(OF_ERROR, "ofEndShape: no shape begun (ofBeginShape); nothing drawn");
        return;
    }
    contours.back().bClosed = bClose;
    bShapeOpen = false;
    drawShape();
}
