// The mixer: the one place where what sounds becomes samples, and the sound clock.
//
// Who owns what:
// - this module (one record in ofSoundMixer.cpp): the open stream's settings as the hooks
//   see them, the sound clock (frames rendered since the stream or the runtime started),
//   the fixed-clock switch, the voices of the players that exist, and the history of the
//   mixed sound that the spectrum reads;
// - ofSoundStream.cpp: the devices and the audio thread that pull from here live;
// - ofSoundPlayer.cpp: each player's decoded sound, which its voice here plays.
// Every call below may be made from any thread; the voices and the history are shared
// under one lock, which is never held while a sketch's hook runs.
//
// Internal to the runtime: the stream, the players, the spectrum and the recorder use it.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

// Renders the next nFrames frames of everything that sounds (the open stream's
// audioRequested, then its event, then every playing player), interleaved, into out;
// advances the sound clock by nFrames. The live audio thread and the recorder both pull
// through this one call.
//
// The hook is called in pieces of at most ofSoundMixerMaxPiece frames, each with the
// stream's own channel count, and its samples are spread over nChannels (a mono stream
// goes to every channel; past the stream's count, channels are silent). Players are
// stereo: one channel takes the mean of the two. Under the fixed clock an input stream's
// audioReceived gets silence, piece by piece, just before audioRequested, since no device
// records. The recorder calls it once per frame, after the frame's draw, with
// ofSoundSamplesForFrame(k, ...) frames: a player started in frame k then sounds from the
// first sample of k/F, and the spectrum read in frame k ends at k/F. nFrames <= 0 or
// nChannels outside 1..ofSoundMaxChannels renders nothing.
void ofSoundMixerRender(float* out, int nFrames, int nChannels);
int ofSoundMixerSampleRate();   // the open stream's rate, or 44100
bool ofSoundMixerActive();      // a stream open or a player playing
void ofSoundSetFixedClock(bool on);  // the recorder's mode: no device is opened, the recorder pulls
int64_t ofSoundSamplesForFrame(int64_t frame, int fps, int sampleRate); // floor((k+1)·rate/F) − floor(k·rate/F)

// The open stream's output channels, or 2 (what the players give) without a stream.
int ofSoundMixerChannels();
// Frames rendered since the runtime started or the last stream was set up.
int64_t ofSoundMixerClock();
bool ofSoundFixedClock();

// The largest piece the hooks are handed at once, and the bounds of a stream's settings.
const int ofSoundMixerMaxPiece = 4096;
const int ofSoundMaxChannels = 16;
const int ofSoundMinSampleRate = 8000;
const int ofSoundMaxSampleRate = 192000;
const int ofSoundMaxBufferSize = 8192;

// ---- what the stream and the players tell the mixer ------------------------------------

// The stream opened with these settings: from now on each render calls the hooks. The
// sound clock starts over.
void ofSoundMixerOpenStream(int nOutputChannels, int nInputChannels, int sampleRate);
// The stream is closed: the hooks are no longer called, the rate goes back to 44100.
void ofSoundMixerCloseStream();
// ofSoundStreamStop and ofSoundStreamStart: the hooks are not called, then called again.
void ofSoundMixerRunStream(bool bRun);
// Hands a device's input buffer to audioReceived and its event (the live thread).
void ofSoundMixerReceive(float* in, int nFrames, int nChannels);

// The fixed clock came on: the stream module ends its audio thread and lets its devices go,
// keeping the stream's settings, so that the recorder is the one that pulls.
void ofSoundStreamLetDevicesGo();
// Whether the stream's device was lost while it played (its thread has ended).
bool ofSoundStreamDeviceLost();

// A player started: the stream module opens an output device for the players where none
// runs (not under the fixed clock), so that they are heard without a stream.
void ofSoundStreamNeedOutput();

// One player's sound as the mixer plays it: written by the player under the mixer's lock
// (ofSoundMixerLock), read by the render.
struct ofSoundVoice {
    std::shared_ptr<const std::vector<float>> samples;  // interleaved stereo
    int64_t nFrames = 0;
    int sampleRate = 44100;
    double position = 0;  // in frames of samples, fractional while the speed is not 1
    float volume = 1;
    float pan = 0;
    float speed = 1;
    bool bPlaying = false;
    bool bPaused = false;
    bool bLoop = false;
    float level = 0;  // RMS of what it gave the last render, after volume and pan
};

// Holds the mixer's lock for the scope: what a player changes in its voice is seen by the
// render whole.
class ofSoundMixerLock {
public:
    ofSoundMixerLock();
    ~ofSoundMixerLock();
    ofSoundMixerLock(const ofSoundMixerLock&) = delete;
    ofSoundMixerLock& operator=(const ofSoundMixerLock&) = delete;
};

// A player's voice joins the mix for its life; both take the lock themselves.
void ofSoundMixerAddVoice(ofSoundVoice* voice);
void ofSoundMixerRemoveVoice(ofSoundVoice* voice);

// Copies the last n frames of the mix, as mono, oldest first, into out (n up to
// ofSoundHistoryLength); before enough was rendered the start is silence.
const int ofSoundHistoryLength = 4096;
void ofSoundMixerHistory(float* out, int n);
