#include "ofHeldStderr.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

// How libx264 starts each line it writes itself.
static const char x264Prefix[] = "x264 [";

ofHeldStderr::~ofHeldStderr() {
    release();
    if (readEnd >= 0) ::close(readEnd);
    if (writeEnd >= 0) ::close(writeEnd);
}

bool ofHeldStderr::hold() {
    if (saved >= 0) return true;
    if (readEnd < 0) {
        int ends[2];
        // Non-blocking: a writer that fills the pipe loses its text instead of waiting for
        // a reader that comes only after the call it is inside.
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return false;
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0) return false;
    if (dup2(writeEnd, STDERR_FILENO) < 0) {
        ::close(saved);
        saved = -1;
        return false;
    }
    return true;
}

void ofHeldStderr::release() {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    ::close(saved);
    saved = -1;
    size_t n = 0;
    ssize_t got;
    while (n < sizeof text && (got = ::read(readEnd, text + n, sizeof text - n)) > 0) n += (size_t)got;
    passOn(text, n);
}

// Line by line, libx264's dropped; a line cut off at the end of what was held is passed on.
void ofHeldStderr::passOn(const char* at, size_t n) {
    const char* end = at + n;
    while (at < end) {
        const char* newline = (const char*)memchr(at, '\n', (size_t)(end - at));
        const char* next = newline != nullptr ? newline + 1 : end;
        size_t length = (size_t)(next - at);
        bool bOwnLine = length >= sizeof x264Prefix - 1 && memcmp(at, x264Prefix, sizeof x264Prefix - 1) == 0;
        if (!bOwnLine) {
            if (::write(STDERR_FILENO, at, length) < 0) return;
        } else if (memmem(at, length, "malloc", 6) != nullptr) {
            bAllocationFailed = true;
        }
        at = next;
    }
}

bool ofHeldStderr::takeAllocationFailed() {
    bool bFailed = bAllocationFailed;
    bAllocationFailed = false;
    return bFailed;
}
