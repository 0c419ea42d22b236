// spectrum-bars' application, shared by its two programs: main.cpp runs it in a window,
// record.cpp records it headless. A music visualiser of a tune the sketch writes itself:
// eight notes of a quarter second each, as a sound file that an ofSoundPlayer loads and
// plays in a loop, and what sounds shown as 32 bars of its spectrum, each band's level a
// bar's height.
//
// The player decodes the whole file as it loads, so the file is written to a temporary
// name and removed once loaded. A bar's height is a whole number of pixels worked out from
// its band alone, so the example's check can compute each picture from the tune.
#pragma once

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ofMain.h"

namespace tune {

const int kRate = 44100;
const int kNoteSamples = kRate / 4;
const int kNotes = 8;
const double kPitches[kNotes] = {220.0, 277.18, 329.63, 440.0, 554.37, 659.26, 880.0, 1318.5};

// Sample n of the tune, looped: each note a sine at 0.6 of full scale that rises and falls
// over 5 ms, so that no note starts with a click.
inline int16_t sample(long long n) {
    const int note = (int)((n / kNoteSamples) % kNotes), at = (int)(n % kNoteSamples);
    const double edge = std::min(at, kNoteSamples - 1 - at) / (0.005 * kRate);
    const double level = 0.6 * std::min(1.0, edge) * sin(2 * M_PI * kPitches[note] * at / kRate);
    return (int16_t)lrint(level * 32767);
}

// Writes the tune once through as a mono 16-bit WAV file; false if it cannot.
inline bool write(const std::string& path) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const uint32_t nBytes = (uint32_t)kNoteSamples * kNotes * 2;
    auto put16 = [&](uint32_t v) { fputc((int)(v & 0xFF), file); fputc((int)(v >> 8 & 0xFF), file); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    fputs("RIFF", file); put32(36 + nBytes); fputs("WAVEfmt ", file);
    put32(16); put16(1); put16(1); put32(kRate); put32(kRate * 2); put16(2); put16(16);
    fputs("data", file); put32(nBytes);
    for (long long n = 0; n < (long long)kNoteSamples * kNotes; n++) put16((uint16_t)sample(n));
    return fclose(file) == 0;
}

}  // namespace tune

const int kBands = 32;

// A band's level as a bar's height: the whole window at 1/16 or more (a note fills a
// band of 32 bins only in part, and reads some 0.04).
inline int spectrumBarHeight(float level, int windowHeight) {
    const float f = std::min(1.0f, std::max(0.0f, level * 16.0f));
    return (int)(f * windowHeight);
}

// Bar i's colour: green to violet across the bands.
inline void spectrumBarColor(int i, int& r, int& g, int& b) {
    r = 40 + i * 6;
    g = 200 - i * 4;
    b = 160;
}

class spectrumApp : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(60);
        ofBackground(8, 10, 16);
        std::string path = (std::filesystem::temp_directory_path() / "spectrum-bars-XXXXXX.wav").string();
        const int fd = mkstemps(&path[0], 4);
        if (fd >= 0) {
            close(fd);
            if (tune::write(path)) player.load(path);
            unlink(path.c_str());
        }
        // Without a sound card the player still plays, silent, and the bars still move:
        // the spectrum is of what the runtime mixes, heard or not.
        player.setLoop(true);
        player.play();
    }

    void draw() override {
        const float* levels = ofSoundGetSpectrum(kBands);
        if (levels == nullptr) return;
        const int w = ofGetWidth() / kBands, h = ofGetHeight();
        for (int i = 0; i < kBands; i++) {
            const int height = spectrumBarHeight(levels[i], h);
            int r, g, b;
            spectrumBarColor(i, r, g, b);
            ofSetColor(r, g, b);
            ofRect((float)(i * w + 1), (float)(h - height), (float)(w - 2), (float)height);
        }
    }

private:
    ofSoundPlayer player;
};
