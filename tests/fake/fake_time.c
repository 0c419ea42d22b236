/* libc's gettimeofday() and usleep(), replaced for the test executable.
   Written in C because glibc declares them with C++ exception
   specifications that a C++ definition would have to repeat exactly; all
   the logic is in fake_gl.cpp. The static library alone would not pull this
   member in when only code linked after it calls these functions, so the
   fakegl target also forces both symbols undefined at link time. */
#include <sys/time.h>
#include <unistd.h>

#include "fake_seam.h"

int gettimeofday(struct timeval* restrict tv, void* restrict tz) {
    return fake_seam_gettimeofday(tv, tz);
}

int usleep(useconds_t us) {
    return fake_seam_usleep(us);
}
