// A slow or failing disk for the recorder's hostile tests, preloaded (LD_PRELOAD) into the
// program under test; every fault is asked for by a variable and is deterministic:
//   FILE_FAULTS_RENAME_DELAY_MS=N  each rename onto a name ending in ".png" outside a
//                                  folder ending in ".part" (a frame put in place, not a
//                                  frame written into the run's own folder) takes N ms more
//   FILE_FAULTS_RENAME_FAIL_AT=K   the K-th such rename (from 1) fails with EIO
//   FILE_FAULTS_HOLD_READ=SUFFIX   the first read of a file whose name ends in SUFFIX
//                                  creates FILE_FAULTS_REACHED and then waits until a
//                                  signal arrives (at most a minute) before reading
// Built without the sanitizers: it is loaded before their runtime.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int endsWith(const char* text, const char* suffix) {
    size_t n = strlen(text), m = strlen(suffix);
    return m > 0 && n >= m && strcmp(text + n - m, suffix) == 0;
}

static int envNumber(const char* name) {
    const char* value = getenv(name);
    return value != NULL ? atoi(value) : 0;
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    static int nRenames;
    if (real == NULL) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (endsWith(to, ".png") && strstr(to, ".part/") == NULL) {
        int delay = envNumber("FILE_FAULTS_RENAME_DELAY_MS");
        if (delay > 0) {
            struct timespec wait = {delay / 1000, (long)(delay % 1000) * 1000000L};
            while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
        }
        if (++nRenames == envNumber("FILE_FAULTS_RENAME_FAIL_AT")) {
            errno = EIO;
            return -1;
        }
    }
    return real(from, to);
}

ssize_t read(int fd, void* buffer, size_t count) {
    static ssize_t (*real)(int, void*, size_t);
    static int bHeld;
    if (real == NULL) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const char* suffix = getenv("FILE_FAULTS_HOLD_READ");
    if (!bHeld && suffix != NULL) {
        char link[64], name[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t n = readlink(link, name, sizeof name - 1);
        if (n > 0) {
            name[n] = '\0';
            if (endsWith(name, suffix)) {
                bHeld = 1;
                const char* reached = getenv("FILE_FAULTS_REACHED");
                if (reached != NULL) close(open(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
                struct timespec wait = {60, 0};
                nanosleep(&wait, NULL);  // a signal ends it early
            }
        }
    }
    return real(fd, buffer, count);
}
