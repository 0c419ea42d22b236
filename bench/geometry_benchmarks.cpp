// Benchmarks of meshes, free-form shapes and TrueType text on the recording fake of GL
// and GLU, with its call log off: a 10,000-vertex coloured mesh against the same vertex
// array calls by hand, a 100-vertex concave shape filled and outlined, and a line of 80
// characters. (The fake's tessellator hands back a fan; tessellation_benchmark times GLU's
// own.) The instruction counts in the performance notes are these under callgrind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <GL/gl.h>

#include "concave_shape.h"
#include "fake_gl.h"
#include "ofGraphics.h"
#include "ofMesh.h"
#include "ofShape.h"
#include "ofTrueTypeFont.h"
#include "ofVboMesh.h"

namespace {

constexpr int kMeshVertices = 10000;

// Each benchmark's body is one call of a function of its own that is never inlined, so that
// callgrind can count its instructions alone (--toggle-collect on its name); the number of
// calls goes to standard error at exit, to divide by.
long nBodies = 0;
void reportBodies() {
    std::fprintf(stderr, "bodies: %ld\n", nBodies);
}

template <class Body>
__attribute__((noinline)) void measured(Body body) {
    nBodies++;
    body();
}

// A strip of triangles across the window with a colour each, the same for both sides.
template <class Mesh>
Mesh& colouredStrip() {
    static Mesh mesh;
    if (mesh.getNumVertices() == 0) {
        for (int i = 0; i < kMeshVertices; i++) {
            mesh.addVertex(ofPoint(i * 0.1f, (i % 2) * 50.0f, 0));
            mesh.addColor(ofColor::fromHsb((float)(i % 255), 200, 255));
        }
        mesh.setMode(OF_PRIMITIVE_TRIANGLE_STRIP);
    }
    return mesh;
}

void setUp() {
    static bool done = [] {
        std::atexit(reportBodies);
        fake::reset();
        fake::setRecording(false);
        fake::makeContextCurrent(true);
        return true;
    }();
    (void)done;
}

void BM_ofMeshDraw10000(benchmark::State& state) {
    setUp();
    ofMesh& mesh = colouredStrip<ofMesh>();
    for (auto _ : state) measured([&] { mesh.draw(); });
}
BENCHMARK(BM_ofMeshDraw10000);

void BM_ofVboMeshDraw10000(benchmark::State& state) {
    setUp();
    ofVboMesh& mesh = colouredStrip<ofVboMesh>();
    for (auto _ : state) measured([&] { mesh.draw(); });
}
BENCHMARK(BM_ofVboMeshDraw10000);

// What a hand-written program does for the same picture: its own arrays, the same calls.
void BM_bareMeshDraw10000(benchmark::State& state) {
    setUp();
    static float xyz[kMeshVertices * 3], rgba[kMeshVertices * 4];
    for (int i = 0; i < kMeshVertices; i++) {
        xyz[i * 3] = i * 0.1f;
        xyz[i * 3 + 1] = (i % 2) * 50.0f;
        for (int c = 0; c < 4; c++) rgba[i * 4 + c] = 0.5f;
    }
    for (auto _ : state) {
        measured([] {
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, xyz);
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, rgba);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, kMeshVertices);
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(1, 1, 1, 1);
        });
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_bareMeshDraw10000);

void BM_concaveShape100Filled(benchmark::State& state) {
    setUp();
    ofFill();
    int frame = 0;
    for (auto _ : state) measured([&] { concaveShape(frame++); });
}
BENCHMARK(BM_concaveShape100Filled);

void BM_concaveShape100Outlined(benchmark::State& state) {
    setUp();
    ofNoFill();
    int frame = 0;
    for (auto _ : state) measured([&] { concaveShape(frame++); });
    ofFill();
}
BENCHMARK(BM_concaveShape100Outlined);

void BM_trueTypeLine80(benchmark::State& state) {
    setUp();
    static ofTrueTypeFont font;
    if (!font.isLoaded() && !font.load("DejaVu Sans", 16)) {
        state.SkipWithError("no DejaVu Sans");
        return;
    }
    const std::string line(
        "Sway, column, sway: eighty characters of TrueType text, drawn once a frame. 0123");
    for (auto _ : state) measured([&] { font.drawString(line, 10, 40); });
}
BENCHMARK(BM_trueTypeLine80);

}  // namespace

BENCHMARK_MAIN();
