/* Makes a program believe its EGL cannot make a second context sharing the first one's
   objects: loaded with LD_PRELOAD, dlopen of libEGL answers this library, whose EGL entry
   points forward to the real one's, except that a context asked to share fails as a
   driver without sharing fails (EGL_BAD_MATCH). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <string.h>

typedef void* (*dlopen_fn)(const char*, int);
static void* realEgl;
static int lastError;

static void* real(const char* name) {
    return dlsym(realEgl, name);
}

void* dlopen(const char* file, int mode) {
    static dlopen_fn next;
    if (next == NULL) next = (dlopen_fn)dlsym(RTLD_NEXT, "dlopen");
    if (file == NULL || strstr(file, "libEGL.so") == NULL) return next(file, mode);
    realEgl = next(file, mode);
    if (realEgl == NULL) return NULL;
    Dl_info self;
    if (dladdr((void*)&dlopen, &self) == 0) return NULL;
    return next(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

#define FORWARD(ret, name, params, args)                  \
    ret name params {                                     \
        typedef ret(*fn) params;                          \
        return ((fn)real(#name))args;                     \
    }

FORWARD(void*, eglGetProcAddress, (const char* n), (n))
FORWARD(const char*, eglQueryString, (void* d, int32_t n), (d, n))
FORWARD(unsigned, eglInitialize, (void* d, int32_t* a, int32_t* b), (d, a, b))
FORWARD(unsigned, eglTerminate, (void* d), (d))
FORWARD(unsigned, eglBindAPI, (unsigned a), (a))
FORWARD(unsigned, eglDestroyContext, (void* d, void* c), (d, c))
FORWARD(unsigned, eglMakeCurrent, (void* d, void* r, void* w, void* c), (d, r, w, c))

int32_t eglGetError(void) {
    typedef int32_t (*fn)(void);
    if (lastError != 0) {
        int32_t e = lastError;
        lastError = 0;
        return e;
    }
    return ((fn)real("eglGetError"))();
}

void* eglCreateContext(void* d, void* config, void* share, const int32_t* attributes) {
    typedef void* (*fn)(void*, void*, void*, const int32_t*);
    if (share != NULL) {
        lastError = 0x3009; /* EGL_BAD_MATCH */
        return NULL;
    }
    return ((fn)real("eglCreateContext"))(d, config, share, attributes);
}
