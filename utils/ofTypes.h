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

    float dot(const ofPoint& p) const { return x * p.x + y * p.y + z * p.z; }
    // The right-handed cross product: x cross y is z.
    ofPoint cross(const ofPoint& p) const {
        return ofPoint(y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x);
    }
    // How far the point is from p, and that squared (no square root, for comparisons).
    float distance(const ofPoint& p) const { return (*this - p).length(); }
    float squareDistance(const ofPoint& p) const {
        const ofPoint d = *this - p;
        return d.dot(d);
    }
    // The point the fraction f of the way to p: itself at 0, p at 1, a straight line
    // between and beyond.
    ofPoint getInterpolated(const ofPoint& p, float f) const { return *this + (p - *this) * f; }
    // Shortens the point to the length max where it is longer; a shorter one, and any
    // point when max is negative or NaN, stays as it is.
    ofPoint& limit(float max) {
        const float len = length();
        if (max >= 0 && len > max) *this *= max / len;
        return *this;
    }
    // The angle to p in degrees, 0 to 180, whichever way round; 0 when either is zero.
    // Measured through both the sine and the cosine, so that it stays exact near 0 and 180.
    float angle(const ofPoint& p) const {
        // A zero point makes the dot product -0 as often as 0, which atan2 tells apart.
        const float d = dot(p) + 0.0f;
        return atan2f(cross(p).length(), d) * 57.29577951308232f;
    }
    // Turns the point by degrees about the z axis, as ofRotate turns drawing (clockwise
    // on the screen, y growing downwards), or about the axis through the origin along
    // (ax, ay, az), right-handed; an axis of length zero turns nothing.
    ofPoint& rotate(float degrees) { return rotate(degrees, ofPoint(0, 0, 1)); }
    ofPoint& rotate(float degrees, const ofPoint& axis) {
        const ofPoint k = axis.normalized();
        if (k.x == 0 && k.y == 0 && k.z == 0) return *this;
        // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos).
        const float radians = degrees * 0.017453292519943295f;
        const float c = cosf(radians), s = sinf(radians);
        return *this = *this * c + k.cross(*this) * s + k * (k.dot(*this) * (1 - c));
    }
    // The unit vector a quarter turn from this one in the plane, (-y, x) normalised: to
    // the left of the direction on the screen. A point with x and y zero gives zero.
    ofPoint getPerpendicular() const { return ofPoint(-y, x, 0).normalized(); }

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
