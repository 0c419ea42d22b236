// A recording's sound track as a WAV file: the mixed sound of every frame written, as
// 32-bit float samples (the mixer's own, so nothing is rounded and a part's samples are
// exactly those of the same frames in an unbroken run). Written through an ofOutputFile:
// nothing appears under the name until the track is complete.
#pragma once

#include <stdint.h>

#include <string>

#include "ofOutputFile.h"

class ofSoundTrackWriter {
public:
    ofSoundTrackWriter() = default;
    ofSoundTrackWriter(const ofSoundTrackWriter&) = delete;
    ofSoundTrackWriter& operator=(const ofSoundTrackWriter&) = delete;

    // Creates the file beside path for nChannels at sampleRate. False with a one-line
    // error naming the file.
    bool open(const std::string& path, int sampleRate, int nChannels, std::string& error);
    bool isOpen() const { return bOpen; }
    // Appends nFrames interleaved frames. False with a one-line error once a write fails
    // or the track passes the 4 GiB a WAV file holds; later writes do nothing.
    bool write(const float* samples, int64_t nFrames, std::string& error);
    // Completes the header and moves the file into place.
    bool finish(std::string& error);
    // Removes what was written.
    void discard();

private:
    bool fail(const std::string& why, std::string& error);

    ofOutputFile output;
    std::string path;
    int nChannels = 0;
    int sampleRate = 0;
    uint64_t nDataBytes = 0;
    bool bOpen = false;
    bool bFailed = false;
};
