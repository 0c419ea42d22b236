// The tone sketch's sound as a formula, which the sketch plays and the test computes on
// its own to compare with what was recorded.
#pragma once

#include <math.h>

// The pitch for frame k: 300 Hz, 100 Hz higher every 10 frames.
inline double toneFrequency(long long k) {
    return 300.0 + 100.0 * (double)(k / 10);
}

inline float toneSample(double phase) {
    return (float)(0.5 * sin(phase));
}

// The phase after one sample at frequency, kept in one turn.
inline double advancePhase(double phase, double frequency, int sampleRate) {
    phase += 2.0 * M_PI * frequency / sampleRate;
    return phase >= 2.0 * M_PI ? phase - 2.0 * M_PI : phase;
}
