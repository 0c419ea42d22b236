// A sound track inside a recording's MP4: the mixed sound, interleaved floats as the
// mixer gives them, cut into the encoder's frames and muxed beside the video. AAC for a
// whole recording (and a join); FLAC for a ranged part, whose samples the join decodes
// exactly and puts into one AAC track, so that the seams between parts leave no trace.
// Both take the samples on the same 24-bit step, so a joined track is encoded from the
// very samples an unbroken recording encodes.
#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class ofSoundEncoder {
public:
    enum Kind { AAC, FLAC };

    ofSoundEncoder() = default;
    ~ofSoundEncoder();
    ofSoundEncoder(const ofSoundEncoder&) = delete;
    ofSoundEncoder& operator=(const ofSoundEncoder&) = delete;

    // Adds the track to muxer, whose header is not written yet, for nChannels (1 or 2) at
    // sampleRate (up to 96000). path names the output in the errors. False with a one-line
    // error.
    bool open(AVFormatContext* muxer, Kind kind, int sampleRate, int nChannels,
              const std::string& path, std::string& error);
    bool isOpen() const { return encoder != nullptr; }
    // Appends nFrames interleaved frames, writing the packets that are ready: floats as
    // the mixer gives them, or values already on the 24-bit step (a part's FLAC, decoded).
    bool write(const float* samples, long long nFrames, std::string& error);
    bool write24(const int* values, long long nFrames, std::string& error);
    // The last, short frame and what the encoder holds.
    bool finish(std::string& error);
    void close();

private:
    // The next sample of channel c; a frame full is encoded.
    bool put(int c, int value, std::string& error);
    bool encode(AVFrame* f, std::string& error);

    std::string path;
    Kind kind = AAC;
    AVFormatContext* muxer = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;  // one encoder frame, filling
    AVPacket* packet = nullptr;
    int nFill = 0;             // samples in frame so far
    long long pts = 0;         // of frame's first sample
};

// Where the recording's samples stand: clamped to -1..1 on the 24-bit step.
int ofSoundSampleTo24(float sample);
float ofSoundSampleFrom24(int value);
