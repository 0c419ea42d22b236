/*
 * Keeps one instance of the sketch running and replaces it at the start of update() when a newer
 * library is ready. start() builds and loads the first version, then starts a watcher thread that
 * compares snapshots, builds, and leaves its result in a single slot under the mutex. The frame's
 * side collects it in takeNewBuild(); loading and calling sketch code happen there, not on the
 * watcher. Hooks reach the sketch through guarded(), which shortly after a swap turns a crash or
 * an exception into rollBack().
 */
#include "ofLiveHost.h"

#include <stdio.h>
#include <string.h>

#include <exception>

#include "ofBitmapFont.h"
#include "ofGraphics.h"
#include "ofLive.h"
#include "ofPlatform.h"
#include "ofRuntimeReset.h"

namespace {

// How often the watcher looks at the sketch's files: a file must read the same at two
// looks in a row before it is built, so that a save still being written is not.
const std::chrono::milliseconds pollPeriod(100);

double secondsSince(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - then).count();
}

// One call of sketch code under the crash guard, with what it threw caught.
template <class F>
struct GuardedCall {
    // Points at the caller's callable, which outlives the call. F has to be a plain type, so
    // guarded() is given temporaries: a named lambda would make F a reference, and a pointer to a
    // reference does not compile.
    F* call;
    bool bThrew = false;
    // The text is copied because the exception is gone once its handler ends. Long messages are
    // cut: "threw " and 249 more characters fill the 255 that fit.
    char what[256] = {};

    // Static, with its object passed as a void pointer, so that it can be handed over as a plain
    // function pointer. Catching in here keeps C++ exceptions from travelling out through
    // ofPlatformRunGuarded().
    static void run(void* context) {
        GuardedCall& self = *static_cast<GuardedCall*>(context);
        try {
            (*self.call)();
        } catch (const std::exception& e) {
            self.bThrew = true;
            snprintf(self.what, sizeof(self.what), "threw %s", e.what());
        } catch (...) {
            self.bThrew = true;
            snprintf(self.what, sizeof(self.what), "threw an exception");
        }
    }
};

// True while a guarded call is under way. A hook reached from inside another then runs directly
// under the outer guard, and a fault leads to one rollback from the outermost call.
bool bInGuardedCall = false;

}  // namespace

ofLiveHost::ofLiveHost(const ofLiveBuilder::Settings& settings) : builder(settings) {}

ofLiveHost::~ofLiveHost() {
    // The watcher must be joined before its builder, mutex and scratch folder go. A notify that
    // comes just before the watcher starts to wait is missed, but the wait is timed, so that costs
    // one poll period at most. A running build sees bStop and ends early.
    bStop = true;
    wake.notify_all();
    if (watcher.joinable()) watcher.join();
    delete app;
    app = nullptr;
    ofPlatformRemoveTree(builder.getSettings().scratch);
}

// Called from the watcher as well as from the frame's side, so it writes to stderr and leaves
// shownMessage, which has no lock, alone.
void ofLiveHost::say(const std::string& line) {
    fprintf(stderr, "%s: %s\n", ofPlatformProgramName(), line.c_str());
    fflush(stderr);
}

bool ofLiveHost::start(std::string& problem) {
    std::vector<std::string> sources;
    if (!builder.findSources(sources, problem)) return false;
    // Taken before the build, so a file saved while the compiler runs differs from this snapshot
    // and the watcher builds again.
    const ofLiveSnapshot built = builder.snapshot();
    ofLiveBuilder::Result first = builder.build(bStop);
    Version version;
    if (!first.bBuilt) {
        say(first.message);
        shownMessage = first.message;
    } else if (load(first.library, version)) {
        versions.push_back(version);
        // Only the index is set here; the instance is made later, in setup(). After a failed first
        // build running stays -1.
        running = 0;
        bMeasureFirstFrame = true;
        lastBuildSeconds = first.seconds;
        firstFrameFrom = std::chrono::steady_clock::now();
    }
    watcher = std::thread([this, built] {
        // seen is the last look, done the last snapshot handed to a build. After a save from A to
        // B, the first look finds B unlike seen and only records it; the next look finds B again,
        // unlike done, and builds.
        ofLiveSnapshot seen = built, done = built;
        while (!bStop) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait_for(lock, pollPeriod, [this] { return bStop.load(); });
            }
            if (bStop) break;
            ofLiveSnapshot now = builder.snapshot();
            if (now != seen) {
                seen = now;
                continue;
            }
            if (now == done) continue;
            // Set before the build, so sources that fail to compile are not built over and over,
            // but only once they change again.
            done = now;
            std::vector<std::string> found;
            std::string missing;
            if (!builder.findSources(found, missing)) {
                say(missing + "; the running version goes on");
                continue;
            }
            ofLiveBuilder::Result result = builder.build(bStop);
            // An abandoned build is a failure only because the host is closing, so it is neither
            // reported nor posted.
            if (bStop) break;
            const ofLiveSnapshot after = builder.snapshot();
            if (after != now) {
                say("the sketch changed during the build; building it again");
                seen = after;
                // The result is dropped, as it may mix old and new files. An empty done differs
                // from a snapshot that holds any file, so the next quiet look builds even if the
                // files are back to what they were.
                done.clear();
                continue;
            }
            if (!result.bBuilt) say(result.message + " (the running version goes on)");
            post(result);
        }
    });
    return true;
}

// There is one slot: a result the frame has not yet taken is overwritten by the newer one.
// Failures are posted too, so that their message reaches the picture.
void ofLiveHost::post(const ofLiveBuilder::Result& result) {
    std::lock_guard<std::mutex> lock(mutex);
    waiting = result;
    builtAt = std::chrono::steady_clock::now();
    bResultWaiting = true;
    bAnyWaiting = true;
}

bool ofLiveHost::load(const std::string& library, Version& version) {
    const std::vector<std::string> wanted = {OF_LIVE_CREATE_SYMBOL, OF_LIVE_VERSION_SYMBOL};
    std::vector<bool> bDefined;
    std::string hostSymbol, error;
    std::string refusal;
    // Inspected before it is opened, because opening a shared library already runs its static
    // initialisers. bDefined follows the order of wanted: the create function first, the version
    // second.
    if (!ofPlatformInspectLibrary(library, wanted, bDefined, hostSymbol, error)) {
        refusal = error;
    } else if (!hostSymbol.empty()) {
        refusal = "the library carries its own copy of the runtime (it defines " +
                  ofPlatformReadableSymbol(hostSymbol) +
                  "): build it without the runtime's libraries";
    } else if (!bDefined[0]) {
        refusal = "the library exports no application: name the class in one source with "
                  "the line OF_LIVE_APP(ClassName)";
    } else if (!bDefined[1]) {
        refusal = "the library names no runtime version: it was built against another "
                  "runtime than " OF_LIVE_RUNTIME_VERSION;
    }
    void* handle = nullptr;
    if (refusal.empty()) {
        handle = ofPlatformOpenLibrary(library, error);
        if (handle == nullptr) refusal = error;
    }
    if (refusal.empty()) {
        typedef const char* (*VersionOf)();
        VersionOf versionOf = (VersionOf)ofPlatformLibrarySymbol(handle, OF_LIVE_VERSION_SYMBOL);
        const char* built = versionOf != nullptr ? versionOf() : nullptr;
        // sizeof counts the closing zero, so the comparison covers the end of the text as well:
        // were the host's version "ab", n would be 3 and "abc" would be refused.
        const size_t n = sizeof(OF_LIVE_RUNTIME_VERSION);
        if (built == nullptr || strncmp(built, OF_LIVE_RUNTIME_VERSION, n) != 0) {
            refusal = std::string("the library was built against another runtime (") +
                      (built != nullptr ? std::string(built, strnlen(built, 64)) : "?") +
                      ") than this host's " OF_LIVE_RUNTIME_VERSION;
        }
    }
    if (!refusal.empty()) {
        say(refusal + "; not loaded");
        shownMessage = refusal;
        return false;
    }
    // Both callers append the version right after this, so number is its index plus one. Refused
    // libraries use up no number.
    version.number = (int)versions.size() + 1;
    version.create = (ofBaseApp * (*)()) ofPlatformLibrarySymbol(handle, OF_LIVE_CREATE_SYMBOL);
    return true;
}

// previous is -1 for the version start() loaded, after a rollback, and when the first good version
// arrives by a swap: with nothing to go back to, calls run unguarded.
bool ofLiveHost::inGuard() const {
    return previous >= 0 && secondsSince(swappedAt) < guardSeconds;
}

// False means rollBack() has already run and app may be another instance, so the caller must stop
// there. Outside the guard the call is made directly and an exception passes through to the
// runner.
template <class F>
bool ofLiveHost::guarded(const char* hook, F&& call) {
    if (!inGuard() || bInGuardedCall) {
        call();
        return true;
    }
    GuardedCall<F> context;
    context.call = &call;
    int signal = 0;
    bInGuardedCall = true;
    const bool bFine = ofPlatformRunGuarded(&GuardedCall<F>::run, &context, signal);
    // Cleared after a crash too; otherwise every later call would look nested and run without the
    // guard.
    bInGuardedCall = false;
    if (!bFine) {
        rollBack(hook, std::string("crashed (") + ofPlatformSignalName(signal) + ")");
        return false;
    }
    if (context.bThrew) {
        rollBack(hook, context.what);
        return false;
    }
    return true;
}

template <class F>
void ofLiveHost::forward(const char* hook, F&& call) {
    if (app == nullptr) return;
    app->mouseX = mouseX;
    app->mouseY = mouseY;
    ofBaseApp& target = *app;
    guarded(hook, [&] { call(target); });
}

// The old instance goes, with its GL objects and its listeners, and the runtime's drawing
// state goes back to its start.
void ofLiveHost::release() {
    delete app;
    app = nullptr;
    ofRemoveCoreEventListeners();
    ofResetSketchState();
}

bool ofLiveHost::begin(const Version& version, const ofBuffer& state) {
    // Held in a local until the constructor has returned. If it faults, rollBack() has already set
    // app to the older version's instance, which must not be overwritten.
    ofBaseApp* made = nullptr;
    if (!guarded("its constructor", [&] { made = version.create(); })) return false;
    app = made;
    if (app == nullptr) return false;
    app->mouseX = mouseX;
    app->mouseY = mouseY;
    if (!guarded("setup", [&] { app->setup(); })) return false;
    if (state.empty()) return true;
    return guarded("loadState", [&] { app->loadState(state); });
}

void ofLiveHost::swapTo(const Version& version) {
    ofBuffer saved;
    // The state has to be saved before release() deletes the instance. The indexes and swappedAt
    // are set before begin(), so a fault in the new constructor already falls within the guard and
    // rollBack() knows where to return.
    if (app != nullptr) app->saveState(saved);
    release();
    previous = running;
    savedBeforeSwap = saved;
    versions.push_back(version);
    running = (int)versions.size() - 1;
    swappedAt = std::chrono::steady_clock::now();
    shownMessage.clear();
    bMeasureFirstFrame = true;
    begin(version, savedBeforeSwap);
}

void ofLiveHost::rollBack(const char* hook, const std::string& fault) {
    const int back = previous;
    char line[512];
    snprintf(line, sizeof(line), "version %d %s in %s %.2f s after its swap; back to version %d",
             versions[running].number, fault.c_str(), hook, secondsSince(swappedAt),
             versions[back].number);
    say(line);
    // The faulty instance is left as it stands, not deleted: its destructor would run
    // over whatever the fault broke. Its listeners go all the same.
    app = nullptr;
    ofRemoveCoreEventListeners();
    ofResetSketchState();
    // Ends the guard before the older version starts, so a fault in that one cannot roll back
    // again. The faulty version keeps its place in the list: if version 2 fails, the next one is
    // 3, with version 1 as its previous.
    previous = -1;
    running = back;
    shownMessage = line;
    bMeasureFirstFrame = false;
    begin(versions[back], savedBeforeSwap);
}

void ofLiveHost::takeNewBuild() {
    // Keeps the usual frame, with nothing waiting, from taking the mutex.
    if (!bAnyWaiting.load(std::memory_order_acquire)) return;
    ofLiveBuilder::Result result;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Copied out so that loading and swapping happen after the lock is released. The
        // first-frame time counts from the post, so it includes the wait for this frame, the load
        // and the swap.
        result = waiting;
        firstFrameFrom = builtAt;
        lastBuildSeconds = result.seconds;
        bResultWaiting = false;
        bAnyWaiting = false;
    }
    if (!result.bBuilt) {
        shownMessage = result.message;
        return;
    }
    Version version;
    if (load(result.library, version)) swapTo(version);
}

// ---- the hooks --------------------------------------------------------------------------

void ofLiveHost::setup() {
    // Without a first version no instance is made and the hooks do nothing until takeNewBuild()
    // swaps one in.
    if (running < 0) return;
    begin(versions[running], ofBuffer());
}

void ofLiveHost::update() {
    // Comes before the forwarded call, so a new version gets an update() before its first draw().
    takeNewBuild();
    forward("update", [](ofBaseApp& a) { a.update(); });
}

void ofLiveHost::draw() {
    forward("draw", [](ofBaseApp& a) { a.draw(); });
    // Measured after the first draw() that had an instance. rollBack() clears the flag, so a
    // restored version is not announced as new.
    if (bMeasureFirstFrame && app != nullptr) {
        bMeasureFirstFrame = false;
        char line[160];
        snprintf(line, sizeof(line), "version %d running: built in %.2f s, first frame %.1f ms "
                 "after the build", versions[running].number, lastBuildSeconds,
                 secondsSince(firstFrameFrom) * 1000.0);
        say(line);
    }
    if (shownMessage.empty()) return;
    // Over whatever the sketch left: its own style and matrices are put back after.
    ofPushStyle();
    ofPushMatrix();
    ofSetupScreen();
    ofFill();
    ofSetColor(110, 0, 0);
    ofRect(0, 0, (float)ofGetWidth(), 20);
    ofSetColor(255, 255, 255);
    ofDrawBitmapString(shownMessage, 6, 4);
    ofPopMatrix();
    ofPopStyle();
}

void ofLiveHost::exit() {
    forward("exit", [](ofBaseApp& a) { a.exit(); });
}

void ofLiveHost::windowResized(int w, int h) {
    forward("windowResized", [=](ofBaseApp& a) { a.windowResized(w, h); });
}

void ofLiveHost::keyPressed(int key) {
    forward("keyPressed", [=](ofBaseApp& a) { a.keyPressed(key); });
}

void ofLiveHost::keyReleased(int key) {
    forward("keyReleased", [=](ofBaseApp& a) { a.keyReleased(key); });
}

void ofLiveHost::mouseMoved(int x, int y) {
    forward("mouseMoved", [=](ofBaseApp& a) { a.mouseMoved(x, y); });
}

void ofLiveHost::mouseDragged(int x, int y, int button) {
    forward("mouseDragged", [=](ofBaseApp& a) { a.mouseDragged(x, y, button); });
}

void ofLiveHost::mousePressed(int x, int y, int button) {
    forward("mousePressed", [=](ofBaseApp& a) { a.mousePressed(x, y, button); });
}

void ofLiveHost::mouseReleased() {
    forward("mouseReleased", [](ofBaseApp& a) { a.mouseReleased(); });
}

// Both forms are passed on separately, so a sketch may override either; a rollback message names
// them alike.
void ofLiveHost::mouseReleased(int x, int y, int button) {
    forward("mouseReleased", [=](ofBaseApp& a) { a.mouseReleased(x, y, button); });
}

void ofLiveHost::mouseScrolled(int x, int y, float scrollX, float scrollY) {
    forward("mouseScrolled", [=](ofBaseApp& a) { a.mouseScrolled(x, y, scrollX, scrollY); });
}

void ofLiveHost::mouseEntered(int x, int y) {
    forward("mouseEntered", [=](ofBaseApp& a) { a.mouseEntered(x, y); });
}

void ofLiveHost::mouseExited(int x, int y) {
    forward("mouseExited", [=](ofBaseApp& a) { a.mouseExited(x, y); });
}
