// Free-form shapes and curves: a shape made vertex by vertex between ofBeginShape and
// ofEndShape, of straight edges, Catmull-Rom curves through points and cubic Bézier
// curves, in one or more outlines (contours); and single curves drawn as lines.
//
// A filled shape may be concave, cross itself and have holes: its contours are cut into
// triangles by GLU's tessellator with the odd winding rule, so a point is inside when a ray
// from it crosses the outlines an odd number of times. After ofNoFill each contour is drawn
// as a line, closed or open as its ofNextContour or ofEndShape says, of the style's width,
// cap and join (ofSetLineWidth), as curves are.
//
// Vertices with a coordinate that is NaN or infinite are skipped; a filled shape of fewer
// than three vertices draws nothing. An ofEndShape with no shape begun, or an ofBeginShape
// while a shape is open (whose vertices are then dropped), logs one line; so do vertices
// given outside a shape (repeated, these lines are limited as ofLog says). The vertices, the tessellator's
// triangles and its new points at crossings are kept in buffers reused from shape to
// shape, which grow only for a shape larger than any before.
//
// Drawing needs the window's GL context to be current.
#pragma once

// The curves' resolution and points (ofCurve.h) come with the shapes.
#include "ofCurve.h"
#include "ofTypes.h"

// Starts a shape; its first contour is empty.
void ofBeginShape();
// A corner: a straight edge from the contour's last vertex.
void ofVertex(float x, float y);
// A point the curve passes through, as Processing's curveVertex: a run of these makes a
// Catmull-Rom curve from the second point of the run to the one before its last (the first
// and last only steer it), so a run needs four points to draw anything.
void ofCurveVertex(float x, float y);
// A cubic Bézier from the contour's last vertex to (x, y), pulled towards the two control
// points; with no vertex before it, (x, y) is a plain corner.
void ofBezierVertex(float cx1, float cy1, float cx2, float cy2, float x, float y);
// Ends the current contour (closed or open when outlined) and starts another: a hole, or
// another outline of the same shape.
void ofNextContour(bool bClose = false);
// Ends the last contour as ofNextContour does and draws the shape.
void ofEndShape(bool bClose = false);


// One cubic Bézier from (x0, y0) to (x1, y1), drawn as a line whatever the fill mode.
void ofBezier(float x0, float y0, float cx1, float cy1, float cx2, float cy2, float x1, float y1);
// One Catmull-Rom piece from (x1, y1) to (x2, y2), steered by (x0, y0) and (x3, y3), drawn
// as a line whatever the fill mode.
void ofCurve(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
