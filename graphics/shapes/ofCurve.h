// Curves: the resolution every curve is drawn at, and the points of cubic Béziers and
// Catmull-Rom pieces, which shapes (ofShape.h) and polylines (ofPolyline.h) both build
// their curves from.
#pragma once

#include "ofTypes.h"

// Segments of each curve: Bézier and Catmull-Rom pieces of a shape, ofBezier and ofCurve,
// and the curves of ofPolyline. 20 at the start; values below 1 are ignored, and values
// above 1024 count as 1024.
static const int ofMaxCurveResolution = 1024;
void ofSetCurveResolution(int resolution);
int ofGetCurveResolution();

// The point at t (0-1) of a cubic Bézier from a to b with controls c1 and c2.
ofPoint ofBezierPoint(const ofPoint& a, const ofPoint& c1, const ofPoint& c2, const ofPoint& b,
                      float t);
// The point at t (0-1) of the Catmull-Rom piece from p1 to p2 steered by p0 and p3: p1 at
// 0, p2 at 1.
ofPoint ofCurvePoint(const ofPoint& p0, const ofPoint& p1, const ofPoint& p2, const ofPoint& p3,
                     float t);
