// The recorder's output formats. A writer is opened once, before anything is rendered;
// the recorder's worker threads then hand it each frame's pixels (RGBA, bottom row
// first, as the frame sink receives them); at the end it is either finished, and the
// output takes the name that was asked for, or discarded, and nothing of it stays.
// Until finished, everything is written beside the requested name.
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

// The name things are written under until they are complete: path with ".part" added.
// Internal linkage, as every namespace-scope constant: a sketch may use the name.
const char* const kPartialSuffix = ".part";
std::string ofPartialPath(const std::string& path);
