// Picture files made in memory by the tests themselves, with stb's writer: PNGs of any
// channel count and JPEGs of RGB.
#pragma once

#include <vector>

namespace pictures {

using Bytes = std::vector<unsigned char>;

// The file's bytes for w x h pixels of n channels, rows top first.
Bytes png(int w, int h, int n, const Bytes& pixels);
Bytes jpeg(int w, int h, const Bytes& rgb);

}  // namespace pictures
