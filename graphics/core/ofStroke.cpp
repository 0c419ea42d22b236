#include "ofStroke.h"

#include <math.h>
#include <stddef.h>

#include <GL/gl.h>

#include "ofGraphics.h"

namespace {

struct V {
    float x, y, z;
};

// The two points across the path at one place: on the side of its left normal (-dy, dx)
// and on the other.
struct Edge {
    V l, r;
};

// Steps of a round cap or join for a whole turn, at least and at most: below, a small dot
// shows its corners; above, the chords of the widest strokes are already finer than a
// pixel at any size a window shows.
const int kMinTurnSteps = 8;
const int kMaxTurnSteps = 128;
// How far a round cap's or join's chords may fall inside the arc, in the drawing's units.
const float kArcTolerance = 0.25f;
// Vertices one corner of the path may add: the end of a piece, the inner corner, a round
// join of a whole turn and a round cap of half a turn.
const int kCornerRoom = 6 + 6 + 3 * (kMaxTurnSteps + 1) + 3 * (kMaxTurnSteps / 2 + 1);

// The stroke being made: its triangles and what every piece needs of the style. Scratch,
// set up afresh by every draw, so there is nothing to reset; one buffer serves every
// stroke because the renderer is done with it (drawn, or copied into the batch) when it
// returns.
struct Stroke {
    float out[ofStrokeCapacity * 3];  // packed, positionSize floats a vertex
    int n;
    float hw;  // half the width
    int cap, join;
    float miterLimit2;  // squared
    int turnSteps;      // steps of a round cap or join for a whole turn
    int positionSize;   // what GL is given of out: x and y for a path in the plane z = 0
};
Stroke stroke;

// The path's points were finite, and so is every point of its stroke unless the width is
// so large that a corner's points pass the largest float: only then does the batch look
// at them again.
void flushStroke() {
    if (stroke.n == 0) return;
    if (stroke.positionSize == 2)
        ofRendererDrawPlane(GL_TRIANGLES, stroke.out, 0, stroke.n, stroke.hw <= 1e20f);
    else
        ofRendererDraw(ofPositionRun(GL_TRIANGLES, 3, stroke.out, 0, stroke.n));
    stroke.n = 0;
}

// A long path is drawn in parts, each ending where a piece ends, so that nothing is
// allocated whatever its length.
void makeRoom(int n) {
    if (stroke.n + n > ofStrokeCapacity) flushStroke();
}

// Packed as GL reads them fastest: x and y alone in the plane z = 0.
inline void tri(const V& a, const V& b, const V& c) {
    float* o = &stroke.out[stroke.n * stroke.positionSize];
    if (stroke.positionSize == 2) {
        o[0] = a.x, o[1] = a.y, o[2] = b.x, o[3] = b.y, o[4] = c.x, o[5] = c.y;
    } else {
        o[0] = a.x, o[1] = a.y, o[2] = a.z, o[3] = b.x, o[4] = b.y, o[5] = b.z;
        o[6] = c.x, o[7] = c.y, o[8] = c.z;
    }
    stroke.n += 3;
}

// The piece of the path between two edges, as two triangles.
inline void quad(const Edge& from, const Edge& to) {
    tri(from.l, from.r, to.r);
    tri(from.l, to.r, to.l);
}

int stepsFor(float angle) {
    const float k = ceilf(fabsf(angle) * ((float)stroke.turnSteps / 6.2831853f));
    if (!(k >= 1.0f)) return 1;  // NaN too
    return k > (float)stroke.turnSteps ? stroke.turnSteps : (int)k;
}

// Triangles round c from the point `from` to the point `to`, turning by `angle` radians
// (positive from x towards y). The ends are the points given, not turned ones, so that
// the fan meets the pieces beside it without a crack.
void fan(const V& c, const V& from, const V& to, float angle) {
    const int steps = stepsFor(angle);
    const float cs = cosf(angle / (float)steps), sn = sinf(angle / (float)steps);
    float ux = from.x - c.x, uy = from.y - c.y;
    V p = from;
    for (int k = 1; k < steps; k++) {
        const float vx = ux * cs - uy * sn, vy = ux * sn + uy * cs;
        const V q = {c.x + vx, c.y + vy, c.z};
        tri(c, p, q);
        p = q;
        ux = vx;
        uy = vy;
    }
    tri(c, p, to);
}

// The unit direction and length from a to b in x and y; false where they are one point.
inline bool direction(const V& a, const V& b, float& dx, float& dy, float& len) {
    dx = b.x - a.x;
    dy = b.y - a.y;
    len = sqrtf(dx * dx + dy * dy);
    if (!(len > 0.0f)) return false;
    dx /= len;
    dy /= len;
    return true;
}

// The edge across the path at p, going along (dx, dy), moved along it by `along`.
inline Edge across(const V& p, float dx, float dy, float along) {
    const float nx = -dy * stroke.hw, ny = dx * stroke.hw;
    const float px = p.x + dx * along, py = p.y + dy * along;
    return {{px + nx, py + ny, p.z}, {px - nx, py - ny, p.z}};
}

// The corner at p from the piece along a (of length la) to the piece along b: where the
// first piece ends, where the second starts, and the triangles between them. On the inside
// of the turn both pieces end at the point where their sides meet, when that lies within
// half of each, so that they do not overlap; on the outside the join fills the wedge.
void corner(const V& p, float ax, float ay, float la, float bx, float by, float lb, Edge& endA,
            Edge& startB) {
    const float hw = stroke.hw;
    const float cross = ax * by - ay * bx, dot = ax * bx + ay * by;
    endA = across(p, ax, ay, 0.0f);
    if (fabsf(cross) < 1e-6f && dot > 0.0f) {  // straight on
        startB = endA;
        return;
    }
    startB = across(p, bx, by, 0.0f);
    // Turning towards the left normal puts the right side outside.
    const bool bLeftOutside = cross < 0.0f;
    V& outA = bLeftOutside ? endA.l : endA.r;
    V& outB = bLeftOutside ? startB.l : startB.r;
    V& inA = bLeftOutside ? endA.r : endA.l;
    V& inB = bLeftOutside ? startB.r : startB.l;
    const float side = bLeftOutside ? -1.0f : 1.0f;  // the inside, along the left normals
    // (na + nb) / (1 + dot) reaches both sides' lines: its dot with either normal is 1.
    const float onePlusDot = 1.0f + dot;
    const float mx = (-ay - by) * hw, my = (ax + bx) * hw;
    bool bInside = false;
    if (onePlusDot > 1e-6f) {
        const float back = hw * fabsf(cross) / onePlusDot;
        if (back <= 0.5f * la && back <= 0.5f * lb) {
            const V in = {p.x + side * mx / onePlusDot, p.y + side * my / onePlusDot, p.z};
            tri(in, outA, p);
            tri(in, p, outB);
            inA = in;
            inB = in;
            bInside = true;
        }
    }
    switch (stroke.join) {
        case OF_LINE_JOIN_ROUND: {
            const float turn = atan2f(cross, dot);
            fan(p, outA, outB, turn);
            // Pieces too short to cover the inside of the corner leave it to a whole disc.
            if (!bInside) fan(p, outB, outA, (turn < 0.0f ? -6.2831853f : 6.2831853f) - turn);
            return;
        }
        case OF_LINE_JOIN_MITER:
            // The miter is 1 / cos(half the turn) = sqrt(2 / (1 + dot)) times the half width
            // long; past the limit, or at a turn straight back, the corner is bevelled.
            if (onePlusDot > 0.0f && 2.0f <= stroke.miterLimit2 * onePlusDot) {
                const V tip = {p.x - side * mx / onePlusDot, p.y - side * my / onePlusDot, p.z};
                tri(p, outA, tip);
                tri(p, tip, outB);
                return;
            }
            break;
        default:
            break;
    }
    tri(p, outA, outB);
}

// The ends of an open path: a round cap is half a turn round the end, behind the start and
// ahead of the end.
void roundCap(const V& p, const Edge& e, bool bStart) {
    if (stroke.cap != OF_LINE_CAP_ROUND) return;
    if (bStart)
        fan(p, e.l, e.r, 3.14159265f);
    else
        fan(p, e.r, e.l, 3.14159265f);
}

// The points of a run, read in place.
struct Points {
    const char* base;
    size_t stride;
    bool b3;
    V at(int i) const {
        const float* p = (const float*)(base + (size_t)i * stride);
        return {p[0], p[1], b3 ? p[2] : 0.0f};
    }
};

// A path of one place: a dot for round caps, a square for square ones (along x), and
// nothing for butt ends, which have no length to end.
void dot(const V& p) {
    const float hw = stroke.hw;
    if (stroke.cap == OF_LINE_CAP_ROUND) {
        const V right = {p.x + hw, p.y, p.z};
        makeRoom(3 * kMaxTurnSteps);
        fan(p, right, right, 6.2831853f);
    } else if (stroke.cap == OF_LINE_CAP_SQUARE) {
        makeRoom(6);
        quad({{p.x - hw, p.y - hw, p.z}, {p.x - hw, p.y + hw, p.z}},
             {{p.x + hw, p.y - hw, p.z}, {p.x + hw, p.y + hw, p.z}});
    }
}

// One piece on its own, with its caps: a line, the commonest stroke, without the walk
// along a path.
void segment(const V& a, const V& b) {
    float dx, dy, len;
    if (!direction(a, b, dx, dy, len)) {
        dot(a);
        return;
    }
    makeRoom(kCornerRoom);
    const float square = stroke.cap == OF_LINE_CAP_SQUARE ? stroke.hw : 0.0f;
    const Edge start = across(a, dx, dy, -square), end = across(b, dx, dy, square);
    quad(start, end);
    if (stroke.cap != OF_LINE_CAP_ROUND) return;
    roundCap(a, start, true);
    roundCap(b, end, false);
}

// The points first .. first + count - 1, open or closed. A point at the place of the one
// before it adds nothing: a piece needs a direction.
void strokePath(const Points& pts, int first, int count, bool bClosed) {
    int end = first + count;
    const V p0 = pts.at(first);
    float dx = 0, dy = 0, len = 0;
    // The points at the end of a closed path that are back at its start are the closing
    // piece's own end.
    if (bClosed)
        while (end - 1 > first && !direction(pts.at(end - 1), p0, dx, dy, len)) end--;
    int i = first + 1;
    V b = p0;
    while (i < end && !direction(p0, b = pts.at(i), dx, dy, len)) i++;
    if (i >= end) {
        if (!bClosed) dot(p0);
        return;
    }
    const float square = stroke.cap == OF_LINE_CAP_SQUARE ? stroke.hw : 0.0f;
    Edge start, closingEnd = {};
    float lx = 0, ly = 0, lLen = 0;
    const V last = pts.at(end - 1);
    makeRoom(kCornerRoom);
    if (bClosed) {
        direction(last, p0, lx, ly, lLen);
        corner(p0, lx, ly, lLen, dx, dy, len, closingEnd, start);
    } else {
        start = across(p0, dx, dy, -square);
        roundCap(p0, start, true);
    }
    float ax = dx, ay = dy, aLen = len;
    for (i++; i < end; i++) {
        const V c = pts.at(i);
        float bx, by, bLen;
        if (!direction(b, c, bx, by, bLen)) continue;
        makeRoom(kCornerRoom);
        Edge endA, startB;
        corner(b, ax, ay, aLen, bx, by, bLen, endA, startB);
        quad(start, endA);
        start = startB;
        b = c;
        ax = bx;
        ay = by;
        aLen = bLen;
    }
    makeRoom(kCornerRoom);
    if (bClosed) {
        Edge endA, startL;
        corner(b, ax, ay, aLen, lx, ly, lLen, endA, startL);
        quad(start, endA);
        quad(startL, closingEnd);
        return;
    }
    const Edge endE = across(b, ax, ay, square);
    quad(start, endE);
    roundCap(b, endE, false);
}

// Whether every point is finite, and whether all lie in the plane z = 0, where GL is given
// only x and y of the triangles, as it is of the plane's other shapes.
bool allFinite(const Points& pts, int first, int count, bool& bFlat) {
    float sum = 0.0f;
    bFlat = true;
    for (int i = first; i < first + count; i++) {
        const V p = pts.at(i);
        sum += (p.x - p.x) + (p.y - p.y) + (p.z - p.z);
        bFlat = bFlat && p.z == 0.0f;
    }
    return sum == 0.0f;
}

}  // namespace

// The width's rule: GL's own lines up to 1 (drawn by `thin`), nothing at 0, and wider the
// stroke through the points, which `bFinite` says are all finite already.
template <typename Thin>
static void drawLines(unsigned int mode, const Points& pts, int first, int count, bool bFinite,
                      Thin thin) {
    const ofStyle& style = ofGetStyle();
    const float width = style.lineWidth;
    if (!(width > 0.0f)) return;
    if (width <= 1.0f) {
        thin();
        return;
    }
    bool bFlat = !pts.b3;
    if (count < 2 || (!bFinite && !allFinite(pts, first, count, bFlat))) return;

    stroke.n = 0;
    stroke.positionSize = bFlat ? 2 : 3;
    stroke.hw = width * 0.5f;
    stroke.cap = style.lineCap;
    stroke.join = style.lineJoin;
    stroke.miterLimit2 = style.miterLimit * style.miterLimit;
    stroke.turnSteps = kMinTurnSteps;
    if (stroke.cap == OF_LINE_CAP_ROUND || stroke.join == OF_LINE_JOIN_ROUND) {
        // Chords no further than the tolerance inside the arc.
        const float hw = stroke.hw;
        const float steps = hw > kArcTolerance ? ceilf(3.14159265f / acosf(1.0f - kArcTolerance / hw))
                                               : (float)kMinTurnSteps;
        stroke.turnSteps = steps < (float)kMinTurnSteps   ? kMinTurnSteps
                           : steps > (float)kMaxTurnSteps ? kMaxTurnSteps
                                                          : (int)steps;
    }
    if (mode == GL_LINES || (mode == GL_LINE_STRIP && count == 2)) {
        for (int i = 0; i + 1 < count; i += 2) segment(pts.at(first + i), pts.at(first + i + 1));
    } else {
        strokePath(pts, first, count, mode == GL_LINE_LOOP);
    }
    flushStroke();
}

static bool isLines(unsigned int mode) {
    return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

void ofDrawStroke(const ofVertexRun& run) {
    if (!isLines(run.mode) || run.bIndexed || run.position.buffer != 0) {
        ofRendererDraw(run);
        return;
    }
    const bool b3 = run.positionSize == 3;
    const size_t stride = run.position.stride != 0 ? (size_t)run.position.stride
                                                   : (b3 ? 3 : 2) * sizeof(float);
    const Points pts = {(const char*)run.position.data, stride, b3};
    drawLines(run.mode, pts, run.first, run.count, false, [&] { ofRendererDraw(run); });
}

void ofDrawStrokePlane(unsigned int mode, const void* xy, int stride, int n, bool bFinite) {
    if (!isLines(mode)) {
        ofRendererDrawPlane(mode, xy, stride, n, bFinite);
        return;
    }
    const Points pts = {(const char*)xy, stride != 0 ? (size_t)stride : 2 * sizeof(float), false};
    drawLines(mode, pts, 0, n, bFinite, [&] { ofRendererDrawPlane(mode, xy, stride, n, bFinite); });
}
