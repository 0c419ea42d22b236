// The frame loop allocates nothing: a thousand idle and display passes of the sketch, with
// input, pacing and resizes between them, and no listener on any core event, make no heap
// allocation at all (the soak tests cover listeners, where Poco allocates per notification).
#include <GL/glut.h>

#include <cstdlib>
#include <string>

#include "fixture.h"
#include "malloc_counter.h"
#include "testApp.h"

namespace {

unsigned long countAllocations(void (*body)()) {
    malloc_counter_clear();
    malloc_counter_arm(1);
    body();
    malloc_counter_arm(0);
    return malloc_counter_calls();
}

// A zero below proves nothing unless the counter sees each way of allocating; volatile
// pointers keep the optimiser from pairing allocations away.
TEST(AllocationCounter, SeesEveryKindOfAllocation) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    const struct {
        const char* what;
        void (*body)();
    } kinds[] = {
        {"new", [] { int* volatile p = new int(1); delete p; }},
        {"new[]", [] { int* volatile p = new int[8]; delete[] p; }},
        {"aligned new", [] { Wide* volatile p = new Wide; delete p; }},
        {"malloc", [] { void* volatile p = std::malloc(3); std::free(p); }},
        {"std::string", [] { std::string s(100, 'x'); }},
    };
    for (const auto& kind : kinds) EXPECT_GE(countAllocations(kind.body), 1u) << kind.what;
}

using NoAllocation = RuntimeTest;

TEST_F(NoAllocation, AThousandFramesOfTheSketchWithInputAndResizesAllocateNothing) {
    openWindow();
    runApp(new testApp());
    fake::setRecording(false);

    unsigned long allocations = countAllocations([] {
        const fake::Callbacks& cb = fake::callbacks();
        for (int i = 0; i < 1000; i++) {
            // Pacing on for the second half, so its pause is part of the loop too.
            if (i == 500) runnerWindow()->setFrameRate(60);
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
    });

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(runnerWindow()->getFrameNum(), 1000);
    EXPECT_EQ(fake::count("glDrawArrays"), 1000u * 150u);
    EXPECT_EQ(fake::count("usleep"), 500u);  // each paced idle pass
}

}  // namespace
