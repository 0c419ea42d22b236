/* Holds a live GLUT program's clock still, for comparing its picture with a recorded
   frame: loaded with LD_PRELOAD, gettimeofday answers one fixed reading until the program
   enters glutMainLoop and that reading plus STILL_CLOCK_MS milliseconds from then on. The
   runtime resets its clock before the loop, so every frame reads exactly STILL_CLOCK_MS. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/time.h>

/* A reading on a whole second, so adding milliseconds never carries into the seconds in
   a way the runtime's arithmetic would round differently. */
static const long baseSeconds = 1700000000;
static int bLoopEntered;

int gettimeofday(struct timeval* tv, void* tz) {
    (void)tz;
    long ms = 0;
    if (bLoopEntered) {
        const char* text = getenv("STILL_CLOCK_MS");
        ms = text ? atol(text) : 0;
    }
    tv->tv_sec = baseSeconds + ms / 1000;
    tv->tv_usec = (ms % 1000) * 1000;
    return 0;
}

void glutMainLoop(void) {
    bLoopEntered = 1;
    void (*real)(void) = (void (*)(void))dlsym(RTLD_NEXT, "glutMainLoop");
    if (real) real();
}
