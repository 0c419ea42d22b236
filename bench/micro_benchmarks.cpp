// Micro-benchmarks of the runtime's per-frame work on the recording fake of GL, GLU and
// GLUT, with the fake's call log off. A faked call still costs some tens of nanoseconds
// (it is counted under a lock), so each figure comes with the same GL calls made bare,
// and the whole pass with the hand-written reference's pass on the same fake.
#include <benchmark/benchmark.h>
// The bare noise compiled here, as a sketch would: the runtime's copy has its own names.
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
#include <string.h>
#include <sys/time.h>

#include <cmath>
#include <cstring>

#include <GL/glu.h>
#include <GL/glut.h>

#include "fake_gl.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofBitmapFont.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofTypes.h"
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

// ---- shapes, style and transforms ----
// Each primitive through the runtime, and next to it the same GL calls made bare, with the
// vertices a hand-written program would compute for them. Coordinates go through
// DoNotOptimize so that neither side folds them away.

template <class Body>
void BM_runtime(benchmark::State& state, Body body) {
    programs();
    ofSetCircleResolution(100);
    for (auto _ : state) body();
    ofFill();
}

template <class Body>
void BM_bare(benchmark::State& state, Body body) {
    programs();
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
}

float opaque(float v) {
    benchmark::DoNotOptimize(v);
    return v;
}

void bareDraw(GLenum mode, const float* v, int n, GLsizei stride = 0) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, v);
    glDrawArrays(mode, 0, n);
}

// The 100-point unit circle, as a hand-written program would keep it.
const float* unitCircle100() {
    static float table[200];
    static bool built = [] {
        for (int i = 0; i < 100; i++) {
            table[2 * i] = std::cos(i * 6.2831853f / 100);
            table[2 * i + 1] = std::sin(i * 6.2831853f / 100);
        }
        return true;
    }();
    (void)built;
    return table;
}

void bareEllipse(GLenum mode, float x, float y, float rx, float ry) {
    static float v[200];
    const float* unit = unitCircle100();
    for (int i = 0; i < 100; i++) {
        v[2 * i] = rx * unit[2 * i] + x;
        v[2 * i + 1] = ry * unit[2 * i + 1] + y;
    }
    bareDraw(mode, v, 100);
}

const ofPoint kOctagon[] = {{10, 0, 0}, {20, 0, 0}, {27, 7, 0}, {27, 17, 0},
                            {20, 24, 0}, {10, 24, 0}, {3, 17, 0}, {3, 7, 0}};

BENCHMARK_CAPTURE(BM_runtime, ofRect, [] { ofRect(opaque(10), opaque(20), 30, 40); });
BENCHMARK_CAPTURE(BM_bare, rect, [] {
    static float v[8];
    float x = opaque(10), y = opaque(20), w = 30, h = 40;
    float c[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    std::memcpy(v, c, sizeof v);
    bareDraw(GL_TRIANGLE_FAN, v, 4);
});

BENCHMARK_CAPTURE(BM_runtime, ofLine, [] { ofLine(opaque(1), opaque(2), 300, 400); });
BENCHMARK_CAPTURE(BM_bare, line, [] {
    static float v[4];
    float c[4] = {opaque(1), opaque(2), 300, 400};
    std::memcpy(v, c, sizeof v);
    bareDraw(GL_LINES, v, 2);
});

BENCHMARK_CAPTURE(BM_runtime, ofTriangle,
                  [] { ofTriangle(opaque(0), opaque(0), 10, 0, 5, 8); });
BENCHMARK_CAPTURE(BM_bare, triangle, [] {
    static float v[6];
    float c[6] = {opaque(0), opaque(0), 10, 0, 5, 8};
    std::memcpy(v, c, sizeof v);
    bareDraw(GL_TRIANGLE_FAN, v, 3);
});

BENCHMARK_CAPTURE(BM_runtime, ofEllipse100, [] { ofEllipse(opaque(512), opaque(384), 20, 10); });
BENCHMARK_CAPTURE(BM_bare, ellipse100,
                  [] { bareEllipse(GL_TRIANGLE_FAN, opaque(512), opaque(384), 10, 5); });

BENCHMARK_CAPTURE(BM_runtime, ofCircle100Outlined, [] {
    ofNoFill();
    ofCircle(opaque(512), opaque(384), 3);
});
BENCHMARK_CAPTURE(BM_bare, circle100Outlined,
                  [] { bareEllipse(GL_LINE_LOOP, opaque(512), opaque(384), 3, 3); });

BENCHMARK_CAPTURE(BM_runtime, ofPolygon8, [] { ofPolygon(kOctagon, 8); });
BENCHMARK_CAPTURE(BM_bare, polygon8,
                  [] { bareDraw(GL_TRIANGLE_FAN, &kOctagon[0].x, 8, sizeof(ofPoint)); });

BENCHMARK_CAPTURE(BM_runtime, ofSetLineWidth, [] { ofSetLineWidth(opaque(2)); });
BENCHMARK_CAPTURE(BM_bare, lineWidth, [] { glLineWidth(opaque(2)); });

BENCHMARK_CAPTURE(BM_runtime, ofEnableAndDisableAlphaBlending, [] {
    ofEnableAlphaBlending();
    ofDisableAlphaBlending();
});
BENCHMARK_CAPTURE(BM_bare, enableAndDisableBlending, [] {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
});

BENCHMARK_CAPTURE(BM_runtime, ofSetColorRecord,
                  [] { ofSetColor(ofColor(opaque(0), 200, 150, 128)); });
BENCHMARK_CAPTURE(BM_bare, color, [] {
    glColor4f(opaque(0) / 255.0f, 200 / 255.0f, 150 / 255.0f, 128 / 255.0f);
});

BENCHMARK_CAPTURE(BM_runtime, ofPushAndPopMatrix, [] {
    ofPushMatrix();
    ofPopMatrix();
});
BENCHMARK_CAPTURE(BM_bare, pushAndPopMatrix, [] {
    glPushMatrix();
    glPopMatrix();
});

BENCHMARK_CAPTURE(BM_runtime, ofTranslate, [] { ofTranslate(opaque(1), 2); });
BENCHMARK_CAPTURE(BM_bare, translate, [] { glTranslatef(opaque(1), 2, 0); });

BENCHMARK_CAPTURE(BM_runtime, ofRotate, [] { ofRotate(opaque(30)); });
BENCHMARK_CAPTURE(BM_bare, rotate, [] { glRotatef(opaque(30), 0, 0, 1); });

BENCHMARK_CAPTURE(BM_runtime, ofScale, [] { ofScale(opaque(2), 3); });
BENCHMARK_CAPTURE(BM_bare, scale, [] { glScalef(opaque(2), 3, 1); });

// ---- end of shapes, style and transforms ----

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
// by hand with the font's own call, and the three GL calls alone.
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
        glEnableClientState(GL_VERTEX_ARRAY);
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
        glEnableClientState(GL_VERTEX_ARRAY);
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
