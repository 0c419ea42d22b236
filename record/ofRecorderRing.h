// The recorder's inside: the ring of frame buffers, the worker threads that encode them and
// the lock they share. The window fills one buffer while the workers encode the others, so
// rendering and encoding overlap and a recording runs at the pace of the slower of the
// two. Internal to the record library: ofRecorder (ofRecorder.h) is what a record program
// sees, and each of its operations is the one of the same name here.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ofFrameWriter;

class ofRecorderRing {
public:
    // ofRecorder's operations, as ofRecorder.h describes them.
    ofRecorderRing();
    ~ofRecorderRing();
    ofRecorderRing(const ofRecorderRing&) = delete;
    ofRecorderRing& operator=(const ofRecorderRing&) = delete;

    void setOutputSize(int outWidth, int outHeight);
    void setThreads(int nThreads);
    void setRange(int firstFrame, int endFrame, int nTimelineFrames);
    bool open(const std::string& path, int width, int height, int fps, int nFrames);
    unsigned char* acquireFrame();
    void submitFrame(int frameIndex);
    bool finish();
    void discard();
    bool hasFailed() const;
    const std::string& getError() const;
    bool hasSoundTrack() const;
    bool startSound(int sampleRate, int nChannels, std::string& error);
    bool writeSound(const float* samples, long long nFrames, std::string& error);

private:
    void work(int worker);
    void stopWorkers();

    static const int kMaxSlots = 16;

    std::unique_ptr<ofFrameWriter> writer;
    std::vector<std::thread> workers;
    std::vector<std::vector<unsigned char>> slots;  // the ring's pixel buffers
    int outWidth = 0;
    int outHeight = 0;
    int firstFrame = 0;
    int endFrame = 0;
    int nTimelineFrames = 0;  // 0: no range
    int nThreads = 0;

    // Everything below is guarded by lock.
    mutable std::mutex lock;
    std::condition_variable changed;
    int freeSlots[kMaxSlots] = {};     // a stack of slots nobody uses
    int nFree = 0;
    int queue[kMaxSlots] = {};         // filled slots in submission order
    int queueFrame[kMaxSlots] = {};    // their frame numbers
    int queueHead = 0;
    int nQueued = 0;
    int acquired = -1;                 // the slot the window is filling
    bool bClosing = false;
    bool bFailed = false;
    bool bOpen = false;
    std::string error;
};
