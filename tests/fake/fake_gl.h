// Test-side control of the recording fake that unit tests link in place of
// libGL, libGLU, libglut and libGLX, and in place of libc's gettimeofday()
// and usleep().
//
// How it works
//   Linking the `fakegl` static library gives the test executable its own
//   definitions of the GL/GLU/GLUT/GLX entry points the runtime uses (C
//   linkage, the system headers' exact prototypes), so no real library, X
//   server or window is involved. Every faked call is recorded; GL state that
//   code reads back is mirrored; GLUT callbacks are stored for the test to
//   invoke; glutMainLoop() returns at once, so the code under test carries on
//   and the test then drives the callbacks itself.
//
// Recording
//   Recording never touches the heap (tests count allocations over thousands
//   of frames), so everything lives in fixed static storage:
//   * the ordered log keeps the FIRST kMaxCalls calls; later calls are not
//     stored (droppedCalls() tells how many) -- the start of a run, where the
//     set-up order matters, is what tests assert on; a test that wants a later
//     stretch calls clearCalls() first;
//   * count() and last() always see every call since reset()/clearCalls(),
//     even past a full log or with recording switched off;
//   * the vertices of the last kMaxDraws glDrawArrays calls are copied.
//   setRecording(false) pauses the log and the vertex copies only; GL state,
//   callbacks, time and count()/last() keep working.
//   The recorder and the clock may be called from any thread (one mutex, no
//   heap), as gettimeofday/usleep can be; GL and GLUT state belong to one
//   thread, as with the real libraries. Read results from the test thread
//   once the code under test has settled.
//
// What a record holds
//   name: the function name. a[]: the numeric arguments in order, as doubles
//   (enums and XIDs too; unused slots are 0). p: the first pointer argument,
//   if any (callback, vertex array, the Display* of GLX calls); glDrawArrays
//   has none and records the current vertex array instead. s: a copy
//   (truncated to 63 chars) of the string argument, if any
//   (window title, display or game-mode string, proc name). Two calls record
//   their result instead of an argument: gettimeofday (a[0] = the time it
//   returned, in microseconds) and glutInit (a[0] = *argc; argv is kept by
//   glutInitArgs()).
//
// Time
//   By default gettimeofday() reads the real clock and usleep() really sleeps.
//   setTimeMs() switches to a fake 64-bit clock: gettimeofday() returns
//   exactly that time, advanceMs() moves it, usleep() adds its argument to it
//   without sleeping. useRealTime() switches back. Values past 2^31 and 2^32
//   milliseconds are fine, to reach a 32-bit wrap.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace fake {

constexpr std::size_t kMaxCalls = std::size_t{1} << 17;
constexpr std::size_t kMaxDraws = 512;
constexpr int kMaxDrawVertices = 1024;

// Forgets calls, draws, GL state, callbacks, glutGet overrides and the GLX
// set-up; time goes back to real; recording back on.
void reset();
// Forgets only calls, counts and draws, e.g. to look at one frame.
void clearCalls();
void setRecording(bool on);

// ---- the call log ---------------------------------------------------------
struct Call {
    const char* name;
    int nargs;
    double a[10];
    const void* p;
    char s[64];
};
std::size_t callCount();     // calls stored in the log
std::size_t droppedCalls();  // calls not stored because the log was full
const Call& call(std::size_t i);  // throws std::out_of_range past callCount()
std::size_t count(const char* name);  // every call since reset/clearCalls
const Call* first(const char* name);  // first stored call, or nullptr
const Call* last(const char* name);   // latest call, or nullptr
std::vector<const Call*> calls(const char* name);  // stored calls, in order
// Names of the stored calls in order; the second form keeps only `only`.
std::vector<std::string> names();
std::vector<std::string> names(std::initializer_list<const char*> only);

// ---- GL state mirror --------------------------------------------------------
// Starts as GL does: colour 1,1,1,1; clear colour 0,0,0,0; GL_MODELVIEW;
// every capability off except GL_DITHER and GL_MULTISAMPLE; no client state.
// A draw with GL_COLOR_ARRAY enabled leaves the current colour undefined, as in GL:
// NaN here, until glColor4f sets it again.
const float* currentColor();  // 4 floats
const float* clearColor();    // 4 floats
bool enabled(GLenum cap);
bool clientState(GLenum array);
GLenum matrixMode();
// The last glPolygonMode (GL_FILL at the start), and the buffer object bound to
// GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER (0: none). glGenBuffers hands out 1, 2, ...
GLenum polygonMode();
GLuint boundBuffer(GLenum target);
// Makes glGetIntegerv(GL_MAX_VIEWPORT_DIMS) report w x h (Mesa's software renderer says
// 16384 x 16384). By default the query is not answered: the buffer is left alone.
void setMaxViewportDims(int w, int h);

// ---- reading pixels back (screenshots) -------------------------------------
// glReadPixels fills GL_RGB and GL_RGBA GL_UNSIGNED_BYTE buffers (alpha 255),
// rows padded to the pack alignment, with this pattern: pixel (x, y) in GL's
// window coordinates (y from the bottom) of the read buffer is red x & 255,
// green y & 255, blue 0xf0 for GL_FRONT and 0x0b for any other buffer. Other
// formats leave the buffer alone. glGetIntegerv reports GL_PACK_ALIGNMENT
// (start 4) and GL_READ_BUFFER (start GL_BACK). glGetString(GL_RENDERER)
// answers "fake" or what setRenderer gave (up to 63 chars); other names nullptr.
struct Pixel {
    unsigned char r, g, b;
};
Pixel pixelPattern(int x, int y, GLenum buffer);
GLint packAlignment();
void setRenderer(const char* renderer);
GLenum readBuffer();

// ---- line width, blending and the matrix stacks -----------------------------
// Start as GL does: width 1, blending GL_ONE, GL_ZERO, each stack one entry deep.
// Stacks hold the minimum GL guarantees (32 model-view entries, 2 for the other
// modes, which share one count); a push on a full stack or a pop of the last
// entry changes nothing and counts as a stack error, as GL_STACK_OVERFLOW and
// GL_STACK_UNDERFLOW would.
float lineWidth();
GLenum blendSrc();
GLenum blendDst();
GLenum blendEquation();
int matrixDepth(GLenum mode);  // entries on the stack, the one in use included
int matrixStackErrors();
// ---- end of line width, blending and the matrix stacks ----------------------

// ---- textures, render targets and shaders -----------------------------------
// Names of textures, framebuffers, renderbuffers, shaders and programs come from one
// counter from 1. glGetIntegerv answers GL_MAX_TEXTURE_SIZE and _RENDERBUFFER_SIZE
// (16384 until set), GL_UNPACK_ALIGNMENT (start 4), GL_FRAMEBUFFER_BINDING,
// GL_TEXTURE_BINDING_2D and GL_CURRENT_PROGRAM; glGetFloatv of GL_PROJECTION_MATRIX or
// GL_MODELVIEW_MATRIX gives the matrix last loaded (see 3D below), the identity until one
// is. glGetError reports
// GL_NO_ERROR, except once after the storage call (glTexImage2D, glRenderbufferStorage)
// that failNextStorage armed. Up to 16 shaders and 16 programs:
// a shader compiles unless its source holds kCompileError, a program links when every
// shader attached compiled, and a uniform's location is where its name first appears in
// the program's sources (-1 if nowhere, or before a link). Logs are fixed texts.
constexpr const char* kCompileError = "FAKE_COMPILE_ERROR";
void setMaxTextureSize(int size);  // and the renderbuffer limit, 0: no context
void setFramebufferStatus(GLenum status);  // what glCheckFramebufferStatus answers
void failNextStorage(GLenum error);
// While on, glTexImage2D of a float internal format (GL_RGBA16F, GL_RGBA32F) raises
// GL_INVALID_ENUM, as a GL without float textures does. Off at the start.
void refuseFloatTextures(bool bRefused);
GLuint boundTexture();
GLuint boundFramebuffer();      // the draw binding (GL_FRAMEBUFFER or GL_DRAW_FRAMEBUFFER)
GLuint boundReadFramebuffer();  // GL_FRAMEBUFFER or GL_READ_FRAMEBUFFER
// glGetIntegerv(GL_MAX_SAMPLES) answers 8 until set. glRenderbufferStorageMultisample
// records target, samples, format, width and height, and raises an armed error as
// glRenderbufferStorage does; glGetRenderbufferParameteriv(GL_RENDERBUFFER_SAMPLES) answers
// the samples it was last given; glBlitFramebuffer records its eight coordinates, then the
// read and the draw framebuffer bound, with "mask 0x.. filter 0x.." as s.
void setMaxSamples(int n);
GLuint currentProgram();
GLint unpackAlignment();
// Generated less deleted (programs: created less deleted).
int liveTextures();
int liveFramebuffers();
int liveRenderbuffers();
int livePrograms();

// ---- 3D ---------------------------------------------------------------------
// glGetFloatv(GL_MODELVIEW_MATRIX / GL_PROJECTION_MATRIX) answers the matrix last given
// to glLoadMatrixf in that mode (identity at the start and after glLoadIdentity); the
// other matrix calls leave it alone. glGetIntegerv(GL_MAX_LIGHTS) answers 8, or what
// setMaxLights gave. glLoadMatrixf records m[0], m[5], m[10], m[12], m[13], m[14];
// glLightfv and glMaterialfv the light or face, the name and the values;
// glDrawElements the mode, count and type, with the indices as p.
const float* loadedMatrix(GLenum mode);  // 16 floats, column by column
void setMaxLights(int n);
// ---- end of 3D --------------------------------------------------------------

// ---- draws ------------------------------------------------------------------
// One glDrawArrays or glDrawElements call. Vertices are copied (x and y of
// each, in the order drawn) when the vertex array is a GL_FLOAT array of size 2
// or 3 in client memory, tightly packed or with a larger stride, and for
// glDrawElements the indices are GL_UNSIGNED_INT in client memory; otherwise
// `stored` is 0.
struct Draw {
    GLenum mode;
    int first, count;
    int stored;               // vertices copied, min(count, kMaxDrawVertices)
    bool vertexArrayEnabled;  // GL_VERTEX_ARRAY client state at the draw
    bool texCoordArrayEnabled;  // GL_TEXTURE_COORD_ARRAY client state at the draw
    float color[4];           // current colour at the draw
    float v[2 * kMaxDrawVertices];  // x0, y0, x1, y1, ...
};
std::size_t drawCount();  // draws since reset/clearCalls (only the last
                          // kMaxDraws are kept)
// i counts from 0 = the first draw since reset/clearCalls; throws
// std::out_of_range unless drawCount() - kMaxDraws <= i < drawCount().
const Draw& draw(std::size_t i);

// ---- the tessellator -------------------------------------------------------
// gluNewTess hands out one tessellator; the begin, vertex and end callbacks are
// kept, and gluTessEndPolygon hands back, as GL_TRIANGLES, a fan from the first
// vertex over every vertex given since gluTessBeginPolygon (up to 4096),
// contours or not. Every call is recorded; gluTessVertex records the location.
// The callbacks outlive reset(), as the tessellator does in the code under test.

// ---- GLUT -------------------------------------------------------------------
struct Callbacks {
    void (*display)();
    void (*idle)();
    void (*reshape)(int, int);
    void (*keyboard)(unsigned char, int, int);
    void (*keyboardUp)(unsigned char, int, int);
    void (*special)(int, int, int);
    void (*specialUp)(int, int, int);
    void (*mouse)(int, int, int, int);
    void (*motion)(int, int);
    void (*passiveMotion)(int, int);
    void (*windowStatus)(int);
    void (*entry)(int);
    // The latest glutTimerFunc: its callback and value (the log has its delay). Only one
    // timer is kept; firing it is the test's business, and it stays set after.
    void (*timer)(int);
    int timerValue;
};
const Callbacks& callbacks();
// argv as given to the last glutInit (up to 16 arguments of 63 characters).
std::vector<std::string> glutInitArgs();
// Makes glutGet(what) answer `value`. Without an override: GLUT_WINDOW_WIDTH
// and _HEIGHT follow the last glutInitWindowSize/glutReshapeWindow (game mode:
// its size), default 300x300; GLUT_WINDOW_X/Y 0; GLUT_SCREEN_WIDTH/HEIGHT
// 1280x1024; GLUT_INIT_WINDOW_*, GLUT_INIT_DISPLAY_MODE what was set;
// GLUT_ELAPSED_TIME the fake clock's milliseconds truncated to int when time
// is fake, else milliseconds since glutInit (or reset); anything else 0.
void setGlutGet(GLenum what, int value);
// Whether the requested game mode can be set (default false). As with the
// real library, glutEnterGameMode() enters game mode either way; the window
// gets the requested size only when possible, else the screen size.
void setGameModePossible(bool possible);

// ---- GLX --------------------------------------------------------------------
// No context is current by default.
void makeContextCurrent(bool on);  // now
void setContextOnCreateWindow(bool on);  // at glutCreateWindow/EnterGameMode
bool contextCurrent();
// The dummy handles glXGetCurrent* return while a context is current.
const void* fakeDisplay();
const void* fakeContext();
unsigned long fakeDrawable();
// What glXQueryExtensionsString returns (default ""; up to 1023 chars).
void setGlxExtensions(const char* extensions);

// ---- Xlib -----------------------------------------------------------------
// The handlers and the event conversion the code under test installed are
// kept so a test can play the server's part (this header stays free of
// Xlib's macros). XSetErrorHandler hands back, as the first handler before
// it, a stand-in for Xlib's default that records "(default X error handler)"
// and returns instead of exiting. XInternAtom numbers atoms after the
// predefined ones; XDisplayString answers ":fake".
//
// Calls the current I/O error handler as Xlib does when the connection
// breaks; false if none is installed (Xlib's own would exit).
bool reportDisplayLost();
// Hands the current X error handler an error with this code about this
// resource; false if none is installed.
bool reportXError(unsigned char errorCode, unsigned long resource);
// Passes a DestroyNotify for `window` through the installed conversion;
// false if none is installed.
bool deliverDestroyNotify(unsigned long window);
// What XSetClassHint and XChangeProperty (a single 32-bit item: _NET_WM_PID)
// were last given.
std::string windowClassInstance();
std::string windowClass();
long windowPid();
// Whether the root window's attributes show a window manager (default: one runs).
void setWindowManagerRuns(bool on);
// Whether the server is grabbed now: XGrabServer grabs, XUngrabServer releases, and
// grabs do not nest. XFlush only records.
bool serverGrabbed();
// Whether XGetGeometry answers (default true); false fails it as for a window that is gone.
void setGeometryAnswered(bool on);

// ---- time -------------------------------------------------------------------
void setTimeMs(long long ms);  // ms >= 0
void advanceMs(long long ms);
// The fake clock moves on by us after each gettimeofday() reading (default 0, until
// reset), as a real one does between any two readings.
void stepAtEachReadingUs(long long us);
void useRealTime();
bool timeIsFake();
long long usleepTotalUs();  // sum of usleep arguments since reset

}  // namespace fake
