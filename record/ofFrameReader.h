// The read-back on a thread of its own. The headless window hands it each frame it has
// drawn, with a fence set at that frame's end; the thread waits on the fence, copies the
// frame out of its framebuffer (in a second context sharing the frame's buffers) into a
// buffer of the sink and submits it. So the renderer draws frame k + 1 while frame k is
// copied out, instead of waiting in the read-back for every frame it has queued.
//
// Every call to the sink is made on this thread, the frames skipped before the first one
// included, so the sink hears of each frame once and in the order drawn. Memory stays
// bounded: the window waits before drawing into a framebuffer whose frame has not been
// copied out yet, and the thread waits for a free buffer of the sink.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "ofOffscreenGL.h"

class ofFrameSink;

class ofFrameReader {
public:
    // How long a frame's fence may take to signal: far beyond any frame the renderer can
    // draw, but a renderer that never finishes ends the recording instead of hanging it.
    static constexpr double kFenceWaitSeconds = 60.0;

    explicit ofFrameReader(ofOffscreenGL& gl);
    // Ends the thread; frames not yet copied out are dropped.
    ~ofFrameReader();
    ofFrameReader(const ofFrameReader&) = delete;
    ofFrameReader& operator=(const ofFrameReader&) = delete;

    // Starts the thread, which makes the reading context and its framebuffers while the
    // window goes on (making a context is a good part of a short run's start), for frames
    // going to sink.
    void start(ofFrameSink* sink);
    // Waits until the thread has its context: false with a one-line reason when it could
    // not be made, and then the thread has ended and the window reads back on its own
    // thread, as it always could. Before the first post.
    bool waitStarted(std::string& error);

    // Hands frame `frame` on, drawn into framebuffer `slot`, with its fence; a frame
    // before the first one has no fence and is only told to the sink. At most
    // ofOffscreenGL::nFramebuffers frames are in hand, so wait for the slot first; a post
    // beyond them waits for room.
    void post(int frame, int slot, void* fence);
    // Waits until nFrames frames are done (submitted or skipped), or reading has failed;
    // false if it has.
    bool waitUntilDone(int nFrames);
    // Frames done so far.
    int getFramesDone() const;
    // Whether reading has failed, and why; the reason is empty when the sink failed, which
    // says why itself.
    bool hasFailed() const;
    std::string getError() const;

private:
    struct Job {
        int frame;
        int slot;
        void* fence;  // nullptr: skipped
    };
    static const int kMaxJobs = ofOffscreenGL::nFramebuffers;

    void run();
    bool doJob(const Job& job, std::string& failure);
    void stop();

    ofOffscreenGL& gl;
    ofFrameSink* sink = nullptr;
    std::thread thread;

    // Everything below is guarded by lock.
    mutable std::mutex lock;
    std::condition_variable changed;
    Job jobs[kMaxJobs] = {};
    int jobHead = 0;
    int nJobs = 0;
    int nDone = 0;
    int started = 0;  // 0 starting, 1 reading, -1 could not start
    bool bStopping = false;
    bool bFailed = false;
    std::string error;
};
