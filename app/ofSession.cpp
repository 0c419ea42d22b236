#include "ofSession.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "ofInputFile.h"
#include "ofMath.h"
#include "ofQuoted.h"
#include "ofRuntimeReset.h"
#include "ofUtils.h"

// ---------------------------------------------------------------------------------------
// Module state: one session per process, as there is one window.

namespace {

enum Mode { OFF, CAPTURE, REPLAY };

struct Session {
    Mode mode = OFF;
    bool bIgnoreEnvironment = false;
    bool bEnded = false;

    // Capture: the file, written through a buffer of its own so that appending a record
    // never allocates, and the clock reading held through the current pass.
    FILE* file = nullptr;
    std::string quotedPath;  // the capture's name as its messages give it
    char buffer[1 << 16] = {};
    bool bHeld = false;
    int heldMillis = 0;
    bool bInPass = false;

    // Replay: the records, the next one due, the clock they put the sketch on, and the
    // fixed step they are resampled onto (0: their own clock).
    ofCapture capture;
    size_t next = 0;
    int replayMillis = 0;
    int fps = 0;
    bool bDelivering = false;
    // A live replay keeps the session's pace: each pass waits for its captured time,
    // counted on the system clock from the replay's start.
    bool bPaced = false;
    int startMillis = 0;

    ofSessionDriver driver = {nullptr, nullptr};
    void (*onEnd)(ofCaptureEnd) = nullptr;
};

Session session;

// The system clock as ofGetSystemTime reads it without a source of its own.
int systemMillis() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return (int)((uint32_t)now.tv_sec * 1000u + (uint32_t)(now.tv_usec / 1000));
}

// The clock during a capture: the real one, except through a pass or an input, which
// see the one reading the capture keeps for them.
int captureClock() {
    return session.bHeld ? session.heldMillis : systemMillis();
}

// The clock during a replay on the captured readings: whatever the last record said.
int replayClock() {
    return session.replayMillis;
}

void holdClock() {
    session.heldMillis = systemMillis();
    session.bHeld = true;
}

void releaseClock() {
    session.bHeld = false;
}

void stopCapturing(const char* why) {
    ofLog(OF_ERROR, "capture %s stopped: %s", session.quotedPath.c_str(), why);
    fclose(session.file);
    session.file = nullptr;
    session.mode = OFF;
    releaseClock();
    ofSetTimeSource(nullptr);
}

void write(const ofCaptureRecord& record) {
    if (!ofWriteCaptureRecord(session.file, record)) stopCapturing(strerror(errno));
}

bool isPass(ofCaptureKind kind) {
    return kind == OF_CAPTURE_START || kind == OF_CAPTURE_UPDATE || kind == OF_CAPTURE_DRAW;
}

void endReplay(ofCaptureEnd how) {
    session.bEnded = true;
    if (session.onEnd != nullptr) {
        session.onEnd(how);
    } else {
        exit(how == OF_CAPTURE_END_CLOSED ? 1 : 0);
    }
}

void deliver(const ofCaptureRecord& record) {
    session.replayMillis = record.millis;
    if (session.driver.deliver == nullptr) return;
    session.bDelivering = true;
    session.driver.deliver(record);
    session.bDelivering = false;
}

// Resampled: every input whose time is at or before frame's on the fixed step goes in
// before it; the captured passes and the end give way to the window's own.
bool beginResampledPass(int frame) {
    const std::vector<ofCaptureRecord>& records = session.capture.records;
    while (session.next < records.size()) {
        const ofCaptureRecord& r = records[session.next];
        if (isPass(r.kind) || r.kind == OF_CAPTURE_END) {
            session.next++;
            continue;
        }
        if ((long long)r.millis * session.fps > (long long)frame * 1000) break;
        session.next++;
        deliver(r);
    }
    return true;
}

void waitForCapturedTime(int millis) {
    if (!session.bPaced) return;
    int early = millis - (int)((uint32_t)systemMillis() - (uint32_t)session.startMillis);
    if (early > 0) usleep((useconds_t)early * 1000);
}

// On the captured clock: what came before the next pass of this kind goes in first,
// updates the window did not make itself included; a pass the capture does not have next
// is skipped, and running out of records ends the replay as the session ended.
bool beginCapturedPass(ofCaptureKind kind) {
    const std::vector<ofCaptureRecord>& records = session.capture.records;
    while (session.next < records.size()) {
        const ofCaptureRecord& r = records[session.next];
        if (r.kind == OF_CAPTURE_END) {
            session.next++;
            endReplay((ofCaptureEnd)r.a);
            return false;
        }
        if (!isPass(r.kind)) {
            session.next++;
            deliver(r);
            continue;
        }
        if (r.kind == kind) {
            session.next++;
            session.replayMillis = r.millis;
            waitForCapturedTime(r.millis);
            return true;
        }
        // The start pass always runs; a display pass runs the updates before it.
        if (kind == OF_CAPTURE_START) return true;
        if (kind == OF_CAPTURE_DRAW && r.kind == OF_CAPTURE_UPDATE) {
            session.next++;
            session.replayMillis = r.millis;
            if (session.driver.runUpdate != nullptr) session.driver.runUpdate();
            continue;
        }
        return false;
    }
    if (kind == OF_CAPTURE_START) return true;
    endReplay(OF_CAPTURE_END_EXIT);
    return false;
}

void closeCaptureAtExit() {
    ofSessionEnd(OF_CAPTURE_END_EXIT);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Set-up

// The capture is written where it is named, as it happens, so that a crash keeps it; a
// link planted at the name is not followed (it would point the capture at any file of
// the user's), and a FIFO or a device there is refused rather than waited on.
static void openCapture(const char* path) {
    // Quoted for its messages now: one written mid-session allocates nothing.
    session.quotedPath = ofQuoted(path);
    const char* why = nullptr;
    int fd = ofOpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, why);
    session.file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (session.file == nullptr) {
        if (fd >= 0) {
            why = strerror(errno);
            close(fd);
        }
        ofLog(OF_ERROR, "cannot capture to %s: %s; running without a capture", session.quotedPath.c_str(), why);
        return;
    }
    setvbuf(session.file, session.buffer, _IOFBF, sizeof session.buffer);
    session.mode = CAPTURE;
}

void ofSessionReadEnvironment() {
    if (session.bIgnoreEnvironment) return;
    // Each window set up starts a session of its own.
    if (session.file != nullptr) fclose(session.file);
    session.file = nullptr;
    session.mode = OFF;
    session.bEnded = false;
    releaseClock();
    const char* replay = getenv("OF_REPLAY");
    const char* capture = getenv("OF_CAPTURE");
    if (replay != nullptr && replay[0] != '\0') {
        ofCapture loaded;
        std::string error;
        if (!ofReadCapture(replay, loaded, error)) {
            fprintf(stderr, "%s: cannot replay %s\n", program_invocation_short_name, error.c_str());
            exit(1);
        }
        ofSessionReplay(loaded, 0);
    } else if (capture != nullptr && capture[0] != '\0') {
        openCapture(capture);
    }
}

void ofSessionIgnoreEnvironment() {
    session.bIgnoreEnvironment = true;
}

void ofSessionReplay(const ofCapture& capture, int fps) {
    if (session.file != nullptr) fclose(session.file);
    session.file = nullptr;
    session.capture = capture;
    session.next = 0;
    session.fps = fps > 0 ? fps : 0;
    session.mode = REPLAY;
}

bool ofSessionCapturing() {
    return session.mode == CAPTURE;
}

bool ofSessionReplaying() {
    return session.mode == REPLAY;
}

void ofSessionBegin(int width, int height, const ofSessionDriver& driver) {
    session.driver = driver;
    session.bEnded = false;
    if (session.mode == CAPTURE) {
        if (!ofWriteCaptureHeader(session.file, ofGetRandomSeed(), width, height)) {
            stopCapturing(strerror(errno));
            return;
        }
        // The header is out before the first frame, so even a crash at once leaves a file.
        fflush(session.file);
        ofSetTimeSource(captureClock);
        ofResetElapsedTimeCounter();
        static bool bCloseAtExit = false;
        if (!bCloseAtExit) atexit(closeCaptureAtExit);
        bCloseAtExit = true;
    } else if (session.mode == REPLAY) {
        ofSeedRandom((int)session.capture.seed);
        session.next = 0;
        if (session.fps == 0) {
            session.startMillis = systemMillis();
            session.replayMillis = 0;
            ofSetTimeSource(replayClock);
            ofResetElapsedTimeCounter();
        }
    }
}

void ofSessionSetWindow(void (*onEnd)(ofCaptureEnd how), bool bPaced) {
    session.onEnd = onEnd;
    session.bPaced = bPaced;
}

// ---------------------------------------------------------------------------------------
// Passes and input

bool ofSessionBeginPass(ofCaptureKind kind, int frame) {
    if (session.mode == CAPTURE) {
        holdClock();
        session.bInPass = true;
        write({kind, frame, ofGetElapsedTimeMillis(), 0, 0, 0});
        return true;
    }
    if (session.mode != REPLAY || session.bEnded) return session.mode != REPLAY;
    return session.fps > 0 ? beginResampledPass(frame) : beginCapturedPass(kind);
}

void ofSessionEndPass() {
    if (session.mode != CAPTURE) return;
    session.bInPass = false;
    releaseClock();
    // Once a frame, what the session did so far reaches the file: a crash keeps it.
    if (fflush(session.file) != 0) stopCapturing(strerror(errno));
}

bool ofSessionInput(ofCaptureKind kind, int frame, int a, int b, int c) {
    if (session.mode == REPLAY) return session.bDelivering;
    if (session.mode != CAPTURE) return true;
    // Input routed from inside a pass (a sketch calling the dispatch itself) keeps the
    // pass's reading.
    if (!session.bInPass) holdClock();
    write({kind, frame, ofGetElapsedTimeMillis(), a, b, c});
    return true;
}

void ofSessionEndInput() {
    if (session.mode == CAPTURE && !session.bInPass) releaseClock();
}

void ofSessionEnd(ofCaptureEnd how) {
    if (session.mode != CAPTURE || session.bEnded) return;
    session.bEnded = true;
    write({OF_CAPTURE_END, 0, 0, (int)how, 0, 0});
    if (session.file == nullptr) return;
    if (fclose(session.file) != 0) ofLog(OF_ERROR, "capture %s: %s", session.quotedPath.c_str(), strerror(errno));
    session.file = nullptr;
    session.mode = OFF;
    ofSetTimeSource(nullptr);
}

// A capture still open ends as at exit, so that what it has is a whole file; everything
// else goes back to its value at program start, the clock's source included. The record is
// replaced whole, so that a field added to it is put back without being named here.
void ofResetSession() {
    ofSessionEnd(OF_CAPTURE_END_EXIT);
    if (session.file != nullptr) fclose(session.file);
    session = Session();
    ofSetTimeSource(nullptr);
}
