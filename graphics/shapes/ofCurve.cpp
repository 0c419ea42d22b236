/*
 * Evaluates cubic Bézier and Catmull-Rom polynomials one point at a time, and keeps the segment
 * count in the current style.
 */
#include "ofCurve.h"

#include "ofGraphics.h"
#include "ofGraphicsState.h"

ofPoint ofBezierPoint(const ofPoint& a, const ofPoint& c1, const ofPoint& c2, const ofPoint& b,
                      float t) {
    float u = 1.0f - t;
    return a * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + b * (t * t * t);
}

ofPoint ofCurvePoint(const ofPoint& p0, const ofPoint& p1, const ofPoint& p2, const ofPoint& p3,
                     float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    // The terms cancel at both ends: t = 0 leaves p1 * 2 and t = 1 leaves p2 * 2, which the final
    // half turns into p1 and p2, so neighbouring pieces meet.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// The resolution is the style's, so that ofPushStyle and ofPopStyle keep it.
void ofSetCurveResolution(int resolution) {
    if (resolution < 1) return;
    ofGetGraphicsState().currentStyle.curveResolution =
        resolution > ofMaxCurveResolution ? ofMaxCurveResolution : resolution;
}

int ofGetCurveResolution() {
    return ofGetStyle().curveResolution;
}
