// TrueType text: a font file, or a family name found through fontconfig, rendered once by
// FreeType at one pixel size into a texture of antialiased glyphs, and strings drawn from
// it in the current colour, each pixel blended over what is there by the glyph's coverage.
//
// The glyphs are those of Latin-1 (U+0020-U+007E, U+00A0-U+00FF), the typographic quotes,
// dashes, bullet and ellipsis (U+2013-U+2026) and the euro sign. Any other character, a
// character the font lacks and bytes that are no UTF-8 draw as the font's missing-glyph
// box; control characters other than the newline draw and take nothing.
//
// Loading and drawing need the window's GL context to be current; the measures do not.
// Drawing allocates nothing, whatever the length of the string. A font is moved, never
// copied: it owns its texture, which it deletes when it goes (in the context it was made
// in).
#pragma once

#include <string>

#include "ofTypes.h"

struct ofTrueTypeFontAtlas;

// Where drawString's (x, y) stands against the string: horizontally the pen's start (as
// without alignment) or the centre or right edge of the string's ink, and vertically its
// first baseline (as without alignment) or the top, middle or bottom of its ink.
enum ofHorizontalAlignment {
    OF_ALIGN_LEFT = 0,
    OF_ALIGN_CENTER = 1,
    OF_ALIGN_RIGHT = 2,
};
enum ofVerticalAlignment {
    OF_ALIGN_BASELINE = 0,
    OF_ALIGN_TOP = 1,
    OF_ALIGN_MIDDLE = 2,
    OF_ALIGN_BOTTOM = 3,
};

class ofTrueTypeFont {
public:
    ofTrueTypeFont();
    ~ofTrueTypeFont();
    ofTrueTypeFont(ofTrueTypeFont&& other) noexcept;
    ofTrueTypeFont& operator=(ofTrueTypeFont&& other) noexcept;
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    // Loads the font at pixelSize pixels to the em (1-512). pathOrFamily is a font file
    // when it names one (or contains a '/'), a relative path found in the data folder
    // (ofToDataPath), else a fontconfig name: a family such as
    // "DejaVu Serif", a generic one ("sans-serif", "serif", "monospace"), optionally with
    // a style ("DejaVu Sans:bold"). A family that is not installed, a file that cannot be
    // opened or is no font, or a size outside the range log one line and return false,
    // leaving the font as it was.
    bool load(const std::string& pathOrFamily, int pixelSize);
    bool isLoaded() const;
    // The file the font came from, and its size; "" and 0 before a load.
    const std::string& getFilePath() const;
    int getSize() const;

    // Draws the string with its first line's baseline at y and its pen starting at x; a
    // newline goes back to x, one line height down. Nothing without a loaded font, or at a
    // position that is not finite.
    void drawString(const std::string& utf8, float x, float y) const;
    // The same, the string placed by the alignments (OF_ALIGN_LEFT, _CENTER or _RIGHT
    // across, OF_ALIGN_BASELINE, _TOP, _MIDDLE or _BOTTOM down) against the box
    // getStringBoundingBox measures, the whole string as one block: at whole-pixel (x, y),
    // OF_ALIGN_RIGHT puts the box's right edge at x and OF_ALIGN_TOP its top at y, and a
    // centre falls on the nearest whole pixel, within half a pixel. A value outside the
    // lists logs an error and draws nothing.
    void drawString(const std::string& utf8, float x, float y, int horizontal, int vertical) const;

    // The box the string's ink covers when drawn at (x, y): from the leftmost to the
    // rightmost lit pixel column and the highest to the lowest row. Empty (0 wide and high,
    // at (x, y)) for a string with no ink, or with no font.
    ofRectangle getStringBoundingBox(const std::string& utf8, float x, float y) const;
    // The width and height of that box.
    float stringWidth(const std::string& utf8) const;
    float stringHeight(const std::string& utf8) const;

    // The distance between baselines; the font's own at the start. Values that are not
    // positive and finite are ignored.
    float getLineHeight() const;
    void setLineHeight(float height);
    // How far the font's glyphs reach above and below the baseline (positive numbers).
    float getAscenderHeight() const;
    float getDescenderHeight() const;

private:
    ofTrueTypeFontAtlas* atlas;  // the glyphs and their texture; none before a load
    std::string filePath;
    int size;
    float lineHeight;
};
