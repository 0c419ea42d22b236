// Sound, on the recording fake: the mixer under the fixed clock (the hooks, the players, the spectrum), checked
// sample by sample against models computed here; the files and settings a sketch may get
// wrong; no allocation per buffer; and the live stream through ALSA's own plugins, whose
// device writes to a file what a sound card would play.
#include <dlfcn.h>
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <Poco/Delegate.h>
#include <alsa/asoundlib.h>

#include "fixture.h"
#include "log_capture.h"
#include "malloc_counter.h"
#include "ofSoundMixer.h"
#include "ofSoundPlayer.h"
#include "ofSoundStream.h"

// A device that goes away: the runtime's writes to ALSA come here first, and once as many
// as this have gone through, the device is gone (-1: never).
static std::atomic<int> writesBeforeLoss{-1};

extern "C" snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer,
                                            snd_pcm_uframes_t size) {
    using Write = snd_pcm_sframes_t (*)(snd_pcm_t*, const void*, snd_pcm_uframes_t);
    static Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "snd_pcm_writei"));
    int left = writesBeforeLoss.load();
    if (left == 0) return -ENODEV;
    if (left > 0) writesBeforeLoss.store(left - 1);
    return real(pcm, buffer, size);
}

namespace {

const double kPi = 3.14159265358979323846;

// A folder of the test's own, removed with what is in it.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string name = ::testing::TempDir() + "sound-test-XXXXXX";
        path = mkdtemp(&name[0]);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void put16(std::string& s, uint16_t v) { s.push_back((char)(v & 0xff)); s.push_back((char)(v >> 8)); }
void put32(std::string& s, uint32_t v) { put16(s, (uint16_t)(v & 0xffff)); put16(s, (uint16_t)(v >> 16)); }

// A RIFF WAV file of 16-bit samples, its header's fields as given.
std::string wavBytes(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels,
                     uint16_t formatTag = 1) {
    std::string s = "RIFF";
    const uint32_t data = (uint32_t)samples.size() * 2;
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, formatTag);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * channels * 2);
    put16(s, (uint16_t)(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, data);
    for (int16_t v : samples) put16(s, (uint16_t)v);
    return s;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A mono ramp that a model can name sample by sample: i-th sample (i % 200 - 100) * 300.
std::vector<int16_t> ramp(int n) {
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; i++) v[i] = (int16_t)((i % 200 - 100) * 300);
    return v;
}

float rampAt(int i) { return (float)((i % 200 - 100) * 300) / 32768.0f; }

// The hooks as the mixer calls them: which, how often, with what.
class SoundApp : public ofBaseApp {
public:
    std::vector<std::string> calls;
    std::vector<float> received;
    int64_t phase = 0;
    float frequency = 440;
    int rate = 44100;
    bool bRecord = true;  // off where the test counts allocations
    void audioRequested(float* out, int n, int nChannels) override {
        if (bRecord) calls.push_back("requested " + std::to_string(n) + "x" + std::to_string(nChannels));
        for (int f = 0; f < n; f++, phase++) {
            const float v = 0.5f * (float)sin(2 * kPi * frequency * phase / rate);
            for (int c = 0; c < nChannels; c++) out[f * nChannels + c] = v;
        }
    }
    void audioReceived(float* in, int n, int nChannels) override {
        if (!bRecord) return;
        calls.push_back("received " + std::to_string(n) + "x" + std::to_string(nChannels));
        received.insert(received.end(), in, in + (size_t)n * nChannels);
    }
};

class SoundTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ofSoundSetFixedClock(true);
    }
    // The runner owns the application; the reset deletes it.
    SoundApp* app() {
        SoundApp* a = new SoundApp;
        windowState().ofAppPtr = a;
        return a;
    }
    std::vector<float> render(int nFrames, int nChannels) {
        std::vector<float> out((size_t)nFrames * nChannels, 99.0f);
        ofSoundMixerRender(out.data(), nFrames, nChannels);
        return out;
    }
    TempFolder folder;
};

// ---- the fixed clock -------------------------------------------------------------------

TEST(SoundClock, EachFramesShareAddsUpWithNothingLostOrDoubled) {
    struct Case { int fps, rate; } cases[] = {{60, 44100}, {30, 48000}, {24, 44100}, {7, 8000},
                                             {1000, 192000}, {59, 44100}};
    for (const Case& c : cases) {
        int64_t sum = 0;
        for (int64_t k = 0; k < 10000; k++) {
            const int64_t n = ofSoundSamplesForFrame(k, c.fps, c.rate);
            const int64_t lo = c.rate / c.fps;
            EXPECT_TRUE(n == lo || n == lo + 1) << c.fps << " fps, frame " << k << ": " << n;
            sum += n;
            // After every frame the samples so far end exactly at the frame's end.
            ASSERT_EQ(sum, (k + 1) * c.rate / c.fps) << c.fps << " fps at " << c.rate;
        }
    }
    // Far into a long recording the 64-bit arithmetic keeps its exactness.
    const int64_t k = 60LL * 60 * 60 * 24 * 7;
    EXPECT_EQ(ofSoundSamplesForFrame(k, 60, 44100), (k + 1) * 44100 / 60 - k * 44100 / 60);
    EXPECT_EQ(ofSoundSamplesForFrame(-1, 60, 44100), 0);
    EXPECT_EQ(ofSoundSamplesForFrame(0, 0, 44100), 0);
}

TEST_F(SoundTest, NoStreamNoHooksAndSilence) {
    SoundApp* a = app();
    std::vector<float> out = render(735, 2);
    EXPECT_TRUE(a->calls.empty());
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_FALSE(ofSoundMixerActive());
    EXPECT_EQ(ofSoundMixerSampleRate(), 44100);
    EXPECT_EQ(ofSoundMixerChannels(), 2);
}

TEST_F(SoundTest, StreamCallsReceivedThenRequestedThenTheirEventsInPieces) {
    SoundApp* a = app();
    std::vector<std::string> order;
    struct Listener {
        std::vector<std::string>* order;
        SoundApp* app;
        void requested(ofAudioEventArgs& e) {
            order->push_back("event requested " + std::to_string(e.bufferSize));
            // The event sees what the hook wrote.
            EXPECT_FLOAT_EQ(e.buffer[e.nChannels], 0.5f * (float)sin(2 * kPi * 440 * (app->phase - e.bufferSize + 1) / 44100));
        }
        void received(ofAudioEventArgs& e) { order->push_back("event received " + std::to_string(e.bufferSize)); }
    } listener{&order, a};
    ofEvents.audioRequested += Poco::delegate(&listener, &Listener::requested);
    ofEvents.audioReceived += Poco::delegate(&listener, &Listener::received);
    ASSERT_TRUE(ofSoundStreamSetup(1, 2, 44100, 512));
    EXPECT_TRUE(ofSoundMixerActive());
    // A piece past the largest is split; the hook always gets the stream's channel count.
    std::vector<float> out = render(ofSoundMixerMaxPiece + 100, 2);
    std::vector<std::string> want = {
        "received 4096x2", "requested 4096x1", "received 100x2", "requested 100x1"};
    EXPECT_EQ(a->calls, want);
    std::vector<std::string> wantEvents = {"event received 4096", "event requested 4096",
                                           "event received 100", "event requested 100"};
    EXPECT_EQ(order, wantEvents);
    // Under the fixed clock there is no device: the input is silence.
    for (float v : a->received) ASSERT_EQ(v, 0.0f);
    // The mono stream goes to both channels, in order, with no sample lost at the split.
    for (int f = 0; f < ofSoundMixerMaxPiece + 100; f++) {
        const float v = 0.5f * (float)sin(2 * kPi * 440 * f / 44100);
        ASSERT_FLOAT_EQ(out[2 * f], v) << f;
        ASSERT_FLOAT_EQ(out[2 * f + 1], v) << f;
    }
    EXPECT_EQ(ofSoundMixerClock(), ofSoundMixerMaxPiece + 100);
    ofEvents.audioRequested -= Poco::delegate(&listener, &Listener::requested);
    ofEvents.audioReceived -= Poco::delegate(&listener, &Listener::received);
}

TEST_F(SoundTest, StopHoldsTheHooksStartResumesCloseEndsThem) {
    SoundApp* a = app();
    ASSERT_TRUE(ofSoundStreamSetup(2, 0, 48000, 256));
    EXPECT_EQ(ofSoundMixerSampleRate(), 48000);
    render(10, 2);
    ofSoundStreamStop();
    render(10, 2);
    ofSoundStreamStart();
    render(10, 2);
    ofSoundStreamClose();
    render(10, 2);
    EXPECT_EQ(a->calls, (std::vector<std::string>{"requested 10x2", "requested 10x2"}));
    EXPECT_EQ(ofSoundMixerSampleRate(), 44100);
    EXPECT_FALSE(ofSoundMixerActive());
}

TEST_F(SoundTest, BadStreamSettingsAreRefusedWithOneLineNamingTheValue) {
    struct Case { int nOut, nIn, rate, buffer; const char* named; } cases[] = {
        {0, 0, 44100, 512, "no output and no input"},
        {-1, 0, 44100, 512, "nOutputChannels -1"},
        {17, 0, 44100, 512, "nOutputChannels 17"},
        {2, 1000, 44100, 512, "nInputChannels 1000"},
        {2, 0, 0, 512, "sampleRate 0"},
        {2, 0, 2000000000, 512, "sampleRate 2000000000"},
        {2, 0, 44100, 0, "bufferSize 0"},
        {2, 0, 44100, 1 << 20, "bufferSize 1048576"},
    };
    SoundApp* a = app();
    for (const Case& c : cases) {
        bool ok = true;
        std::string log = logOf([&] { ok = ofSoundStreamSetup(c.nOut, c.nIn, c.rate, c.buffer); });
        EXPECT_FALSE(ok) << c.named;
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        render(64, 2);
        EXPECT_FALSE(ofSoundMixerActive()) << c.named;
    }
    EXPECT_TRUE(a->calls.empty());
}

// ---- players -----------------------------------------------------------------------------

TEST_F(SoundTest, PlayerPlaysTheFileSampleBySampleWithVolumeAndPanThenStops) {
    writeFile(folder.file("ramp.wav"), wavBytes(ramp(1000), 44100, 1));
    ofSoundPlayer player;
    ASSERT_TRUE(player.load(folder.file("ramp.wav")));
    EXPECT_NEAR(player.getDuration(), 1000.0 / 44100, 1e-6);
    EXPECT_FALSE(player.isPlaying());
    render(50, 2);  // before play: silence, and the clock goes on
    player.setVolume(0.5f);
    player.setPan(0.5f);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(ofSoundMixerActive());
    // The player starts at the next render's first sample and ends after its last.
    std::vector<float> out = render(1200, 2);
    for (int f = 0; f < 1200; f++) {
        const float v = f < 1000 ? rampAt(f) : 0.0f;
        ASSERT_FLOAT_EQ(out[2 * f], v * 0.5f * 0.5f) << f;
        ASSERT_FLOAT_EQ(out[2 * f + 1], v * 0.5f) << f;
    }
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getPosition(), 0.0f);
}

TEST_F(SoundTest, LoopSpeedPositionPauseAndSeveralPlayersMixed) {
    writeFile(folder.file("ramp.wav"), wavBytes(ramp(400), 44100, 1));
    ofSoundPlayer a, b;
    ASSERT_TRUE(a.load(folder.file("ramp.wav")));
    ASSERT_TRUE(b.load(folder.file("ramp.wav")));
    a.setLoop(true);
    a.play();
    b.setSpeed(2);
    b.play();
    b.setPosition(0.25f);  // from frame 100, two frames a sample
    std::vector<float> out = render(1000, 1);
    for (int f = 0; f < 1000; f++) {
        const float va = rampAt(f % 400);
        const int ib = 100 + 2 * f;
        const float vb = ib < 400 ? rampAt(ib) : 0.0f;
        ASSERT_NEAR(out[f], va + vb, 1e-6) << f;
    }
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    EXPECT_NEAR(a.getPosition(), 200.0 / 400, 1e-6);
    a.setPaused(true);
    EXPECT_FALSE(a.isPlaying());
    for (float v : render(100, 1)) ASSERT_EQ(v, 0.0f);
    a.setPaused(false);
    out = render(1, 1);
    EXPECT_FLOAT_EQ(out[0], rampAt(200));
    // The level is the RMS of what the player gave: a constant-gain model here.
    std::vector<float> again = render(400, 1);
    double sum = 0;
    for (int i = 0; i < 400; i++) sum += (double)rampAt((201 + i) % 400) * rampAt((201 + i) % 400);
    EXPECT_NEAR(a.getLevel(), sqrt(sum / 400), 1e-5);
}

TEST_F(SoundTest, PlayerUsedBeforeLoadingSaysSoAndDoesNothing) {
    ofSoundPlayer player;
    for (auto call : std::vector<std::function<void()>>{
             [&] { player.play(); }, [&] { player.setPaused(true); },
             [&] { player.setPosition(0.5f); }}) {
        std::string log = logOf(call);
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_NE(log.find("no sound is loaded"), std::string::npos) << log;
    }
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getPosition(), 0.0f);
    EXPECT_EQ(player.getDuration(), 0.0f);
    // Settings that are not numbers are refused; the rest are held to their bounds.
    EXPECT_EQ(linesIn(logOf([&] { player.setVolume(NAN); })), 1);
    EXPECT_EQ(player.getVolume(), 1.0f);
    player.setPan(-7);
    EXPECT_EQ(player.getPan(), -1.0f);
    EXPECT_EQ(linesIn(logOf([&] { player.setSpeed(-2); })), 1);
    EXPECT_EQ(player.getSpeed(), 0.0f);
    for (float v : render(64, 2)) ASSERT_EQ(v, 0.0f);
}

TEST_F(SoundTest, BadFilesAreRefusedWithOneLineNamingTheFileAndNothingHeld) {
    const std::string good = wavBytes(ramp(100), 44100, 1);
    struct Case { const char* name; std::string bytes; const char* why; } cases[] = {
        {"missing.wav", "", "cannot be opened"},
        {"empty.wav", "", "cannot be opened"},
        {"truncated.wav", good.substr(0, 30), ""},
        {"header-only.wav", good.substr(0, 44), ""},
        {"text.wav", "this is not a sound, only some words\n", ""},
        {"codec.wav", wavBytes(ramp(100), 44100, 1, 0x7777), ""},
        {"rate-zero.wav", wavBytes(ramp(100), 0, 1), ""},
        {"rate-huge.wav", wavBytes(ramp(100), 2000000000, 1), ""},
        {"channels-zero.wav", wavBytes(ramp(100), 44100, 0), ""},
        {"channels-many.wav", wavBytes(ramp(3000), 44100, 300), ""},
    };
    ofSoundPlayer player;
    for (const Case& c : cases) {
        if (std::string(c.name) != "missing.wav") writeFile(folder.file(c.name), c.bytes);
        // A sound held before is let go by a load that fails.
        writeFile(folder.file("good.wav"), good);
        ASSERT_TRUE(player.load(folder.file("good.wav")));
        bool ok = true;
        std::string log = logOf([&] { ok = player.load(folder.file(c.name)); });
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(linesIn(log), 1) << c.name << ": " << log;
        EXPECT_NE(log.find(folder.file(c.name)), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_FALSE(player.isLoaded()) << c.name;
        EXPECT_EQ(player.getDuration(), 0.0f);
    }
    EXPECT_EQ(linesIn(logOf([&] { EXPECT_FALSE(player.load("")); })), 1);
}

TEST_F(SoundTest, CompressedFormatsDecodeToTheirTone) {
    // Files of other codecs, made by FFmpeg's own program: each is a half-second 440 Hz tone.
    struct Case { const char* name; double tolerance; } cases[] = {
        {"tone.flac", 1e-4}, {"tone.ogg", 0.02}, {"tone.mp3", 0.02}, {"tone.wav", 1e-4}};
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        const std::string cmd = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=0.5 -ac 1 '" + path + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        ofSoundPlayer player;
        ASSERT_TRUE(player.load(path)) << c.name;
        // Resampled from 48 kHz to the mixer's 44.1 kHz: the length in seconds stays
        // (the lossy codecs add a frame of padding).
        EXPECT_NEAR(player.getDuration(), 0.5, 0.06) << c.name;
        player.play();
        std::vector<float> out = render(11025, 1);
        // lavfi's sine is at 1/8 of full scale.
        EXPECT_NEAR(player.getLevel(), 0.125 / sqrt(2), 0.125 * c.tolerance * 50) << c.name;
        std::vector<float> rest = render(11025, 1);
        out.insert(out.end(), rest.begin(), rest.end());
        // Zero crossings upward in the steady middle of the tone: 440 a second.
        int up = 0, first = -1, last = -1;
        for (int i = 2001; i < 20000; i++) {
            if (out[i - 1] < 0 && out[i] >= 0) {
                if (first < 0) first = i;
                last = i;
                up++;
            }
        }
        ASSERT_GT(up, 10) << c.name;
        const double hz = (up - 1) * 44100.0 / (last - first);
        EXPECT_NEAR(hz, 440, 1.0) << c.name;
    }
}

// ---- the spectrum ----------------------------------------------------------------------

TEST_F(SoundTest, SpectrumEqualsAnFftOfTheLastSamplesComputedHere) {
    SoundApp* a = app();
    a->frequency = 1000;
    ASSERT_TRUE(ofSoundStreamSetup(2, 0, 44100, 512));
    writeFile(folder.file("ramp.wav"), wavBytes(ramp(3000), 44100, 1));
    ofSoundPlayer player;
    ASSERT_TRUE(player.load(folder.file("ramp.wav")));
    player.play();
    std::vector<float> all;
    for (int k = 0; k < 5; k++) {
        std::vector<float> out = render((int)ofSoundSamplesForFrame(k, 60, 44100), 2);
        for (size_t f = 0; f < out.size() / 2; f++) all.push_back(0.5f * (out[2 * f] + out[2 * f + 1]));
    }
    const int n = 2048;
    ASSERT_GE((int)all.size(), n);
    // The model: a plain DFT of the last 2048 mono samples through a Hann window.
    std::vector<double> mag(n / 2);
    for (int k = 0; k < n / 2; k++) {
        double re = 0, im = 0;
        for (int i = 0; i < n; i++) {
            const double w = 0.5 - 0.5 * cos(2 * kPi * i / n);
            const double x = all[all.size() - n + i] * w;
            re += x * cos(2 * kPi * k * i / n);
            im -= x * sin(2 * kPi * k * i / n);
        }
        mag[k] = sqrt(re * re + im * im) * 4 / n;
    }
    for (int nBands : {1, 7, 64, 1024}) {
        const float* bands = ofSoundGetSpectrum(nBands);
        ASSERT_NE(bands, nullptr);
        for (int b = 0; b < nBands; b++) {
            const int lo = b * (n / 2) / nBands, hi = (b + 1) * (n / 2) / nBands;
            double sum = 0;
            for (int k = lo; k < hi; k++) sum += mag[k];
            ASSERT_NEAR(bands[b], sum / (hi - lo), 1e-4) << nBands << " bands, band " << b;
        }
    }
    // The tone's own band stands out above the ramp's: 1000 Hz in 1024 bands of 21.5 Hz
    // is band 46.
    const float* bands = ofSoundGetSpectrum(1024);
    for (int b = 20; b < 1024; b++) {
        if (b != 46) {
            EXPECT_LT(bands[b], bands[46]) << b;
        }
    }
    for (int bad : {0, -3, 1025}) {
        float* r = (float*)1;
        EXPECT_EQ(linesIn(logOf([&] { r = ofSoundGetSpectrum(bad); })), 1);
        EXPECT_EQ(r, nullptr);
    }
}

// ---- no allocation per buffer ------------------------------------------------------------

TEST_F(SoundTest, RenderingAllocatesNothing) {
    app()->bRecord = false;
    ASSERT_TRUE(ofSoundStreamSetup(1, 1, 44100, 512));
    writeFile(folder.file("ramp.wav"), wavBytes(ramp(5000), 44100, 1));
    ofSoundPlayer players[3];
    for (ofSoundPlayer& p : players) {
        ASSERT_TRUE(p.load(folder.file("ramp.wav")));
        p.setLoop(true);
        p.setSpeed(1.5f);
        p.play();
    }
    std::vector<float> out(5000 * 2);
    // The FFT is set up at the first call, once for the process.
    ofSoundGetSpectrum(64);
    malloc_counter_clear();
    malloc_counter_arm(1);
    for (int k = 0; k < 1000; k++) {
        ofSoundMixerRender(out.data(), (int)ofSoundSamplesForFrame(k, 60, 44100), 2);
        ofSoundGetSpectrum(64);
        players[k % 3].getLevel();
    }
    malloc_counter_arm(0);
    EXPECT_EQ(malloc_counter_calls(), 0u);
}

// ---- live, on ALSA ---------------------------------------------------------------------

// An ALSA configuration of the test's own, in place of the system's: its default device
// writes what it is given to out.raw and records from in.raw, through the null device.
std::string fileDeviceConfig(const TempFolder& folder) {
    return "pcm.!default {\n"
           "  type file\n"
           "  slave.pcm \"blackhole\"\n"
           "  file \"" + folder.file("out.raw") + "\"\n"
           "  infile \"" + folder.file("in.raw") + "\"\n"
           "  format \"raw\"\n"
           "}\n"
           "pcm.blackhole { type null }\n";
}

bool waitFor(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

long fileSize(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fclose(f);
    return n;
}

TEST_F(SoundTest, LiveToneFromTheHookArrivesAtTheDeviceAsThatTone) {
    EXPECT_IN_FRESH_PROCESS({
        writeFile(folder.file("asoundrc"), fileDeviceConfig(folder));
        // What the device records: a 440 Hz tone at a quarter of full scale.
        std::string in;
        for (int i = 0; i < 44100; i++) {
            const float v = 0.25f * (float)sin(2 * kPi * 440 * i / 44100);
            in.append(reinterpret_cast<const char*>(&v), 4);
        }
        writeFile(folder.file("in.raw"), in);
        setenv("ALSA_CONFIG_PATH", folder.file("asoundrc").c_str(), 1);
        ofSoundSetFixedClock(false);
        SoundApp* a = app();
        std::string log = logOf([&] { ASSERT_TRUE(ofSoundStreamSetup(1, 1, 44100, 256)); });
        EXPECT_EQ(log, "");
        const long want = 44100 / 2 * 4;
        EXPECT_TRUE(waitFor([&] { return fileSize(folder.file("out.raw")) >= want; }, 60));
        ofSoundStreamClose();
        std::ifstream file(folder.file("out.raw"), std::ios::binary);
        std::vector<float> got(want / 4);
        file.read(reinterpret_cast<char*>(got.data()), want);
        // Every sample the hook made, in order, and so the tone: 440 upward crossings a second.
        for (size_t i = 0; i < got.size(); i++) {
            ASSERT_FLOAT_EQ(got[i], 0.5f * (float)sin(2 * kPi * 440 * i / 44100)) << i;
        }
        int up = 0;
        for (size_t i = 1; i < got.size(); i++) up += got[i - 1] < 0 && got[i] >= 0;
        EXPECT_NEAR(up, 220, 1);
        // And the input arrived as recorded, from its first sample.
        ASSERT_GE(a->received.size(), 1000u);
        for (size_t i = 0; i < 1000; i++) {
            ASSERT_FLOAT_EQ(a->received[i], 0.25f * (float)sin(2 * kPi * 440 * i / 44100)) << i;
        }
    });
}

TEST_F(SoundTest, WithoutADeviceTheStreamRunsSilentOnTimeWithOneWarning) {
    EXPECT_IN_FRESH_PROCESS({
        writeFile(folder.file("asoundrc"), "# no devices at all\n");
        setenv("ALSA_CONFIG_PATH", folder.file("asoundrc").c_str(), 1);
        ofSoundSetFixedClock(false);
        SoundApp* a = app();
        std::string log = logOf([&] { ASSERT_TRUE(ofSoundStreamSetup(2, 0, 44100, 441)); });
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_NE(log.find("no audio device"), std::string::npos) << log;
        // The hooks are still called, a buffer per 10 ms.
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(waitFor([&] { return ofSoundMixerClock() >= 441 * 10; }, 60));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(took, 0.08);
        ofSoundStreamClose();
        EXPECT_GE(a->calls.size(), 10u);
        // A player without a stream opens a device of its own: one line again, and it
        // plays to its end on time.
        writeFile(folder.file("ramp.wav"), wavBytes(ramp(100), 44100, 1));
        ofSoundPlayer player;
        ASSERT_TRUE(player.load(folder.file("ramp.wav")));
        log = logOf([&] { player.play(); });
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_TRUE(waitFor([&] { return !player.isPlaying(); }, 60));
        ofResetRuntime();
    });
}

TEST_F(SoundTest, ADeviceLostWhilePlayingEndsTheStreamWithOneLineAndTheSketchGoesOn) {
    EXPECT_IN_FRESH_PROCESS({
        writeFile(folder.file("asoundrc"), fileDeviceConfig(folder));
        writeFile(folder.file("in.raw"), "");
        setenv("ALSA_CONFIG_PATH", folder.file("asoundrc").c_str(), 1);
        ofSoundSetFixedClock(false);
        SoundApp* a = app();
        writesBeforeLoss = 20;
        std::string log = logOf([&] {
            ASSERT_TRUE(ofSoundStreamSetup(2, 0, 44100, 256));
            EXPECT_TRUE(waitFor(ofSoundStreamDeviceLost, 60));
        });
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_NE(log.find("the audio device was lost"), std::string::npos) << log;
        // The thread has ended: the hooks were called for the buffers written (ALSA's own
        // plugins may write more than once a buffer), and one more whose write failed.
        const size_t nCalls = a->calls.size();
        EXPECT_GE(nCalls, 10u);
        EXPECT_LE(nCalls, 21u);
        ofSoundStreamStart();
        EXPECT_EQ(a->calls.size(), nCalls);
        // The sketch goes on, and may open a stream again.
        ofSoundStreamClose();
        writesBeforeLoss = -1;
        ASSERT_TRUE(ofSoundStreamSetup(2, 0, 44100, 256));
        EXPECT_TRUE(waitFor([&] { return ofSoundMixerClock() >= 256 * 10; }, 60));
        ofSoundStreamClose();
        EXPECT_FALSE(ofSoundStreamDeviceLost());
    });
}

TEST_F(SoundTest, TheFixedClockComingOnEndsTheLiveThreadAndLeavesThePullToTheRecorder) {
    EXPECT_IN_FRESH_PROCESS({
        writeFile(folder.file("asoundrc"), "# no devices at all\n");
        setenv("ALSA_CONFIG_PATH", folder.file("asoundrc").c_str(), 1);
        ofSoundSetFixedClock(false);
        SoundApp* a = app();
        logOf([&] { ASSERT_TRUE(ofSoundStreamSetup(2, 0, 44100, 64)); });
        EXPECT_TRUE(waitFor([&] { return ofSoundMixerClock() >= 64 * 5; }, 60));
        ofSoundSetFixedClock(true);
        // The thread was joined: from here on only the recorder's pulls call the hook.
        const size_t nCalls = a->calls.size();
        const int64_t clock = ofSoundMixerClock();
        render(735, 2);
        ASSERT_EQ(a->calls.size(), nCalls + 1);
        EXPECT_EQ(a->calls.back(), "requested 735x2");
        EXPECT_EQ(ofSoundMixerClock(), clock + 735);
    });
}

}  // namespace
