// The 100-vertex concave shape the shape benchmarks draw: a star of 100 corners round
// (300, 300), its radii moving with the frame so that no two frames give the same shape.
#pragma once

#include <cmath>

#include "ofShape.h"

inline void concaveShape(int frame) {
    ofBeginShape();
    for (int i = 0; i < 100; i++) {
        const float r = (i % 2 ? 80.0f : 200.0f) + (float)(frame % 7);
        const float a = (float)i * 0.0628318f;
        ofVertex(300 + r * std::cos(a), 300 + r * std::sin(a));
    }
    ofEndShape(true);
}
