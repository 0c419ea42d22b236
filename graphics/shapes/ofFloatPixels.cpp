/*
 * Holds a picture as one tightly packed vector of floats, with its width, height and channel count
 * beside it. Allocation changes all four together or none of them, and clearing empties them
 * together, so the bounds check in get() is enough to keep its index inside the vector.
 */
#include "ofFloatPixels.h"

#include <new>

#include "ofPixels.h"
#include "ofRowFlip.h"
#include "ofUtils.h"

ofFloatPixels::ofFloatPixels() : width(0), height(0), channels(0) {}

bool ofFloatPixels::allocate(int w, int h, int nChannels) {
    const char* why = "";
    // The limits are ofPixels', in bytes: a float picture holds four for each of its values.
    if (!ofPixels::fits(w, h, nChannels, why) ||
        (size_t)w * (size_t)h * (size_t)nChannels * sizeof(float) > ofPixels::maxBytes) {
        if (why[0] == '\0') why = "the picture is larger than a picture may be";
        ofLog(OF_ERROR, "ofFloatPixels: cannot allocate %d x %d x %d: %s", w, h, nChannels, why);
        return false;
    }
    try {
        // The new values are built aside and swapped in, so when memory runs out the old picture
        // and its sizes stay as they were.
        std::vector<float> fresh((size_t)w * (size_t)h * (size_t)nChannels, 0.0f);
        values.swap(fresh);
    } catch (const std::bad_alloc&) {
        ofLog(OF_ERROR, "ofFloatPixels: no memory for %d x %d x %d", w, h, nChannels);
        return false;
    }
    width = w;
    height = h;
    channels = nChannels;
    return true;
}

void ofFloatPixels::clear() {
    // Swapping with a temporary gives the memory back; the vector's own clear() would keep its
    // capacity.
    std::vector<float>().swap(values);
    width = height = channels = 0;
}

bool ofFloatPixels::isAllocated() const {
    return !values.empty();
}

int ofFloatPixels::getWidth() const {
    return width;
}

int ofFloatPixels::getHeight() const {
    return height;
}

int ofFloatPixels::getNumChannels() const {
    return channels;
}

size_t ofFloatPixels::size() const {
    return values.size();
}

float* ofFloatPixels::getData() {
    return values.empty() ? nullptr : values.data();
}

const float* ofFloatPixels::getData() const {
    return values.empty() ? nullptr : values.data();
}

float ofFloatPixels::get(int x, int y, int c) const {
    if (x < 0 || y < 0 || c < 0 || x >= width || y >= height || c >= channels) return 0.0f;
    // In a picture 4 wide with 3 channels, channel 1 of pixel (2, 1) is value (1 * 4 + 2) * 3 + 1
    // = 19.
    return values[((size_t)y * (size_t)width + (size_t)x) * (size_t)channels + (size_t)c];
}

void ofFloatPixels::flipRows() {
    ofFlipRows(getData(), (size_t)width * (size_t)channels, height);
}
