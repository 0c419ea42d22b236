// How curve points become vertices, for the runtime's own use: shapes (ofCurveVertex,
// ofBezierVertex) and polylines (curveTo, bezierTo) build their curves the same way.
#pragma once

#include "ofCurve.h"
#include "ofTypes.h"

// Adds point p to a run of Catmull-Rom points (the latest four in run, n so far) and hands
// `emit` the vertices it makes: from the fourth point on, the piece between the middle
// two of the latest four, its start included for the first piece. Returns the new count.
template <typename Emit>
int ofCurveRunAdd(ofPoint (&run)[4], int n, const ofPoint& p, Emit emit) {
    if (n >= 4)
        for (int i = 0; i < 3; i++) run[i] = run[i + 1];
    run[n < 4 ? n : 3] = p;
    n++;
    if (n < 4) return n;
    if (n == 4) emit(run[1]);
    const int segments = ofGetCurveResolution();
    for (int i = 1; i <= segments; i++)
        emit(ofCurvePoint(run[0], run[1], run[2], run[3], (float)i / (float)segments));
    return n;
}

// Hands `emit` the vertices of a cubic Bézier after its start a. The points are copies:
// callers pass points of the very container `emit` grows (the last vertex, or a control
// taken from it), which the first vertex added may move.
template <typename Emit>
void ofBezierRun(const ofPoint a, const ofPoint c1, const ofPoint c2, const ofPoint b,
                 Emit emit) {
    const int segments = ofGetCurveResolution();
    for (int i = 1; i <= segments; i++)
        emit(ofBezierPoint(a, c1, c2, b, (float)i / (float)segments));
}
