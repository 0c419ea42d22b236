/* Between fake_time.c, which only holds the libc-named symbols, and
   fake_gl.cpp, which holds the clock and the recorder. Kept in C so that
   fake_time.c never sees a C++ header. */
#ifndef FAKE_SEAM_H
#define FAKE_SEAM_H

#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

int fake_seam_gettimeofday(struct timeval* tv, void* tz);
int fake_seam_usleep(unsigned long long us);

#ifdef __cplusplus
}
#endif

#endif
