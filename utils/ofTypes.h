// Small value types shared across the runtime.
#pragma once

// A point or vector of three floats; the window's geometry queries return one by value.
class ofPoint {
public:
    ofPoint(float x, float y, float z) : x(x), y(y), z(z) {}
    virtual ~ofPoint() {}

    void set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    float x;
    float y;
    float z;
};
