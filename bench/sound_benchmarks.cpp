// What sound costs: the stream's buffer at 44.1 kHz (a sketch's sine in audioRequested,
// with and without players beside it), and the spectrum a visualiser reads each frame.
// Through the mixer's render call under the fixed clock, as the live audio thread and the
// recorder both make it; no device, so the figures are the runtime's own work.
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ofBaseApp.h"
#include "ofFrameLoop.h"
#include "ofRuntimeReset.h"
#include "ofSoundMixer.h"
#include "ofSoundPlayer.h"
#include "ofSoundStream.h"

namespace {

class SineApp : public ofBaseApp {
public:
    double phase = 0;
    void audioRequested(float* out, int n, int nChannels) override {
        for (int f = 0; f < n; f++) {
            const float v = 0.5f * (float)sin(phase);
            phase += 2 * M_PI * 440 / 44100;
            for (int c = 0; c < nChannels; c++) out[f * nChannels + c] = v;
        }
    }
};

// A second of a mono 16-bit tone, as a WAV file in a temporary folder.
std::string toneFile() {
    static std::string path;
    if (!path.empty()) return path;
    const char* tmp = getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/sound-bench-XXXXXX";
    path = std::string(mkdtemp(&name[0])) + "/tone.wav";
    FILE* f = fopen(path.c_str(), "wb");
    auto u32 = [&](uint32_t v) { fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { fwrite(&v, 2, 1, f); };
    const uint32_t n = 44100;
    fwrite("RIFF", 1, 4, f); u32(36 + n * 2); fwrite("WAVEfmt ", 1, 8, f);
    u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
    fwrite("data", 1, 4, f); u32(n * 2);
    for (uint32_t i = 0; i < n; i++) u16((uint16_t)(int16_t)(8000 * sin(2 * M_PI * 220 * i / 44100.0)));
    fclose(f);
    return path;
}

void setUpStream() {
    ofResetRuntime();
    ofSoundSetFixedClock(true);
    ofGetWindowState().ofAppPtr = new SineApp;
    ofSoundStreamSetup(2, 0, 44100, 512);
}

// One 512-frame buffer, which lasts 11.6 ms at 44.1 kHz.
void BM_StreamBuffer(benchmark::State& state) {
    setUpStream();
    const int nPlayers = (int)state.range(0);
    std::vector<ofSoundPlayer> players(nPlayers);
    for (ofSoundPlayer& p : players) {
        p.load(toneFile());
        p.setLoop(true);
        p.setSpeed(1.25f);
        p.play();
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        ofSoundMixerRender(out.data(), 512, 2);
        benchmark::DoNotOptimize(out.data());
    }
    players.clear();
    ofResetRuntime();
}
BENCHMARK(BM_StreamBuffer)->Arg(0)->Arg(1)->Arg(8);

// The spectrum a frame reads, at the band counts a visualiser uses.
void BM_Spectrum(benchmark::State& state) {
    setUpStream();
    std::vector<float> out(4096 * 2);
    ofSoundMixerRender(out.data(), 4096, 2);
    const int nBands = (int)state.range(0);
    for (auto _ : state) benchmark::DoNotOptimize(ofSoundGetSpectrum(nBands));
    ofResetRuntime();
}
BENCHMARK(BM_Spectrum)->Arg(32)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
