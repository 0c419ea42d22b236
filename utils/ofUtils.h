// The clock, the log and the data folder.
//
// The clock counts milliseconds in 32-bit arithmetic that wraps modulo 2^32, so only
// differences of readings are meaningful; elapsed time counts from the last
// ofResetElapsedTimeCounter (from program start until the runner resets it).
#pragma once

#include <string>

#include "ofConstants.h"

// The lowest level that ofLog prints: OF_WARNING unless the application sets another.
void ofSetLogLevel(int level);
int ofGetLogLevel();

// Wall-clock milliseconds since the Unix epoch, low 32 bits (may be negative); or, while
// a time source is set, whatever that source reads.
int ofGetSystemTime();

// Makes ofGetSystemTime read systemMillis() instead of gettimeofday; nullptr goes back to
// gettimeofday. The elapsed-time arithmetic stays the same, so a source that reads a
// constant holds the clock still, and one that steps holds it on exact steps (the
// headless window's fixed time step). The reading taken at the last reset is kept:
// call ofResetElapsedTimeCounter after changing the source to count from the new one.
void ofSetTimeSource(int (*systemMillis)());

// Restarts the elapsed-time count from now.
void ofResetElapsedTimeCounter();

// Milliseconds since the count was started; right across a wrap of the system reading
// for spans up to 2^31 - 1 ms, negative beyond.
int ofGetElapsedTimeMillis();

// Seconds since the count was started, as a float with one-millisecond steps.
float ofGetElapsedTimef();

// Prints the level's prefix ("OF_WARNING: " ...), the printf-expanded message and a
// newline on standard output when level >= ofGetLogLevel(). A level outside 0-4 prints
// no prefix. Lines at OF_WARNING and above are flushed at once, so that they reach a file
// or a pipe as they are written; lines below wait for the rest of standard output.
//
// The runtime's own lines about a wrong call that a sketch may repeat every frame (a pop
// without a push, the end of a shape, camera, material or render target without its begin,
// a vertex outside a shape, one light more than GL offers, a polyline's point past its end)
// are printed the first time, then at most once a second, with the count of those left out
// since the last one printed.
void ofLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The data folder, where every loader (ofImage, ofTrueTypeFont, ofShader) looks for a file
// named by a relative path: data/ beside the program's executable when that is a folder,
// else the working directory, until ofSetDataPathRoot names another.
//
// The full path a loader opens for `path`: an absolute path as it is, a relative one
// inside the data folder; "" stays "". Error lines name this full path.
std::string ofToDataPath(const std::string& path);
// Makes `folder` the data folder from now on; a relative folder is taken from the working
// directory now. "" goes back to the default (data/ beside the executable, else the
// working directory).
void ofSetDataPathRoot(const std::string& folder);
