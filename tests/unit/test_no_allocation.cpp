// The frame loop allocates nothing: a thousand idle and display passes of the sketch, with
// input and resizes between them, make no heap allocation at all.
//
// Allocations are counted by replacing the allocator's entry points in this executable and
// forwarding to glibc's own. operator new (plain, array and aligned) reaches malloc or
// aligned_alloc, so it is counted too; the first test makes sure of that, or a zero below
// would prove nothing. Only the thread inside a CountAllocations scope is counted, so the
// replacement changes nothing for the other tests in this executable.
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

#include <GL/glut.h>

#include <new>
#include <string>

#include "fixture.h"
#include "testApp.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

thread_local bool tCounting;
thread_local unsigned long tAllocations;
thread_local size_t tFirstSize;  // size of the first counted allocation, to tell what it was

inline void counted(size_t size) {
    if (!tCounting) return;
    if (tAllocations++ == 0) tFirstSize = size;
}

// Counts the allocations made on this thread while it exists.
class CountAllocations {
public:
    CountAllocations() {
        tAllocations = 0;
        tFirstSize = 0;
        tCounting = true;
    }
    ~CountAllocations() { tCounting = false; }
    unsigned long calls() const { return tAllocations; }
    size_t firstSize() const { return tFirstSize; }
};

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
    counted(size);
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) noexcept {
    counted(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) noexcept {
    counted(size);
    return __libc_realloc(p, size);
}

void free(void* p) noexcept {
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) noexcept {
    counted(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    counted(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    counted(size);
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr && size != 0) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

TEST(AllocationCounter, SeesEveryKindOfAllocationOnlyInsideItsScope) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    // volatile pointers keep the optimiser from pairing the allocations away.
    {
        CountAllocations count;
        int* volatile one = new int(1);
        delete one;
        int* volatile many = new int[8];
        delete[] many;
        Wide* volatile wide = new Wide;
        delete wide;
        void* volatile raw = malloc(3);
        free(raw);
        std::string text(100, 'x');
        EXPECT_EQ(count.calls(), 5u);
    }
    CountAllocations later;
    {
        CountAllocations inner;
    }
    int* volatile outside = new int(2);
    delete outside;
    EXPECT_EQ(later.calls(), 0u) << "counted after its scope ended";
}

using NoAllocation = RuntimeTest;

TEST_F(NoAllocation, AThousandFramesWithInputAndResizesAllocateNothing) {
    ofAppGlutWindow& win = openWindow();
    runApp(new testApp());
    const fake::Callbacks& cb = fake::callbacks();

    CountAllocations count;
    for (int i = 0; i < 1000; i++) {
        // Pacing on for the second half, so its pause is part of the loop too.
        if (i == 500) win.setFrameRate(60);
        cb.idle();
        cb.display();
        fake::advanceMs(16);

        cb.keyboard('a', 10, 20);
        cb.keyboardUp('a', 10, 20);
        cb.special(GLUT_KEY_LEFT, 10, 20);
        cb.specialUp(GLUT_KEY_LEFT, 10, 20);
        cb.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 30 + i % 100, 40);
        cb.motion(31 + i % 100, 41);
        cb.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 32 + i % 100, 42);
        cb.passiveMotion(33 + i % 100, 43);
        if (i % 100 == 50) cb.reshape(1024 - i / 100, 768 - i / 50);
    }
    unsigned long allocations = count.calls();
    size_t firstSize = count.firstSize();

    EXPECT_EQ(allocations, 0u) << "the first allocation was of " << firstSize << " bytes";
    EXPECT_EQ(win.getFrameNum(), 1000);
    EXPECT_EQ(fake::count("glDrawArrays"), 1000u * 150u);
    EXPECT_GT(fake::count("usleep"), 0u);
}
