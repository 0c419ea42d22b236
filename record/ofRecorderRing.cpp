#include "ofRecorderRing.h"

#include <sys/resource.h>

#include <new>

#include <algorithm>

#include "ofFrameWriter.h"

// Beyond one buffer per worker: the one the window fills and two waiting, so that a
// worker never idles while the window reads back.
static const int kSpareSlots = 3;

// The address space a whole recording reaches, as VmPeak showed it with Mesa's llvmpipe
// and FFmpeg's encoders (from 160x120 to 8192x8192, 1 to 8 threads, every format), with
// a margin: the program and the renderer's start, a stack and an allocator's arena for
// each thread of the pools and for each further worker, then for each pixel rendered the
// GL's buffers and the ring's slots, and for each pixel written the writer's own frames
// (libx264 holds more of them the more threads it runs; a PNG worker holds one of its own).
static const double kMiB = 1024.0 * 1024.0;

static double peakBytes(const std::string& path, const ofFrameFormat& f, int nPool, int nWorkers,
                        int nSlots) {
    double renderPixels = (double)f.width * f.height;
    double outPixels = (double)f.outWidth * f.outHeight;
    double perOutPixel = ofHasExtension(path, ".mp4")   ? 24.0 + 6.0 * nPool
                         : ofHasExtension(path, ".gif") ? 12.0
                                                        : 6.0 * nWorkers;
    return 620 * kMiB + 180 * kMiB * nPool + 90 * kMiB * (nWorkers - 1) +
           renderPixels * (4.0 * nSlots + 20.0) + outPixels * perOutPixel;
}

// Under an address-space limit (ulimit -v), whether it leaves the room the recording
// needs: a renderer short of room can crash instead of failing, so a recording that
// would not fit does not start. Where nothing is set, there is room.
static bool roomFor(double bytes, std::string& error) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    if (bytes <= (double)limit.rlim_cur) return true;
    error = "out of memory: the recording needs about " + std::to_string((long long)(bytes / kMiB)) +
            " MiB of address space and the limit is " +
            std::to_string((long long)(limit.rlim_cur / (1 << 20))) + " MiB (fewer --threads need less)";
    return false;
}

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
    int nWorkers = std::max(1, std::min(writer->getMaxWorkers(), kMaxSlots - kSpareSlots));
    int nSlots = nWorkers + kSpareSlots;
    if (!roomFor(peakBytes(path, format, ofRecordThreads(nThreads), nWorkers, nSlots), error) ||
        !writer->open(error)) {
        writer.reset();
        return false;
    }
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
            if (bFailed || nQueued == 0) return;
            slot = queue[queueHead];
            frameIndex = queueFrame[queueHead];
            queueHead = (queueHead + 1) % kMaxSlots;
            nQueued--;
        }
        bool bOk = false;
        try {
            bOk = writer->write(worker, slots[slot].data(), frameIndex, failure);
        } catch (const std::bad_alloc&) {
            // A worker thread has nobody to throw to: running out of memory fails the write.
            failure = "out of memory";
        }
        {
            std::lock_guard<std::mutex> hold(lock);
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

// The writer keeps its own lock for what it shares between the sound and the frames.
bool ofRecorderRing::hasSoundTrack() const {
    return writer != nullptr && writer->hasSoundTrack();
}

bool ofRecorderRing::startSound(int sampleRate, int nChannels, std::string& error) {
    return writer == nullptr || writer->startSound(sampleRate, nChannels, error);
}

bool ofRecorderRing::writeSound(const float* samples, long long nFrames, std::string& error) {
    return writer == nullptr || writer->writeSound(samples, nFrames, error);
}
