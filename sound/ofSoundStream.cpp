#include "ofSoundStream.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ofConstants.h"
#include "ofPlatform.h"
#include "ofSoundMixer.h"
#include "ofSoundReset.h"
#include "ofUtils.h"

// ---------------------------------------------------------------------------------------
// Module state.

struct ofSoundStreamState {
    // Whether the sketch's stream is set up, and its settings; the device and thread may
    // also run for players alone, with no stream (bStreamOpen false).
    bool bStreamOpen = false;
    int nOutputChannels = 0;
    int nInputChannels = 0;
    int sampleRate = 44100;
    int bufferSize = 512;

    ofPlatformAudioDevice* output = nullptr;
    ofPlatformAudioDevice* input = nullptr;
    bool bSilent = false;  // no device: the thread keeps time by the clock instead
    // The audio thread, and what tells it to end; bEnded is its own word that it ended
    // (a lost device), read by the next stop.
    std::thread thread;
    std::atomic<bool> bRun{false};
    std::atomic<bool> bEnded{false};
    // The thread's buffers, sized at setup so that no buffer allocates.
    std::vector<float> outBuf;
    std::vector<float> inBuf;
};

static ofSoundStreamState& state() {
    // Never destroyed: a thread still running when the process ends without the runner's
    // exit handler would otherwise end it in std::terminate.
    static ofSoundStreamState* s = new ofSoundStreamState;
    return *s;
}

// ---------------------------------------------------------------------------------------

static int renderChannels(const ofSoundStreamState& s) {
    return s.nOutputChannels > 0 ? s.nOutputChannels : 2;
}

static void runAudio() {
    ofSoundStreamState& s = state();
    const int n = s.bufferSize;
    const int nOut = renderChannels(s);
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds((int64_t)n * 1000000000 / s.sampleRate);
    auto next = clock::now();
    const char* why = "";
    while (s.bRun.load(std::memory_order_acquire)) {
        if (s.nInputChannels > 0) {
            if (s.input != nullptr && !ofPlatformAudioRead(s.input, s.inBuf.data(), n, &why)) break;
            ofSoundMixerReceive(s.inBuf.data(), n, s.nInputChannels);
        }
        ofSoundMixerRender(s.outBuf.data(), n, nOut);
        if (s.output != nullptr && !ofPlatformAudioWrite(s.output, s.outBuf.data(), n, &why)) break;
        if (s.bSilent) {
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    if (s.bRun.load()) {
        ofLog(OF_WARNING, "ofSoundStream: the audio device was lost (%s); the stream has ended", why);
        s.bEnded.store(true);
    }
}

static void joinThread(ofSoundStreamState& s) {
    s.bRun.store(false, std::memory_order_release);
    if (s.thread.joinable()) s.thread.join();
}

static void closeDevices(ofSoundStreamState& s) {
    joinThread(s);
    ofPlatformAudioClose(s.output);
    ofPlatformAudioClose(s.input);
    s.output = nullptr;
    s.input = nullptr;
    s.bSilent = false;
    s.bEnded.store(false);
}

static void startThread(ofSoundStreamState& s) {
    if (s.thread.joinable()) return;
    s.bEnded.store(false);
    s.bRun.store(true, std::memory_order_release);
    s.thread = std::thread(runAudio);
}

// Opens what the settings need; on any failure none, and the thread keeps time silent.
static void openDevices(ofSoundStreamState& s, const char* caller) {
    const char* why = "";
    bool ok = true;
    if (s.nOutputChannels > 0) {
        s.output = ofPlatformAudioOpen(false, s.nOutputChannels, s.sampleRate, s.bufferSize, &why);
        ok = s.output != nullptr;
    }
    if (ok && s.nInputChannels > 0) {
        s.input = ofPlatformAudioOpen(true, s.nInputChannels, s.sampleRate, s.bufferSize, &why);
        ok = s.input != nullptr;
    }
    if (!ok) {
        ofPlatformAudioClose(s.output);
        s.output = nullptr;
        s.bSilent = true;
        ofLog(OF_WARNING, "%s: no audio device (%s); the sound runs silent", caller, why);
    }
    s.outBuf.assign((size_t)s.bufferSize * renderChannels(s), 0.0f);
    s.inBuf.assign((size_t)s.bufferSize * (s.nInputChannels > 0 ? s.nInputChannels : 1), 0.0f);
}

static bool inBounds(const char* what, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return true;
    ofLog(OF_ERROR, "ofSoundStreamSetup: %s %d is out of bounds (%d to %d); no stream was opened",
          what, value, lo, hi);
    return false;
}

bool ofSoundStreamSetup(int nOutputChannels, int nInputChannels, int sampleRate, int bufferSize) {
    if (!inBounds("nOutputChannels", nOutputChannels, 0, ofSoundMaxChannels) ||
        !inBounds("nInputChannels", nInputChannels, 0, ofSoundMaxChannels) ||
        !inBounds("sampleRate", sampleRate, ofSoundMinSampleRate, ofSoundMaxSampleRate) ||
        !inBounds("bufferSize", bufferSize, 1, ofSoundMaxBufferSize)) {
        return false;
    }
    if (nOutputChannels == 0 && nInputChannels == 0) {
        ofLog(OF_ERROR, "ofSoundStreamSetup: no output and no input channels; no stream was opened");
        return false;
    }
    ofSoundStreamState& s = state();
    closeDevices(s);
    s.bStreamOpen = true;
    s.nOutputChannels = nOutputChannels;
    s.nInputChannels = nInputChannels;
    s.sampleRate = sampleRate;
    s.bufferSize = bufferSize;
    ofSoundMixerOpenStream(nOutputChannels, nInputChannels, sampleRate);
    // Under the fixed clock the recorder pulls the samples; no device is opened.
    if (ofSoundFixedClock()) return true;
    openDevices(s, "ofSoundStreamSetup");
    startThread(s);
    return true;
}

void ofSoundStreamStop() {
    ofSoundStreamState& s = state();
    if (!s.bStreamOpen) return;
    joinThread(s);
    ofSoundMixerRunStream(false);
}

void ofSoundStreamStart() {
    ofSoundStreamState& s = state();
    if (!s.bStreamOpen) return;
    ofSoundMixerRunStream(true);
    // A stream whose device was lost stays ended.
    if (ofSoundFixedClock() || s.bEnded.load()) return;
    if (s.output == nullptr && s.input == nullptr && !s.bSilent) return;
    startThread(s);
}

// Lets the device go and forgets the stream.
static void closeStream(ofSoundStreamState& s) {
    closeDevices(s);
    if (s.bStreamOpen) ofSoundMixerCloseStream();
    s.bStreamOpen = false;
    s.nOutputChannels = 0;
    s.nInputChannels = 0;
    s.sampleRate = 44100;
    s.bufferSize = 512;
}

void ofSoundStreamClose() {
    ofSoundStreamState& s = state();
    const bool bWasStream = s.bStreamOpen;
    closeStream(s);
    // Players still playing go on through a device of their own.
    if (bWasStream && ofSoundMixerActive()) ofSoundStreamNeedOutput();
}

void ofSoundStreamLetDevicesGo() {
    closeDevices(state());
}

bool ofSoundStreamDeviceLost() {
    return state().bEnded.load();
}

void ofResetSoundStream() {
    closeStream(state());
}

void ofSoundStreamNeedOutput() {
    ofSoundStreamState& s = state();
    // The sketch's stream, or the players' own device, already runs; a lost device stays
    // lost until the next setup.
    if (ofSoundFixedClock() || s.thread.joinable() || s.bStreamOpen) return;
    s.nOutputChannels = 2;
    s.nInputChannels = 0;
    s.sampleRate = ofSoundMixerSampleRate();
    s.bufferSize = 512;
    openDevices(s, "ofSoundPlayer");
    startThread(s);
}
