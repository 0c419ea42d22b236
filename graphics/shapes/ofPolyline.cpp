/*
 * Builds a path as a plain list of points, then measures, resamples, smooths, tests and draws it.
 * Lines, curves, beziers and arcs are all turned into points as they are added, through addPoint,
 * which drops those that are not finite. nCurveRun carries the state of a run of curveTo calls
 * from one to the next, and other kinds of segment reset it. Lengths come from pieceLength, which
 * looks at x and y only, and both resamplers and getPointAtPercent turn a length into points
 * through sampled. The closed flag adds a last piece back to the first point without storing a
 * point for it.
 */
#include "ofPolyline.h"

#include <math.h>

#include <GL/gl.h>

#include "ofCurveRun.h"
#include "ofMath.h"
#include "ofLogState.h"
#include "ofRenderer.h"
#include "ofStroke.h"
#include "ofUtils.h"

// Resampling, or one arc, makes at most this many points; beyond, a spacing or a sweep is
// surely a mistake.
static const int maxResampledPoints = 1000000;

// What operator[] hands back for an index past the points, so a mistake reads or writes
// nothing of the polyline's.
static ofPoint scratchPoint;

static bool finite3(const ofPoint& p) {
    return isfinite(p.x) && isfinite(p.y) && isfinite(p.z);
}

ofPolyline::ofPolyline() : bClosed(false), nCurveRun(0) {}

ofPolyline::ofPolyline(const std::vector<ofPoint>& from) : ofPolyline() {
    points.reserve(from.size());
    // Points that are not finite are dropped, so the polyline can end up shorter than the vector
    // it came from.
    for (const ofPoint& p : from) addPoint(p);
}

ofPolyline::~ofPolyline() {}

// ---- building ------------------------------------------------------------------------

void ofPolyline::addPoint(const ofPoint& p) {
    if (finite3(p)) points.push_back(p);
}

void ofPolyline::addVertex(float x, float y, float z) {
    addVertex(ofPoint(x, y, z));
}

void ofPolyline::addVertex(const ofPoint& p) {
    // A straight segment ends the curve run, so the next curveTo starts a new one instead of
    // bending through points from before the line.
    nCurveRun = 0;
    addPoint(p);
}

void ofPolyline::lineTo(float x, float y, float z) {
    addVertex(ofPoint(x, y, z));
}

void ofPolyline::lineTo(const ofPoint& p) {
    addVertex(p);
}

void ofPolyline::curveTo(float x, float y, float z) {
    curveTo(ofPoint(x, y, z));
}

void ofPolyline::curveTo(const ofPoint& p) {
    // A bad point is ignored before the run is touched, so the curve carries on from the good
    // ones.
    if (!finite3(p)) return;
    nCurveRun = ofCurveRunAdd(curveRun, nCurveRun, p, [this](const ofPoint& q) { addPoint(q); });
}

void ofPolyline::bezierTo(float cx1, float cy1, float cx2, float cy2, float x, float y) {
    bezierTo(ofPoint(cx1, cy1), ofPoint(cx2, cy2), ofPoint(x, y));
}

void ofPolyline::bezierTo(const ofPoint& c1, const ofPoint& c2, const ofPoint& to) {
    if (!finite3(c1) || !finite3(c2) || !finite3(to)) return;
    nCurveRun = 0;
    // A bezier starts at the last point. With none there is nothing to start from, so only the end
    // point is added and the control points go unused.
    if (points.empty()) {
        addPoint(to);
        return;
    }
    ofBezierRun(points.back(), c1, c2, to, [this](const ofPoint& q) { addPoint(q); });
}

void ofPolyline::arc(const ofPoint& center, float radiusX, float radiusY, float angleBegin,
                     float angleEnd) {
    if (!finite3(center) || !isfinite(radiusX) || !isfinite(radiusY) || !isfinite(angleBegin) ||
        !isfinite(angleEnd))
        return;
    // In double: the difference of two finite floats can pass the largest float, and the
    // count of segments the largest int.
    double wholeSweep = (double)angleEnd - (double)angleBegin;
    // A backward sweep is turned into the forward one that ends at the same angle: 350 to 10 is
    // -340, which becomes 20. A sweep of -360 becomes a full 360. Forward sweeps are kept whole,
    // even past one turn.
    if (wholeSweep < 0) wholeSweep = fmod(wholeSweep, 360.0) + 360.0;
    // The resolution counts segments per quarter turn: at 20, a sweep of 90 degrees makes 20
    // segments and so 21 points.
    const double nSegments = ceil(wholeSweep / 360.0 * 4.0 * ofGetCurveResolution());
    if (nSegments >= maxResampledPoints) {
        ofLog(OF_ERROR, "ofPolyline::arc: a sweep of %g degrees would make more than %d points; "
              "nothing added", wholeSweep, maxResampledPoints);
        return;
    }
    nCurveRun = 0;
    const float sweep = (float)wholeSweep;
    const int segments = (int)nSegments;
    for (int i = 0; i <= segments; i++) {
        // A sweep of 0 has no segments but still adds its one point; the divisor of 1 keeps that
        // from being 0 / 0.
        const float a = ofDegToRad(angleBegin + sweep * (float)i / (float)(segments > 0 ? segments : 1));
        addPoint(ofPoint(center.x + radiusX * cosf(a), center.y + radiusY * sinf(a), center.z));
        if (segments == 0) break;
    }
}

void ofPolyline::close() {
    bClosed = true;
}

void ofPolyline::setClosed(bool bClose) {
    bClosed = bClose;
}

bool ofPolyline::isClosed() const {
    return bClosed;
}

int ofPolyline::size() const {
    return (int)points.size();
}

ofPoint& ofPolyline::operator[](int i) {
    // The reference points into the vector, so adding points can leave it dangling.
    if (i >= 0 && i < size()) return points[i];
    ofLogRepeating(OF_ERROR, "ofPolyline: no point %d; it has %d", i, size());
    // The scratch point is shared by all polylines and reset at each bad index, so a value written
    // through an earlier mistake is not read back here.
    scratchPoint = ofPoint();
    return scratchPoint;
}

const ofPoint& ofPolyline::operator[](int i) const {
    // Casting const away reuses the bounds check above, which changes nothing in the polyline
    // itself.
    return const_cast<ofPolyline&>(*this)[i];
}

const std::vector<ofPoint>& ofPolyline::getVertices() const {
    return points;
}

void ofPolyline::clear() {
    points.clear();
    bClosed = false;
    nCurveRun = 0;
}

// ---- measures ------------------------------------------------------------------------

// Piece i joins point i to the next, the last of a closed polyline to the first.
int ofPolyline::nPieces() const {
    const int n = size();
    if (n < 2) return 0;
    // A closed polyline of two points has two pieces, there and back, so its perimeter is twice
    // the distance.
    return bClosed ? n : n - 1;
}

float ofPolyline::pieceLength(int i) const {
    // The remainder makes the last piece of a closed polyline end at point 0. Callers keep i below
    // nPieces(), so the points are never empty here.
    const ofPoint d = points[(i + 1) % size()] - points[i];
    return sqrtf(d.x * d.x + d.y * d.y);
}

float ofPolyline::getPerimeter() const {
    double sum = 0;
    for (int i = 0; i < nPieces(); i++) sum += pieceLength(i);
    return (float)sum;
}

float ofPolyline::getArea() const {
    const int n = size();
    double twice = 0;
    for (int i = 0; i < n; i++) {
        const ofPoint& a = points[i];
        const ofPoint& b = points[(i + 1) % n];
        // The shoelace sum, with the last point joined to the first whether or not the polyline is
        // closed. The sign follows the winding: (0, 0), (10, 0), (10, 10), (0, 10) sums to 200 and
        // gives 100, and the reverse order gives -100.
        twice += (double)a.x * b.y - (double)b.x * a.y;
    }
    return (float)(twice / 2);
}

ofPoint ofPolyline::getCentroid2D() const {
    const int n = size();
    if (n == 0) return ofPoint();
    double twiceArea = 0, cx = 0, cy = 0, meanX = 0, meanY = 0;
    for (int i = 0; i < n; i++) {
        const ofPoint& a = points[i];
        const ofPoint& b = points[(i + 1) % n];
        const double cross = (double)a.x * b.y - (double)b.x * a.y;
        twiceArea += cross;
        cx += (a.x + (double)b.x) * cross;
        cy += (a.y + (double)b.y) * cross;
        meanX += a.x;
        meanY += a.y;
    }
    // Points on one line, or a single point, enclose no area to divide by, so the mean of the
    // points stands in. Otherwise the sums are weighted by the signed area, whose sign cancels:
    // the 10 x 10 square at the origin has cx = 3000 and gives 3000 / 600 = 5.
    if (fabs(twiceArea) < 1e-9) return ofPoint((float)(meanX / n), (float)(meanY / n));
    return ofPoint((float)(cx / (3 * twiceArea)), (float)(cy / (3 * twiceArea)));
}

ofPoint ofPolyline::getPointAtPercent(float f) const {
    if (points.empty()) return ofPoint();
    const float clamped = f > 0 ? (f < 1 ? f : 1) : 0;  // NaN gives 0
    // Of the two samples, the first is the start and the second lies at the wanted length, so the
    // last one is the answer.
    const ofPolyline one = sampled((double)clamped * getPerimeter(), 2);
    return one.points.empty() ? points[0] : one.points.back();
}

// `count` points at 0, step, 2 step, ... along the polyline; those past its end are its
// end. One walk along the pieces serves them all.
ofPolyline ofPolyline::sampled(double step, int count) const {
    ofPolyline out;
    out.bClosed = bClosed;
    if (points.empty() || count <= 0) return out;
    out.points.reserve(count);
    int piece = 0;
    double pieceStart = 0;  // length along the polyline where `piece` starts
    for (int k = 0; k < count; k++) {
        const double at = step * k;
        // The walk only goes forward, which works because callers give a step of 0 or more. With
        // pieces of 10 and 5 and a step of 6, the sample at 12 passes the first piece and falls 2
        // / 5 = 0.4 along the second.
        while (piece < nPieces() && pieceStart + pieceLength(piece) < at) {
            pieceStart += pieceLength(piece);
            piece++;
        }
        if (piece == nPieces()) {
            out.points.push_back(points[bClosed ? 0 : size() - 1]);
            continue;
        }
        const double length = pieceLength(piece);
        // A piece has no length when its ends coincide in x and y, even if z differs; its start is
        // then taken rather than dividing by 0.
        const float t = length > 0 ? (float)((at - pieceStart) / length) : 0.0f;
        const ofPoint& a = points[piece];
        const ofPoint& b = points[(piece + 1) % size()];
        out.points.push_back(a + (b - a) * (t < 1 ? t : 1));
    }
    return out;
}

ofPolyline ofPolyline::getResampledBySpacing(float spacing) const {
    if (!(spacing > 0) || !isfinite(spacing)) {
        ofLog(OF_ERROR, "ofPolyline::getResampledBySpacing: the spacing %g is not a positive "
              "length; nothing made", (double)spacing);
        return ofPolyline();
    }
    const double perimeter = getPerimeter();
    const double steps = floor(perimeter / spacing);
    // Compared as a double, before the cast, since a tiny spacing can give more steps than an int
    // holds.
    if (steps >= maxResampledPoints) {
        ofLog(OF_ERROR, "ofPolyline::getResampledBySpacing: a spacing of %g would make more "
              "than %d points; nothing made", (double)spacing, maxResampledPoints);
        return ofPolyline();
    }
    // A closed loop's point at its full length is its first again; an open one ends on its
    // last point whatever the spacing.
    int count = (int)steps + 1;
    // The tolerance absorbs rounding in the division. A length of 10 with a spacing of 2.5 lands
    // on the end: an open line keeps 5 points, a loop drops the fifth. With a spacing of 3 the
    // samples are at 0, 3, 6 and 9, and an open line gets its last point added.
    const bool bLandsOnEnd = perimeter - steps * spacing < 1e-6 * (perimeter > 1 ? perimeter : 1);
    if (bClosed && bLandsOnEnd && count > 1) count--;
    ofPolyline out = sampled(spacing, count);
    if (!bClosed && !bLandsOnEnd && !points.empty()) out.points.push_back(points.back());
    return out;
}

ofPolyline ofPolyline::getResampledByCount(int n) const {
    if (n > maxResampledPoints) {
        ofLog(OF_ERROR, "ofPolyline::getResampledByCount: %d points is more than %d; nothing made",
              n, maxResampledPoints);
        return ofPolyline();
    }
    if (n <= 0) return sampled(0, 0);
    const double perimeter = getPerimeter();
    // A loop shares its length among n gaps, as the last point leads back to the first; an open
    // line has n - 1 gaps and reaches its end. For a length of 40, 4 points on a loop and 5 on an
    // open line both lie 10 apart.
    const double step = bClosed ? perimeter / n : (n > 1 ? perimeter / (n - 1) : 0);
    return sampled(step, n);
}

ofPolyline ofPolyline::getSmoothed(int radius) const {
    ofPolyline out = *this;
    const int n = size();
    if (radius < 1 || n < 3) return out;
    for (int i = 0; i < n; i++) {
        // The ends of an open line stay put, so smoothing does not shorten it.
        if (!bClosed && (i == 0 || i == n - 1)) continue;
        ofPoint sum;
        int taken = 0;
        for (int d = -radius; d <= radius; d++) {
            int j = i + d;
            if (bClosed)
                j = ((j % n) + n) % n;
            else if (j < 0 || j >= n)
                continue;
            // Sums read the original points while results go to the copy, so points already
            // smoothed do not feed into later ones. Near an open end the window is cut short and
            // taken counts what is left; on a loop of 5, point 0 with d = -2 wraps to point 3.
            sum += points[j];
            taken++;
        }
        out.points[i] = sum / (float)taken;
    }
    return out;
}

bool ofPolyline::inside(float x, float y) const {
    const int n = size();
    bool bInside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const ofPoint& a = points[i];
        const ofPoint& b = points[j];
        // Counts the edges crossed by a ray towards larger x; an odd count is inside. Testing one
        // end as above and the other as not counts a shared corner once, and skips level edges,
        // which would divide by 0. The outline is treated as closed whatever the flag says.
        if ((a.y > y) != (b.y > y) &&
            x < a.x + ((double)y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y))
            bInside = !bInside;
    }
    return bInside;
}

// ---- drawing -------------------------------------------------------------------------

// The renderer reads x, y and z of each point in place, sizeof(ofPoint) apart.
void ofPolyline::draw() const {
    // A single point makes no line, and &points[0] below needs a point to exist.
    if (size() < 2) return;
    ofDrawStroke(ofPositionRun(bClosed ? GL_LINE_LOOP : GL_LINE_STRIP, 3, &points[0].x,
                                 (int)sizeof(ofPoint), size()));
}
