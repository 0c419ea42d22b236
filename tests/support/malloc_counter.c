/* Counts heap allocations made while armed. C++ operator new is counted too.

   Normally this replaces the allocator's entry points in the test executable and
   forwards to glibc's own; operator new reaches malloc. Under AddressSanitizer the
   sanitizer owns the heap (its operator new does not go through malloc, and a block
   from one allocator must never reach the other's free), so the allocator is left
   alone and the sanitizer's allocation hook counts instead. */
#include <stddef.h>

#include "malloc_counter.h"

#if defined(__SANITIZE_ADDRESS__)
#define MALLOC_COUNTER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MALLOC_COUNTER_SANITIZED 1
#endif
#endif

static volatile int armed;
static volatile unsigned long calls;

static void counted(void) {
    if (armed) __atomic_add_fetch(&calls, 1, __ATOMIC_RELAXED);
}

#ifdef MALLOC_COUNTER_SANITIZED
/* From the sanitizers' public interface; GCC does not install its header. */
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));

static void on_malloc(const volatile void* p, size_t size) {
    (void)p;
    (void)size;
    counted();
}

static void on_free(const volatile void* p) { (void)p; }

__attribute__((constructor)) static void install_hooks(void) {
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
}
#else
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
    counted();
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
    counted();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
    counted();
    return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

/* The aligned forms, which aligned operator new reaches. */
void* memalign(size_t alignment, size_t size) {
    counted();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    counted();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    counted();
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22; /* EINVAL */
    void* p = __libc_memalign(alignment, size);
    if (p == NULL && size != 0) return 12; /* ENOMEM */
    *out = p;
    return 0;
}
#endif

void malloc_counter_arm(int on) { armed = on; }
unsigned long malloc_counter_calls(void) { return calls; }
void malloc_counter_clear(void) { calls = 0; }
