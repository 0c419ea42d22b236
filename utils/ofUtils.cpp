#include "ofUtils.h"
#include "ofRuntimeReset.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/time.h>

// Internal linkage: a sketch's own globals never collide with it.
static int currentLogLevel = OF_WARNING;

// Where ofGetSystemTime reads; null for gettimeofday. Constant-initialised, so it is null
// before the first dynamic initialiser reads the clock.
static int (*timeSource)() = nullptr;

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

int ofGetSystemTime() {
    if (timeSource != nullptr) return timeSource();
    struct timeval now;
    gettimeofday(&now, nullptr);
    return (int)((uint32_t)now.tv_sec * 1000u + (uint32_t)(now.tv_usec / 1000));
}

void ofSetTimeSource(int (*systemMillis)()) {
    timeSource = systemMillis;
}

void ofResetClockAndLog() {
    currentLogLevel = OF_WARNING;
    timeSource = nullptr;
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

void ofLog(int level, const char* format, ...) {
    if (level < currentLogLevel) return;
    if (level >= OF_VERBOSE && level <= OF_FATAL_ERROR) printf("%s", logPrefixes[level]);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
}
