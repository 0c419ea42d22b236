/* Stands in for the runtime's own library: a separate archive, linked after
   fakegl, that reads the clock and sleeps. If the fake's gettimeofday and
   usleep were not forced into the link, these calls would reach libc. The
   test itself never names either function, so nothing else pulls them in. */
#include <sys/time.h>
#include <unistd.h>

#include "late_caller.h"

long long late_caller_now_us(void) {
    struct timeval tv;
    gettimeofday(&tv, 0);
    return (long long)tv.tv_sec * 1000000 + tv.tv_usec;
}

void late_caller_sleep_us(unsigned us) { usleep(us); }
