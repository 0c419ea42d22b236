/* A renderer that never finishes a frame: loaded with LD_PRELOAD, every wait on a fence
   times out (at once, so that a test need not sit out the real bound). */
#include <stdint.h>

#define GL_TIMEOUT_EXPIRED 0x911B

unsigned glClientWaitSync(void* sync, unsigned flags, uint64_t timeout) {
    (void)sync;
    (void)flags;
    (void)timeout;
    return GL_TIMEOUT_EXPIRED;
}
