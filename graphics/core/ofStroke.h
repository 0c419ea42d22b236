// Strokes: lines and outlines wider than a pixel, drawn as the triangles of the area they
// cover rather than as GL's wide lines, whose widest width, ends and corners differ from
// one GL to the next (many stop at a width of one pixel). A stroke covers what lies
// within half the style's width of its path, in the plane of x and y of the drawing's
// coordinates (so a transform scales it as it scales the path), with the style's cap at
// the ends of an open path and its join at every corner (ofSetLineCap, ofSetLineJoin,
// ofSetMiterLimit). Where the pieces of a stroke meet they do not overlap, so a
// translucent stroke is evenly translucent, except where a corner comes closer to the
// next than the stroke is wide, or where the path crosses itself.
//
// Every line and outline of the 2D drawing functions goes through ofDrawStroke: a new
// function that draws lines or outlines calls it too. Internal to the runtime.
#pragma once

#include "ofRenderer.h"

// Draws a run of lines (GL_LINES, GL_LINE_STRIP or GL_LINE_LOOP, positions only: 2 or 3
// floats a vertex) as lines and outlines are drawn at the style's width: as GL's own
// lines at a width up to 1; wider, as the triangles of the stroke, in one draw (a path
// with more corners than the stroke's room holds takes more); at a width of 0 nothing.
// A wide run with a vertex that is not finite draws nothing; a run of another kind is
// drawn as it is. Never allocates.
void ofDrawStroke(const ofVertexRun& run);

// The same for n points of the plane, stride bytes apart (0: packed), as the shapes hand
// them to ofRendererDrawPlane; bFinite: the caller has seen every point finite.
void ofDrawStrokePlane(unsigned int mode, const void* xy, int stride, int n, bool bFinite);

// Vertices of triangles one draw of a stroke holds at most: room made once.
static const int ofStrokeCapacity = 1 << 15;
