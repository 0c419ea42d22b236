// The pictures the pictures probe makes and its test expects, every pixel known from its
// position: what goes in, shared; where it lands and how it is tinted is each test's own.
#pragma once

namespace pattern {

constexpr int kWindowW = 200, kWindowH = 150;

// Channel c (0 red .. 3 alpha) of pixel (x, y) of the n-channel test picture; alpha is 255
// so that blending leaves it as it is.
inline int channel(int x, int y, int c, int n) {
    if (n == 4 && c == 3) return 255;
    return (x * 50 + y * 90 + c * 70 + 20) & 255;
}

}  // namespace pattern
