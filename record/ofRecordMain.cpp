#include "ofRecordMain.h"
#include "ofProgressBar.h"
#include "ofQuoted.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <new>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofFrameWriter.h"
#include "ofRecordOptions.h"
#include "ofRecorder.h"
#include "ofSession.h"
#include "ofSoundMixer.h"
#include "ofSoundTrackWriter.h"
#include "ofVideoJoin.h"

// The window a signal stops, and which signal did; the handler touches nothing else.
static ofAppHeadlessWindow* volatile signalledWindow = nullptr;
static volatile sig_atomic_t caughtSignal = 0;

namespace {

// The sound of each frame, pulled from the mixer as the frame is drawn: every frame's,
// those before a range too, so that the sound clock and what the sketch reads of it run
// as in an unbroken recording; written for the frames the output holds when asked.
class ofFrameSound {
public:
    // recorder: where the output's own track goes (an MP4's), or nullptr for none.
    ofFrameSound(const std::string& path_, ofRecorder* recorder_, int fps_, int firstFrame_,
                 int endFrame_)
        : path(path_), recorder(recorder_), fps(fps_), firstFrame(firstFrame_), endFrame(endFrame_) {}

    void frameDrawn(int k) {
        // The rate and channels are the stream's as setup left them.
        if (!bStarted) start();
        if (bFailed) return;
        const int64_t n = ofSoundSamplesForFrame(k, fps, rate);
        ofSoundMixerRender(samples.data(), (int)n, nChannels);
        if (k < firstFrame || k >= endFrame) return;
        if (track.isOpen() && !track.write(samples.data(), n, error)) bFailed = true;
        if (!bFailed && recorder != nullptr && !recorder->writeSound(samples.data(), n, error))
            bFailed = true;
    }

    bool failed() const { return bFailed; }
    const std::string& getError() const { return error; }
    bool finish() {
        if (!bStarted) start();
        return !bFailed && track.finish(error);
    }
    void discard() { track.discard(); }

private:
    void start() {
        bStarted = true;
        rate = ofSoundMixerSampleRate();
        nChannels = ofSoundMixerChannels();
        // A frame's share is at most one sample more than rate / fps.
        samples.assign(((size_t)rate / fps + 2) * nChannels, 0.0f);
        if (!path.empty() && !track.open(path, rate, nChannels, error)) bFailed = true;
        // A sketch that makes no sound by its first frame gets an MP4 of the picture alone,
        // as before there was sound.
        if (!ofSoundMixerActive()) recorder = nullptr;
        if (!bFailed && recorder != nullptr && !recorder->startSound(rate, nChannels, error))
            bFailed = true;
    }

    std::string path;
    ofRecorder* recorder;
    int fps;
    int firstFrame;
    int endFrame;
    bool bStarted = false;
    bool bFailed = false;
    int rate = 0;
    int nChannels = 0;
    std::vector<float> samples;
    ofSoundTrackWriter track;
    std::string error;
};

// The recorder with the progress bar moved on each frame, and each frame's sound.
class ofProgressSink : public ofFrameSink {
public:
    ofProgressSink(ofRecorder& recorder_, ofProgressBar& bar_, ofFrameSound& sound_)
        : recorder(recorder_), bar(bar_), sound(sound_) {}
    unsigned char* acquireFrame() override { return sound.failed() ? nullptr : recorder.acquireFrame(); }
    void submitFrame(int frameIndex) override {
        recorder.submitFrame(frameIndex);
        bar.update(frameIndex + 1);
    }
    void skipFrame(int frameIndex) override { bar.update(frameIndex + 1); }
    void frameDrawn(int frameIndex) override { sound.frameDrawn(frameIndex); }

private:
    ofRecorder& recorder;
    ofProgressBar& bar;
    ofFrameSound& sound;
};

}  // namespace

static void onSignal(int signo) {
    caughtSignal = signo;
    if (signalledWindow != nullptr) signalledWindow->stop();
}

// The signals that end a recording early; one ignored when the program started (a
// shell's `trap '' INT`, nohup) stays ignored. SA_RESETHAND: a second one ends a program
// that does not stop at the first. A file-size limit fails the write that passes it
// instead of killing the program, so that the error says so and the output goes.
static void catchSignals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before;
        if (sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signo, &action, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
}

static int fail(const std::string& program, const std::string& message, int status) {
    fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    return status;
}

static std::string programName(const char* argv0) {
    std::string name = argv0 != nullptr ? argv0 : "record";
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

static bool signalCaught() {
    return caughtSignal != 0;
}

static int interrupted(const std::string& program, int nFrames) {
    return fail(program, "interrupted after " + std::to_string(nFrames) +
                         " frames; the partial output was removed", 128 + caughtSignal);
}

// Mesa's software renderer starts a thread a core, which beside the conversion and the
// encoder costs CPU time and gains no speed; it reads the count when the window's GL
// starts. A count in the environment is the user's and stays.
static void sizeRenderer(int nThreads) {
    std::string n = std::to_string(ofRecordThreads(nThreads));
    setenv("LP_NUM_THREADS", n.c_str(), 0);
}

// Mesa's renderer does not survive every allocation that fails while it creates its
// context: under an address-space limit (ulimit -v) that leaves it too little, it can
// crash instead of failing. So where such a limit is set, the room it needs is asked for
// first, and a limit that leaves less ends the run as running out of memory does.
static const size_t kRendererStartBytes = (size_t)512 << 20;

static bool rendererHasRoom() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    void* room = mmap(nullptr, kRendererStartBytes, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, kRendererStartBytes);
    return true;
}

// Runs the frames into the recorder and settles what is left on disk. A signal before
// the last frame is rendered removes the output; once it is, the output completes.
static int record(const std::string& program, const ofRecordOptions& options,
                  ofRecorder& recorder, ofBaseApp* (*makeApp)()) {
    // Static: the exit hook runs after this returns, at the process's exit, and may still
    // ask the window (ofGetFrameNum, ofGetWidth); the window outlives the exit handler.
    static ofAppHeadlessWindow window;
    signalledWindow = &window;
    // The bar counts the frames run before the range too: they take time as well.
    ofProgressBar bar(options.endFrame);
    ofRecorder* track = recorder.hasSoundTrack() && !options.bNoAudio ? &recorder : nullptr;
    ofFrameSound sound(options.audioPath, track, options.fps, options.firstFrame, options.endFrame);
    ofProgressSink sink(recorder, bar, sound);
    // No device: the sound is what the frames pull.
    ofSoundSetFixedClock(true);
    window.setFrames(options.endFrame);
    window.setFirstFrame(options.firstFrame);
    window.setFixedRate(options.fps);
    window.setFrameSink(&sink);
    if (!rendererHasRoom()) {
        recorder.discard();
        return fail(program, "out of memory", 1);
    }
    ofSetupOpenGL(&window, options.width, options.height, OF_MODE_WINDOW);
    if (caughtSignal == 0 && !window.isReady()) {
        recorder.discard();
        return fail(program, window.getError(), 1);
    }
    if (caughtSignal == 0) ofRunApp(makeApp());
    bar.end();
    if (caughtSignal != 0) {
        recorder.discard();
        sound.discard();
        return interrupted(program, window.getFramesDone());
    }
    if (sound.failed()) {
        recorder.discard();
        sound.discard();
        return fail(program, sound.getError(), 1);
    }
    if (window.wasStopped() || recorder.hasFailed() || !recorder.finish()) {
        recorder.discard();
        sound.discard();
        std::string why = recorder.getError().empty() ? "the recording stopped early" : recorder.getError();
        return fail(program, why, 1);
    }
    if (!sound.finish()) {
        sound.discard();
        return fail(program, sound.getError(), 1);
    }
    return 0;
}

// What a replay takes from its capture: the size unless --size, and the length, all of it
// written (a replay takes no range). On the
// captured clock the frames are the captured ones, the first N of them with --frames, or
// those drawn before S seconds with --seconds; resampled with --fps, the frames span the
// capture unless --frames or --seconds say otherwise.
static bool settleReplay(ofRecordOptions& options, const ofCapture& capture, std::string& error) {
    // The captured size is outside input as much as --size is, and meets its bounds.
    if (!options.bSizeGiven) {
        if (!ofRecordSizeFits(capture.width, capture.height)) {
            error = ofQuoted(options.replayPath) + " was captured at " +
                    std::to_string(capture.width) + "x" + std::to_string(capture.height) +
                    ", past what --size takes (" + ofRecordSizeLimits() + "): give --size";
            return false;
        }
        options.width = capture.width;
        options.height = capture.height;
    }
    int nDraws = 0, nDrawsBefore = 0, lastMillis = 0;
    for (const ofCaptureRecord& r : capture.records) {
        if (r.kind == OF_CAPTURE_END) continue;
        lastMillis = r.millis;
        if (r.kind != OF_CAPTURE_DRAW) continue;
        nDraws++;
        if (r.millis < options.seconds * 1000) nDrawsBefore++;
    }
    if (options.bFpsGiven) {
        if (!options.bFramesGiven && options.seconds <= 0) {
            long long frames = (long long)(lastMillis > 0 ? lastMillis : 0) * options.fps / 1000 + 1;
            options.nFrames = frames > kRecordMaxFrames ? kRecordMaxFrames : (int)frames;
        }
        options.endFrame = options.nFrames;
        return true;
    }
    if (nDraws == 0) {
        error = ofQuoted(options.replayPath) + " has no frame to replay";
        return false;
    }
    if (options.bFramesGiven && options.nFrames > nDraws) {
        error = "--frames " + std::to_string(options.nFrames) + " is more than the " +
                std::to_string(nDraws) + " frames of " + ofQuoted(options.replayPath);
        return false;
    }
    if (options.seconds > 0) options.nFrames = nDrawsBefore > 0 ? nDrawsBefore : 1;
    if (!options.bFramesGiven && options.seconds <= 0) options.nFrames = nDraws;
    options.endFrame = options.nFrames;
    return true;
}

// Everything but the signals and the last word on memory.
static int recordMain(const std::string& program, int argc, char** argv,
                      ofBaseApp* (*makeApp)(), int width, int height) {
    ofRecordOptions options;
    // The sketch's own size, which --size replaces.
    options.width = width;
    options.height = height;
    std::string error;
    if (!ofParseRecordOptions(argc, argv, options, error)) return fail(program, error, 2);
    if (options.bHelp) {
        fputs(ofRecordUsage(program, width, height).c_str(), stdout);
        if (fflush(stdout) != 0 || ferror(stdout))
            return fail(program, std::string("cannot write the help: ") + strerror(errno), 1);
        return 0;
    }
    if (!options.bSizeGiven && options.joinPath.empty() && options.replayPath.empty() &&
        !ofRecordSizeFits(width, height))
        return fail(program, "the sketch's size " + std::to_string(width) + "x" +
                                 std::to_string(height) + " is past what --size takes (" +
                                 ofRecordSizeLimits() + "): give --size", 2);
    // The command line says what to replay; the environment's OF_CAPTURE and OF_REPLAY
    // are for the live window.
    ofSessionIgnoreEnvironment();
    if (!options.replayPath.empty()) {
        ofCapture capture;
        if (!ofReadCapture(options.replayPath, capture, error)) return fail(program, "cannot replay " + error, 2);
        if (!settleReplay(options, capture, error)) return fail(program, error, 2);
        ofSessionReplay(capture, options.bFpsGiven ? options.fps : 0);
    }
    // The libraries' own lines (statistics, notes, an encoder's failed allocation, the
    // demuxer's of a part to join) would bury or double the one line a failure prints.
    av_log_set_level(AV_LOG_QUIET);
    if (!options.joinPath.empty()) {
        // A signal stops the join between frames, as it stops a recording, and the
        // partial output goes.
        if (!ofJoinVideoParts(options.joinPath, options.joinParts, error, signalCaught))
            return fail(program, error, caughtSignal != 0 ? 128 + caughtSignal : 1);
        return 0;
    }
    sizeRenderer(options.nThreads);
    ofRecorder recorder;
    recorder.setOutputSize(options.outWidth, options.outHeight);
    recorder.setThreads(options.nThreads);
    if (options.bRange) recorder.setRange(options.firstFrame, options.endFrame, options.nFrames);
    if (caughtSignal != 0) return interrupted(program, 0);
    if (!recorder.open(options.outPath, options.width, options.height, options.fps, options.endFrame))
        return fail(program, recorder.getError(), 1);
    return record(program, options, recorder, makeApp);
}

int ofRecordMain(int argc, char** argv, ofBaseApp* (*makeApp)()) {
    return ofRecordMain(argc, argv, makeApp, 1024, 768);
}

int ofRecordMain(int argc, char** argv, ofBaseApp* (*makeApp)(), int width, int height) {
    catchSignals();
    std::string program = programName(argc > 0 ? argv[0] : nullptr);
    int status;
    try {
        status = recordMain(program, argc, argv, makeApp, width, height);
    } catch (const std::bad_alloc&) {
        // The recorder and the writers have removed their files on the way out.
        fprintf(stderr, "%s: out of memory\n", program.c_str());
        status = 1;
    }
    // A signal from here on finds the output settled and changes nothing.
    signalledWindow = nullptr;
    return status;
}
