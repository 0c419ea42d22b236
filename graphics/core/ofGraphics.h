// Drawing state and drawing: the background colour and automatic clearing, the drawing
// colour and style (fill or outline, line width, caps and joins, rectangle mode, blending), the GL
// defaults, the per-frame pixel projection, the model-view transforms, and shapes:
// circles, ellipses, rectangles, lines, triangles and convex polygons.
//
// Coordinates are window pixels: (0, 0) is the top-left corner, x grows to the right and
// y downwards. Colours are given as ints 0-255 or as an ofColor in the 0-255 scale.
// Everything here except ofbClearBg, ofBgColorPtr, ofSetBackgroundAuto, ofGetStyle,
// ofSetCircleResolution, ofFill, ofNoFill, ofGetFill, ofSetRectMode and the ofColor
// factories needs the window's GL context to be current.
//
// Shapes issue nothing when any coordinate or size is NaN or infinite (circles make their
// usual calls, which GL draws as nothing visible), and never allocate: each draws from a
// static buffer (or the caller's points) in one call.
#pragma once

#include "ofConstants.h"

class ofPoint;

// A colour in the 0-255 scale.
class ofColor {
public:
    ofColor() : r(255), g(255), b(255), a(255) {}
    ofColor(float r, float g, float b, float a = 255) : r(r), g(g), b(b), a(a) {}
    virtual ~ofColor() {}

    // The colour 0xRRGGBB; bits above the low 24 are ignored.
    static ofColor fromHex(int hex, float alpha = 255);
    // The colour of a hue, saturation and brightness, each 0-255. The hue goes once
    // round the colour circle over 0-255 from red and wraps outside it; saturation and
    // brightness are clamped to 0-255.
    static ofColor fromHsb(float hue, float saturation, float brightness, float alpha = 255);

    // Moves the colour the fraction amount of the way to target, alpha too, component by
    // component: itself at 0, target at 1. The amount is clamped to 0-1, so that the
    // result stays between the two.
    ofColor& lerp(const ofColor& target, float amount);

    float r, g, b, a;
};

// The colour the fraction amount of the way from a to b, as ofColor::lerp makes it.
ofColor ofLerpColor(const ofColor& a, const ofColor& b, float amount);

// How colours drawn mix with what is there (ofEnableBlendMode). With the colour drawn
// s (alpha sa) and the colour there d, each channel becomes:
enum ofBlendMode {
    OF_BLENDMODE_DISABLED = 0,  // s
    OF_BLENDMODE_ALPHA = 1,     // s * sa + d * (1 - sa)
    OF_BLENDMODE_ADD = 2,       // d + s * sa
    OF_BLENDMODE_SUBTRACT = 3,  // d - s * sa
    OF_BLENDMODE_MULTIPLY = 4,  // d * s + d * (1 - sa): d * s where s is opaque
    OF_BLENDMODE_SCREEN = 5,    // s + d - s * d
};

// How the ends of lines and of open outlines wider than a pixel are drawn (ofSetLineCap).
enum ofLineCap {
    OF_LINE_CAP_BUTT = 0,    // square, at the end point
    OF_LINE_CAP_ROUND = 1,   // half a disc round the end point
    OF_LINE_CAP_SQUARE = 2,  // square, half the width past the end point
};

// How the corners of lines and outlines wider than a pixel are drawn (ofSetLineJoin).
enum ofLineJoin {
    OF_LINE_JOIN_MITER = 0,  // the outer sides carried on until they meet, up to the limit
    OF_LINE_JOIN_ROUND = 1,  // round the corner point
    OF_LINE_JOIN_BEVEL = 2,  // the outer sides' ends joined straight
};

// A drawing style: what ofGetStyle reports of the current one, and what ofPushStyle saves.
class ofStyle {
public:
    ofStyle()
        : bBlending(false), bSmoothing(false), circleResolution(20), bFill(true),
          rectMode(OF_RECTMODE_CORNER), lineWidth(1), blendMode(OF_BLENDMODE_DISABLED),
          curveResolution(20), lineCap(OF_LINE_CAP_BUTT), lineJoin(OF_LINE_JOIN_MITER),
          miterLimit(10), bStroke(false), strokeColor(0, 0, 0, 255) {}
    virtual ~ofStyle() {}

    ofColor color;
    bool bBlending;        // any blend mode on
    bool bSmoothing;       // smoothed (antialiased) lines: off, and nothing turns it on yet
    int circleResolution;  // points per circle and ellipse: 20 in a new style, the table's
                           // count once one is built (the first circle builds 22)
    bool bFill;            // closed shapes filled (true) or outlined
    int rectMode;          // OF_RECTMODE_CORNER or OF_RECTMODE_CENTER
    float lineWidth;       // of lines and outlines, in pixels; 0: they are not drawn
    int blendMode;         // an ofBlendMode
    int curveResolution;   // segments per curve (ofSetCurveResolution)
    int lineCap;           // an ofLineCap
    int lineJoin;          // an ofLineJoin
    float miterLimit;      // the longest miter, in line widths: 1 or more
    bool bStroke;          // closed shapes outlined in strokeColor too (ofEnableStroke)
    ofColor strokeColor;   // of those outlines, clamped to 0-255; opaque black at the start
};

// The current drawing style, as the functions below set it.
const ofStyle& ofGetStyle();

// Saves the current style: colour, fill, line width, cap, join and miter limit, rectangle
// mode, circle and curve resolution, blend mode, and the stroke and its colour. At most 32 saves can be outstanding; one more logs an error
// and saves nothing.
void ofPushStyle();
// Makes the style of the latest save current again, in GL too. Without a save it changes
// nothing, and says so once.
void ofPopStyle();

// Automatic clearing, on at the start: while on, the frame loop clears to the background
// colour before every frame and ofBackground only stores the colour; while off,
// ofBackground clears at once. A change made while drawing takes effect from the next
// frame. The switch itself is this variable, which a sketch may assign as well as set
// through ofSetBackgroundAuto; the frame loop reads it (through ofbClearBg) once a frame.
extern bool bBakgroundAuto;
void ofSetBackgroundAuto(bool bAuto);

// Sets the background colour (no clamping); clears at once when automatic clearing is off.
void ofBackground(int r, int g, int b);
// The same with the colour's alpha as the background's.
void ofBackground(const ofColor& c);
// Clears what is being drawn (the window, or the bound render target) to the colour at
// once, in the 0-255 scale; the background colour and automatic clearing stay as they are.
void ofClear(int r, int g, int b, int a = 255);
void ofClear(const ofColor& c);
// How ofBackgroundGradient spreads its colours.
enum ofGradientMode {
    OF_GRADIENT_LINEAR = 0,    // inner along the top edge, outer along the bottom
    OF_GRADIENT_CIRCULAR = 1,  // inner at the centre, outer at the corners
};
// Fills what is being drawn (the window, or the bound render target) with a gradient from
// inner to outer, now: each pixel the mix ofLerpColor(inner, outer, f) makes, f being, for
// OF_GRADIENT_LINEAR, how far down the pixel is (0 at the top edge, 1 at the bottom) and,
// for OF_GRADIENT_CIRCULAR, its distance from the centre over the distance of a corner. The
// transform, blending, the depth test and lighting have no part in it, and the depth buffer
// is left as it was; the background colour and automatic clearing stay as they are. A mode
// outside the list logs an error and draws nothing. Allocates nothing.
void ofBackgroundGradient(const ofColor& inner, const ofColor& outer,
                          int mode = OF_GRADIENT_CIRCULAR);
// Whether automatic clearing is on.
bool ofbClearBg();
// The live storage of the background colour, four floats, red first.
float* ofBgColorPtr();

// Sets the drawing colour, each component clamped to 0-255; opaque without alpha.
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);
void ofSetColor(const ofColor& c);

// Alpha blending: colours drawn are mixed with what is there by their alpha
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). Off until enabled. The same as
// ofEnableBlendMode(OF_BLENDMODE_ALPHA) and ofDisableBlendMode().
void ofEnableAlphaBlending();
void ofDisableAlphaBlending();

// Mixes the colours drawn from now on with what is there as the mode says (ofBlendMode);
// a value outside the list logs an error and leaves the mode as it is.
void ofEnableBlendMode(int mode);
// Colours drawn replace what is there, as at the start.
void ofDisableBlendMode();

// Anti-aliasing: from the next frame on, the window's picture is drawn with `samples`
// samples a pixel and averaged into the window before it is shown, in the live window and
// in a recording alike, so that edges are smooth. Off at the start. A count above what the
// GL offers is lowered to the largest it does, with a warning; 0 or 1 turns anti-aliasing
// off; a negative count is refused with an error and changes nothing. Render targets are
// not multisampled. Needs no GL context: the multisampled picture is made at the start of
// the next frame, and made again when the window's drawable size changes.
void ofEnableAntiAliasing(int samples = 4);
void ofDisableAntiAliasing();
// The samples a pixel the window's picture is drawn with: 0 while anti-aliasing is off
// (or before the first frame after it was turned on), else the count the GL gave.
int ofGetAntiAliasingSamples();

// Vertex arrays on, blending off, a light grey background, opaque white drawing colour.
// The window applies this once when it creates its GL context.
void ofSetupGraphicDefaults();

// The size drawing happens at, in pixels: between an ofFbo's begin() and end() the size of
// that render target, otherwise the window's current drawable size (0 before
// ofSetupOpenGL).
int ofGetWidth();
int ofGetHeight();

// Loads a 60-degree perspective whose plane z = 0 maps one unit to one pixel, with (0, 0)
// at the top-left corner of a w x h drawing, and leaves GL_MODELVIEW current. A height of
// 0 or less is taken as 1. The display pass loads it with the drawable size before the
// application draws.
void ofSetupScreen(int w, int h);
// The same for the drawing size (ofGetWidth x ofGetHeight).
void ofSetupScreen();

// Transforms of the model-view matrix, which ofSetupScreen leaves current; each applies to
// what is drawn after it, until the matrix is popped or the next frame starts.
// Saves the current transform. At most 31 saves can be outstanding (GL keeps 32 entries,
// one of them the matrix in use); one more logs an error and changes nothing.
void ofPushMatrix();
// Restores the transform of the latest save; without one it logs an error and changes
// nothing.
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
// Rotates by degrees about the z axis (clockwise on the screen, y growing downwards).
void ofRotate(float degrees);
// Rotates by degrees about the axis (vx, vy, vz).
void ofRotate(float degrees, float vx, float vy, float vz);
void ofScale(float x, float y, float z = 1);

// Batching, off at the start. While on, the shapes, lines, curves, polylines, meshes,
// images and text drawn one after another are gathered into one stream of vertices, each
// with its colour, and drawn with one GL call when something they depend on changes: the
// texture, the kind of primitive (triangles, lines or points), the line width, blending,
// the transform, the depth or lighting switch, a shader or a render target; before any
// clear, read-back or screenshot; at the end of each frame; and at ofFlush(). The pictures
// are those drawn without batching. What is lit (a mesh with normals) or kept in GL
// buffers (ofVboMesh) is drawn at once, after the batch.
//
// GL called directly while batching is on does not see what is gathered: call ofFlush()
// first, so that the batch is drawn before, not after, the sketch's own calls.
void ofEnableBatching();
// Draws what is gathered and turns batching off.
void ofDisableBatching();
bool ofGetBatching();
// Draws what is gathered now; nothing while batching is off.
void ofFlush();

// The renderer that puts drawing on screen. OF_RENDERER_FIXED_FUNCTION, the start, is GL's
// fixed function; OF_RENDERER_PROGRAMMABLE draws from vertex buffers through shaders of
// the kind GLES 2 and WebGL take, with the same pictures (within a level per channel,
// and a pixel on an edge), the shaders of a web page. The environment variable
// SWAYING_COLUMN_RENDERER=programmable chooses it for a whole run; ofSetRenderer, best
// called in main or setup, from the next draw on. Other values log an OF_ERROR line and
// change nothing. Under it, GL's own matrix, light and client-array calls of a sketch are
// not seen; flat shading is smooth.
enum { OF_RENDERER_FIXED_FUNCTION = 0, OF_RENDERER_PROGRAMMABLE = 1 };
void ofSetRenderer(int renderer);
int ofGetRenderer();

// Closed shapes are drawn filled (the start) or, after ofNoFill, as their outline only.
void ofFill();
void ofNoFill();
bool ofGetFill();

// The stroke, off at the start: while on, each closed shape (circles, ellipses, rectangles,
// rounded ones, triangles, polygons, arcs, free shapes) is drawn filled in the drawing
// colour, as ofFill has it, and then outlined over the fill in the stroke colour, in the one
// call; after ofNoFill only the outline is drawn, in the stroke colour. Lines are drawn in
// the drawing colour as before.
void ofEnableStroke();
void ofDisableStroke();
bool ofGetStroke();
// The colour of the stroke, each component clamped to 0-255 as ofSetColor clamps; opaque
// black at the start. Setting it does not turn the stroke on.
void ofSetStrokeColor(int r, int g, int b, int a = 255);
void ofSetStrokeColor(const ofColor& c);

// Width in pixels of lines and outlines, 1 at the start. Up to 1 they are GL's own lines;
// wider, they are drawn as the area they cover, with the cap and join below, the same on
// every GL, and a transform scales the width with the drawing. A width of 0, a negative
// one or NaN makes the lines and outlines drawn after it draw nothing, and the style's
// width reads 0; an infinite one is ignored. Meshes drawn as lines and wireframes stay
// GL's own lines, of this width as GL draws it.
void ofSetLineWidth(float width);

// The ends of lines and open outlines wider than 1 (OF_LINE_CAP_BUTT at the start), and
// their corners (OF_LINE_JOIN_MITER at the start); other values are ignored. A closed
// outline has corners all round and no ends; a line whose ends are one point is a dot
// with round caps, a square along x with square ones, and nothing with butt ones.
void ofSetLineCap(int cap);
void ofSetLineJoin(int join);
// The longest a miter may be, from the inside of its corner to its tip, in line widths;
// 10 at the start. A corner whose miter would be longer is bevelled instead. A limit below 1 (or NaN) is taken as 1,
// which bevels every corner.
void ofSetMiterLimit(float limit);

// Whether ofRect takes (x, y) as the top-left corner (OF_RECTMODE_CORNER, the start) or
// as the centre (OF_RECTMODE_CENTER); other values are ignored.
void ofSetRectMode(int mode);

// Points per circle and ellipse, up to 1024; values of 1 or less are ignored. The
// unit-circle table is rebuilt only when the number changes.
void ofSetCircleResolution(int res);

// Draws a circle centred at (x, y) as one triangle fan, or as one line loop when outlined,
// of the style's circleResolution points (22 until a resolution has been set).
void ofCircle(float x, float y, float radius);
// Draws an ellipse centred at (x, y), width by height, from the circle table.
void ofEllipse(float x, float y, float width, float height);
// Draws a w by h rectangle placed by the rectangle mode; negative sizes mirror it.
void ofRect(float x, float y, float w, float h);
// Draws a line from (x1, y1) to (x2, y2), in either fill mode.
void ofLine(float x1, float y1, float x2, float y2);
void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
// Draws a point: a dot of one pixel, GL's own, lighting the pixel whose square (x, y) falls
// in, so that (10.5, 20.5), the middle of pixel (10, 20), lights that pixel. Drawn in
// either fill mode.
void ofDrawPoint(float x, float y);
// Draws the part of the ellipse centred at (x, y) with radii rx across and ry down between
// two angles in degrees: 0 points right and the angles grow clockwise on the screen (y
// growing downwards, as ofRotate turns), so that 0 to 90 is the lower right quarter; on an
// ellipse they are the angles of the circle it is stretched from, the point at angle a
// being (x + rx cos a, y + ry sin a). An end
// before the beginning goes the other way round; a sweep of 360 degrees or more is the
// whole ellipse. Filled it is the slice from the centre; outlined it is the curve alone,
// open. Its points are the circle resolution's share of the sweep, at least two segments.
void ofArc(float x, float y, float rx, float ry, float angleBegin, float angleEnd);
// Draws a w by h rectangle placed by the rectangle mode whose corners are quarter circles
// of radius r (at most half the shorter side; 0 or less: square corners, as ofRect), each
// of a quarter of the circle resolution's points; negative sizes mirror it.
void ofRectRounded(float x, float y, float w, float h, float r);
// Draws the convex polygon through the x and y of the points, in order. GL reads them
// straight from the caller's array; fewer than three points, or none, draw nothing.
void ofPolygon(const ofPoint* points, int nPoints);
