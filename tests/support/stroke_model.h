// A model of a stroke for the tests, worked out from distances and the corners' own
// geometry rather than from triangles: whether a point lies in the area a path of some
// width covers, with its caps and joins. A point is inside a piece when it lies within
// half the width of the piece's line and between its ends; inside a round join or cap when
// it lies within half the width of the point; inside a miter or bevel when it lies in the
// corner's wedge, whose outer corners are the sides' ends and, for a miter, the point
// where the two outer sides' lines cross.
#pragma once

#include <cmath>
#include <vector>

#include "ofGraphics.h"

namespace strokemodel {

struct P {
    double x, y;
};

struct Stroke {
    std::vector<P> points;
    bool bClosed;
    double width;
    int cap = OF_LINE_CAP_BUTT;
    int join = OF_LINE_JOIN_MITER;
    double miterLimit = 10;
};

inline double cross(P a, P b) {
    return a.x * b.y - a.y * b.x;
}

inline bool inTriangle(P p, P a, P b, P c) {
    const double d1 = cross({b.x - a.x, b.y - a.y}, {p.x - a.x, p.y - a.y});
    const double d2 = cross({c.x - b.x, c.y - b.y}, {p.x - b.x, p.y - b.y});
    const double d3 = cross({a.x - c.x, a.y - c.y}, {p.x - c.x, p.y - c.y});
    const bool bNeg = d1 < 0 || d2 < 0 || d3 < 0, bPos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(bNeg && bPos);
}

// Within h of the line through a and b, and from `before` behind a to `after` past b.
inline bool inPiece(P p, P a, P b, double h, double before, double after) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len;
    const double off = cross({dx, dy}, {p.x - a.x, p.y - a.y}) / len;
    return along >= -before && along <= len + after && std::fabs(off) <= h;
}

// The corner at p from the piece arriving from `from` to the one leaving for `to`.
inline bool inJoin(const Stroke& s, P q, P from, P p, P to) {
    const double h = s.width / 2;
    if (s.join == OF_LINE_JOIN_ROUND) return std::hypot(q.x - p.x, q.y - p.y) <= h;
    double ax = p.x - from.x, ay = p.y - from.y, bx = to.x - p.x, by = to.y - p.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    ax /= la, ay /= la, bx /= lb, by /= lb;
    const double turn = cross({ax, ay}, {bx, by});
    if (std::fabs(turn) < 1e-12) return false;
    // The outside of the turn, along each piece's normal (-y, x).
    const double side = turn > 0 ? -1 : 1;
    const P outA{p.x - side * ay * h, p.y + side * ax * h}, outB{p.x - side * by * h, p.y + side * bx * h};
    if (s.join == OF_LINE_JOIN_MITER) {
        // outA + t a = outB - u b, for t.
        const double det = cross({ax, ay}, {-bx, -by});
        if (std::fabs(det) > 1e-12) {
            const double t = cross({outB.x - outA.x, outB.y - outA.y}, {-bx, -by}) / det;
            const P tip{outA.x + t * ax, outA.y + t * ay};
            // From the inner corner to the tip, against the width.
            const double interior = std::acos(std::fmax(-1.0, std::fmin(1.0, -(ax * bx + ay * by))));
            if (1 / std::sin(interior / 2) <= s.miterLimit)
                return inTriangle(q, p, outA, tip) || inTriangle(q, p, tip, outB);
        }
    }
    return inTriangle(q, p, outA, outB);
}

// The places of the path: a point at the place of the one before it left out, and those
// at the end of a closed path back at its start.
inline std::vector<P> places(const Stroke& s) {
    std::vector<P> pts;
    for (const P& p : s.points)
        if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
    if (s.bClosed)
        while (pts.size() > 1 && pts.back().x == pts[0].x && pts.back().y == pts[0].y) pts.pop_back();
    return pts;
}

// Whether q is inside the stroke whose places are pts.
inline bool inside(const Stroke& s, const std::vector<P>& pts, P q) {
    const double h = s.width / 2;
    const size_t n = pts.size();
    if (n == 1) {
        if (s.bClosed) return false;
        if (s.cap == OF_LINE_CAP_ROUND) return std::hypot(q.x - pts[0].x, q.y - pts[0].y) <= h;
        if (s.cap == OF_LINE_CAP_SQUARE)
            return std::fabs(q.x - pts[0].x) <= h && std::fabs(q.y - pts[0].y) <= h;
        return false;
    }
    const size_t nPieces = s.bClosed ? n : n - 1;
    const double square = s.cap == OF_LINE_CAP_SQUARE ? h : 0;
    for (size_t i = 0; i < nPieces; i++) {
        const bool bFirst = !s.bClosed && i == 0, bLast = !s.bClosed && i == nPieces - 1;
        if (inPiece(q, pts[i], pts[(i + 1) % n], h, bFirst ? square : 0, bLast ? square : 0))
            return true;
    }
    if (!s.bClosed && s.cap == OF_LINE_CAP_ROUND)
        for (const P& end : {pts[0], pts[n - 1]})
            if (std::hypot(q.x - end.x, q.y - end.y) <= h) return true;
    for (size_t i = s.bClosed ? 0 : 1; i < (s.bClosed ? n : n - 1); i++)
        if (inJoin(s, q, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) return true;
    return false;
}

// 1 inside, 0 outside, -1 within `margin` of the edge (the point and eight around it at
// that distance do not agree); pts are the stroke's places().
inline int classify(const Stroke& s, const std::vector<P>& pts, P q, double margin) {
    const bool bIn = inside(s, pts, q);
    for (int k = 0; k < 8; k++) {
        const double a = k * M_PI / 4;
        if (inside(s, pts, {q.x + margin * std::cos(a), q.y + margin * std::sin(a)}) != bIn) return -1;
    }
    return bIn ? 1 : 0;
}

}  // namespace strokemodel
