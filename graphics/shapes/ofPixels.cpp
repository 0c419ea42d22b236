#include "ofPixels.h"

#include <math.h>

#include <algorithm>
#include <new>

#include "ofUtils.h"

ofPixels::ofPixels() : width(0), height(0), channels(0) {}

bool ofPixels::fits(int w, int h, int nChannels, const char*& why) {
    if (nChannels != 1 && nChannels != 3 && nChannels != 4) {
        why = "channels must be 1, 3 or 4";
        return false;
    }
    if (w <= 0 || h <= 0) {
        why = "the size is not positive";
        return false;
    }
    if (w > maxSide || h > maxSide || (size_t)w * (size_t)h * (size_t)nChannels > maxBytes) {
        why = "the picture is larger than a picture may be";
        return false;
    }
    return true;
}

bool ofPixels::allocate(int w, int h, int nChannels) {
    const char* why = "";
    if (!fits(w, h, nChannels, why)) {
        ofLog(OF_ERROR, "ofPixels: cannot allocate %d x %d x %d: %s", w, h, nChannels, why);
        return false;
    }
    try {
        std::vector<unsigned char> fresh((size_t)w * (size_t)h * (size_t)nChannels, 0);
        bytes.swap(fresh);
    } catch (const std::bad_alloc&) {
        ofLog(OF_ERROR, "ofPixels: no memory for %d x %d x %d", w, h, nChannels);
        return false;
    }
    width = w;
    height = h;
    channels = nChannels;
    return true;
}

void ofPixels::clear() {
    std::vector<unsigned char>().swap(bytes);
    width = height = channels = 0;
}

bool ofPixels::isAllocated() const {
    return !bytes.empty();
}

int ofPixels::getWidth() const {
    return width;
}

int ofPixels::getHeight() const {
    return height;
}

int ofPixels::getNumChannels() const {
    return channels;
}

size_t ofPixels::size() const {
    return bytes.size();
}

unsigned char* ofPixels::getData() {
    return bytes.empty() ? nullptr : bytes.data();
}

const unsigned char* ofPixels::getData() const {
    return bytes.empty() ? nullptr : bytes.data();
}

long ofPixels::offsetOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return ((long)y * width + x) * channels;
}

ofColor ofPixels::getColor(int x, int y) const {
    long at = offsetOf(x, y);
    if (at < 0) return ofColor(0, 0, 0, 0);
    const unsigned char* p = &bytes[(size_t)at];
    if (channels == 1) return ofColor(p[0], p[0], p[0], 255);
    return ofColor(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
}

// A colour component as a byte; NaN counts as 0.
static unsigned char toByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return (unsigned char)lroundf(value);
}

void ofPixels::setColor(int x, int y, const ofColor& c) {
    long at = offsetOf(x, y);
    if (at < 0) return;
    unsigned char* p = &bytes[(size_t)at];
    if (channels == 1) {
        p[0] = toByte((toByte(c.r) + toByte(c.g) + toByte(c.b)) / 3.0f);
        return;
    }
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    if (channels == 4) p[3] = toByte(c.a);
}

void ofPixels::flipRows() {
    if (bytes.empty()) return;
    size_t rowBytes = (size_t)width * (size_t)channels;
    unsigned char* top = bytes.data();
    unsigned char* bottom = top + rowBytes * (size_t)(height - 1);
    for (; top < bottom; top += rowBytes, bottom -= rowBytes)
        std::swap_ranges(top, top + rowBytes, bottom);
}
