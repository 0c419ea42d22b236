#include "ofMath.h"

#include <stdint.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

void ofSeedRandom() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    srand((uint32_t)now.tv_sec ^ (uint32_t)now.tv_usec ^ (uint32_t)getpid());
}
