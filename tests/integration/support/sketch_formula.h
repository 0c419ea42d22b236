// Where the sketch puts its dots: the column's formula with the sketch's own arithmetic,
// for tests that check a picture against it.
#pragma once

#include <cmath>
#include <vector>

namespace sketch {

constexpr int kDots = 150;
constexpr float kRadius = 3.0f;

struct Dot {
    int x, y;
};

// The centres at elapsed time t in a w x h window: the sway in double precision from a
// single-precision phase, the climb in single precision, both truncated toward zero.
inline std::vector<Dot> column(float t, int w, int h) {
    std::vector<Dot> dots;
    const float breath = (float)(2.0 * std::sin((double)t));
    for (int i = 0; i < kDots; i++) {
        const float phase = (float)i + t;
        const double x = (double)i * std::cos(0.23 * (double)phase) + (double)(w / 2);
        const float y = (float)((h * 7) / 8) - (4.0f + breath) * (float)i;
        dots.push_back({(int)x, (int)y});
    }
    return dots;
}

}  // namespace sketch
