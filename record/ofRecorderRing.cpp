/*
 * Runs a recording as one producer and a pool of workers around a fixed set of pixel buffers. A
 * slot's number moves from the free stack to the window in acquireFrame, into the queue in
 * submitFrame, to a worker in work, and back to the stack. The numbers move under the lock while
 * pixels are filled and encoded outside it, since a slot has one holder at a time. Settings come
 * first, then open, then pairs of acquireFrame and submitFrame, and last finish or discard.
 */
#include "ofRecorderRing.h"

#include <algorithm>

#include "ofFrameWriter.h"

// Beyond one buffer per worker: the one the window fills and two waiting, so that a
// worker never idles while the window reads back.
static const int kSpareSlots = 3;

ofRecorderRing::ofRecorderRing() {}

ofRecorderRing::~ofRecorderRing() {
    if (bOpen) discard();
}

void ofRecorderRing::setOutputSize(int w, int h) {
    outWidth = w;
    outHeight = h;
}

void ofRecorderRing::setRange(int first, int end, int nTimeline) {
    firstFrame = first;
    endFrame = end;
    nTimelineFrames = nTimeline;
}

void ofRecorderRing::setThreads(int n) {
    nThreads = n;
}

bool ofRecorderRing::open(const std::string& path, int width, int height, int fps, int nFrames) {
    ofFrameFormat format;
    format.width = width;
    format.height = height;
    format.outWidth = outWidth > 0 ? outWidth : width;
    format.outHeight = outHeight > 0 ? outHeight : height;
    format.fps = fps;
    format.nFrames = nFrames;
    format.firstFrame = firstFrame;
    if (nTimelineFrames > 0) {
        format.endFrame = endFrame;
        format.nTimelineFrames = nTimelineFrames;
    }
    format.nThreads = nThreads;
    writer = ofMakeFrameWriter(path, format, error);
    if (writer == nullptr) return false;
    if (!writer->open(error)) {
        writer.reset();
        return false;
    }
    // One worker gives 4 slots; a writer that offers 20 is cut to 13 workers, so that the 16 slots
    // fit the fixed arrays.
    int nWorkers = std::max(1, std::min(writer->getMaxWorkers(), kMaxSlots - kSpareSlots));
    int nSlots = nWorkers + kSpareSlots;
    slots.assign(nSlots, std::vector<unsigned char>((size_t)width * height * 4));
    for (int i = 0; i < nSlots; i++) freeSlots[i] = i;
    nFree = nSlots;
    bOpen = true;
    for (int i = 0; i < nWorkers; i++) workers.emplace_back(&ofRecorderRing::work, this, i);
    return true;
}

unsigned char* ofRecorderRing::acquireFrame() {
    std::unique_lock<std::mutex> hold(lock);
    // A failure also ends the wait, since the workers leave then and may free no more slots.
    changed.wait(hold, [this] { return nFree > 0 || bFailed; });
    if (bFailed) return nullptr;
    acquired = freeSlots[--nFree];
    return slots[acquired].data();
}

void ofRecorderRing::submitFrame(int frameIndex) {
    {
        std::lock_guard<std::mutex> hold(lock);
        if (acquired < 0) return;
        // With the head at 14 and 3 queued, the tail is 17 % 16 = 1. The queue cannot overflow:
        // its slots are distinct and there are at most 16.
        int tail = (queueHead + nQueued) % kMaxSlots;
        queue[tail] = acquired;
        queueFrame[tail] = frameIndex;
        nQueued++;
        acquired = -1;
    }
    changed.notify_all();
}

void ofRecorderRing::work(int worker) {
    std::string failure;
    for (;;) {
        int slot, frameIndex;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [this] { return nQueued > 0 || bClosing || bFailed; });
            // Closing alone does not end a worker: it returns once the queue is empty, so finish
            // gets the submitted frames written. A failure ends it at once.
            if (bFailed || nQueued == 0) return;
            slot = queue[queueHead];
            frameIndex = queueFrame[queueHead];
            queueHead = (queueHead + 1) % kMaxSlots;
            nQueued--;
        }
        bool bOk = writer->write(worker, slots[slot].data(), frameIndex, failure);
        {
            std::lock_guard<std::mutex> hold(lock);
            // The slot goes back even after a failed write; only the first failure's text is kept.
            freeSlots[nFree++] = slot;
            if (!bOk && !bFailed) {
                bFailed = true;
                error = failure;
            }
        }
        changed.notify_all();
    }
}

void ofRecorderRing::stopWorkers() {
    {
        std::lock_guard<std::mutex> hold(lock);
        bClosing = true;
    }
    changed.notify_all();
    for (std::thread& t : workers) t.join();
    workers.clear();
}

bool ofRecorderRing::finish() {
    if (!bOpen) return false;
    // After the join no worker touches the writer, so this thread can complete or discard it.
    stopWorkers();
    bOpen = false;
    if (bFailed) {
        writer->discard();
        return false;
    }
    std::string failure;
    if (!writer->finish(failure)) {
        std::lock_guard<std::mutex> hold(lock);
        bFailed = true;
        error = failure;
        return false;
    }
    return true;
}

void ofRecorderRing::discard() {
    if (!bOpen) return;
    {
        // Frames still queued need not be written now.
        std::lock_guard<std::mutex> hold(lock);
        nQueued = 0;
    }
    stopWorkers();
    bOpen = false;
    writer->discard();
}

bool ofRecorderRing::hasFailed() const {
    std::lock_guard<std::mutex> hold(lock);
    return bFailed;
}

const std::string& ofRecorderRing::getError() const {
    return error;
}
