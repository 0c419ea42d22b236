// Drawing state and drawing: the background colour and automatic clearing, the drawing
// colour and style, the GL defaults, the per-frame pixel projection, and circles.
//
// Coordinates are window pixels: (0, 0) is the top-left corner, x grows to the right and
// y downwards. Colours are given as ints 0-255. Everything here except ofbClearBg,
// ofBgColorPtr and ofSetCircleResolution needs the window's GL context to be current.
#pragma once

// A colour in the 0-255 scale.
class ofColor {
public:
    ofColor() : r(255), g(255), b(255), a(255) {}
    virtual ~ofColor() {}

    float r, g, b, a;
};

// The current drawing style.
class ofStyle {
public:
    ofStyle() : bBlending(false), bSmoothing(false), circleResolution(20) {}
    virtual ~ofStyle() {}

    ofColor color;
    bool bBlending;
    bool bSmoothing;
    int circleResolution;  // points per circle
};

// Background colour, red, green, blue, alpha in the 0-1 scale.
extern float bgColor[4];
// While true the frame loop clears to bgColor before every frame and ofBackground only
// stores the colour; while false ofBackground clears at once.
extern bool bBakgroundAuto;
extern ofStyle currentStyle;

// Sets the background colour (no clamping); clears at once when automatic clearing is off.
void ofBackground(int r, int g, int b);
// Whether automatic clearing is on.
bool ofbClearBg();
// The live storage of the background colour, four floats, red first.
float* ofBgColorPtr();

// Sets the drawing colour, each component clamped to 0-255; opaque without alpha.
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);

// Vertex arrays on, blending off, a light grey background, opaque white drawing colour.
// The window applies this once when it creates its GL context.
void ofSetupGraphicDefaults();

// Loads a 60-degree perspective whose plane z = 0 maps one unit to one pixel, with (0, 0)
// at the top-left corner of the window, and leaves GL_MODELVIEW current.
void ofSetupScreen();

// Points per circle, up to 1024; values of 1 or less are ignored. The unit-circle table is
// rebuilt only when the number changes.
void ofSetCircleResolution(int res);

// Draws a filled circle centred at (x, y) as one triangle fan (22 points until a
// resolution has been set).
void ofCircle(float x, float y, float radius);
