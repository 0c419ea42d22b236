/*
 * Reads the command line into the builder's settings, prepares a scratch folder and the host, and
 * runs the sketch in a window or off-screen. Arguments are checked before anything is created, and
 * the first build is tried before a window opens. Until ofRunApp() takes the host over, each
 * failing path here deletes it, which also removes the scratch folder. Off-screen runs add signal
 * handlers that ask the window to stop.
 */
#include "ofLiveMain.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ofAppGlutWindow.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofLiveHost.h"
#include "ofPlatform.h"
#include "ofUtils.h"

namespace {

// Several figures here are set elsewhere and must change with them: ofLiveHost::guardSeconds, the
// host's pollPeriod, the builder's default time limit and the default size in ofLiveMain().
const char* usage =
    "usage: swaying-column-live [--headless] [--size WxH] [--cxx COMPILER]\n"
    "                           [--build-time-limit SECONDS] SKETCH\n"
    "\n"
    "Runs a sketch from its sources and swaps each new build in while it runs.\n"
    "\n"
    "SKETCH is a C++ source file, or a folder whose sources all go in, except those that\n"
    "define main() (the sketch's own entry points). One source names the application\n"
    "class with the line OF_LIVE_APP(ClassName); it changes nothing in the sketch's\n"
    "ordinary builds. The sources are built with this runtime's own flags into a shared\n"
    "library that links no copy of the runtime.\n"
    "\n"
    "The files are looked at ten times a second; a save is built once the file reads the\n"
    "same twice, and swapped in at the start of the next frame. The window, the clock, the\n"
    "frame count and the input state go on. The sketch's saveState(ofBuffer&) writes what\n"
    "the new version's loadState(const ofBuffer&) reads after its setup(); a sketch without\n"
    "them runs setup() again at the current time.\n"
    "\n"
    "A build error keeps the running version and shows its first line over the picture. A\n"
    "new version that crashes or throws within 2 s of its swap is put back to the previous\n"
    "one with the state saved before the swap; later, a crash is an ordinary crash.\n"
    "\n"
    "  --headless               draw off-screen (EGL, no display) at the sketch's frame\n"
    "                           rate on the real clock, until SIGINT or SIGTERM\n"
    "  --size WxH               the window's size (default 1024x768)\n"
    "  --cxx COMPILER           the C++ compiler to build with (default c++)\n"
    "  --build-time-limit S     a build running longer is stopped (default 60)\n"
    "  --help                   this text\n"
    "\n"
    "Exit status: 0 when the sketch ends, 1 when no window can be made, 2 for a bad\n"
    "command line or no sketch to build.\n";

// Read by the signal handler, hence volatile on the pointer itself. It stays null in a windowed
// run, where no handler is installed.
ofAppHeadlessWindow* volatile signalledWindow = nullptr;

void stopOnSignal(int) {
    if (signalledWindow != nullptr) signalledWindow->stop();
}

// Returns the exit status for a bad command line, so callers can write "return refuse(...)".
int refuse(const std::string& line) {
    fprintf(stderr, "%s: %s\n", ofPlatformProgramName(), line.c_str());
    return 2;
}

// The runtime's headers and the flags the package's own builds use, so the library's
// view of every class is the host's. Installed, the headers are beside the program under
// ../include; in the build tree, where the host was built from.
std::vector<std::string> compileFlags() {
    std::vector<std::string> flags = {"-std=c++17", "-shared", "-fPIC", "-O1", "-g",
                                      "-Wall", "-Wextra", "-DOF_LIVE_BUILD"};
    const std::string installed = std::string(ofPlatformExecutableFolder()) + "/../include";
    // One known header tells whether the installed layout is there. Both folders are then added,
    // so that "ofLive.h" and "swaying-column/ofLive.h" are each found.
    if (ofPlatformStampOf(installed + "/swaying-column/ofLive.h").bExists) {
        flags.push_back("-I" + installed + "/swaying-column");
        flags.push_back("-I" + installed);
        return flags;
    }
    std::string dirs = SC_LIVE_BUILD_INCLUDE_DIRS;
    // Splits at semicolons and skips empty pieces: "a;;b" gives -Ia and -Ib. After the last piece
    // end is the size, so start goes one past it and the loop ends.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start) flags.push_back("-I" + dirs.substr(start, end - start));
        start = end + 1;
    }
    return flags;
}

bool parseSize(const char* text, int& w, int& h) {
    char tail = 0;
    // The extra %c catches anything after the height: "800x600" fills two fields and passes,
    // "800x600p" fills three and is refused.
    return sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
}

}  // namespace

int ofLiveMain(int argc, char** argv) {
    ofLiveBuilder::Settings settings;
    bool bHeadless = false;
    int w = 1024, h = 768;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // Tested first by each option that takes a value, so that the next argument is looked into
        // only when there is one.
        const bool bHasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            fputs(usage, stdout);
            return 0;
        } else if (arg == "--headless") {
            bHeadless = true;
        } else if (arg == "--size") {
            if (!bHasValue || !parseSize(argv[i + 1], w, h)) {
                return refuse("--size takes WxH, each from 1 to 16384");
            }
            i++;
        } else if (arg == "--cxx") {
            if (!bHasValue || argv[i + 1][0] == '\0') return refuse("--cxx takes a compiler");
            settings.compiler = argv[++i];
        } else if (arg == "--build-time-limit") {
            char* end = nullptr;
            const double seconds = bHasValue ? strtod(argv[i + 1], &end) : 0;
            // Written as !(seconds > 0) so that "nan", which strtod() accepts, is refused too. The
            // upper bound of 3600 gives 3600000 ms, well within an int.
            if (!bHasValue || end == argv[i + 1] || *end != '\0' || !(seconds > 0) ||
                seconds > 3600) {
                return refuse("--build-time-limit takes seconds, more than 0 and at most 3600");
            }
            settings.timeLimitMillis = (int)(seconds * 1000);
            i++;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to count as an option and is taken as the sketch's path.
            return refuse("unknown option " + arg + " (--help lists them)");
        } else if (!settings.sketch.empty()) {
            return refuse("one sketch at a time: " + settings.sketch + " and " + arg);
        } else {
            settings.sketch = arg;
        }
    }
    if (settings.sketch.empty()) return refuse("no sketch given (--help says how)");
    settings.flags = compileFlags();

    std::string error;
    // Made only after the arguments have passed, so a refused command line leaves no folder
    // behind. From here the host's destructor is what removes it.
    settings.scratch = ofPlatformMakeScratchFolder("swaying-column-live", error);
    if (settings.scratch.empty()) return refuse("no folder for the builds: " + error);

    // The runner owns the host from ofRunApp on and deletes it at exit, which ends the
    // watcher and removes the builds.
    ofLiveHost* host = new ofLiveHost(settings);
    if (!host->start(error)) {
        // The runner has not been given the host yet, so it is deleted here. A first build that
        // merely fails to compile does not come this way.
        delete host;
        return refuse(error);
    }
    // A sketch finds its data folder beside its sources.
    const std::string sketchFolder = ofPlatformIsFolder(settings.sketch)
                                         ? settings.sketch
                                         : settings.sketch.substr(0, settings.sketch.rfind('/') + 1);
    // For "a/b.cpp" the folder part is "a/". For "b.cpp" rfind() finds nothing, and npos + 1 wraps
    // to 0, which leaves an empty string, so "." stands in and the path is "./data".
    const std::string data = (sketchFolder.empty() ? std::string(".") : sketchFolder) + "/data";
    // Without such a folder the runtime's own data path stays as it is.
    if (ofPlatformIsFolder(data)) ofSetDataPathRoot(data);

    if (!bHeadless) {
        // Static, so the window still exists after this function returns, when the runner does its
        // work at exit.
        static ofAppGlutWindow window;
        ofSetupOpenGL(&window, w, h, OF_MODE_WINDOW);
        ofRunApp(host);
        return 0;
    }
    static ofAppHeadlessWindow window;
    window.setRealClock();
    ofSetupOpenGL(&window, w, h, OF_MODE_WINDOW);
    // ofRunApp() has not been reached, so the host is still this function's to delete.
    if (!window.isReady()) {
        fprintf(stderr, "%s: %s\n", ofPlatformProgramName(), window.getError().c_str());
        delete host;
        return 1;
    }
    // Set before the handlers are installed, so a signal that arrives at once already finds the
    // window.
    signalledWindow = &window;
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Returns once the window stops, after a signal for instance, and the run counts as a success.
    ofRunApp(host);
    return 0;
}
