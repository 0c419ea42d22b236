// The recorder's output formats. A writer is opened once, before anything is rendered;
// the recorder's worker threads then hand it each frame's pixels (RGBA, bottom row
// first, as the frame sink receives them); at the end it is either finished, and the
// output takes the name that was asked for, or discarded, and nothing of it stays.
// Until finished, everything is written beside the requested name, under names of its
// own (see ofOutputFile).
#pragma once

#include <memory>
#include <string>

struct ofFrameFormat {
    int width = 0;      // of the frames handed in
    int height = 0;
    int outWidth = 0;   // of the frames written
    int outHeight = 0;
    int fps = 60;
    int nFrames = 0;    // how many frames at most will come: frame numbers below it
    // A range of a longer timeline: frames firstFrame to endFrame - 1 of nTimelineFrames
    // (nTimelineFrames 0: the output is the whole of a timeline starting at firstFrame).
    int firstFrame = 0;
    int endFrame = 0;
    int nTimelineFrames = 0;
    int nThreads = 0;   // threads of each pool a writer runs; 0: chosen from the cores
};

class ofFrameWriter {
public:
    virtual ~ofFrameWriter() {}

    // How many threads may call write at once. 1 means one thread, in frame order.
    virtual int getMaxWorkers() const = 0;

    // Creates what is written beside the requested name, so that an unwritable or
    // missing folder shows before anything is rendered. False with a one-line error.
    virtual bool open(std::string& error) = 0;

    // Writes frame frameIndex. worker (0 .. getMaxWorkers() - 1) names the calling
    // thread, which owns that worker's scratch space. False with a one-line error.
    virtual bool write(int worker, const unsigned char* rgba, int frameIndex, std::string& error) = 0;

    // Completes the output and gives it the requested name. False with a one-line error,
    // and then nothing is left behind.
    virtual bool finish(std::string& error) = 0;

    // Removes everything written so far.
    virtual void discard() = 0;

    // A writer that keeps sound beside the frames (the MP4's AAC track) takes it from
    // here, on the thread that renders, while the workers write frames: startSound once,
    // before the first frame is handed in, then writeSound with each frame's interleaved
    // samples, in order. The others take none. False with a one-line error.
    virtual bool hasSoundTrack() const { return false; }
    virtual bool startSound(int sampleRate, int nChannels, std::string& error) {
        (void)sampleRate, (void)nChannels, (void)error;
        return true;
    }
    virtual bool writeSound(const float* samples, long long nFrames, std::string& error) {
        (void)samples, (void)nFrames, (void)error;
        return true;
    }
};

// The writer the path's extension asks for: ".png" (a numbered sequence), ".mp4" (H.264)
// or ".gif". nullptr with a one-line error for any other extension or a format the
// frame size does not suit.
std::unique_ptr<ofFrameWriter> ofMakeFrameWriter(const std::string& path,
                                                 const ofFrameFormat& format,
                                                 std::string& error);

// Whether path names a file with the extension (".mp4"), in any case, and something
// before it: "frames/.png" names no file.
bool ofHasExtension(const std::string& path, const char* extension);

// The size of each thread pool a recording runs (the colour conversion's, the encoder's,
// the renderer's): nRequested when above 0, else one thread for each core the process
// may run on, up to kRecordPoolThreads, beyond which none of them gets faster.
const int kRecordPoolThreads = 4;
int ofRecordThreads(int nRequested);
