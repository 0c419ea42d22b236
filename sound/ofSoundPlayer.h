// Sound files: ofSoundPlayer plays one decoded file (WAV, FLAC, Ogg Vorbis, MP3, or
// whatever else FFmpeg decodes) through the mixer, beside the stream and any other player.
//
// A player decodes the whole file when it loads, into memory at the mixer's rate, so that
// playing never reads a file or allocates; files longer than ten minutes are refused.
// Changes take effect at the next buffer the mixer renders. Under the recorder's fixed
// clock, a player started in frame k sounds from the frame's first sample, k/F.
#pragma once

#include <memory>
#include <string>

struct ofSoundVoice;

class ofSoundPlayer {
public:
    ofSoundPlayer();
    ~ofSoundPlayer();
    ofSoundPlayer(const ofSoundPlayer&) = delete;
    ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;

    // Decodes the file (a relative path from the data folder), replacing what was loaded;
    // the settings (volume, pan, speed, loop) stay. False, with one line naming the file,
    // for a file that is missing, truncated, not sound, in a codec FFmpeg cannot decode,
    // with a sample rate or a channel count out of bounds, or too long; the player then
    // holds nothing (what it held before is let go).
    bool load(const std::string& path);
    void unload();
    bool isLoaded() const;

    // From the start; a playing player starts over.
    void play();
    // Stops and goes back to the start.
    void stop();
    // Holds where it is, or goes on from there.
    void setPaused(bool bPaused);
    // At its end, from the start again (true) or stop there.
    void setLoop(bool bLoop);
    // 0 silent, 1 as decoded; above 1 louder (the mix is not clipped until the device).
    void setVolume(float volume);
    // -1 left only, 0 both in full, 1 right only.
    void setPan(float pan);
    // Playback rate: 1 as recorded, 2 twice as fast and an octave up, 0 holds; up to 16.
    void setSpeed(float speed);
    // Where it plays, as a fraction 0..1 of the sound's length.
    void setPosition(float position);
    float getPosition() const;
    // Playing and not paused.
    bool isPlaying() const;
    bool isPaused() const;
    float getVolume() const;
    float getPan() const;
    float getSpeed() const;
    bool getLoop() const;
    // The length of what is loaded, in seconds (0 with nothing loaded).
    float getDuration() const;
    // The root mean square of what the player gave the last buffer rendered, after
    // volume and pan, over both channels: 0 silent, about 0.707 for a full-scale sine.
    float getLevel() const;

private:
    // The mixer plays the voice and reads it under its lock; the player owns it.
    std::unique_ptr<ofSoundVoice> voice;
    std::string path;  // the full path loaded, for the lines about this player
};

// The spectrum of the last 2048 samples of everything that sounds (the stream's output and
// every player, mixed to mono), through a Hann window, in nBands bands of equal width from
// 0 to half the mixer's rate: each the mean magnitude of its FFT bins, 1 for a full-scale
// sine at a bin's centre. Under the recorder's fixed clock, in frame k the samples are
// those that end at k/F. The pointer is to the runtime's own nBands values, good until the
// next call. Null, with one line, for nBands outside 1..1024.
float* ofSoundGetSpectrum(int nBands);
