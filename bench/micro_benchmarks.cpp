// Micro-benchmarks of the runtime's per-frame work on the recording fake of GL, GLU and
// GLUT, with the fake's call log off. A faked call still costs some tens of nanoseconds
// (it is counted under a lock), so each figure comes with the same GL calls made bare,
// and the whole pass with the hand-written reference's pass on the same fake.
// The buffer, framebuffer and shader entry points, for the calls made by hand.
#define GL_GLEXT_PROTOTYPES
#include <benchmark/benchmark.h>
// The bare noise compiled here, as a sketch would: the runtime's copy has its own names.
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include "fake_gl.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofBitmapFont.h"
#include "ofFbo.h"
#include "ofImage.h"
#include "ofShader.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofTypes.h"
#include "testApp.h"

#include <stb_easy_font.h>
#include <valgrind/callgrind.h>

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

// ---- pictures, render targets and shaders ----
// An image drawn a thousand times, a render target begun and ended, a shader begun with
// three uniforms set and ended; each next to the same GL calls written by hand, with the
// texture, framebuffer and program the runtime made and the locations looked up once.
//
// Under callgrind each counts its own loop's instructions alone: the counts are zeroed
// before the loop and dumped after it, the dump named after the benchmark and its
// iterations (bench/count-picture-instructions.sh divides one by the other).

template <class Body>
void countedLoop(benchmark::State& state, const char* benchmarkName, Body body) {
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) body();
    char name[128];
    snprintf(name, sizeof name, "%s iterations=%lld", benchmarkName,
             (long long)state.iterations());
    CALLGRIND_DUMP_STATS_AT(name);
}

struct PictureSet {
    ofImage image;
    ofFbo target;
    ofShader shader;
    ofShader watched;  // loaded from a file, so begin() looks at the clock
    GLint locations[3] = {-1, -1, -1};
};

const char* const kUniforms = "uniform float time; uniform vec2 mouse; uniform vec2 resolution;";

PictureSet& pictureSet() {
    static PictureSet* set = [] {
        programs();
        PictureSet* p = new PictureSet();
        p->image.allocate(64, 48, 4);
        p->target.allocate(512, 384);
        const std::string source = std::string(kUniforms) + " void main() {}";
        p->shader.setupShaderFromSource("", source);
        char path[] = "/tmp/micro-benchmark-shader-XXXXXX";
        int fd = mkstemp(path);
        if (fd >= 0 && write(fd, source.data(), source.size()) == (ssize_t)source.size())
            p->watched.load("", path);
        if (fd >= 0) close(fd);
        unlink(path);
        const char* names[] = {"time", "mouse", "resolution"};
        for (int i = 0; i < 3; i++)
            p->locations[i] = glGetUniformLocation(p->shader.getProgram(), names[i]);
        return p;
    }();
    return *set;
}

void BM_ofImageDraw1000(benchmark::State& state) {
    const ofImage& image = pictureSet().image;
    countedLoop(state, "BM_ofImageDraw1000", [&] {
        for (int i = 0; i < 1000; i++) image.draw(opaque((float)i), 20);
    });
}
BENCHMARK(BM_ofImageDraw1000);

void BM_bareTextureDraw1000(benchmark::State& state) {
    const GLuint id = pictureSet().image.getTexture().getTextureId();
    static float v[8];
    static const float t[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    countedLoop(state, "BM_bareTextureDraw1000", [&] {
        for (int i = 0; i < 1000; i++) {
            float x = opaque((float)i), y = 20, w = 64, h = 48;
            float c[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
            std::memcpy(v, c, sizeof v);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, id);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, t);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, v);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_bareTextureDraw1000);

void BM_ofFboBeginEnd(benchmark::State& state) {
    ofFbo& target = pictureSet().target;
    countedLoop(state, "BM_ofFboBeginEnd", [&] {
        target.begin();
        target.end();
    });
}
BENCHMARK(BM_ofFboBeginEnd);

// What a hand-written program does around drawing into a framebuffer of its own: keep what
// was bound and the viewport, load the same pixel projection, and put both back.
void BM_bareFramebufferBeginEnd(benchmark::State& state) {
    ofFbo& target = pictureSet().target;
    // The runtime's framebuffer, found as a hand-written program would know its own.
    target.begin();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    target.end();
    countedLoop(state, "BM_bareFramebufferBeginEnd", [&] {
        GLint outer = 0, viewport[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)framebuffer);
        glViewport(0, 0, 512, 384);
        const float w = 512, h = 384, dist = (h * 0.5f) / tanf(0.5235988f);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(60.0, (double)(w / h), (double)(dist / 10.0f), (double)(dist * 10.0f));
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(w / 2.0f, h / 2.0f, dist, w / 2.0f, h / 2.0f, 0.0, 0.0, 1.0, 0.0);
        glScalef(1, -1, 1);
        glTranslatef(0, -h, 0);

        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)outer);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_bareFramebufferBeginEnd);

template <bool bWatched>
void BM_ofShaderFrame(benchmark::State& state) {
    ofShader& shader = bWatched ? pictureSet().watched : pictureSet().shader;
    countedLoop(state, bWatched ? "BM_ofShaderFrame<true>" : "BM_ofShaderFrame<false>", [&] {
        shader.begin();
        shader.setUniform1f("time", opaque(1.5f));
        shader.setUniform2f("mouse", opaque(10), 20);
        shader.setUniform2f("resolution", 1024, 768);
        shader.end();
    });
}
BENCHMARK_TEMPLATE(BM_ofShaderFrame, false);
BENCHMARK_TEMPLATE(BM_ofShaderFrame, true);

void BM_bareProgramFrame(benchmark::State& state) {
    const GLuint program = pictureSet().shader.getProgram();
    const GLint* at = pictureSet().locations;
    countedLoop(state, "BM_bareProgramFrame", [&] {
        glUseProgram(program);
        glUniform1f(at[0], opaque(1.5f));
        glUniform2f(at[1], opaque(10), 20);
        glUniform2f(at[2], 1024, 768);
        glUseProgram(0);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_bareProgramFrame);

}  // namespace

BENCHMARK_MAIN();
