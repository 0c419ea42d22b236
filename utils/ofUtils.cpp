#include "ofUtils.h"
#include "ofRuntimeReset.h"

#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "ofLogState.h"
#include "ofPlatform.h"

// Internal linkage: a sketch's own globals never collide with it.
static int currentLogLevel = OF_WARNING;

// Lines of wrong calls repeated every frame: for each call site seen, when its line was
// last printed and how many were left out since. Sites past the table are printed every
// time, which loses nothing.
namespace {
struct RepeatedLine {
    const char* format;
    long long lastPrintedMillis;
    int nLeftOut;
};
}  // namespace
static const int maxRepeatedSites = 64;
static const long long repeatIntervalMillis = 1000;
static struct {
    RepeatedLine sites[maxRepeatedSites];
    int nSites;
} repeats = {};

// Where ofGetSystemTime reads; null for gettimeofday. Constant-initialised, so it is null
// before the first dynamic initialiser reads the clock.
static int (*timeSource)() = nullptr;

// The folder ofSetDataPathRoot named, absolute and without a trailing slash; "" for the
// default, which is looked for at each use, so that a data folder made after the program
// started is found. Constant-initialised, so a global's constructor may set it.
static char dataPathRoot[PATH_MAX] = "";

// Read during static initialisation, so elapsed time counts from program start until the
// runner resets it.
static int startTime = ofGetSystemTime();

static const char* const logPrefixes[] = {
    "OF_VERBOSE: ", "OF_NOTICE: ", "OF_WARNING: ", "OF_ERROR: ", "OF_FATAL_ERROR: ",
};

// The clock wraps modulo 2^32; unsigned arithmetic makes that well defined, and reading
// the result back as a signed int gives the true difference for spans below 2^31 ms.
static int elapsedMillisSince(int start) {
    return (int)((uint32_t)ofGetSystemTime() - (uint32_t)start);
}

// The system clock in milliseconds, whole: the log's repeat limit reads it as it is, and
// ofGetSystemTime wraps it to 32 bits.
static long long wallMillis() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return (long long)now.tv_sec * 1000 + now.tv_usec / 1000;
}

int ofGetSystemTime() {
    if (timeSource != nullptr) return timeSource();
    return (int)(uint32_t)(unsigned long long)wallMillis();
}

void ofSetTimeSource(int (*systemMillis)()) {
    timeSource = systemMillis;
}

void ofResetClockAndLog() {
    currentLogLevel = OF_WARNING;
    repeats = {};
    timeSource = nullptr;
    dataPathRoot[0] = '\0';
    startTime = ofGetSystemTime();
}

void ofResetElapsedTimeCounter() {
    startTime = ofGetSystemTime();
}

int ofGetElapsedTimeMillis() {
    return elapsedMillisSince(startTime);
}

float ofGetElapsedTimef() {
    return (float)elapsedMillisSince(startTime) / 1000.0f;
}

void ofSetLogLevel(int level) {
    currentLogLevel = level;
}

int ofGetLogLevel() {
    return currentLogLevel;
}

// One line of the log, with `suffix` after the message. Warnings and errors are flushed at
// once: with standard output a file or a pipe, they would otherwise wait for the buffer to
// fill or the program to end, and a sketch writer watching the log would not see them.
static void logLine(int level, const char* suffix, const char* format, va_list args) {
    if (level >= OF_VERBOSE && level <= OF_FATAL_ERROR) printf("%s", logPrefixes[level]);
    vprintf(format, args);
    printf("%s\n", suffix);
    if (level >= OF_WARNING) fflush(stdout);
}

void ofLog(int level, const char* format, ...) {
    if (level < currentLogLevel) return;
    va_list args;
    va_start(args, format);
    logLine(level, "", format, args);
    va_end(args);
}

void ofLogRepeating(int level, const char* format, ...) {
    if (level < currentLogLevel) return;
    // The wall clock, not ofGetSystemTime: the limit is on what a person reads, and a
    // sketch's time source may stand still.
    const long long now = wallMillis();
    RepeatedLine* site = nullptr;
    for (int i = 0; i < repeats.nSites && site == nullptr; i++)
        if (repeats.sites[i].format == format) site = &repeats.sites[i];
    char suffix[96] = "";
    if (site == nullptr && repeats.nSites < maxRepeatedSites) {
        site = &repeats.sites[repeats.nSites++];
        *site = {format, now, 0};
    } else if (site != nullptr) {
        const long long since = now - site->lastPrintedMillis;
        // A clock set back counts as a second gone by.
        if (since >= 0 && since < repeatIntervalMillis) {
            site->nLeftOut++;
            return;
        }
        if (site->nLeftOut > 0 && since >= 0)
            snprintf(suffix, sizeof suffix, " (%d more like this in the last %.1f s)",
                     site->nLeftOut, (double)since / 1000.0);
        else if (site->nLeftOut > 0)
            snprintf(suffix, sizeof suffix, " (%d more like this)", site->nLeftOut);
        site->lastPrintedMillis = now;
        site->nLeftOut = 0;
    }
    va_list args;
    va_start(args, format);
    logLine(level, suffix, format, args);
    va_end(args);
}

// ---- the data folder -----------------------------------------------------------------

static std::string workingDirectory() {
    char here[PATH_MAX];
    return getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string(".");
}

static bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

static std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

static std::string dataFolder() {
    if (dataPathRoot[0] != '\0') return dataPathRoot;
    const std::string beside(ofPlatformExecutableFolder());
    if (!beside.empty()) {
        const std::string data = (beside == "/" ? "" : beside) + "/data";
        if (isFolder(data)) return data;
    }
    return workingDirectory();
}

std::string ofToDataPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    const std::string folder = dataFolder();
    return (folder == "/" ? "" : folder) + "/" + path;
}

void ofSetDataPathRoot(const std::string& folder) {
    if (folder.empty()) {
        dataPathRoot[0] = '\0';
        return;
    }
    const std::string absolute =
        withoutTrailingSlashes(folder[0] == '/' ? folder : workingDirectory() + "/" + folder);
    if (absolute.size() >= sizeof dataPathRoot) {
        ofLog(OF_ERROR, "ofSetDataPathRoot: %s is longer than a path may be; the data folder "
              "stays %s", absolute.c_str(), dataFolder().c_str());
        return;
    }
    memcpy(dataPathRoot, absolute.c_str(), absolute.size() + 1);
}
