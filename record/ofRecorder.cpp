/*
 * Passes each call unchanged to the one ring object it owns, which holds all the state, so that
 * code including the class sees no threads or locks. The setters only store values that the ring's
 * open reads, so they have to come before it.
 */
#include "ofRecorder.h"

#include "ofRecorderRing.h"

ofRecorder::ofRecorder() : ring(new ofRecorderRing()) {}

// The unique_ptr deletes the ring here, where its type is complete; the header only declares it,
// which is too little for a destructor.
ofRecorder::~ofRecorder() {}

void ofRecorder::setOutputSize(int outWidth, int outHeight) {
    ring->setOutputSize(outWidth, outHeight);
}

void ofRecorder::setThreads(int nThreads) {
    ring->setThreads(nThreads);
}

void ofRecorder::setRange(int firstFrame, int endFrame, int nTimelineFrames) {
    ring->setRange(firstFrame, endFrame, nTimelineFrames);
}

bool ofRecorder::open(const std::string& path, int width, int height, int fps, int nFrames) {
    return ring->open(path, width, height, fps, nFrames);
}

unsigned char* ofRecorder::acquireFrame() {
    return ring->acquireFrame();
}

void ofRecorder::submitFrame(int frameIndex) {
    ring->submitFrame(frameIndex);
}

bool ofRecorder::finish() {
    return ring->finish();
}

void ofRecorder::discard() {
    ring->discard();
}

bool ofRecorder::hasFailed() const {
    return ring->hasFailed();
}

const std::string& ofRecorder::getError() const {
    return ring->getError();
}

bool ofRecorder::hasSoundTrack() const {
    return ring->hasSoundTrack();
}

bool ofRecorder::startSound(int sampleRate, int nChannels, std::string& error) {
    return ring->startSound(sampleRate, nChannels, error);
}

bool ofRecorder::writeSound(const float* samples, long long nFrames, std::string& error) {
    return ring->writeSound(samples, nFrames, error);
}
