/*
 * Turns RGB24 frames into 8-bit indexed ones, with a palette worked out afresh for each frame.
 * Pixels are gathered into 32768 colour bins, the bins in use are listed in binOrder, and each box
 * is a range of that list, which splitting sorts and cuts in place. setup() must succeed before
 * reduce(), whose steps each read what the one before left in the shared tables: counts, then
 * boxes, then palette entries, then pixels.
 */
#include "ofGifPalette.h"

#include <string.h>

#include <algorithm>

static const int kBins = 1 << 15;

// Keeps the top 5 bits of each channel, so (255, 128, 8) gives 31, 16 and 1 and lands in bin 31 *
// 1024 + 16 * 32 + 1 = 32257.
static inline int binOf(const uint8_t* p) {
    return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
}

// Undoes binOf for one channel by shifting 10, 5 or 0 bits: bin 32257 with c = 1 gives 16.
static inline int channelOfBin(int bin, int c) {
    return (bin >> (10 - 5 * c)) & 31;
}

ofGifPalette::~ofGifPalette() {
    release();
}

bool ofGifPalette::setup(int width, int height) {
    // Frees the frame of an earlier setup, which the new allocation would otherwise leak.
    release();
    paletted = av_frame_alloc();
    if (paletted == nullptr) return false;
    paletted->format = AV_PIX_FMT_PAL8;
    paletted->width = width;
    paletted->height = height;
    if (av_frame_get_buffer(paletted, 0) < 0) return false;
    binCount.assign(kBins, 0);
    binSum.assign(3 * kBins, 0);
    binOrder.assign(kBins, 0);
    binEntry.assign(kBins, 0);
    return true;
}

void ofGifPalette::release() {
    av_frame_free(&paletted);
    binCount = {};
    binSum = {};
    binOrder = {};
    binEntry = {};
}

// Median cut over the bins in use, weighted by their pixels: the box with the most pixels
// is split across its widest channel where half its pixels lie on each side, until there
// are 256 boxes or none can be split. Each box's mean colour is a palette entry. A frame
// of at most 256 bins keeps every colour's mean.
bool ofGifPalette::reduce(const AVFrame* rgb) {
    if (av_frame_make_writable(paletted) < 0) return false;
    countBins(rgb);
    int nUsed = 0;
    for (int bin = 0; bin < kBins; bin++)
        if (binCount[bin] > 0) binOrder[nUsed++] = bin;
    buildPalette(splitBoxes(nUsed));
    mapPixels(rgb);
    return true;
}

void ofGifPalette::countBins(const AVFrame* rgb) {
    std::fill(binCount.begin(), binCount.end(), 0);
    std::fill(binSum.begin(), binSum.end(), 0);
    for (int y = 0; y < rgb->height; y++) {
        const uint8_t* p = rgb->data[0] + (size_t)y * rgb->linesize[0];
        for (int x = 0; x < rgb->width; x++, p += 3) {
            int bin = binOf(p);
            binCount[bin]++;
            for (int c = 0; c < 3; c++) binSum[3 * bin + c] += p[c];
        }
    }
}

// Returns how many boxes binOrder[0, nUsed) was cut into.
int ofGifPalette::splitBoxes(int nUsed) {
    int nBoxes = 1;
    boxBegin[0] = 0;
    boxEnd[0] = nUsed;
    // Equals the sum of all bin counts only because rgb has the set-up size; splitBox relies on
    // that when it halves.
    boxPixels[0] = (uint64_t)paletted->width * paletted->height;
    while (nBoxes < kSize) {
        int widest = -1;
        for (int b = 0; b < nBoxes; b++)
            if (boxEnd[b] - boxBegin[b] > 1 && (widest < 0 || boxPixels[b] > boxPixels[widest]))
                widest = b;
        // Every box is down to a single bin, so each colour bin gets an entry of its own.
        if (widest < 0) break;
        splitBox(widest, nBoxes++);
    }
    return nBoxes;
}

void ofGifPalette::splitBox(int box, int newBox) {
    int* begin = binOrder.data() + boxBegin[box];
    int* end = binOrder.data() + boxEnd[box];
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    for (int* b = begin; b < end; b++)
        for (int c = 0; c < 3; c++) {
            lo[c] = std::min(lo[c], channelOfBin(*b, c));
            hi[c] = std::max(hi[c], channelOfBin(*b, c));
        }
    int channel = 0;
    for (int c = 1; c < 3; c++)
        if (hi[c] - lo[c] > hi[channel] - lo[channel]) channel = c;
    // Ties are ordered by bin number, as std::sort keeps no order among equals and the cut would
    // otherwise depend on the library.
    std::sort(begin, end, [channel](int a, int b) {
        return channelOfBin(a, channel) < channelOfBin(b, channel) ||
               (channelOfBin(a, channel) == channelOfBin(b, channel) && a < b);
    });
    // Counts of 5, 3 and 2 have a half of 5, so the cut falls after the first bin. The bound end -
    // 1 leaves the new box at least one bin.
    uint64_t half = boxPixels[box] / 2, below = 0;
    int* cut = begin;
    while (cut < end - 1 && below + binCount[*cut] <= half) below += binCount[*cut++];
    // A first bin heavier than half, such as 8 of 10 pixels, stops the loop at once; taking it
    // anyway keeps this box from being empty, which would make buildPalette divide by zero.
    if (cut == begin) below += binCount[*cut++];
    boxBegin[newBox] = boxBegin[box] + (int)(cut - begin);
    boxEnd[newBox] = boxEnd[box];
    boxPixels[newBox] = boxPixels[box] - below;
    boxEnd[box] = boxBegin[newBox];
    boxPixels[box] = below;
}

// Each box's mean colour, and the entry of each of its bins; unused entries stay black.
void ofGifPalette::buildPalette(int nBoxes) {
    // For PAL8 the second plane holds 256 native-endian 32-bit ARGB colours.
    uint32_t* palette = (uint32_t*)paletted->data[1];
    memset(palette, 0, kSize * 4);
    for (int e = 0; e < nBoxes; e++) {
        uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (int i = boxBegin[e]; i < boxEnd[e]; i++) {
            int bin = binOrder[i];
            n += binCount[bin];
            for (int c = 0; c < 3; c++) sum[c] += binSum[3 * bin + c];
            binEntry[bin] = (uint8_t)e;
        }
        uint32_t mean[3];
        // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3. The sums hold full
        // 8-bit values, so the mean is finer than the bins.
        for (int c = 0; c < 3; c++) mean[c] = (uint32_t)((sum[c] + n / 2) / n);
        palette[e] = 0xFF000000u | mean[0] << 16 | mean[1] << 8 | mean[2];
    }
}

// countBins saw these same pixels, so each bin met here was given its entry for this frame.
void ofGifPalette::mapPixels(const AVFrame* rgb) {
    for (int y = 0; y < rgb->height; y++) {
        const uint8_t* p = rgb->data[0] + (size_t)y * rgb->linesize[0];
        uint8_t* out = paletted->data[0] + (size_t)y * paletted->linesize[0];
        for (int x = 0; x < rgb->width; x++, p += 3) out[x] = binEntry[binOf(p)];
    }
}
