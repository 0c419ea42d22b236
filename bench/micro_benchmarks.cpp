// Micro-benchmarks of the runtime's per-frame work on the recording fake of GL, GLU and
// GLUT, with the fake's call log off. A faked call still costs some tens of nanoseconds
// (it is counted under a lock), so each figure comes with the same GL calls made bare,
// and the whole pass with the hand-written reference's pass on the same fake.
#include <benchmark/benchmark.h>
#include <stb_perlin.h>
#include <string.h>
#include <sys/time.h>

#include <GL/glu.h>
#include <GL/glut.h>

#include "fake_gl.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofBitmapFont.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "testApp.h"

#include <stb_easy_font.h>

extern "C" int reference_main(int argc, char** argv);

namespace {

struct Programs {
    fake::Callbacks runtime{};
    fake::Callbacks reference{};
    testApp* app = nullptr;
};

// Opens the program's window and runs it as main does, then the reference, on one fake;
// the fake's glutMainLoop returns, so each leaves its callbacks behind.
Programs& programs() {
    static Programs p = [] {
        Programs q;
        fake::reset();
        fake::setRecording(false);
        static ofAppGlutWindow window;
        ofSetupOpenGL(&window, 1024, 768, OF_MODE_WINDOW);
        q.app = new testApp();
        ofRunApp(q.app);
        q.runtime = fake::callbacks();
        // Past the first frames, which clear regardless and apply the screen mode.
        for (int i = 0; i < 4; i++) {
            q.runtime.idle();
            q.runtime.display();
        }
        char name[] = "reference";
        char* argv[] = {name, nullptr};
        reference_main(1, argv);
        q.reference = fake::callbacks();
        return q;
    }();
    return p;
}

void BM_ofCircle100(benchmark::State& state) {
    programs();
    ofSetCircleResolution(100);
    for (auto _ : state) ofCircle(512, 384, 3);
}
BENCHMARK(BM_ofCircle100);

// What the fake alone takes for the three calls one circle makes.
void BM_fakeCallsOfOneCircle(benchmark::State& state) {
    static float vertices[200];
    for (auto _ : state) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 100);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fakeCallsOfOneCircle);

void BM_sketchDraw150Dots(benchmark::State& state) {
    testApp* app = programs().app;
    for (auto _ : state) app->draw();
}
BENCHMARK(BM_sketchDraw150Dots);

void BM_displayPass(benchmark::State& state) {
    auto display = programs().runtime.display;
    for (auto _ : state) display();
}
BENCHMARK(BM_displayPass);

void BM_idleAndDisplayPass(benchmark::State& state) {
    auto& cb = programs().runtime;
    for (auto _ : state) {
        cb.idle();
        cb.display();
    }
}
BENCHMARK(BM_idleAndDisplayPass);

// The GL, GLU, GLUT and clock calls of one of the runtime's frames, made bare: what the
// fake alone takes of a frame. The rest of BM_idleAndDisplayPass is the runtime's and the
// sketch's own work.
void BM_fakeCallsOfOneFrame(benchmark::State& state) {
    static float vertices[200];
    struct timeval tv;
    for (auto _ : state) {
        glutPostRedisplay();
        glViewport(0, 0, 1024, 768);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1024.0 / 768.0, 66.5, 6651);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(512, 384, 665, 512, 384, 0, 0, 1, 0);
        glScalef(1, -1, 1);
        glTranslatef(0, -768, 0);
        for (int i = 0; i < 150; i++) {
            glColor4f(0, 0.78f, 0.59f, 1);
            gettimeofday(&tv, nullptr);
            gettimeofday(&tv, nullptr);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, vertices);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 100);
        }
        glutSwapBuffers();
        gettimeofday(&tv, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fakeCallsOfOneFrame);

// The same frame written by hand, on the same fake.
void BM_referenceIdleAndDisplayPass(benchmark::State& state) {
    auto& cb = programs().reference;
    for (auto _ : state) {
        cb.idle();
        cb.display();
    }
}
BENCHMARK(BM_referenceIdleAndDisplayPass);

// Text: a frame-rate readout through the runtime, the same string made into quads and drawn
// by hand with the font's own call, and the two GL calls alone.
const char kReadout[] = "fps: 59.94";

void BM_ofDrawBitmapStringReadout(benchmark::State& state) {
    programs();
    for (auto _ : state) ofDrawBitmapString(kReadout, 10, 20);
}
BENCHMARK(BM_ofDrawBitmapStringReadout);

void BM_handWrittenReadout(benchmark::State& state) {
    static char text[sizeof kReadout];
    static float vertices[64 * 1024];
    memcpy(text, kReadout, sizeof kReadout);
    for (auto _ : state) {
        int quads = stb_easy_font_print(10, 20, text, nullptr, vertices, sizeof vertices);
        glVertexPointer(2, GL_FLOAT, 16, vertices);
        glDrawArrays(GL_QUADS, 0, quads * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_handWrittenReadout);

void BM_fakeCallsOfOneReadout(benchmark::State& state) {
    static char text[sizeof kReadout];
    static float vertices[64 * 1024];
    memcpy(text, kReadout, sizeof kReadout);
    const int quads = stb_easy_font_print(10, 20, text, nullptr, vertices, sizeof vertices);
    for (auto _ : state) {
        glVertexPointer(2, GL_FLOAT, 16, vertices);
        glDrawArrays(GL_QUADS, 0, quads * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fakeCallsOfOneReadout);

// Maths: one noise value in each form, and one random float.
void BM_ofNoise1(benchmark::State& state) {
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ofNoise(t));
        t += 0.01f;
    }
}
BENCHMARK(BM_ofNoise1);

void BM_ofNoise3(benchmark::State& state) {
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ofNoise(t, t * 0.5f, 3.25f));
        t += 0.01f;
    }
}
BENCHMARK(BM_ofNoise3);

void BM_bareStbPerlin3(benchmark::State& state) {
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stb_perlin_noise3(t, t * 0.5f, 3.25f, 0, 0, 0));
        t += 0.01f;
    }
}
BENCHMARK(BM_bareStbPerlin3);

void BM_ofRandom(benchmark::State& state) {
    ofSeedRandom(1);
    for (auto _ : state) benchmark::DoNotOptimize(ofRandom(-5.0f, 5.0f));
}
BENCHMARK(BM_ofRandom);

}  // namespace

BENCHMARK_MAIN();
