// singing-bars' application, shared by its two programs: main.cpp runs it in a window,
// record.cpp records it headless. Eight bars rise and fall, and each sings: the sketch
// synthesises its own sound from the picture's state, a chord of eight sine voices whose
// pitches are the bars' heights (an octave for every 120 pixels) and whose loudness falls
// as more bars stand tall.
//
// What a frame draws is a function of the frame number alone, in whole pixels, so the
// example's check works each picture out the same way. The sound follows the picture: draw
// hands each bar's pitch to the audio thread through an atomic, and audioRequested, on
// that thread (or, in a recording, on the frame's own thread after draw), reads them.
#pragma once

#include <math.h>

#include <atomic>

#include "ofMain.h"

static const int kBars = 8;

// Bar i's height at frame k: a rise and fall of its own, 40 to 399 pixels.
inline int barHeight(int i, int k) {
    const int span = 360, along = (k * (i + 2) * 3 + i * 53) % (2 * span);
    return 40 + (along < span ? along : 2 * span - 1 - along);
}

// Its colour: teal to green across, brighter the taller it stands.
inline void barColor(int i, int height, int& r, int& g, int& b) {
    r = 20 + i * 10;
    g = 90 + height / 3;
    b = 150 - i * 8;
}

class barsApp : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(60);
        ofBackground(6, 8, 14);
        for (std::atomic<float>& f : frequency) f = 110;
        // Two channels out, none in, at 44.1 kHz. Without a sound card the stream runs
        // silent with one warning, and the bars still move.
        ofSoundStreamSetup(2, 0, sampleRate, 512);
    }

    void draw() override {
        const int k = ofGetFrameNum(), w = ofGetWidth(), h = ofGetHeight();
        const int width = w / (kBars * 2);
        for (int i = 0; i < kBars; i++) {
            const int height = barHeight(i, k) * h / 480;
            int r, g, b;
            barColor(i, barHeight(i, k), r, g, b);
            ofSetColor(r, g, b);
            ofRect((float)(width / 2 + i * 2 * width), (float)(h - height), (float)width, (float)height);
            // The picture's state, handed to the sound.
            frequency[i] = 110.0f * powf(2.0f, (float)barHeight(i, k) / 120.0f);
        }
    }

    // On the audio thread: each voice keeps its own phase, so a change of pitch is heard
    // without a click.
    void audioRequested(float* output, int bufferSize, int nChannels) override {
        float step[kBars];
        for (int i = 0; i < kBars; i++) step[i] = 2 * (float)M_PI * frequency[i] / sampleRate;
        for (int f = 0; f < bufferSize; f++) {
            float v = 0;
            for (int i = 0; i < kBars; i++) {
                v += sinf(phase[i]);
                phase[i] += step[i];
                if (phase[i] > 2 * (float)M_PI) phase[i] -= 2 * (float)M_PI;
            }
            v *= 0.05f;
            for (int c = 0; c < nChannels; c++) output[f * nChannels + c] = v;
        }
    }

private:
    static const int sampleRate = 44100;
    std::atomic<float> frequency[kBars];  // written by draw, read by the audio thread
    float phase[kBars] = {};              // the audio thread's alone
};
