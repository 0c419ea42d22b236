// The drawing state of the one GL context, in one record: the background, the current
// style, the depth and lighting switches, the size drawing happens at and the render
// targets bound. Internal to the runtime: the frame loop hands it each pass's drawable
// size, the tests reset it, and a sketch reaches it through ofGraphics.h. Automatic
// clearing is the one switch a sketch may assign itself, bBakgroundAuto, declared there;
// the reset puts it back too.
//
// Graphics never asks the runner for anything; what it needs of the window it reads
// through the screen link that the runner installs (ofSetScreenLink).
#pragma once

#include "ofGraphics.h"
#include "ofRenderer.h"

// What the window tells the drawing code: its drawable size now, the frames it has shown,
// and whether it is between the start of a display pass and its swap. The functions are
// asked afresh on every use, so a window that changes its size between passes is seen at
// once.
struct ofScreenLink {
    int (*width)();
    int (*height)();
    int (*frameNum)();
    bool (*inDisplayPass)();
};

// What a render target's begin() found and its end() gives back, one entry per target
// bound, innermost last. Targets are known by their framebuffer's name, which a move
// carries along.
struct ofBoundTarget {
    unsigned int framebuffer;
    int width;
    int height;
    int outerFramebuffer;
    int outerViewport[4];
    glm::mat4 outerProjection;
    glm::mat4 outerModelview;
};

// Targets bound inside one another at most (ofFbo::maxNesting).
static const int ofMaxBoundTargets = 4;

struct ofGraphicsState {
    float bgColor[4];     // background colour, red, green, blue, alpha in the 0-1 scale
    ofStyle currentStyle;
    bool bDepthTest;  // ofEnableDepthTest
    bool bLighting;   // ofEnableLighting

    // The drawable size the frame loop handed over at the start of the current (or last)
    // display pass: what the screen's projection and viewport were set up for.
    int screenWidth;
    int screenHeight;
    // The framebuffer that is the screen: 0, GL's own, unless the window draws into one
    // of its own (a multisampled one, say) that it resolves at the swap.
    unsigned int screenFramebuffer;

    ofBoundTarget boundTargets[ofMaxBoundTargets];
    int nBoundTargets;

    ofRendererState renderer;

    // ofPushStyle's saves, innermost last; whether a pop without one has been reported.
    ofStyle savedStyles[32];
    int nSavedStyles;
    bool bStylePopReported;
    // GL's blend equation is the reverse subtraction of OF_BLENDMODE_SUBTRACT, not addition.
    bool bBlendSubtract;
};

// The one record.
ofGraphicsState& ofGetGraphicsState();

// Whether a closed shape's outline is drawn: after ofNoFill, or over the fill with the
// stroke on.
bool ofShapeOutlined();
// Draws a closed shape's outline, in the stroke colour while the stroke is on and else in
// the drawing colour, which it leaves as it was.
void ofDrawShapeOutline(const ofVertexRun& run);

// Puts the record back to its values at program start, and has the next circle build its
// table afresh. The screen link is wiring, not state, and stays.
void ofResetGraphicsState();

// Installs what the drawing code asks the window; null (the start) answers a size of 0, a
// frame number of 0 and no display pass.
void ofSetScreenLink(const ofScreenLink* link);

// The window's frame number and display pass through the link; 0 and false without one.
int ofGetScreenFrameNum();
bool ofGetScreenInDisplayPass();

// The frame loop's call at the start of a display pass, before anything is cleared or
// drawn: the drawable size of this pass.
void ofGraphicsBeginPass(int width, int height);

// The frame loop's call once the sketch has drawn its frame, before the swap: ends the
// render targets left bound (ofEndTargetsLeftBound) and lets go of the last texture drawn.
void ofGraphicsEndPass();

// Makes the framebuffer that is the screen current again: what a render target's end()
// binds when no other target is bound. A window that draws into a framebuffer of its own
// names it with ofSetScreenFramebuffer.
void ofBindScreenFramebuffer();
void ofSetScreenFramebuffer(unsigned int framebuffer);
