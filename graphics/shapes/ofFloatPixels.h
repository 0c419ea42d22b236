// Pictures of floats in memory: ofFloatPixels, a width x height grid of pixels of one,
// three or four float channels (grey, RGB or RGBA, 0-1 for what an 8-bit picture holds,
// and beyond), rows top first, with no padding; what a float render target reads back into.
#pragma once

#include <cstddef>
#include <vector>

class ofFloatPixels {
public:
    ofFloatPixels();

    // Makes a w x h picture of 1, 3 or 4 channels, every value 0. What ofPixels refuses
    // (other channel counts, sizes of zero or below, past ofPixels' side limit, or past its
    // byte limit in floats) logs an OF_ERROR line, returns false and leaves the picture as
    // it was.
    bool allocate(int w, int h, int channels);
    void clear();
    bool isAllocated() const;

    int getWidth() const;
    int getHeight() const;
    int getNumChannels() const;
    // Values of the whole picture, width x height x channels.
    size_t size() const;
    // Row y starts at getData() + y * width * channels; nullptr when not allocated.
    float* getData();
    const float* getData() const;
    // Channel c of the pixel at (x, y); 0 outside the picture or its channels.
    float get(int x, int y, int c) const;

    // Turns the picture upside down: the top row becomes the bottom one.
    void flipRows();

private:
    std::vector<float> values;
    int width;
    int height;
    int channels;
};
