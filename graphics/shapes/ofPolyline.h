// Polylines: a run of points, open or closed, to build from lines, curves and arcs, to
// measure (perimeter, area, centroid, points along it), to resample and smooth, to test
// points against, and to draw as a line.
//
// Curves are made of ofGetCurveResolution() segments each, as shapes' are: curveTo works
// as ofCurveVertex (a run of curveTo points is a Catmull-Rom curve from its second point
// to the one before its last) and bezierTo as ofBezierVertex. Arcs have as many segments
// as 4 x the curve resolution would give a whole turn.
//
// Points with a coordinate that is not finite are skipped. An empty polyline answers 0 for
// every measure and (0, 0, 0) for its points and its
// centroid; fractions along it are clamped to 0-1. Measures are in x and y. Drawing needs
// the window's GL context to be current and never allocates; adding allocates only past
// the room a polyline has had before.
#pragma once

#include <vector>

#include "ofTypes.h"

class ofPolyline {
public:
    ofPolyline();
    explicit ofPolyline(const std::vector<ofPoint>& points);
    virtual ~ofPolyline();

    void addVertex(float x, float y, float z = 0);
    void addVertex(const ofPoint& p);
    // The same as addVertex: a straight piece from the last point.
    void lineTo(float x, float y, float z = 0);
    void lineTo(const ofPoint& p);
    void curveTo(float x, float y, float z = 0);
    void curveTo(const ofPoint& p);
    // A cubic Bézier from the last point to `to`; with no point before it, `to` alone.
    void bezierTo(float cx1, float cy1, float cx2, float cy2, float x, float y);
    void bezierTo(const ofPoint& c1, const ofPoint& c2, const ofPoint& to);
    // Points of the ellipse round `center` from angleBegin to angleEnd in degrees, clockwise
    // on the screen (0 is to the right of the centre); an end below the beginning goes on
    // past 360 degrees to it. Radii or angles that are not finite add nothing, and a sweep
    // that would make more than a million points adds nothing with an OF_ERROR line.
    void arc(const ofPoint& center, float radiusX, float radiusY, float angleBegin,
             float angleEnd);

    // A closed polyline also joins its last point to its first.
    void close();
    void setClosed(bool bClosed);
    bool isClosed() const;

    int size() const;
    // Point i; an i past the points logs an error and gives a scratch point instead.
    ofPoint& operator[](int i);
    const ofPoint& operator[](int i) const;
    const std::vector<ofPoint>& getVertices() const;
    // Empties it and opens it; the room is kept.
    void clear();

    // The length of every piece, the closing one included when closed.
    float getPerimeter() const;
    // The area enclosed, as if closed: positive when the points go clockwise on the screen
    // (y growing downwards), negative the other way.
    float getArea() const;
    // The centre of the enclosed area; for points enclosing none, their mean.
    ofPoint getCentroid2D() const;
    // The point the fraction f of the perimeter along from the first point; f is clamped.
    ofPoint getPointAtPercent(float f) const;

    // Points every `spacing` along it from the first (the last point too when open), and as
    // closed as this one. A spacing that is not positive and finite, or that would make more
    // than a million points, logs an error and gives an empty polyline.
    ofPolyline getResampledBySpacing(float spacing) const;
    // n points evenly along it: from the first to the last when open, round the whole loop
    // when closed. More than a million points logs an error and gives an empty polyline.
    ofPolyline getResampledByCount(int n) const;
    // Each point the mean of itself and `radius` neighbours on each side (round the loop
    // when closed; an open polyline keeps its ends). A radius below 1 gives a copy.
    ofPolyline getSmoothed(int radius) const;

    // Whether (x, y) is inside the area enclosed (as if closed) by the odd rule.
    bool inside(float x, float y) const;

    // A line strip, or a loop when closed, of the style's width, cap and join
    // (ofSetLineWidth): wider than 1, in the plane of x and y, each point's z kept. Fewer
    // than two points draw nothing.
    void draw() const;

private:
    void addPoint(const ofPoint& p);
    float pieceLength(int i) const;
    int nPieces() const;
    ofPolyline sampled(double step, int count) const;

    std::vector<ofPoint> points;
    bool bClosed;
    ofPoint curveRun[4];
    int nCurveRun;
};
