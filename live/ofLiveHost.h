// The live host's application: it stands in the runner's place for the sketch, forwards
// every hook to the running version of the sketch, and swaps a new version in at a frame
// boundary (the start of an update) when a build is ready.
//
// Who owns what: the host (this class, one per process) owns the versions loaded so far
// (libraries stay loaded until the process ends), the running instance, the state saved
// before the last swap, the message shown over the picture and the watcher thread, which
// polls the sketch's files and runs the builder. The window, the GL context, the clock,
// the frame count, the input state and the event system are the runtime's, and outlive
// every version. Between two versions the runtime's drawing state is put back
// (ofResetSketchState) and the core events lose every listener.
//
// A failed edit never stops the picture: a build error keeps the running version and
// shows its first line over the picture until the next good build; a library that cannot
// be used is refused with one line; a version that crashes or throws within
// ofLiveHost::guardSeconds of its swap is put back to the previous version, with the state
// saved before the swap, in one line. After that a crash is an ordinary crash.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofBaseApp.h"
#include "ofBuffer.h"
#include "ofLiveBuilder.h"

class ofLiveHost : public ofBaseApp {
public:
    static constexpr double guardSeconds = 2.0;

    explicit ofLiveHost(const ofLiveBuilder::Settings& settings);
    ~ofLiveHost() override;

    // Builds the first version and loads it; false with one line where there is no sketch
    // at all. A first build that fails is no failure here: the window opens showing its
    // error, and the next good build comes in.
    bool start(std::string& problem);

    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void windowResized(int w, int h) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased() override;
    void mouseReleased(int x, int y, int button) override;
    void mouseScrolled(int x, int y, float scrollX, float scrollY) override;
    void mouseEntered(int x, int y) override;
    void mouseExited(int x, int y) override;

private:
    struct Version {
        int number = 0;
        ofBaseApp* (*create)() = nullptr;
    };

    void watch();
    void post(const ofLiveBuilder::Result& result);
    bool load(const std::string& library, Version& version);
    void takeNewBuild();
    void swapTo(const Version& version);
    void release();
    bool begin(const Version& version, const ofBuffer& state);
    void rollBack(const char* hook, const std::string& fault);
    bool inGuard() const;
    template <class F> bool guarded(const char* hook, F&& call);
    template <class F> void forward(const char* hook, F&& call);
    void say(const std::string& line);

    ofLiveBuilder builder;
    std::vector<Version> versions;   // every version loaded, oldest first
    ofBaseApp* app = nullptr;        // the running instance, null without a good version
    int running = -1;                // its index in versions
    int previous = -1;               // the version before the last swap, -1 after a rollback
    ofBuffer savedBeforeSwap;        // what the previous version saved at the last swap
    std::chrono::steady_clock::time_point swappedAt;
    std::string shownMessage;        // over the picture until the next good build

    // Between the watcher and the frame: the build waiting to be swapped in.
    std::mutex mutex;
    std::condition_variable wake;
    bool bResultWaiting = false;
    std::atomic<bool> bAnyWaiting{false};  // read every frame without the lock
    ofLiveBuilder::Result waiting;
    std::chrono::steady_clock::time_point builtAt;
    bool bMeasureFirstFrame = false;
    std::chrono::steady_clock::time_point firstFrameFrom;
    double lastBuildSeconds = 0;

    std::atomic<bool> bStop{false};
    std::thread watcher;
};
