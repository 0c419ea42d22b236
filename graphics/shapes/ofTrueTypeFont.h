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
