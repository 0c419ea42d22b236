// MP4 (H.264 in yuv420p through libx264, constant frame rate, the index at the front so
// that browsers play it while it loads, and the sketch's sound as AAC beside it) and GIF (looping, each frame with its own
// palette from ofGifPalette), through libavformat and libavcodec. The encoder takes
// frames in order, so one worker feeds it; the colour conversion before it and libx264
// each run a pool of threads of their own.
#pragma once

#include <mutex>

#include "ofFrameWriter.h"
#include "ofGifPalette.h"
#include "ofHeldStderr.h"
#include "ofMuxerFile.h"
#include "ofPixelConverter.h"
#include "ofSoundEncoder.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVPacket;

class ofVideoWriter : public ofFrameWriter {
public:
    enum Kind { MP4, GIF };

    ofVideoWriter(const std::string& path, const ofFrameFormat& format, Kind kind);
    ~ofVideoWriter() override;

    int getMaxWorkers() const override;
    bool open(std::string& error) override;
    bool write(int worker, const unsigned char* rgba, int frameIndex, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;

    // An MP4: AAC for a whole timeline, FLAC for a ranged part, which the join turns
    // into one AAC track.
    bool hasSoundTrack() const override;
    bool startSound(int sampleRate, int nChannels, std::string& error) override;
    bool writeSound(const float* samples, long long nFrames, std::string& error) override;

private:
    // The header once every stream is known: the sound's start, or the first frame.
    bool writeHeader(std::string& error);
    // Writes one packet of the video; under muxerLock.
    int writePacket(AVPacket* p, AVCodecContext* from, AVStream* to);
    bool openEncoder(std::string& error);
    bool openMuxer(std::string& error);
    // Sends frame (nullptr: the end) and writes every packet the encoder has ready.
    bool encode(AVFrame* frame, std::string& error);
    bool outputFailed(std::string& error);
    // GIF: the last frame's delay, for a video of its nominal length.
    void endGifOnTime();
    void close();

    std::string path;
    ofMuxerFile output;
    ofFrameFormat format;
    Kind kind;
    AVFormatContext* muxer = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    bool bHeaderWritten = false;  // and no trailer yet
    bool bHeaderDue = false;      // the header waits for the sound's start or the first frame
    // The sound and the frames reach the muxer from two threads.
    std::mutex muxerLock;
    ofSoundEncoder sound;
    int nFramesEncoded = 0;
    ofPixelConverter converter;
    ofGifPalette palette;  // GIF only
    ofHeldStderr heldStderr;  // while libx264 runs
};
