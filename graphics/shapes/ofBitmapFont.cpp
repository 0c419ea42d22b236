#include "ofBitmapFont.h"

#include <math.h>

#include <GL/gl.h>

#include <stb_easy_font.h>

#include "ofRenderer.h"

// The font writes quads of four vertices, each x, y, z as floats and a colour of four
// bytes; the renderer reads x and y, and the colour is the drawing colour.
static const int bytesPerVertex = 16;
static const int bytesPerQuad = 4 * bytesPerVertex;

// Fixed buffers, so that no string ever allocates: text beyond them is cut. The text is
// copied because the font reads a mutable string and indexes its table by character, so
// it must only ever see printable ASCII and newlines.
static const int maxTextChars = 1024;
static const int maxTextQuads = 8192;
static char textChars[maxTextChars + 1];
static float textVertices[maxTextQuads * bytesPerQuad / sizeof(float)];

static const char firstPrintable = ' ';
static const char lastPrintable = '~';
static const char unprintableStandIn = '?';

// Copies what the font may draw of text into textChars; returns false if nothing.
static bool copyDrawableText(const char* text) {
    int n = 0;
    for (; n < maxTextChars && text[n] != '\0'; n++) {
        char c = text[n];
        bool bPrintable = (c >= firstPrintable && c <= lastPrintable) || c == '\n';
        textChars[n] = bPrintable ? c : unprintableStandIn;
    }
    textChars[n] = '\0';
    return n > 0;
}

void ofDrawBitmapString(const char* text, float x, float y) {
    if (text == nullptr || !isfinite(x) || !isfinite(y)) return;
    if (!copyDrawableText(text)) return;

    int nQuads = stb_easy_font_print(x, y, textChars, nullptr, textVertices, sizeof(textVertices));
    if (nQuads <= 0) return;
    ofRendererDraw(ofPositionRun(GL_QUADS, 2, textVertices, bytesPerVertex, nQuads * 4));
}

void ofDrawBitmapString(const std::string& text, float x, float y) {
    ofDrawBitmapString(text.c_str(), x, y);
}
