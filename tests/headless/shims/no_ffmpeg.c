/* Makes a program believe the machine has no FFmpeg codec or container library: loaded
   with LD_PRELOAD, dlopen refuses libavcodec and libavformat and forwards everything
   else. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

void* dlopen(const char* file, int mode) {
    static void* (*real)(const char*, int);
    if (file != NULL && (strstr(file, "libavcodec") != NULL || strstr(file, "libavformat") != NULL))
        return NULL;
    if (real == NULL) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    return real(file, mode);
}
