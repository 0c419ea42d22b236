// Small value types shared across the runtime.
#pragma once

#include <math.h>

// A point or vector of three floats; the window's geometry queries return one by value.
// The arithmetic is component by component, in single precision.
class ofPoint {
public:
    ofPoint() : x(0), y(0), z(0) {}
    ofPoint(float x, float y, float z = 0) : x(x), y(y), z(z) {}
    virtual ~ofPoint() {}

    void set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    ofPoint operator+(const ofPoint& p) const { return ofPoint(x + p.x, y + p.y, z + p.z); }
    ofPoint operator-(const ofPoint& p) const { return ofPoint(x - p.x, y - p.y, z - p.z); }
    ofPoint& operator+=(const ofPoint& p) { return *this = *this + p; }
    ofPoint& operator-=(const ofPoint& p) { return *this = *this - p; }

    // Scaling; dividing by 0 gives IEEE infinities and NaNs, as float division does.
    ofPoint operator*(float f) const { return ofPoint(x * f, y * f, z * f); }
    ofPoint operator/(float f) const { return ofPoint(x / f, y / f, z / f); }
    ofPoint& operator*=(float f) { return *this = *this * f; }
    ofPoint& operator/=(float f) { return *this = *this / f; }

    // Euclidean length.
    float length() const { return sqrtf(x * x + y * y + z * z); }
    // The same direction at length 1; a zero point stays zero.
    ofPoint normalized() const {
        float len = length();
        return len > 0 ? *this / len : *this;
    }
    // Normalises in place, as normalized() does.
    ofPoint& normalize() { return *this = normalized(); }

    float x;
    float y;
    float z;
};

// An axis-aligned rectangle: its top-left corner and its size, in pixels.
class ofRectangle {
public:
    ofRectangle() : x(0), y(0), width(0), height(0) {}
    ofRectangle(float x, float y, float width, float height)
        : x(x), y(y), width(width), height(height) {}
    virtual ~ofRectangle() {}

    float x, y, width, height;
};

// Scaling with the factor first.
inline ofPoint operator*(float f, const ofPoint& p) {
    return p * f;
}

// The arithmetic adds no data: a point stays its virtual table and three floats, as code
// that copies or hands points around relies on.
namespace ofPointLayoutCheck {
struct Layout {
    virtual ~Layout() {}
    float x, y, z;
};
static_assert(sizeof(ofPoint) == sizeof(Layout), "ofPoint is no longer a vtable and three floats");
}  // namespace ofPointLayoutCheck
