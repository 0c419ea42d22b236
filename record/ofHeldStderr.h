// Standard error held while a library that writes there itself runs: libx264 reports a
// failed allocation on it directly, past FFmpeg's log, and the program's one line must
// stay the only one. Internal to the record program.
//
// While held, what anyone writes to standard error goes into a pipe; on release it is
// passed on, all but libx264's own lines, which are dropped and only noted. Holding and
// releasing allocate nothing. One thread holds it at a time.
#pragma once

#include <stddef.h>

class ofHeldStderr {
public:
    ofHeldStderr() = default;
    ~ofHeldStderr();
    ofHeldStderr(const ofHeldStderr&) = delete;
    ofHeldStderr& operator=(const ofHeldStderr&) = delete;

    // Points standard error into the pipe, made at the first hold; false, with standard
    // error as it was, where no pipe can be had.
    bool hold();
    // Points standard error back and passes on what was held.
    void release();
    // Whether a line dropped since the last call said that an allocation failed.
    bool takeAllocationFailed();

private:
    void passOn(const char* text, size_t n);

    int saved = -1;  // standard error while held
    int readEnd = -1;
    int writeEnd = -1;
    bool bAllocationFailed = false;
    // A pipe holds at most this much before writes to it fail; it is read in one go.
    char text[1 << 16];
};
