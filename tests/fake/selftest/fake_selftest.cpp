// Checks the fake itself, so tests built on it can trust what it reports.
// For the buffer objects' prototypes, before any GL header.
#define GL_GLEXT_PROTOTYPES
#include "fake_gl.h"
#include "late_caller.h"
#include "malloc_counter.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Every test runs between two resets because the fake keeps its state in static storage shared by
// the whole executable. The first gives the test GL's and GLUT's starting values whatever ran
// before; the second puts real time back and drops callbacks that point into the finished test.
class Fake : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

const GLubyte* glName(const char* s) { return reinterpret_cast<const GLubyte*>(s); }

// Reads the wall clock through clock_gettime, which the fake does not replace, so it gives an
// independent time to compare with gettimeofday(). Both count from the same epoch; nanoseconds are
// cut to whole microseconds, so 1999 ns counts as 1.
long long realNowUs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

TEST_F(Fake, RecordsCallsInOrderWithTheirArguments) {
    // glutInit takes a char**, so the arguments are writable arrays rather than literals, and the
    // list ends in a null pointer as main's does.
    char a0[] = "sketch", a1[] = "--fullscreen";
    char* argv[] = {a0, a1, nullptr};
    int argc = 2;
    glutInit(&argc, argv);
    glutInitDisplayString("rgba double");
    glutInitWindowSize(640, 480);
    glutCreateWindow("swaying");
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    // Nine different values, so an argument recorded in the wrong slot shows up in the loop below,
    // where slot i must hold i + 1.
    gluLookAt(1, 2, 3, 4, 5, 6, 7, 8, 9);
    glutGet(GLUT_WINDOW_WIDTH);

    EXPECT_EQ(fake::names(), (Strings{"glutInit", "glutInitDisplayString",
                                      "glutInitWindowSize", "glutCreateWindow",
                                      "glColor4f", "gluLookAt", "glutGet"}));
    // The filter lists the names in the opposite order to the calls: it only selects, and the
    // result keeps the order of the log.
    EXPECT_EQ(fake::names({"glutCreateWindow", "glutInit"}),
              (Strings{"glutInit", "glutCreateWindow"}));
    // glutInit records the value behind its argc pointer, here 2, and not the pointer.
    EXPECT_EQ(fake::call(0).a[0], 2);
    EXPECT_EQ(fake::glutInitArgs(), (Strings{"sketch", "--fullscreen"}));
    EXPECT_STREQ(fake::call(1).s, "rgba double");
    EXPECT_STREQ(fake::last("glutCreateWindow")->s, "swaying");

    const fake::Call& look = *fake::first("gluLookAt");
    ASSERT_EQ(look.nargs, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(look.a[i], i + 1);
    EXPECT_EQ(fake::last("glutGet")->a[0], GLUT_WINDOW_WIDTH);
    EXPECT_EQ(fake::count("glColor4f"), 1u);
    EXPECT_EQ(fake::count("glClear"), 0u);
    EXPECT_EQ(fake::last("glClear"), nullptr);
    // Valid indices end at callCount() - 1, so callCount() itself is the first one that must
    // throw.
    EXPECT_THROW(fake::call(fake::callCount()), std::out_of_range);
}

TEST_F(Fake, MirrorsTheStateCodeReadsBack) {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DITHER));

    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glClearColor(0.5f, 0.6f, 0.7f, 0.8f);
    glEnable(GL_BLEND);
    glEnableClientState(GL_VERTEX_ARRAY);
    glMatrixMode(GL_PROJECTION);

    GLfloat color[4], clear[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // For i = 2 this expects 0.3 in the current colour and 0.7 in the clear colour. The sums are
    // rounded in float, hence the tolerant comparison; the accessor and glGetFloatv must agree
    // exactly, since both report the same mirrored value.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(color[i], 0.1f * (i + 1));
        EXPECT_FLOAT_EQ(clear[i], 0.5f + 0.1f * i);
        EXPECT_EQ(fake::currentColor()[i], color[i]);
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // glIsEnabled also answers for client arrays, so the mirror has to serve both kinds of state
    // through this one query.
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(fake::clientState(GL_VERTEX_ARRAY));
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);

    // A draw that read a colour array leaves the current colour undefined, as GL does; one
    // without keeps it.
    const float colors[4] = {1, 0, 0, 1};
    // A colour pointer alone changes nothing: GL_COLOR_ARRAY is still off for the first draw, so
    // the colour set by glColor4f survives it.
    glColorPointer(4, GL_FLOAT, 0, colors);
    glDrawArrays(GL_POINTS, 0, 1);
    EXPECT_FLOAT_EQ(fake::currentColor()[0], 0.1f);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_POINTS, 0, 1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(fake::currentColor()[i])) << i;
    // Gives the colour a defined value again, so that the NaN checked after glDrawElements can
    // only come from that draw and not from the one before.
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    const GLuint index = 0;
    glDrawElements(GL_POINTS, 1, GL_UNSIGNED_INT, &index);
    EXPECT_TRUE(std::isnan(fake::currentColor()[0]));
    glDisableClientState(GL_COLOR_ARRAY);

    glDisable(GL_BLEND);
    glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_FALSE(fake::enabled(GL_BLEND));
    EXPECT_FALSE(fake::clientState(GL_VERTEX_ARRAY));
}

TEST_F(Fake, GlutGetFollowsTheWindowUnlessOverridden) {
    struct Case {
        GLenum what;
        int expected;
    };
    // The initial size and the later reshape differ on purpose: GLUT_WINDOW_WIDTH must follow the
    // reshape to 800 while GLUT_INIT_WINDOW_WIDTH stays at 640. The override of GLUT_WINDOW_X must
    // leave GLUT_WINDOW_Y at its default 0.
    glutInitWindowSize(640, 480);
    glutReshapeWindow(800, 600);
    fake::setGlutGet(GLUT_WINDOW_X, 17);
    for (const Case& c : {Case{GLUT_WINDOW_WIDTH, 800}, Case{GLUT_WINDOW_HEIGHT, 600},
                          Case{GLUT_INIT_WINDOW_WIDTH, 640}, Case{GLUT_WINDOW_X, 17},
                          Case{GLUT_WINDOW_Y, 0}, Case{GLUT_SCREEN_WIDTH, 1280},
                          Case{GLUT_SCREEN_HEIGHT, 1024}})
        EXPECT_EQ(glutGet(c.what), c.expected) << "glutGet(" << c.what << ")";

    glutGameModeString("1024x768:32@60");
    // Has to come before glutEnterGameMode(). Game mode would become active without it too, but
    // with the screen's 1280x1024 instead of the requested 1024x768, so the two size checks are
    // what tell the cases apart.
    fake::setGameModePossible(true);
    EXPECT_TRUE(glutGameModeGet(GLUT_GAME_MODE_POSSIBLE));
    glutEnterGameMode();
    EXPECT_TRUE(glutGameModeGet(GLUT_GAME_MODE_ACTIVE));
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 1024);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 768);
}

TEST_F(Fake, KeepsTheVerticesOfRecentDraws) {
    constexpr int kPoints = 100;
    constexpr int kDraws = 300;  // more than a frame's 150 circles, fewer than kept
    static_assert(kDraws < static_cast<int>(fake::kMaxDraws));
    // One buffer serves all the draws and is overwritten before each, so the checks pass only if
    // the fake copied the vertices at the time of the draw.
    std::vector<float> ring(2 * kPoints);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, ring.data());
    for (int d = 0; d < kDraws; ++d) {
        // Each draw gets its own range of values: i stays below 200, so draw 149 holds 149000 to
        // 149199. The largest, 299199, is still exact in a float, which allows plain equality
        // below.
        for (int i = 0; i < 2 * kPoints; ++i) ring[i] = d * 1000.0f + i;
        glColor4f(d / 1000.0f, 0, 0, 1);
        glDrawArrays(GL_TRIANGLE_FAN, 0, kPoints);
    }

    ASSERT_EQ(fake::drawCount(), static_cast<std::size_t>(kDraws));
    for (int d : {0, 149, kDraws - 1}) {
        const fake::Draw& draw = fake::draw(d);
        EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLE_FAN));
        ASSERT_EQ(draw.stored, kPoints);
        EXPECT_FLOAT_EQ(draw.color[0], d / 1000.0f);
        for (int i = 0; i < 2 * kPoints; ++i) ASSERT_EQ(draw.v[i], d * 1000.0f + i);
    }

    // An offset start, and arrays the fake cannot or must not read.
    glDrawArrays(GL_LINE_LOOP, 10, 5);
    // The draw starts at vertex 10, whose x is float 20 of the ring as the last pass left it:
    // 299000 + 20 = 299020.
    EXPECT_EQ(fake::draw(kDraws).v[0], (kDraws - 1) * 1000.0f + 20);
    glVertexPointer(4, GL_FLOAT, 0, ring.data());
    glDrawArrays(GL_POINTS, 0, 10);
    EXPECT_EQ(fake::draw(kDraws + 1).stored, 0);
    // Goes back to a readable size of 2 first, so that the disabled client state is the only
    // reason left for storing nothing.
    glVertexPointer(2, GL_FLOAT, 0, ring.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(GL_POINTS, 0, 10);
    EXPECT_EQ(fake::draw(kDraws + 2).stored, 0);
    EXPECT_FALSE(fake::draw(kDraws + 2).vertexArrayEnabled);

    glEnableClientState(GL_VERTEX_ARRAY);
    // With the 300 draws of the loop and the three after it, this makes 815. The last 512 are
    // kept, so index 303 is the oldest that can be read and index 300 must throw.
    for (std::size_t d = 0; d < fake::kMaxDraws; ++d) glDrawArrays(GL_POINTS, 0, 1);
    EXPECT_THROW(fake::draw(kDraws), std::out_of_range);
    EXPECT_NO_THROW(fake::draw(fake::drawCount() - fake::kMaxDraws));
}

// Three floats a vertex are read as their x and y; indexed draws take the vertices in the
// order of their indices; nothing is read from a buffer object.
TEST_F(Fake, KeepsXAndYOfThreeFloatVerticesAndFollowsIndices) {
    const float xyz[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const GLuint indices[] = {2, 0, 1, 2};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz);
    glDrawArrays(GL_LINE_STRIP, 1, 2);
    // Index 2 comes first and last, so its vertex (7, 8) must be copied twice: stored vertices
    // follow the indices, not the array.
    glDrawElements(GL_TRIANGLES, 4, GL_UNSIGNED_INT, indices);
    ASSERT_EQ(fake::drawCount(), 2u);
    EXPECT_EQ(std::vector<float>(fake::draw(0).v, fake::draw(0).v + 4),
              (std::vector<float>{4, 5, 7, 8}));
    EXPECT_EQ(fake::draw(1).count, 4);
    EXPECT_EQ(std::vector<float>(fake::draw(1).v, fake::draw(1).v + 8),
              (std::vector<float>{7, 8, 1, 2, 4, 5, 7, 8}));

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // While a buffer is bound here, the pointer argument of glDrawElements is an offset into it.
    // The nullptr below therefore means offset 0, and following it as client memory would crash.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    EXPECT_EQ(fake::draw(2).stored, 0) << "indices in a buffer";
    // Unbinds the index buffer so that the next case depends on the vertex buffer alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The binding must precede glVertexPointer, because GL ties the array to the buffer bound at
    // that call and not at the draw.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, 3);
    EXPECT_EQ(fake::draw(3).stored, 0) << "vertices in a buffer";
    EXPECT_EQ(fake::boundBuffer(GL_ARRAY_BUFFER), buffer);
}

// ---- line width, blending and the matrix stacks ----

TEST_F(Fake, MirrorsLineWidthBlendingAndMatrixStacksWithGlsLimits) {
    EXPECT_EQ(fake::lineWidth(), 1.0f);
    EXPECT_EQ(fake::blendSrc(), static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(fake::blendDst(), static_cast<GLenum>(GL_ZERO));
    glLineWidth(2.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(fake::lineWidth(), 2.5f);
    EXPECT_EQ(fake::blendSrc(), static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(fake::blendDst(), static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    // The model-view stack takes 31 pushes over the matrix in use, then refuses.
    for (int i = 0; i < 40; ++i) glPushMatrix();
    // One entry exists before any push, so 31 of the 40 pushes fit and the other 9 are refused and
    // counted as errors.
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 32);
    EXPECT_EQ(fake::matrixStackErrors(), 9);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glPushMatrix();
    // The second push finds this two-entry stack full and is error 10. Of the two pops that
    // follow, the first returns to depth 1 and the second is error 11.
    EXPECT_EQ(fake::matrixDepth(GL_PROJECTION), 2);
    glPopMatrix();
    glPopMatrix();
    EXPECT_EQ(fake::matrixDepth(GL_PROJECTION), 1);
    EXPECT_EQ(fake::matrixStackErrors(), 11);
    glMatrixMode(GL_MODELVIEW);
    // From depth 32, 31 pops reach the last entry and the 32nd is refused, which makes error 12.
    for (int i = 0; i < 32; ++i) glPopMatrix();
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1);
    EXPECT_EQ(fake::matrixStackErrors(), 12);
    // Refused pushes are recorded as well: 40 on the model-view stack and 2 on the projection
    // stack.
    EXPECT_EQ(fake::count("glPushMatrix"), 42u);

    glRotatef(30, 0, 0, 1);
    const fake::Call* rotate = fake::last("glRotatef");
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(std::vector<double>(rotate->a, rotate->a + 4), (std::vector<double>{30, 0, 0, 1}));

    fake::reset();
    EXPECT_EQ(fake::lineWidth(), 1.0f);
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1);
    EXPECT_EQ(fake::matrixStackErrors(), 0);
}

TEST_F(Fake, KeepsTheVerticesOfAnArrayWithAStride) {
    // x, y and one float more per vertex, as in an array of points.
    const float points[] = {1, 2, 99, 3, 4, 99, 5, 6, 99, 7, 8, 99};
    glEnableClientState(GL_VERTEX_ARRAY);
    // The stride is in bytes from the start of one vertex to the next, 12 here. Starting at vertex
    // 1, the copy must give 3, 4, 5, 6, 7, 8; a 99 among them would mean the stride was ignored.
    glVertexPointer(2, GL_FLOAT, 3 * sizeof(float), points);
    glDrawArrays(GL_LINE_LOOP, 1, 3);
    const fake::Draw& d = fake::draw(0);
    ASSERT_EQ(d.stored, 3);
    EXPECT_EQ(std::vector<float>(d.v, d.v + 6), (std::vector<float>{3, 4, 5, 6, 7, 8}));
}

// ---- end of line width, blending and the matrix stacks ----

TEST_F(Fake, RecordsWithoutTouchingTheHeap) {
    malloc_counter_clear();
    malloc_counter_arm(1);
    // The counter must see operator new, or a zero below proves nothing; the
    // volatile keeps the optimiser from dropping the pair.
    int* volatile probe = new int(1);
    delete probe;
    malloc_counter_arm(0);
    // Stops the test if the probe went unseen, since the zero expected at the end would then say
    // nothing.
    ASSERT_GT(malloc_counter_calls(), 0u);

    float points[2 * 100] = {};
    // Fake time must be on before the frame loop, whose sleeps add up to 160 seconds. Sleeping 1
    // us from time 0 and reading back exactly 1 shows that both calls reach the fake.
    fake::setTimeMs(0);
    late_caller_sleep_us(1);
    ASSERT_EQ(late_caller_now_us(), 1) << "libc's clock: the loop would really sleep";
    glEnableClientState(GL_VERTEX_ARRAY);
    malloc_counter_clear();
    malloc_counter_arm(1);
    // Seven recorded calls a frame make 70000, which fits the log of 131072, so this loop measures
    // ordinary recording; the draws run far past the 512 kept. The full log is left to the second
    // loop.
    for (int frame = 0; frame < 10000; ++frame) {
        glColor4f(1, 0, 0, 1);
        glVertexPointer(2, GL_FLOAT, 0, points);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 100);
        glutGet(GLUT_ELAPSED_TIME);
        glXGetProcAddressARB(glName("glXSwapIntervalEXT"));
        late_caller_now_us();
        late_caller_sleep_us(16000);
    }
    // Past the end of the log: no longer stored, still counted.
    fake::clearCalls();
    for (std::size_t i = 0; i < fake::kMaxCalls + 100; ++i)
        glutSetCursor(static_cast<int>(i));
    // Counting stops before the expectations, which may allocate memory themselves.
    malloc_counter_arm(0);

    EXPECT_EQ(malloc_counter_calls(), 0u);
    EXPECT_EQ(fake::callCount(), fake::kMaxCalls);
    EXPECT_EQ(fake::droppedCalls(), 100u);
    EXPECT_EQ(fake::count("glutSetCursor"), fake::kMaxCalls + 100);
    // The arguments count up from 0, so the latest is kMaxCalls + 99. That call was not stored in
    // the log, yet last() still has to return it.
    EXPECT_EQ(fake::last("glutSetCursor")->a[0], fake::kMaxCalls + 99);

    // Empties the full log first; otherwise glutPostRedisplay could not be stored even with
    // recording back on.
    fake::clearCalls();
    fake::setRecording(false);
    glutSwapBuffers();
    fake::setRecording(true);
    glutPostRedisplay();
    EXPECT_EQ(fake::names(), Strings{"glutPostRedisplay"});
    EXPECT_EQ(fake::count("glutSwapBuffers"), 1u);
}

TEST_F(Fake, FakeClockReturnsExactlyTheTimeSetIncludingPast32Bits) {
    // The third and fourth values are 2^31 + 4 and 2^32 + 6. The clock must return them whole,
    // while GLUT_ELAPSED_TIME, cut to an int, gives -2147483644 and 6.
    for (long long ms : {0LL, 1234LL, 2147483647LL + 5, 4294967295LL + 7,
                         1700000000000LL}) {
        fake::setTimeMs(ms);
        // ASSERTs: with libc's usleep still in place, the hour below would be
        // slept for real.
        ASSERT_EQ(late_caller_now_us(), ms * 1000) << ms;
        // The GLUT counter is an int: it wraps as the real one does.
        EXPECT_EQ(glutGet(GLUT_ELAPSED_TIME), static_cast<int>(static_cast<unsigned>(ms)))
            << ms;
        // 3 ms from the advance and 2500 us from the sleep move the clock by 5500 us together.
        fake::advanceMs(3);
        late_caller_sleep_us(2500);
        ASSERT_EQ(late_caller_now_us(), ms * 1000 + 5500) << ms;
    }
    // An hour's sleep that returns at once: the fake clock takes it.
    late_caller_sleep_us(3600u * 1000000u);
    // The total runs across all five setTimeMs() calls, which move the clock without clearing it:
    // 12500 us from the loop plus the hour.
    EXPECT_EQ(fake::usleepTotalUs(), 5 * 2500 + 3600LL * 1000000);
    EXPECT_EQ(fake::last("usleep")->a[0], 3600.0 * 1000000);
    // Reached through the fake, not libc.
    EXPECT_EQ(fake::count("gettimeofday"), 10u);
    // A clock that moves on at every reading: each one answers where the last left it.
    fake::setTimeMs(100);
    // The step is applied after a reading, so the first still answers 100000 and leaves the clock
    // at 100250. The second leaves it at 100500, and the advance of 1 ms makes 101500.
    fake::stepAtEachReadingUs(250);
    EXPECT_EQ(late_caller_now_us(), 100000);
    EXPECT_EQ(late_caller_now_us(), 100250);
    fake::advanceMs(1);
    EXPECT_EQ(late_caller_now_us(), 101500);
    // The reading just before has already moved the clock to 101750. Setting the step to 0 keeps
    // that move and only stops later ones, so the next two readings agree.
    fake::stepAtEachReadingUs(0);
    EXPECT_EQ(late_caller_now_us(), 101750);
    EXPECT_EQ(late_caller_now_us(), 101750);

    fake::useRealTime();
    // The reading under test is taken between two from the system clock and has to lie between
    // them, which a clock still faked near 0.1 s would not.
    long long before = realNowUs();
    long long now = late_caller_now_us();
    long long after = realNowUs();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST_F(Fake, KeepsCallbacksAndReturnsFromMainLoop) {
    // Static because GLUT callbacks are plain function pointers: only lambdas without captures
    // convert to them, and those cannot reach ordinary locals.
    static int displayed = 0;
    static int reshaped[2] = {};
    glutDisplayFunc([] { ++displayed; });
    glutReshapeFunc([](int w, int h) {
        reshaped[0] = w;
        reshaped[1] = h;
    });
    glutKeyboardFunc([](unsigned char, int, int) {});
    glutMainLoop();

    const fake::Callbacks& cb = fake::callbacks();
    // ASSERT rather than EXPECT for the two callbacks called below, as calling a null pointer
    // would bring down the whole executable.
    ASSERT_NE(cb.display, nullptr);
    ASSERT_NE(cb.reshape, nullptr);
    EXPECT_NE(cb.keyboard, nullptr);
    EXPECT_EQ(cb.idle, nullptr);
    EXPECT_EQ(fake::last("glutDisplayFunc")->p, reinterpret_cast<const void*>(cb.display));
    cb.display();
    cb.reshape(320, 200);
    EXPECT_EQ(displayed, 1);
    EXPECT_EQ(reshaped[0], 320);
    EXPECT_EQ(reshaped[1], 200);
    EXPECT_EQ(fake::count("glutMainLoop"), 1u);

    fake::reset();
    EXPECT_EQ(fake::callbacks().display, nullptr);
}

TEST_F(Fake, GlxContextAppearsOnlyWhenAskedFor) {
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(glXGetCurrentDisplay(), nullptr);
    glutCreateWindow("no context asked");
    EXPECT_EQ(glXGetCurrentContext(), nullptr);

    // Takes effect at the next glutCreateWindow, so the window created above does not gain a
    // context afterwards.
    fake::setContextOnCreateWindow(true);
    glutCreateWindow("with context");
    EXPECT_EQ(glXGetCurrentContext(), fake::fakeContext());
    EXPECT_EQ(glXGetCurrentDisplay(), fake::fakeDisplay());
    EXPECT_EQ(glXGetCurrentDrawable(), fake::fakeDrawable());
    // Starts at a value that is no valid screen, so the 0 checked below must have been written by
    // glXQueryContext.
    int screen = -1;
    EXPECT_EQ(glXQueryContext(glXGetCurrentDisplay(), glXGetCurrentContext(), GLX_SCREEN,
                              &screen),
              Success);
    EXPECT_EQ(screen, 0);

    fake::setGlxExtensions("GLX_ARB_foo GLX_EXT_swap_control");
    EXPECT_STREQ(glXQueryExtensionsString(glXGetCurrentDisplay(), 0),
                 "GLX_ARB_foo GLX_EXT_swap_control");
    EXPECT_EQ(fake::count("glXQueryDrawable"), 0u);
}

TEST_F(Fake, GetProcAddressAnswersEveryNameAndTheSwapFakesRecord) {
    // Even names that no library has get a non-null pointer, as a real glXGetProcAddress may do.
    // Code under test therefore cannot take the pointer as proof of support and has to consult the
    // extension string.
    for (const char* name : {"glXSwapIntervalEXT", "glXSwapIntervalMESA",
                             "glXSwapIntervalSGI", "glFoo", "", "not a GL name"}) {
        EXPECT_NE(glXGetProcAddress(glName(name)), nullptr) << name;
        EXPECT_NE(glXGetProcAddressARB(glName(name)), nullptr) << name;
    }
    EXPECT_STREQ(fake::last("glXGetProcAddressARB")->s, "not a GL name");

    fake::makeContextCurrent(true);
    auto ext = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(
        glXGetProcAddress(glName("glXSwapIntervalEXT")));
    auto mesa = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(
        glXGetProcAddressARB(glName("glXSwapIntervalMESA")));
    auto sgi = reinterpret_cast<PFNGLXSWAPINTERVALSGIPROC>(
        glXGetProcAddress(glName("glXSwapIntervalSGI")));
    // The three variants differ in signature: EXT takes display, drawable and interval and returns
    // nothing, while MESA and SGI take only the interval and return 0 for success. In the EXT
    // record the display is thus p, the drawable a[0] and the interval a[1].
    ext(glXGetCurrentDisplay(), glXGetCurrentDrawable(), 1);
    EXPECT_EQ(mesa(2), 0);
    EXPECT_EQ(sgi(3), 0);

    const fake::Call& e = *fake::last("glXSwapIntervalEXT");
    EXPECT_EQ(e.p, fake::fakeDisplay());
    EXPECT_EQ(e.a[0], fake::fakeDrawable());
    EXPECT_EQ(e.a[1], 1);
    EXPECT_EQ(fake::last("glXSwapIntervalMESA")->a[0], 2);
    EXPECT_EQ(fake::last("glXSwapIntervalSGI")->a[0], 3);

    // The pointer handed out for an unknown name can be called: it records "unknown proc" with the
    // requested name as its string, so a stray call shows up in the log instead of crashing.
    glXGetProcAddress(glName("glFoo"))();
    EXPECT_STREQ(fake::last("unknown proc")->s, "glFoo");
}

}  // namespace
