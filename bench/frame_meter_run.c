/* Runs a program under the frame meter: frame_meter_run PROGRAM [ARGS...]
   Puts libframe_meter.so (found beside this launcher) into LD_PRELOAD, notes the clock
   just before exec so that the meter can tell the time from exec to the first swap,
   and execs the program, which then keeps this process. */
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 32);
    if (n <= 0) {
        perror("readlink /proc/self/exe");
        return 1;
    }
    self[n] = '\0';
    char* slash = strrchr(self, '/');
    strcpy(slash + 1, "libframe_meter.so");
    if (access(self, R_OK) != 0) {
        fprintf(stderr, "%s: not found\n", self);
        return 1;
    }
    setenv("LD_PRELOAD", self, 1);

    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char t0[32];
    snprintf(t0, sizeof t0, "%lld", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    setenv("FRAME_METER_T0_NS", t0, 1);

    execv(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
