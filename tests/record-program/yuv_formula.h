// The standard's RGB to Y, Cb, Cr in floating point, for the conversion tests to check
// the recorder's converters against.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace yuv {

struct Matrix {
    AVColorSpace space;
    double kr, kb;
};

const Matrix kBt709 = {AVCOL_SPC_BT709, 0.2126, 0.0722};
const Matrix kBt601 = {AVCOL_SPC_SMPTE170M, 0.299, 0.114};

// Limited range: luma 16-235, colour 16-240 about 128.
inline void yuvOf(const double rgb[3], const Matrix& m, double yuv[3]) {
    double luma = m.kr * rgb[0] + (1 - m.kr - m.kb) * rgb[1] + m.kb * rgb[2];
    yuv[0] = 16 + 219 * luma / 255;
    yuv[1] = 128 + 112 * (rgb[2] - luma) / ((1 - m.kb) * 255);
    yuv[2] = 128 + 112 * (rgb[0] - luma) / ((1 - m.kr) * 255);
}

}  // namespace yuv
