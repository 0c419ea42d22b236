// The live host's builder: which files make the sketch, what they are now, and one build
// of its sources into a shared library with the compiler, bounded by a time limit.
//
// A sketch is a source file, or a folder of them. A folder's sources all go in, except a
// file that defines main(): that is the entry point of the sketch's ordinary build or its
// record program, whose work the host does. The headers beside the sources are watched
// with them. Each build writes a library under a name never used before in the run, so a
// loaded version is never overwritten.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "ofPlatform.h"

// Every watched file and its stamp, in a fixed order: two snapshots differ exactly when a
// file was written, added, replaced or removed.
typedef std::vector<std::pair<std::string, ofPlatformFileStamp>> ofLiveSnapshot;

class ofLiveBuilder {
public:
    struct Settings {
        std::string sketch;             // the file or folder given
        std::string compiler = "c++";   // run from PATH
        std::vector<std::string> flags;  // the package's compile flags, include folders first
        int timeLimitMillis = 60000;    // a build running longer is ended
        std::string scratch;            // where the libraries and the compiler's output go
    };

    struct Result {
        bool bBuilt = false;
        std::string library;   // the new library, when built
        std::string message;   // otherwise one line saying why: the first error, say
        double seconds = 0;    // how long the compiler ran
    };

    explicit ofLiveBuilder(const Settings& settings);

    // The files that make the sketch now; false with one line where there is no sketch
    // to build (no such file, a folder without a source).
    bool findSources(std::vector<std::string>& sources, std::string& problem) const;
    // The stamps of every watched file now: the sources and the headers beside them. A
    // one-file sketch's source is always in it, missing or not.
    ofLiveSnapshot snapshot() const;
    // Builds the sources as they are now. Returns early, as a failure, once bStop is set.
    Result build(const std::atomic<bool>& bStop);

    const Settings& getSettings() const { return settings; }

private:
    std::string folder() const;
    Settings settings;
    bool bFolder;
    int nBuilds = 0;
};

// The compiler's first line that reports an error, else its first line, else "".
std::string ofLiveFirstErrorLine(const std::string& output);
