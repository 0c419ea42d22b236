#include "ofRecordMain.h"
#include "ofProgressBar.h"

#include <signal.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofFrameWriter.h"
#include "ofRecordOptions.h"
#include "ofRecorder.h"
#include "ofSession.h"
#include "ofVideoJoin.h"

// The window a signal stops, and which signal did; the handler touches nothing else.
static ofAppHeadlessWindow* volatile signalledWindow = nullptr;
static volatile sig_atomic_t caughtSignal = 0;

namespace {

// The recorder with the progress bar moved on each frame.
class ofProgressSink : public ofFrameSink {
public:
    ofProgressSink(ofRecorder& recorder_, ofProgressBar& bar_) : recorder(recorder_), bar(bar_) {}
    unsigned char* acquireFrame() override { return recorder.acquireFrame(); }
    void submitFrame(int frameIndex) override {
        recorder.submitFrame(frameIndex);
        bar.update(frameIndex + 1);
    }
    void skipFrame(int frameIndex) override { bar.update(frameIndex + 1); }

private:
    ofRecorder& recorder;
    ofProgressBar& bar;
};

}  // namespace

static void onSignal(int signo) {
    caughtSignal = signo;
    if (signalledWindow != nullptr) signalledWindow->stop();
}

// SA_RESETHAND: a second Ctrl-C ends a program that does not stop at the first.
static void catchSignals(ofAppHeadlessWindow* window) {
    signalledWindow = window;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

static void releaseSignals() {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signalledWindow = nullptr;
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

// Mesa's software renderer starts a thread a core, which beside the conversion and the
// encoder costs CPU time and gains no speed; it reads the count when the window's GL
// starts. A count in the environment is the user's and stays.
static void sizeRenderer(int nThreads) {
    std::string n = std::to_string(ofRecordThreads(nThreads));
    setenv("LP_NUM_THREADS", n.c_str(), 0);
}

// Runs the frames into the recorder and settles what is left on disk.
static int record(const std::string& program, const ofRecordOptions& options,
                  ofRecorder& recorder, ofBaseApp* (*makeApp)()) {
    // Static: the exit hook runs after this returns, at the process's exit, and may still
    // ask the window (ofGetFrameNum, ofGetWidth); the window outlives the exit handler.
    static ofAppHeadlessWindow window;
    // The bar counts the frames run before the range too: they take time as well.
    ofProgressBar bar(options.endFrame);
    ofProgressSink sink(recorder, bar);
    window.setFrames(options.endFrame);
    window.setFirstFrame(options.firstFrame);
    window.setFixedRate(options.fps);
    window.setFrameSink(&sink);
    ofSetupOpenGL(&window, options.width, options.height, OF_MODE_WINDOW);
    if (!window.isReady()) {
        recorder.discard();
        return fail(program, window.getError(), 1);
    }
    catchSignals(&window);
    ofRunApp(makeApp());
    releaseSignals();
    bar.end();
    if (caughtSignal != 0) {
        recorder.discard();
        return fail(program, "interrupted after " + std::to_string(window.getFramesDone()) +
                             " frames; the partial output was removed", 128 + caughtSignal);
    }
    if (window.wasStopped() || recorder.hasFailed() || !recorder.finish()) {
        recorder.discard();
        std::string why = recorder.getError().empty() ? "the recording stopped early" : recorder.getError();
        return fail(program, why, 1);
    }
    return 0;
}

// What a replay takes from its capture: the size unless --size, and the length, all of it
// written (a replay takes no range). On the
// captured clock the frames are the captured ones, the first N of them with --frames, or
// those drawn before S seconds with --seconds; resampled with --fps, the frames span the
// capture unless --frames or --seconds say otherwise.
static bool settleReplay(ofRecordOptions& options, const ofCapture& capture, std::string& error) {
    if (!options.bSizeGiven) {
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
        error = "'" + options.replayPath + "' has no frame to replay";
        return false;
    }
    if (options.bFramesGiven && options.nFrames > nDraws) {
        error = "--frames " + std::to_string(options.nFrames) + " is more than the " +
                std::to_string(nDraws) + " frames of '" + options.replayPath + "'";
        return false;
    }
    if (options.seconds > 0) options.nFrames = nDrawsBefore > 0 ? nDrawsBefore : 1;
    if (!options.bFramesGiven && options.seconds <= 0) options.nFrames = nDraws;
    options.endFrame = options.nFrames;
    return true;
}

int ofRecordMain(int argc, char** argv, ofBaseApp* (*makeApp)()) {
    std::string program = programName(argc > 0 ? argv[0] : nullptr);
    ofRecordOptions options;
    std::string error;
    if (!ofParseRecordOptions(argc, argv, options, error)) return fail(program, error, 2);
    if (options.bHelp) {
        fputs(ofRecordUsage(program).c_str(), stdout);
        return 0;
    }
    // The command line says what to replay; the environment's OF_CAPTURE and OF_REPLAY
    // are for the live window.
    ofSessionIgnoreEnvironment();
    if (!options.replayPath.empty()) {
        ofCapture capture;
        if (!ofReadCapture(options.replayPath, capture, error)) return fail(program, "cannot replay " + error, 2);
        if (!settleReplay(options, capture, error)) return fail(program, error, 2);
        ofSessionReplay(capture, options.bFpsGiven ? options.fps : 0);
    }
    // The encoders' statistics and notes would bury the one line a failure prints.
    av_log_set_level(AV_LOG_ERROR);
    if (!options.joinPath.empty()) {
        // The join names the part at fault in its own line; the demuxer's would add nothing.
        av_log_set_level(AV_LOG_QUIET);
        if (!ofJoinVideoParts(options.joinPath, options.joinParts, error)) return fail(program, error, 1);
        return 0;
    }
    sizeRenderer(options.nThreads);
    ofRecorder recorder;
    recorder.setOutputSize(options.outWidth, options.outHeight);
    recorder.setThreads(options.nThreads);
    if (options.bRange) recorder.setRange(options.firstFrame, options.endFrame, options.nFrames);
    if (!recorder.open(options.outPath, options.width, options.height, options.fps, options.endFrame))
        return fail(program, recorder.getError(), 1);
    return record(program, options, recorder, makeApp);
}
