/*
 * Reads frames back on a thread of its own. post() queues each frame with its slot and fence in a
 * ring; the thread takes the jobs in order, waits on the fence and has the pixels written into the
 * sink's buffer. One mutex guards the ring, the counts and the error. waitStarted() after start()
 * tells whether the thread got its GL context. The first failed job is final: jobs after it only
 * have their fences dropped.
 */
#include "ofFrameReader.h"

#include <stdio.h>

#include "ofFrameSink.h"

ofFrameReader::ofFrameReader(ofOffscreenGL& gl_) : gl(gl_) {}

ofFrameReader::~ofFrameReader() {
    stop();
}

void ofFrameReader::start(ofFrameSink* frameSink) {
    sink = frameSink;
    thread = std::thread(&ofFrameReader::run, this);
}

bool ofFrameReader::waitStarted(std::string& why) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return started != 0; });
    if (started > 0) return true;
    why = error;
    hold.unlock();
    if (thread.joinable()) thread.join();
    return false;
}

void ofFrameReader::post(int frame, int slot, void* fence) {
    {
        std::unique_lock<std::mutex> hold(lock);
        // A job being read still counts in nJobs, so a full ring blocks the caller until a read
        // ends or fails.
        changed.wait(hold, [this] { return nJobs < kMaxJobs || bFailed; });
        if (bFailed) {
            // Nobody will wait on it: the thread has stopped reading.
            if (fence != nullptr) gl.dropFence(fence);
            return;
        }
        // The ring wraps: with room for 3, head 2 and one job queued, the new one lands in (2 + 1)
        // % 3 = 0.
        jobs[(jobHead + nJobs) % kMaxJobs] = Job{frame, slot, fence};
        nJobs++;
    }
    changed.notify_all();
}

// Skipped frames count too. A failure gives false even if nFrames were already done.
bool ofFrameReader::waitUntilDone(int nFrames) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return nDone >= nFrames || bFailed; });
    return !bFailed;
}

int ofFrameReader::getFramesDone() const {
    std::lock_guard<std::mutex> hold(lock);
    return nDone;
}

bool ofFrameReader::hasFailed() const {
    std::lock_guard<std::mutex> hold(lock);
    return bFailed;
}

std::string ofFrameReader::getError() const {
    std::lock_guard<std::mutex> hold(lock);
    return error;
}

bool ofFrameReader::doJob(const Job& job, std::string& failure) {
    if (job.fence == nullptr) {
        sink->skipFrame(job.frame);
        return true;
    }
    unsigned char* target = sink->acquireFrame();
    // failure stays empty here, so getError() returns an empty string when the sink refused the
    // frame.
    if (target == nullptr) {
        gl.dropFence(job.fence);
        return false;
    }
    if (!gl.readBackAfter(job.fence, job.slot, target, kFenceWaitSeconds)) {
        char text[96];
        snprintf(text, sizeof text, "the renderer did not finish frame %d within %.0f s", job.frame,
                 kFenceWaitSeconds);
        failure = text;
        return false;
    }
    sink->submitFrame(job.frame);
    return true;
}

void ofFrameReader::run() {
    std::string why;
    bool bReading = gl.createReadContext(why) && gl.beginReading(why);
    {
        std::lock_guard<std::mutex> hold(lock);
        started = bReading ? 1 : -1;
        if (!bReading) error = why;
    }
    changed.notify_all();
    if (!bReading) return;

    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [this] { return nJobs > 0 || bStopping; });
            if (nJobs == 0) break;
            // Copied, not removed: the entry is freed only after the read, which runs without the
            // lock so that callers can post meanwhile.
            job = jobs[jobHead];
            if (bStopping || bFailed) {
                // Dropped unread: the window has stopped waiting for them.
                jobHead = (jobHead + 1) % kMaxJobs;
                nJobs--;
                if (job.fence != nullptr) gl.dropFence(job.fence);
                continue;
            }
        }
        std::string failure;
        bool bOk = doJob(job, failure);
        {
            std::lock_guard<std::mutex> hold(lock);
            jobHead = (jobHead + 1) % kMaxJobs;
            nJobs--;
            if (bOk) {
                nDone++;
            } else {
                bFailed = true;
                error = failure;
            }
        }
        changed.notify_all();
    }
    gl.endReading();
}

// Jobs still queued are dropped, so waitUntilDone() must come first if their frames are wanted. A
// second call finds nothing to join and returns.
void ofFrameReader::stop() {
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(lock);
        bStopping = true;
    }
    changed.notify_all();
    thread.join();
}
