#include "ofYuvConverter.h"

#include <math.h>
#include <string.h>

#include <system_error>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Coefficients carry 15 fractional bits, so that each fits 16 bits signed and the SIMD
// code multiplies a pixel's channels and adds them in one step; a block's colour is the
// sum of its four pixels, two bits more. Each level comes out of one shift, its rounding
// added before, and is off the exact value by less than a hundredth of a level.
static const int kBits = 15;

static int32_t fixedPoint(double x) {
    return (int32_t)lround(x * (1 << kBits));
}

ofYuvConverter::~ofYuvConverter() {
    stopHelpers();
}

bool ofYuvConverter::fits(int w, int h) {
    return w > 0 && h > 0 && w % 2 == 0 && h % 2 == 0;
}

// Y spans 219 levels from 16, Cb and Cr 224 about 128; from Kr and Kb of the matrix:
// Y = Kr R + Kg G + Kb B, Cb = (B - Y) / (2 (1 - Kb)), Cr = (R - Y) / (2 (1 - Kr)).
bool ofYuvConverter::setup(int w, int h, bool bBt709, int nThreads) {
    stopHelpers();
    if (!fits(w, h)) return false;
    width = w;
    height = h;
    const double kr = bBt709 ? 0.2126 : 0.299, kb = bBt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    const double y = 219.0 / 255, cb = 224.0 / 255 / (2 * (1 - kb)),
                 cr = 224.0 / 255 / (2 * (1 - kr));
    const double rows[3][3] = {{y * kr, y * kg, y * kb},
                               {-cb * kr, -cb * kg, cb * (1 - kb)},
                               {cr * (1 - kr), -cr * kg, -cr * kb}};
    for (int c = 0; c < 3; c++) {
        luma[c] = fixedPoint(rows[0][c]);
        blue[c] = fixedPoint(rows[1][c]);
        red[c] = fixedPoint(rows[2][c]);
    }
    // No band thinner than a few block rows, where waking a thread costs more.
    nBands = nThreads < 1 ? 1 : nThreads;
    if (nBands > height / 16) nBands = height / 16 > 1 ? height / 16 : 1;
    frameNumber = 0;
    nHelpersWaiting = 0;
    bStopping = false;
    try {
        for (int band = 1; band < nBands; band++) helpers.emplace_back(&ofYuvConverter::helper, this, band);
    } catch (const std::system_error&) {
        stopHelpers();
        return false;
    }
    // A thread's start allocates; it is over before the first frame.
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return nHelpersWaiting == nBands - 1; });
    return true;
}

void ofYuvConverter::convert(const unsigned char* rgba, uint8_t* const planes_[3],
                             const int strides_[3]) {
    const int nBlockRows = height / 2;
    {
        std::lock_guard<std::mutex> hold(lock);
        source = rgba;
        for (int i = 0; i < 3; i++) {
            planes[i] = planes_[i];
            strides[i] = strides_[i];
        }
        nBandsDone = 0;
        frameNumber++;
    }
    if (nBands > 1) changed.notify_all();
    convertBand(0, nBlockRows / nBands);
    if (nBands == 1) return;
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return nBandsDone == nBands - 1; });
}

void ofYuvConverter::helper(int band) {
    long long seen = 0;
    const int nBlockRows = height / 2;
    {
        std::lock_guard<std::mutex> hold(lock);
        nHelpersWaiting++;
    }
    changed.notify_all();
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return frameNumber != seen || bStopping; });
            if (bStopping) return;
            seen = frameNumber;
        }
        convertBand(nBlockRows * band / nBands, nBlockRows * (band + 1) / nBands);
        {
            std::lock_guard<std::mutex> hold(lock);
            nBandsDone++;
        }
        changed.notify_all();
    }
}

void ofYuvConverter::stopHelpers() {
    {
        std::lock_guard<std::mutex> hold(lock);
        bStopping = true;
    }
    changed.notify_all();
    for (std::thread& t : helpers) t.join();
    helpers.clear();
}

namespace {

const int32_t kLumaBase = (16 << kBits) + (1 << (kBits - 1));
const int32_t kChromaBase = (128 << (kBits + 2)) + (1 << (kBits + 1));

int32_t dot(const int32_t k[3], int32_t r, int32_t g, int32_t b) {
    return k[0] * r + k[1] * g + k[2] * b;
}

#ifdef __SSE2__
// The matrix row k for both pixels of an unpacked pair: R, G, B, and 0 for alpha.
__m128i rowOf(const int32_t k[3]) {
    return _mm_setr_epi16((short)k[0], (short)k[1], (short)k[2], 0, (short)k[0], (short)k[1],
                          (short)k[2], 0);
}

// Four dot products from two pairs multiplied by rowOf: each pixel's halves added.
__m128i addHalves(__m128i pair01, __m128i pair23) {
    __m128 a = _mm_castsi128_ps(pair01), b = _mm_castsi128_ps(pair23);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Four levels from four dot products.
__m128i level(__m128i dots, int32_t base, int shift) {
    return _mm_srai_epi32(_mm_add_epi32(dots, _mm_set1_epi32(base)), shift);
}

__m128i load(const unsigned char* p) {
    return _mm_loadu_si128((const __m128i*)p);
}

// Eight pixels' Y.
void luma8(const unsigned char* rgba, __m128i row, uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i p0 = load(rgba), p1 = load(rgba + 16);
    __m128i y0 = addHalves(_mm_madd_epi16(_mm_unpacklo_epi8(p0, zero), row),
                           _mm_madd_epi16(_mm_unpackhi_epi8(p0, zero), row));
    __m128i y1 = addHalves(_mm_madd_epi16(_mm_unpacklo_epi8(p1, zero), row),
                           _mm_madd_epi16(_mm_unpackhi_epi8(p1, zero), row));
    __m128i words = _mm_packs_epi32(level(y0, kLumaBase, kBits), level(y1, kLumaBase, kBits));
    _mm_storel_epi64((__m128i*)out, _mm_packus_epi16(words, words));
}

// The channel sums of two blocks from four pixels of each of two rows, as 16-bit lanes.
__m128i blockSums(__m128i upper, __m128i lower) {
    const __m128i zero = _mm_setzero_si128();
    __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero));
    __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero));
    left = _mm_add_epi16(left, _mm_srli_si128(left, 8));
    right = _mm_add_epi16(right, _mm_srli_si128(right, 8));
    return _mm_unpacklo_epi64(left, right);
}

void store4(__m128i levels, uint8_t* out) {
    __m128i words = _mm_packs_epi32(levels, levels);
    int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    memcpy(out, &bytes, 4);
}

// Four blocks' Cb and Cr from eight pixels of each of two rows.
void chroma4(const unsigned char* upper, const unsigned char* lower, __m128i blue,
             __m128i red, uint8_t* cb, uint8_t* cr) {
    __m128i s01 = blockSums(load(upper), load(lower));
    __m128i s23 = blockSums(load(upper + 16), load(lower + 16));
    const int shift = kBits + 2;
    store4(level(addHalves(_mm_madd_epi16(s01, blue), _mm_madd_epi16(s23, blue)), kChromaBase, shift), cb);
    store4(level(addHalves(_mm_madd_epi16(s01, red), _mm_madd_epi16(s23, red)), kChromaBase, shift), cr);
}
#endif

}  // namespace

// Output rows 2 b and 2 b + 1 of block row b are the source's rows h - 1 - 2 b and the one
// before it in memory, as the source starts with the bottom row. Eight pixels across at a
// time where SIMD is at hand, the rest one block at a time.
void ofYuvConverter::convertBand(int first, int end) const {
    const size_t stride = (size_t)width * 4;
    for (int b = first; b < end; b++) {
        const unsigned char* upper = source + stride * (size_t)(height - 1 - 2 * b);
        const unsigned char* lower = upper - stride;
        uint8_t* y0 = planes[0] + (size_t)strides[0] * (2 * b);
        uint8_t* y1 = y0 + strides[0];
        uint8_t* cb = planes[1] + (size_t)strides[1] * b;
        uint8_t* cr = planes[2] + (size_t)strides[2] * b;
        int x = 0;
#ifdef __SSE2__
        const __m128i lumaRow = rowOf(luma), blueRow = rowOf(blue), redRow = rowOf(red);
        for (; x + 8 <= width; x += 8) {
            luma8(upper + 4 * x, lumaRow, y0 + x);
            luma8(lower + 4 * x, lumaRow, y1 + x);
            chroma4(upper + 4 * x, lower + 4 * x, blueRow, redRow, cb + x / 2, cr + x / 2);
        }
#endif
        for (; x < width; x += 2) {
            const unsigned char* a = upper + 4 * x;
            const unsigned char* c = lower + 4 * x;
            y0[x] = (uint8_t)((kLumaBase + dot(luma, a[0], a[1], a[2])) >> kBits);
            y0[x + 1] = (uint8_t)((kLumaBase + dot(luma, a[4], a[5], a[6])) >> kBits);
            y1[x] = (uint8_t)((kLumaBase + dot(luma, c[0], c[1], c[2])) >> kBits);
            y1[x + 1] = (uint8_t)((kLumaBase + dot(luma, c[4], c[5], c[6])) >> kBits);
            const int32_t r = a[0] + a[4] + c[0] + c[4];
            const int32_t g = a[1] + a[5] + c[1] + c[5];
            const int32_t bl = a[2] + a[6] + c[2] + c[6];
            cb[x / 2] = (uint8_t)((kChromaBase + dot(blue, r, g, bl)) >> (kBits + 2));
            cr[x / 2] = (uint8_t)((kChromaBase + dot(red, r, g, bl)) >> (kBits + 2));
        }
    }
}
