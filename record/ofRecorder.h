// The recorder: a frame sink that writes what a headless window renders to a PNG
// sequence, an MP4 or a GIF, chosen by the output's extension. It keeps a small ring of
// frame buffers; the window fills one while worker threads encode the others, so
// rendering and encoding overlap and a recording runs at the pace of the slower of the
// two. Nothing is written under the requested name until the recording is complete.
#pragma once

#include <memory>
#include <string>

#include "ofFrameSink.h"

class ofRecorderRing;

class ofRecorder : public ofFrameSink {
public:
    ofRecorder();
    // Discards an output that was opened and not finished.
    ~ofRecorder() override;
    ofRecorder(const ofRecorder&) = delete;
    ofRecorder& operator=(const ofRecorder&) = delete;

    // Written frames are outWidth x outHeight, scaled from the rendered size by averaging
    // areas; both 0 (the default) write them at the rendered size. Set before open.
    void setOutputSize(int outWidth, int outHeight);
    // Threads in each of the writer's pools: PNG files written at once, or the colour
    // conversion's and the encoder's threads; 0 (the default) chooses from the cores.
    // Set before open.
    void setThreads(int nThreads);

    // The output holds frames firstFrame to endFrame - 1 of a timeline of nTimelineFrames
    // (default: the whole of it). A PNG sequence keeps the frames' timeline numbers; an MP4
    // starts at 0 on a key frame and notes the range in its metadata. Set before open,
    // whose nFrames is then endFrame.
    void setRange(int firstFrame, int endFrame, int nTimelineFrames);

    // Checks the extension and the folder, creates the output beside its name and starts
    // the workers, for at most nFrames frames of width x height at fps. False with a
    // one-line getError(), and nothing left behind.
    bool open(const std::string& path, int width, int height, int fps, int nFrames);

    // The frame sink: a free buffer of the ring (waiting for one while all are being
    // encoded), or nullptr once writing has failed.
    unsigned char* acquireFrame() override;
    void submitFrame(int frameIndex) override;

    // Waits for every submitted frame to be written, completes the output and gives it
    // its name. False with getError() if any write failed; nothing is left behind then.
    bool finish();
    // Waits for the workers and removes everything written.
    void discard();

    // The output's own sound track (an MP4's AAC), which the record program fills from the
    // mixer: whether the output has one, startSound before the first frame is submitted
    // (the sound's rate and channels), then each frame's samples, interleaved, in order.
    // False with a one-line error.
    bool hasSoundTrack() const;
    bool startSound(int sampleRate, int nChannels, std::string& error);
    bool writeSound(const float* samples, long long nFrames, std::string& error);

    // Whether a write has failed; acquireFrame then answers nullptr.
    bool hasFailed() const;
    const std::string& getError() const;

private:
    // The ring, the workers and their lock (ofRecorderRing.h).
    std::unique_ptr<ofRecorderRing> ring;
};
