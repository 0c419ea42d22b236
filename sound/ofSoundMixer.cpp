#include "ofSoundMixer.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofFrameLoop.h"
#include "ofSoundReset.h"

// ---------------------------------------------------------------------------------------
// Module state.

struct ofSoundMixerState {
    // The stream as the hooks see it: whether one is open, and its settings.
    bool bStreamOpen = false;
    bool bStreamRunning = false;  // not stopped: the hooks are called
    int nOutputChannels = 0;
    int nInputChannels = 0;
    int sampleRate = 44100;
    bool bFixedClock = false;
    std::atomic<int64_t> clock{0};  // read by the frame's thread while the audio thread counts

    // Guards the voices and the history; the hooks run outside it, so that a hook may
    // start or stop a player.
    std::mutex lock;
    // Reserved at start, so that players coming and going seldom allocate.
    std::vector<ofSoundVoice*> voices;

    // The last frames of the mix as mono, a ring: historyEnd is where the next goes.
    float history[ofSoundHistoryLength] = {};
    int historyEnd = 0;

    // The hooks' own buffers, kept here so that no piece allocates: what audioRequested
    // fills at the stream's channel count, and the silence audioReceived gets under the
    // fixed clock.
    float hookOut[ofSoundMixerMaxPiece * ofSoundMaxChannels] = {};
    float silentIn[ofSoundMixerMaxPiece * ofSoundMaxChannels] = {};
    // The records the two events carry, the audio thread's own.
    ofAudioEventArgs requestedArgs = {nullptr, 0, 0};
    ofAudioEventArgs receivedArgs = {nullptr, 0, 0};
};

static ofSoundMixerState& state() {
    // Built on first use and never destroyed: a player at namespace scope in a sketch may
    // leave the mix after the runtime's own statics are gone.
    static ofSoundMixerState* s = [] {
        ofSoundMixerState* made = new ofSoundMixerState;
        made->voices.reserve(64);
        return made;
    }();
    return *s;
}

void ofResetMixerState() {
    ofSoundMixerState& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    s.bStreamOpen = false;
    s.bStreamRunning = false;
    s.nOutputChannels = 0;
    s.nInputChannels = 0;
    s.sampleRate = 44100;
    s.bFixedClock = false;
    s.clock = 0;
    // Players outlive a reset as objects; they fall silent and stay in the mix.
    for (ofSoundVoice* v : s.voices) {
        v->bPlaying = false;
        v->level = 0;
    }
    memset(s.history, 0, sizeof s.history);
    s.historyEnd = 0;
}

// ---------------------------------------------------------------------------------------

ofSoundMixerLock::ofSoundMixerLock() {
    state().lock.lock();
}

ofSoundMixerLock::~ofSoundMixerLock() {
    state().lock.unlock();
}

void ofSoundMixerAddVoice(ofSoundVoice* voice) {
    std::lock_guard<std::mutex> hold(state().lock);
    state().voices.push_back(voice);
}

void ofSoundMixerRemoveVoice(ofSoundVoice* voice) {
    std::lock_guard<std::mutex> hold(state().lock);
    std::vector<ofSoundVoice*>& v = state().voices;
    v.erase(std::remove(v.begin(), v.end(), voice), v.end());
}

void ofSoundMixerOpenStream(int nOutputChannels, int nInputChannels, int sampleRate) {
    ofSoundMixerState& s = state();
    s.nOutputChannels = nOutputChannels;
    s.nInputChannels = nInputChannels;
    s.sampleRate = sampleRate;
    s.clock = 0;
    s.bStreamOpen = true;
    s.bStreamRunning = true;
}

void ofSoundMixerRunStream(bool bRun) {
    state().bStreamRunning = bRun && state().bStreamOpen;
}

void ofSoundMixerCloseStream() {
    ofSoundMixerState& s = state();
    s.bStreamOpen = false;
    s.bStreamRunning = false;
    s.nOutputChannels = 0;
    s.nInputChannels = 0;
    s.sampleRate = 44100;
}

int ofSoundMixerSampleRate() {
    return state().sampleRate;
}

int ofSoundMixerChannels() {
    const ofSoundMixerState& s = state();
    return s.bStreamOpen && s.nOutputChannels > 0 ? s.nOutputChannels : 2;
}

int64_t ofSoundMixerClock() {
    return state().clock;
}

bool ofSoundMixerActive() {
    ofSoundMixerState& s = state();
    if (s.bStreamOpen) return true;
    std::lock_guard<std::mutex> hold(s.lock);
    for (const ofSoundVoice* v : s.voices) {
        if (v->bPlaying && !v->bPaused) return true;
    }
    return false;
}

void ofSoundSetFixedClock(bool on) {
    if (on) ofSoundStreamLetDevicesGo();
    state().bFixedClock = on;
}

bool ofSoundFixedClock() {
    return state().bFixedClock;
}

int64_t ofSoundSamplesForFrame(int64_t frame, int fps, int sampleRate) {
    if (fps <= 0 || sampleRate <= 0 || frame < 0) return 0;
    // Each frame's share comes from the frame's start and end on one exact scale, so the
    // remainders carry from frame to frame and no sample is lost or doubled.
    return (frame + 1) * sampleRate / fps - frame * sampleRate / fps;
}

void ofSoundMixerReceive(float* in, int nFrames, int nChannels) {
    ofSoundMixerState& s = state();
    if (!s.bStreamRunning) return;
    ofBaseApp* app = ofGetWindowState().ofAppPtr;
    if (app != nullptr) app->audioReceived(in, nFrames, nChannels);
    s.receivedArgs = {in, nFrames, nChannels};
    ofEvents.audioReceived.notify(nullptr, s.receivedArgs);
}

// The hook's samples at the stream's channel count, spread over the caller's.
static void spreadStream(const float* from, int nFrom, float* out, int nFrames, int nOut) {
    for (int f = 0; f < nFrames; f++) {
        const float* src = from + (size_t)f * nFrom;
        float* dst = out + (size_t)f * nOut;
        for (int c = 0; c < nOut; c++) {
            dst[c] = nFrom == 1 ? src[0] : c < nFrom ? src[c] : 0.0f;
        }
    }
}

// Adds one voice into out, moving it on; the voice stops at its end unless it loops.
static void mixVoice(ofSoundVoice& v, float* out, int nFrames, int nOut, int outRate) {
    const float* data = v.samples->data();
    const int64_t length = v.nFrames;
    // Left and right gains: the centre gives both in full, a side turns the other down.
    const float gainL = v.volume * std::min(1.0f, 1.0f - v.pan);
    const float gainR = v.volume * std::min(1.0f, 1.0f + v.pan);
    const double step = (double)v.speed * v.sampleRate / outRate;
    double sumSquares = 0;
    int f = 0;
    for (; f < nFrames; f++) {
        if (v.position >= length) {
            if (!v.bLoop || length == 0) {
                v.bPlaying = false;
                v.position = 0;
                break;
            }
            v.position = fmod(v.position, (double)length);
        }
        const int64_t i = (int64_t)v.position;
        const float t = (float)(v.position - (double)i);
        // Past the end the next sample is the first again when looping, silence otherwise.
        const int64_t j = i + 1 < length ? i + 1 : (v.bLoop ? 0 : -1);
        float l = data[2 * i], r = data[2 * i + 1];
        if (t != 0.0f) {
            const float nl = j >= 0 ? data[2 * j] : 0.0f;
            const float nr = j >= 0 ? data[2 * j + 1] : 0.0f;
            l += (nl - l) * t;
            r += (nr - r) * t;
        }
        l *= gainL;
        r *= gainR;
        float* dst = out + (size_t)f * nOut;
        if (nOut == 1) {
            dst[0] += 0.5f * (l + r);
        } else {
            dst[0] += l;
            dst[1] += r;
        }
        sumSquares += 0.5 * ((double)l * l + (double)r * r);
        v.position += step;
    }
    v.level = f > 0 ? (float)sqrt(sumSquares / f) : 0.0f;
}

static void keepHistory(ofSoundMixerState& s, const float* out, int nFrames, int nOut) {
    for (int f = 0; f < nFrames; f++) {
        float sum = 0;
        for (int c = 0; c < nOut; c++) sum += out[(size_t)f * nOut + c];
        s.history[s.historyEnd] = sum / nOut;
        s.historyEnd = (s.historyEnd + 1) % ofSoundHistoryLength;
    }
}

static void renderPiece(float* out, int nFrames, int nChannels) {
    ofSoundMixerState& s = state();
    memset(out, 0, sizeof(float) * (size_t)nFrames * nChannels);
    if (s.bStreamRunning) {
        ofBaseApp* app = ofGetWindowState().ofAppPtr;
        if (s.bFixedClock && s.nInputChannels > 0) {
            memset(s.silentIn, 0, sizeof(float) * (size_t)nFrames * s.nInputChannels);
            if (app != nullptr) app->audioReceived(s.silentIn, nFrames, s.nInputChannels);
            s.receivedArgs = {s.silentIn, nFrames, s.nInputChannels};
            ofEvents.audioReceived.notify(nullptr, s.receivedArgs);
        }
        if (s.nOutputChannels > 0) {
            const int nHook = s.nOutputChannels;
            float* hookOut = nHook == nChannels ? out : s.hookOut;
            memset(hookOut, 0, sizeof(float) * (size_t)nFrames * nHook);
            if (app != nullptr) app->audioRequested(hookOut, nFrames, nHook);
            s.requestedArgs = {hookOut, nFrames, nHook};
            ofEvents.audioRequested.notify(nullptr, s.requestedArgs);
            if (hookOut != out) spreadStream(hookOut, nHook, out, nFrames, nChannels);
        }
    }
    std::lock_guard<std::mutex> hold(s.lock);
    for (ofSoundVoice* v : s.voices) {
        if (!v->bPlaying || v->bPaused || !v->samples) {
            v->level = 0;
            continue;
        }
        mixVoice(*v, out, nFrames, nChannels, s.sampleRate);
    }
    keepHistory(s, out, nFrames, nChannels);
    s.clock += nFrames;
}

void ofSoundMixerRender(float* out, int nFrames, int nChannels) {
    if (out == nullptr || nFrames <= 0 || nChannels < 1 || nChannels > ofSoundMaxChannels) return;
    for (int done = 0; done < nFrames; done += ofSoundMixerMaxPiece) {
        const int n = std::min(ofSoundMixerMaxPiece, nFrames - done);
        renderPiece(out + (size_t)done * nChannels, n, nChannels);
    }
}

void ofSoundMixerHistory(float* out, int n) {
    ofSoundMixerState& s = state();
    n = std::max(0, std::min(n, ofSoundHistoryLength));
    std::lock_guard<std::mutex> hold(s.lock);
    int from = (s.historyEnd - n + ofSoundHistoryLength) % ofSoundHistoryLength;
    for (int i = 0; i < n; i++) out[i] = s.history[(from + i) % ofSoundHistoryLength];
}
