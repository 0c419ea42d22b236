// A record program whose sketch opens a stereo stream at TONE_SKETCH_RATE (default 44100)
// and makes a tone in audioRequested whose pitch update sets from the frame number: 300 Hz,
// then 100 Hz higher every 10 frames. Left is the tone at half level, right the pitch over
// 2000 (well inside full scale), so the test can tell which pitch each sample sounds.
// With TONE_SKETCH_CLICK naming a sound file, update plays it in frame 30, panned right.
#include <math.h>
#include <stdlib.h>

#include "ofMain.h"
#include "ofRecordMain.h"
#include "tone_formula.h"

namespace {

class toneApp : public ofBaseApp {
public:
    void setup() override {
        const char* rate = getenv("TONE_SKETCH_RATE");
        sampleRate = rate != nullptr ? atoi(rate) : 44100;
        if (!ofSoundStreamSetup(2, 0, sampleRate, 256)) std::exit(3);
        const char* clickPath = getenv("TONE_SKETCH_CLICK");
        if (clickPath != nullptr && !click.load(clickPath)) std::exit(4);
        click.setPan(1);
    }
    void update() override {
        frequency = toneFrequency(ofGetFrameNum());
        if (ofGetFrameNum() == 30 && click.isLoaded()) click.play();
    }
    void draw() override { ofBackground(0, 0, 0); }
    void audioRequested(float* out, int bufferSize, int nChannels) override {
        for (int i = 0; i < bufferSize; i++) {
            out[i * nChannels] = toneSample(phase);
            out[i * nChannels + 1] = (float)(frequency / 2000.0);
            phase = advancePhase(phase, frequency, sampleRate);
        }
    }

private:
    ofSoundPlayer click;
    int sampleRate = 44100;
    double frequency = toneFrequency(0);
    double phase = 0;
};

}  // namespace

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, []() -> ofBaseApp* { return new toneApp(); });
}
