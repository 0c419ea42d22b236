// GLU's tessellator at work on a 100-vertex concave shape, as ofEndShape drives it, with
// the real libraries and no GL context: the GL calls then do nothing, so the time is the
// shape's own and the tessellator's. Also counts the heap allocations a shape makes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "concave_shape.h"
#include "malloc_counter.h"
#include "ofGraphics.h"
#include "ofShape.h"

namespace {

void BM_concaveShape100WithGluTessellator(benchmark::State& state) {
    int frame = 0;
    concaveShape(frame++);  // the tessellator and the buffers are made here
    malloc_counter_clear();
    malloc_counter_arm(1);
    for (auto _ : state) concaveShape(frame++);
    malloc_counter_arm(0);
    state.counters["allocations per shape"] =
        benchmark::Counter((double)malloc_counter_calls() / (double)state.iterations());
}
BENCHMARK(BM_concaveShape100WithGluTessellator);

}  // namespace

BENCHMARK_MAIN();
