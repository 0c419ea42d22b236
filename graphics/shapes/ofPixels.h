// Pictures in memory: ofPixels, a width x height grid of 8-bit pixels of one, three or
// four channels (grey, RGB or RGBA) that owns its bytes, rows top first, with no padding
// between rows; copied with its bytes, and cut, resampled, mirrored and turned in place.
#pragma once

#include <cstddef>
#include <vector>

#include "ofGraphics.h"

class ofPixels {
public:
    ofPixels();

    // The largest side and the most bytes a picture may have: far past any screen or GL
    // texture, and small enough that a mistaken size fails here rather than in the heap.
    static const int maxSide = 32768;
    static const size_t maxBytes = size_t(1) << 30;

    // Makes a w x h picture of 1, 3 or 4 channels, every byte 0 (transparent black).
    // Other channel counts, sizes of zero or below and sizes past the limits above log an
    // OF_ERROR line, return false and leave the picture as it was.
    bool allocate(int w, int h, int channels);
    // Back to no picture.
    void clear();
    bool isAllocated() const;

    int getWidth() const;
    int getHeight() const;
    int getNumChannels() const;
    // Bytes of the whole picture, width x height x channels.
    size_t size() const;
    // Row y starts at getData() + y * width * channels; nullptr when not allocated.
    unsigned char* getData();
    const unsigned char* getData() const;

    // The pixel at (x, y) as a colour: grey gives r = g = b and RGB an alpha of 255.
    // Outside the picture, transparent black.
    ofColor getColor(int x, int y) const;
    // Sets the pixel at (x, y), each component rounded and clamped to 0-255; grey takes
    // the mean of red, green and blue, and RGB drops the alpha. Outside the picture it
    // does nothing.
    void setColor(int x, int y, const ofColor& c);

    // Turns the picture upside down: the top row becomes the bottom one.
    void flipRows();

    // The w x h pixels whose top-left corner is (x, y), into `region`, clipped to the
    // picture: a rectangle reaching past an edge gives the part inside. A rectangle with
    // nothing inside (or a size of zero or below) logs a line and returns false, leaving
    // `region` as it was.
    bool getRegion(int x, int y, int w, int h, ofPixels& region) const;
    // Keeps only that region, clipped as getRegion clips it; refused the same way, the
    // picture then staying whole.
    bool crop(int x, int y, int w, int h);
    // Resamples the picture to w x h with a filter that keeps edges sharp and smooth
    // gradients smooth (a cubic spline enlarging, a Mitchell filter reducing), colours
    // weighted by their alpha. A size that allocate() refuses, or an empty picture, logs
    // a line and returns false, leaving it as it was.
    bool resize(int w, int h);
    // Mirrors the picture: vertical turns it upside down, horizontal swaps left and right.
    void mirror(bool vertical, bool horizontal);
    // Turns the picture by quarter turns clockwise, n of them (negative: anticlockwise);
    // an odd number swaps its width and height.
    void rotate90(int nQuarterTurns);

    // Whether w x h of this many channels lies within the limits; when not, `why` says how.
    static bool fits(int w, int h, int channels, const char*& why);

private:
    // The offset of pixel (x, y), or -1 outside the picture.
    long offsetOf(int x, int y) const;

    std::vector<unsigned char> bytes;
    int width;
    int height;
    int channels;
};
