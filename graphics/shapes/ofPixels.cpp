/*
 * Keeps one picture as tightly packed bytes with its width, height and channel count, and reads,
 * writes and reshapes it. The bytes and the three numbers must agree, so allocate sets them
 * together once the memory is there and clear resets them together. Sizes pass through fits, and
 * pixel positions become byte offsets, or are refused, in offsetOf. Regions, resizing and odd
 * quarter turns build their result in a second ofPixels and move it in at the end, so a failure on
 * the way leaves the picture whole; flipping and mirroring work on the bytes in place.
 */
#include "ofPixels.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <new>

#include "ofRowFlip.h"
#include "ofUtils.h"

// The resampler is compiled in under internal linkage, so that a sketch may build the same
// library into itself.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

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
    // The casts come before the multiplication because the product can pass the largest int. A
    // grey picture of 32768 x 32768 is exactly 2^30 bytes and passes; the same sides in RGB need
    // three times that and are refused.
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
        // The new bytes are made aside and swapped in, so if memory runs out the old bytes still
        // match the old sizes. Until the old ones are freed, both pictures are in memory.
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
    // Swapping with an empty vector gives the memory back; bytes.clear() would keep the capacity.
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
    // In an RGB picture 10 wide, pixel (2, 3) is at (3 * 10 + 2) * 3 = 96.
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
    // The test is negated because NaN fails every comparison and so ends here. lroundf then sees
    // only values between 0 and 255; 127.5 gives 128.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return (unsigned char)lroundf(value);
}

void ofPixels::setColor(int x, int y, const ofColor& c) {
    long at = offsetOf(x, y);
    if (at < 0) return;
    unsigned char* p = &bytes[(size_t)at];
    if (channels == 1) {
        // Components are clamped before the mean is taken, so (300, 0, 0) counts as (255, 0, 0)
        // and gives 85, not 100.
        p[0] = toByte((toByte(c.r) + toByte(c.g) + toByte(c.b)) / 3.0f);
        return;
    }
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    if (channels == 4) p[3] = toByte(c.a);
}

void ofPixels::flipRows() {
    ofFlipRows(getData(), (size_t)width * (size_t)channels, height);
}

// The part of w x h at (x, y) inside a picture of width x height, in place; false when
// nothing of it is.
static bool clipRegion(int& x, int& y, int& w, int& h, int width, int height) {
    if (w <= 0 || h <= 0) return false;
    // In long, so that a rectangle far outside cannot overflow on the way.
    long x0 = std::max(0L, (long)x), y0 = std::max(0L, (long)y);
    // What is cut off at the left or top also shortens the size: x = -5 with w = 8 spans 0 to 3,
    // so w becomes 3.
    long x1 = std::min((long)width, (long)x + w), y1 = std::min((long)height, (long)y + h);
    if (x1 <= x0 || y1 <= y0) return false;
    x = (int)x0;
    y = (int)y0;
    w = (int)(x1 - x0);
    h = (int)(y1 - y0);
    return true;
}

bool ofPixels::getRegion(int x, int y, int w, int h, ofPixels& region) const {
    const int askedX = x, askedY = y, askedW = w, askedH = h;
    if (!clipRegion(x, y, w, h, width, height)) {
        ofLog(OF_ERROR, "ofPixels: the region %d x %d at (%d, %d) has nothing inside the %d x %d picture",
              askedW, askedH, askedX, askedY, width, height);
        return false;
    }
    // Filled aside because region may be this very picture, as it is when crop calls; the source
    // bytes must last until the final row is copied.
    ofPixels out;
    if (!out.allocate(w, h, channels)) return false;
    const size_t rowBytes = (size_t)w * (size_t)channels;
    for (int row = 0; row < h; row++)
        memcpy(&out.bytes[(size_t)row * rowBytes], &bytes[(size_t)offsetOf(x, y + row)], rowBytes);
    region = std::move(out);
    return true;
}

bool ofPixels::crop(int x, int y, int w, int h) {
    return getRegion(x, y, w, h, *this);
}

bool ofPixels::resize(int w, int h) {
    if (!isAllocated()) {
        ofLog(OF_ERROR, "ofPixels: cannot resize an empty picture to %d x %d", w, h);
        return false;
    }
    const char* why = "";
    if (!fits(w, h, channels, why)) {
        ofLog(OF_ERROR, "ofPixels: cannot resize %d x %d to %d x %d: %s", width, height, w, h, why);
        return false;
    }
    if (w == width && h == height) return true;
    ofPixels out;
    if (!out.allocate(w, h, channels)) return false;
    const int alpha = channels == 4 ? 3 : STBIR_ALPHA_CHANNEL_NONE;
    // Strides of 0 mean rows without padding, and the linear colour space has the byte values
    // filtered as they stand, with no sRGB conversion.
    if (!stbir_resize_uint8_generic(bytes.data(), width, height, 0, out.bytes.data(), w, h, 0,
                                    channels, alpha, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                    STBIR_COLORSPACE_LINEAR, nullptr)) {
        ofLog(OF_ERROR, "ofPixels: no memory to resize %d x %d to %d x %d", width, height, w, h);
        return false;
    }
    *this = std::move(out);
    return true;
}

void ofPixels::mirror(bool vertical, bool horizontal) {
    if (bytes.empty()) return;
    if (vertical) flipRows();
    if (!horizontal) return;
    const size_t n = (size_t)channels;
    // Whole pixels are swapped from both ends inwards, so the channel order within each is kept.
    // In a row of 5, pixels 0 and 4 swap, then 1 and 3, and the middle one stays.
    for (int y = 0; y < height; y++) {
        unsigned char* left = &bytes[(size_t)offsetOf(0, y)];
        unsigned char* right = left + (size_t)(width - 1) * n;
        for (; left < right; left += n, right -= n) std::swap_ranges(left, left + n, right);
    }
}

void ofPixels::rotate90(int nQuarterTurns) {
    // The second remainder brings negative turns into 0-3: -1 gives 3, one turn anticlockwise, and
    // 5 gives 1.
    const int turns = ((nQuarterTurns % 4) + 4) % 4;
    if (bytes.empty() || turns == 0) return;
    if (turns == 2) {
        mirror(true, true);
        return;
    }
    ofPixels out;
    if (!out.allocate(height, width, channels)) return;
    const size_t n = (size_t)channels;
    // Clockwise, pixel (x, y) goes to (height - 1 - y, x); anticlockwise to (y, width - 1 - x).
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // In a picture 3 wide and 2 high, pixel (0, 0) goes to (1, 0) clockwise and to (0, 2)
            // anticlockwise, both inside the 2 x 3 result.
            const int toX = turns == 1 ? height - 1 - y : y;
            const int toY = turns == 1 ? x : width - 1 - x;
            memcpy(&out.bytes[(size_t)out.offsetOf(toX, toY)], &bytes[(size_t)offsetOf(x, y)], n);
        }
    *this = std::move(out);
}
