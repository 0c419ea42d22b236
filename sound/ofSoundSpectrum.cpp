// ofSoundGetSpectrum, on FFmpeg's own real FFT: the transform is set up once, at the first
// call, and every call after works in the buffers below without allocating.
#include <math.h>
#include <string.h>

extern "C" {
#include <libavutil/tx.h>
}

#include "ofConstants.h"
#include "ofSoundMixer.h"
#include "ofSoundPlayer.h"
#include "ofUtils.h"

static const int fftSize = 2048;
static const int maxBands = 1024;

// ---------------------------------------------------------------------------------------
// Module state.

struct ofSoundSpectrumState {
    AVTXContext* tx = nullptr;  // kept for the process: one transform of one size
    av_tx_fn transform = nullptr;
    bool bFailed = false;
    float window[fftSize];
    alignas(64) float in[fftSize];
    alignas(64) AVComplexFloat out[fftSize / 2 + 1];
    float bands[maxBands];
};

static ofSoundSpectrumState spectrum;

static bool setUp(ofSoundSpectrumState& s) {
    if (s.tx != nullptr) return true;
    if (s.bFailed) return false;
    const float scale = 1.0f;
    if (av_tx_init(&s.tx, &s.transform, AV_TX_FLOAT_RDFT, 0, fftSize, &scale, 0) < 0) {
        s.bFailed = true;
        ofLog(OF_ERROR, "ofSoundGetSpectrum: FFmpeg's FFT could not be set up");
        return false;
    }
    for (int i = 0; i < fftSize; i++) {
        s.window[i] = (float)(0.5 - 0.5 * cos(2.0 * M_PI * i / fftSize));
    }
    return true;
}

float* ofSoundGetSpectrum(int nBands) {
    if (nBands < 1 || nBands > maxBands) {
        ofLog(OF_ERROR, "ofSoundGetSpectrum: %d bands is out of bounds (1 to %d)", nBands, maxBands);
        return nullptr;
    }
    ofSoundSpectrumState& s = spectrum;
    if (!setUp(s)) {
        memset(s.bands, 0, sizeof s.bands);
        return s.bands;
    }
    ofSoundMixerHistory(s.in, fftSize);
    for (int i = 0; i < fftSize; i++) s.in[i] *= s.window[i];
    s.transform(s.tx, s.out, s.in, sizeof(float));
    // A Hann window's sum is half the length, and a real sine's energy is split between
    // two bins, so a full-scale sine at a bin's centre reads 1.
    const float norm = 4.0f / fftSize;
    const int nBins = fftSize / 2;
    for (int b = 0; b < nBands; b++) {
        const int from = b * nBins / nBands, to = (b + 1) * nBins / nBands;
        float sum = 0;
        for (int k = from; k < to; k++) sum += hypotf(s.out[k].re, s.out[k].im);
        s.bands[b] = sum * norm / (float)(to - from);
    }
    return s.bands;
}
