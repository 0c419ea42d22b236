/* Counts heap allocations made while armed, by replacing the allocator's
   entry points in the test executable and forwarding to glibc's own. C++
   operator new reaches malloc, so it is counted too. */
#include <stddef.h>

#include "malloc_counter.h"

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);

static volatile int armed;
static volatile unsigned long calls;

static void counted(void) {
    if (armed) __atomic_add_fetch(&calls, 1, __ATOMIC_RELAXED);
}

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

void malloc_counter_arm(int on) { armed = on; }
unsigned long malloc_counter_calls(void) { return calls; }
void malloc_counter_clear(void) { calls = 0; }
