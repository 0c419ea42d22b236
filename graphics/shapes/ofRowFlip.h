// Turning a picture upside down in place, for the pictures of bytes and of floats alike.
// Internal to the runtime.
#pragma once

#include <algorithm>
#include <cstddef>

// Swaps row i of `height` rows of rowLength values at data with row height - 1 - i.
template <typename T>
void ofFlipRows(T* data, size_t rowLength, int height) {
    if (data == nullptr || height < 2) return;
    T* top = data;
    T* bottom = data + rowLength * (size_t)(height - 1);
    for (; top < bottom; top += rowLength, bottom -= rowLength)
        std::swap_ranges(top, top + rowLength, bottom);
}
