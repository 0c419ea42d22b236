// The recording fake of GL, GLU, GLUT and GLX, and the clock behind the
// gettimeofday()/usleep() replacements. See fake_gl.h for what tests see.
//
// Nothing here may allocate on the heap once running: tests count
// allocations while the code under test calls into these functions. All
// storage is static and fixed-size; reset() rewinds counters instead of
// clearing the big arrays, so an idle log costs no resident memory.
// The entry points past GL 1.1 (buffer objects, textures, framebuffers, shaders) are
// declared by glext.h only when asked for; the fake's definitions are checked against them.
#define GL_GLEXT_PROTOTYPES
#include "fake_gl.h"

#include "fake_seam.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

// Xlib's internal header, for the event conversion's types, defines min and max.
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#undef min
#undef max

namespace {

// ============================================================================
// State
// ============================================================================

constexpr int kMaxNames = 256;  // distinct function names; the fake has ~120
// Each CapTable holds this many distinct capabilities, switched on or off. setCap aborts on one
// more, so code under test that touches many new capabilities needs a larger value here.
constexpr int kMaxCaps = 32;
constexpr int kMaxOverrides = 32;
// glutInit keeps the first kMaxArgs arguments, each cut to kArgLen - 1 = 63 characters. kArgLen
// also bounds the stored names of unknown procs and of atoms, so two atom names that differ only
// after the 63rd character are not told apart in storage.
constexpr int kMaxArgs = 16;
constexpr int kArgLen = 64;
// One slot is held back for overflow: 31 distinct unknown names get a stub of their own, and later
// ones share the 32nd.
constexpr int kUnknownProcSlots = 32;
constexpr int kDefaultWindowSize = 300;  // the real library's default
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The running count and the latest call of one function name. record() updates it even when the
// log is full or recording is off, so count() and last() stay exact where first(), calls() and
// names() see only what the log kept. The name is a borrowed pointer, which is why record() is
// given string literals.
struct Tally {
    const char* name;
    std::size_t count;
    fake::Call last;
};

struct CapFlag {
    GLenum cap;
    bool on;
};

// Entries 0 to n - 1 are in use, in the order the capabilities were first set, and are searched
// linearly. A capability that is absent has not been touched since the last reset and counts as
// off.
struct CapTable {
    CapFlag flags[kMaxCaps];
    int n;
};

// The initializers are the state of a fresh GL context, which is why GL_DITHER and GL_MULTISAMPLE
// start enabled. reset() assigns a new GlState{}, so a field added here needs its starting value
// as an initializer or it carries nothing sensible into the next test.
struct GlState {
    float color[4] = {1, 1, 1, 1};
    float clear[4] = {0, 0, 0, 0};
    GLenum matrixMode = GL_MODELVIEW;
    GLint viewport[4] = {0, 0, 0, 0};
    CapTable caps = {{{GL_DITHER, true}, {GL_MULTISAMPLE, true}}, 2};
    CapTable client = {{}, 0};
    GLint arraySize = 4;  // glVertexPointer's defaults
    GLenum arrayType = GL_FLOAT;
    GLsizei arrayStride = 0;
    const void* arrayPointer = nullptr;
    GLint maxViewport[2] = {0, 0};  // 0: not answered
    GLuint arrayBuffer = 0;         // bound to GL_ARRAY_BUFFER
    GLuint elementBuffer = 0;       // bound to GL_ELEMENT_ARRAY_BUFFER
    GLuint buffersMade = 0;         // names handed out by glGenBuffers
    GLenum polygonMode = GL_FILL;
};

// ---- reading pixels back (screenshots) ----
struct PixelState {
    GLint packAlignment = 4;
    GLenum readBuffer = GL_BACK;  // a double-buffered context's default
    char renderer[64] = "fake";
};
// ---- line width, blending and the matrix stacks ----
// GL's minimum stack depths: the depth counts the matrix in use, so it starts at 1.
constexpr int kModelviewStackDepth = 32;
// Applies to the projection and to any other mode that is not GL_MODELVIEW, because glPushMatrix
// and glPopMatrix tell apart just these two cases and share projectionDepth among the rest.
constexpr int kOtherStackDepth = 2;

struct RasterState {
    float lineWidth = 1;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    GLenum blendEquation = GL_FUNC_ADD;
    int modelviewDepth = 1;
    int projectionDepth = 1;
    int stackErrors = 0;  // pushes on a full stack and pops of the last entry
};
// ---- end of line width, blending and the matrix stacks ----

// ---- the tessellator ----
constexpr int kMaxTessVertices = 4096;

// The callbacks come from gluTessCallback; data holds the opaque vertex pointers given to
// gluTessVertex, which are handed back unread. The fake owns none of them, so the caller's
// vertices must stay alive until gluTessEndPolygon has returned. Vertices past kMaxTessVertices
// are recorded as calls but left out of the triangles.
struct TessState {
    void (*begin)(GLenum) = nullptr;
    void (*vertex)(void*) = nullptr;
    void (*end)() = nullptr;
    void* data[kMaxTessVertices] = {};
    int n = 0;
};
// ---- end of the tessellator ----

// ---- textures, render targets and shaders ----
constexpr int kMaxShaders = 16;
// Counts the terminator, so glShaderSource keeps 4095 characters at most. Text cut off there is
// invisible to the compile check and to the uniform and attribute lookups, which all search the
// stored source.
constexpr int kMaxShaderSource = 4096;

struct ShaderRecord {
    GLenum type = 0;
    char source[kMaxShaderSource] = "";
    bool compiled = false;
};

// Shaders are held by their GL names, not by slot: linking and the location lookups translate each
// name through shaderSlot when they need the source.
struct ProgramRecord {
    GLuint shaders[4] = {};
    int nShaders = 0;
    bool linked = false;
};

// Textures, framebuffers, renderbuffers, shaders and programs draw their names from one counter,
// so a name of one kind is not also a name of another and a mix-up shows in a test. Buffer objects
// count separately, in GlState.
struct TargetState {
    GLint maxTextureSize = 16384;
    GLint maxRenderbufferSize = 16384;
    GLint unpackAlignment = 4;
    GLuint nextName = 1;  // textures, framebuffers, renderbuffers, shaders, programs
    GLuint boundTexture = 0;
    GLuint boundFramebuffer = 0;      // the draw binding
    GLuint boundReadFramebuffer = 0;
    GLint maxSamples = 8;
    GLint renderbufferSamples = 0;  // of the last multisampled storage
    GLuint currentProgram = 0;
    GLenum activeTexture = GL_TEXTURE0;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    GLenum armedError = GL_NO_ERROR;    // raised by the next storage allocation
    GLenum pendingError = GL_NO_ERROR;  // what glGetError reports next
    bool bFloatTexturesRefused = false;  // refuseFloatTextures
    // The live counts rise by n at each glGen call and fall by n at each glDelete call, without
    // looking at the names. A test reads them as a balance: back at the earlier value means as
    // many were deleted as were made.
    int liveTextures = 0;
    int liveFramebuffers = 0;
    int liveRenderbuffers = 0;
    int livePrograms = 0;
    ShaderRecord shaders[kMaxShaders];
    // Parallel to shaders: shaderNames[i] is the GL name of shaders[i], and 0 marks slot i as
    // free. programNames and programs are paired the same way.
    GLuint shaderNames[kMaxShaders] = {};
    ProgramRecord programs[kMaxShaders];
    GLuint programNames[kMaxShaders] = {};
};
// ---- end of textures, render targets and shaders ----
// ---- 3D: loaded matrices and lights ----
struct SpaceState {
    // The matrix last loaded into the model-view (0) and the projection (1).
    float loaded[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                           {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    int maxLights = 8;  // Mesa's
};
// ---- end of 3D ----

struct GetOverride {
    GLenum what;
    int value;
};

// initWidth and initHeight keep what glutInitWindowSize asked for, while width and height are the
// window's size now, which glutReshapeWindow, XResizeWindow and glutEnterGameMode also change.
// Overrides set by a test win over both in glutGet.
struct GlutState {
    fake::Callbacks cb = {};
    int argc = 0;
    char argv[kMaxArgs][kArgLen] = {};
    unsigned displayMode = 0;
    int initX = -1, initY = -1;
    int initWidth = kDefaultWindowSize, initHeight = kDefaultWindowSize;
    int width = kDefaultWindowSize, height = kDefaultWindowSize;
    GetOverride overrides[kMaxOverrides] = {};
    int noverrides = 0;
    bool gameModePossible = false;
    bool gameModeActive = false;
    int gameWidth = 0, gameHeight = 0;  // 0: not given in the mode string
    long long initUs = 0;  // real clock at glutInit/reset, for elapsed time
};

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// What the code under test handed to Xlib.
struct XState {
    // A null handler or conversion means the code under test has installed none since the last
    // reset. The report functions at the end then return false instead of calling anything.
    XIOErrorHandler ioErrorHandler = nullptr;
    XErrorHandler errorHandler = nullptr;
    WireToEvent destroyConversion = nullptr;
    char className[64] = "";
    char classInstance[64] = "";
    long netWmPid = 0;
    bool bWindowManager = true;
    bool bServerGrabbed = false;
    bool bGeometryAnswered = true;
};

// No context is current at first. A test makes one current itself, or sets contextOnCreateWindow
// so that creating a window or entering game mode does it, as the real library would.
struct GlxState {
    bool current = false;
    bool contextOnCreateWindow = false;
    char extensions[1024] = "";
};

// The recorder's small parts; the log and the draws are the big arrays below.
struct Recorder {
    bool on = true;
    std::size_t ncalls = 0;
    std::size_t dropped = 0;
    // Unlike ncalls, which stops at kMaxCalls, ndraws goes on counting past the size of gDraws.
    // The array is a ring: draw number k sits at k % kMaxDraws until a later draw takes its place.
    std::size_t ndraws = 0;
    Tally tallies[kMaxNames] = {};
    int ntallies = 0;
};

// One mutex guards the recorder and the unknown-proc slots: gettimeofday and
// usleep may be called from any thread of the code under test. GL, GLU and
// GLUT state is only touched from the GL thread, as with the real libraries.
std::mutex gMutex;
Recorder gRec;
fake::Call gLog[fake::kMaxCalls];
fake::Draw gDraws[fake::kMaxDraws];

GlState gGl;
TargetState gTargets;
PixelState gPix;
RasterState gRaster;
TessState gTess;
SpaceState gSpace;
GlutState gGlut;
GlxState gGlx;
XState gX;

// These are atomic, not guarded by gMutex, because the clock functions may run on any thread while
// the test moves the time.
std::atomic<bool> gFakeTime{false};
std::atomic<long long> gFakeUs{0};
std::atomic<long long> gUsleepTotalUs{0};
std::atomic<long long> gFakeStepUs{0};  // added to the fake clock after each reading

// Unknown procs get one stub per distinct name so a call says which one;
// the last slot is shared once the others are used up. Names survive reset()
// because code under test may keep resolved pointers across tests.
char gUnknownNames[kUnknownProcSlots][kArgLen] = {};
// Slots 0 to gUnknownUsed - 1 each belong to one name. The count stops at kUnknownProcSlots - 1,
// which is the index of the shared slot.
int gUnknownUsed = 0;

// Addresses only: nothing ever reads through these handles.
char gDummyDisplay;
char gDummyContext;
constexpr GLXDrawable kDummyDrawable = 0x4200001;
constexpr Window kRootWindow = 0x50d;

// ============================================================================
// Recorder
// ============================================================================

void copyString(char* dst, std::size_t size, const char* src) {
    // A null source becomes the empty string, and a long one is cut so that the result is
    // terminated within size: 100 characters into 64 bytes leave 63 and the terminator. The size
    // must be at least 1, since size - 1 would wrap around at 0.
    if (!src) {
        dst[0] = '\0';
        return;
    }
    std::size_t n = std::min(std::strlen(src), size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// Caller holds gMutex.
Tally* findTally(const char* name) {
    for (int i = 0; i < gRec.ntallies; ++i) {
        Tally& t = gRec.tallies[i];
        // Comparing the pointers first settles the common case of the same literal without a
        // string comparison; strcmp then catches equal text at another address, such as a name
        // passed in by a test.
        if (t.name == name || std::strcmp(t.name, name) == 0) return &t;
    }
    return nullptr;
}

// Caller holds gMutex.
Tally& tallyFor(const char* name) {
    if (Tally* t = findTally(name)) return *t;
    if (gRec.ntallies == kMaxNames) std::abort();  // only the fake adds names
    Tally& t = gRec.tallies[gRec.ntallies++];
    // The pointer is stored, not the text, so the name has to outlive the tally, which stays in
    // the table even across reset().
    t.name = name;
    t.count = 0;
    return t;
}

// Builds the call on the stack, then files it under the lock: first in the tally of its name, then
// in the log. It takes gMutex itself and the mutex is not recursive, so a caller must not hold it.
// Nothing here touches the heap, which the allocation-counting tests depend on.
void record(const char* name, std::initializer_list<double> args,
            const void* p = nullptr, const char* s = nullptr) {
    fake::Call c{};  // zeroed, so unused argument slots read as 0
    c.name = name;
    for (double a : args) {
        // A call keeps ten numbers, and further arguments are dropped without notice.
        // glBlitFramebuffer fills all ten, which is why it sends its mask and filter as text
        // instead.
        if (c.nargs < 10) c.a[c.nargs++] = a;
    }
    c.p = p;
    copyString(c.s, sizeof c.s, s);

    std::lock_guard<std::mutex> lock(gMutex);
    // The tally comes before the check of gRec.on. Swapping the two would make count() and last()
    // blind while recording is off.
    Tally& t = tallyFor(name);
    ++t.count;
    t.last = c;
    if (!gRec.on) return;
    // A full log keeps its oldest calls and counts the rest as dropped. A test that relies on the
    // log's contents can check droppedCalls() to know that it is complete.
    if (gRec.ncalls < fake::kMaxCalls)
        gLog[gRec.ncalls++] = c;
    else
        ++gRec.dropped;
}

// Callback pointers go into the record's object-pointer slot.
template <typename... A>
const void* fnAddress(void (*fn)(A...)) {
    // Deducing the parameter types lets one helper take every GLUT callback signature. A null
    // callback gives a null pointer, so unregistering shows in the record too.
    return reinterpret_cast<const void*>(fn);
}

// ============================================================================
// GL state helpers
// ============================================================================

bool* findCap(CapTable& t, GLenum cap) {
    // The returned pointer leads into the table, so writing through it changes the state. Null
    // means the capability was not set since the last reset, which is different from an entry that
    // is there and off.
    for (int i = 0; i < t.n; ++i)
        if (t.flags[i].cap == cap) return &t.flags[i].on;
    return nullptr;
}

void setCap(CapTable& t, GLenum cap, bool on) {
    if (bool* flag = findCap(t, cap)) {
        *flag = on;
        return;
    }
    // Aborting makes a full table stand out at once; dropping the entry would instead let later
    // queries report a wrong state.
    if (t.n == kMaxCaps) std::abort();
    t.flags[t.n++] = {cap, on};
}

bool capOn(CapTable& t, GLenum cap) {
    bool* flag = findCap(t, cap);
    return flag && *flag;
}

// Decides whether a glGet query for a capability gets an answer when nobody has set it yet. Those
// listed read as 0 or 1 from the start; any other becomes known once glEnable or glDisable has put
// it in the table, even if it was only disabled.
bool isKnownCap(GLenum cap) {
    switch (cap) {
        case GL_BLEND: case GL_DEPTH_TEST: case GL_CULL_FACE:
        case GL_LIGHTING: case GL_TEXTURE_2D: case GL_SCISSOR_TEST:
        case GL_LINE_SMOOTH: case GL_POINT_SMOOTH: case GL_POLYGON_SMOOTH:
        case GL_DITHER: case GL_MULTISAMPLE: case GL_ALPHA_TEST:
        case GL_STENCIL_TEST: case GL_NORMALIZE:
            return true;
        default:
            return findCap(gGl.caps, cap) != nullptr;
    }
}

bool isClientArray(GLenum array) {
    return array == GL_VERTEX_ARRAY || array == GL_COLOR_ARRAY ||
           array == GL_NORMAL_ARRAY || array == GL_TEXTURE_COORD_ARRAY;
}

// glGetIntegerv needs this distinction: a colour is scaled to the integer range, while any other
// value is converted as it stands. Casting a colour of 0.5 directly would give 0.
bool isColorQuery(GLenum pname) {
    return pname == GL_CURRENT_COLOR || pname == GL_COLOR_CLEAR_VALUE;
}

// The values glGet* reports for `pname`; returns how many, 0 when the mirror
// does not know it (the caller's buffer is then left alone, as GL does on
// GL_INVALID_ENUM).
int queryState(GLenum pname, double out[4]) {
    // Values pass through double because it holds each GLint and each float exactly, so
    // glGetFloatv and glGetIntegerv can share this one table. The caller supplies four slots, the
    // most any answer here uses; matrices do not fit and are handled in glGetFloatv.
    const float* c4 = pname == GL_CURRENT_COLOR       ? gGl.color
                      : pname == GL_COLOR_CLEAR_VALUE ? gGl.clear
                                                      : nullptr;
    if (c4) {
        for (int i = 0; i < 4; ++i) out[i] = c4[i];
        return 4;
    }
    switch (pname) {
        case GL_MATRIX_MODE: out[0] = gGl.matrixMode; return 1;
        case GL_VIEWPORT:
            for (int i = 0; i < 4; ++i) out[i] = gGl.viewport[i];
            return 4;
        case GL_MAX_VIEWPORT_DIMS:
            // Leaving the switch here ends in the final return 0, so until a test calls
            // setMaxViewportDims the caller's buffer keeps what it held. That exercises the path
            // where the driver does not answer.
            if (gGl.maxViewport[0] == 0) break;
            out[0] = gGl.maxViewport[0];
            out[1] = gGl.maxViewport[1];
            return 2;
        case GL_VERTEX_ARRAY_SIZE: out[0] = gGl.arraySize; return 1;
        case GL_VERTEX_ARRAY_TYPE: out[0] = gGl.arrayType; return 1;
        case GL_VERTEX_ARRAY_STRIDE: out[0] = gGl.arrayStride; return 1;
        case GL_PACK_ALIGNMENT: out[0] = gPix.packAlignment; return 1;
        case GL_READ_BUFFER: out[0] = gPix.readBuffer; return 1;
        case GL_MAX_TEXTURE_SIZE: out[0] = gTargets.maxTextureSize; return 1;
        case GL_MAX_RENDERBUFFER_SIZE: out[0] = gTargets.maxRenderbufferSize; return 1;
        case GL_UNPACK_ALIGNMENT: out[0] = gTargets.unpackAlignment; return 1;
        case GL_FRAMEBUFFER_BINDING: out[0] = gTargets.boundFramebuffer; return 1;
        case GL_READ_FRAMEBUFFER_BINDING: out[0] = gTargets.boundReadFramebuffer; return 1;
        case GL_MAX_SAMPLES: out[0] = gTargets.maxSamples; return 1;
        case GL_TEXTURE_BINDING_2D: out[0] = gTargets.boundTexture; return 1;
        case GL_CURRENT_PROGRAM: out[0] = gTargets.currentProgram; return 1;
        case GL_MAX_LIGHTS: out[0] = gSpace.maxLights; return 1;
        default: break;
    }
    // Client arrays live in a table of their own and have to be tried before the capabilities,
    // because glEnableClientState writes to gGl.client and glEnable to gGl.caps.
    if (isClientArray(pname)) {
        out[0] = capOn(gGl.client, pname);
        return 1;
    }
    if (isKnownCap(pname)) {
        out[0] = capOn(gGl.caps, pname);
        return 1;
    }
    return 0;
}

// GL maps colours to integers linearly, 1.0 to the largest GLint.
GLint colorToInt(double c) {
    // Clamping first keeps the product within GLint. A component of 1.0 becomes 2147483647, and
    // 0.5 becomes 1073741823.5, which the next line rounds away from zero to 1073741824.
    double v = std::clamp(c, -1.0, 1.0) * 2147483647.0;
    return static_cast<GLint>(v < 0 ? v - 0.5 : v + 0.5);
}

// Two or three floats a vertex, tightly packed (stride 0) or spread out by a larger
// stride, in client memory (no buffer object bound).
bool vertexArrayIsFloats() {
    // For three floats size is 12, so strides of 0, 12 and 16 pass and 8 does not. captureDraw
    // reads client memory on the strength of this test, so loosening it would make it read
    // vertices in a layout it does not understand, or treat a buffer offset as an address.
    const GLsizei size = static_cast<GLsizei>(gGl.arraySize * sizeof(float));
    return (gGl.arraySize == 2 || gGl.arraySize == 3) && gGl.arrayType == GL_FLOAT &&
           (gGl.arrayStride == 0 || gGl.arrayStride >= size) && gGl.arrayBuffer == 0;
}

// Real GL leaves the current colour undefined after a draw that read a colour array (in
// practice, the last vertex's colour): the mirror makes it NaN, so that code which does not
// set the colour again after such a draw cannot pass for code that does.
void leaveColorUndefinedAfterColorArray() {
    if (!capOn(gGl.client, GL_COLOR_ARRAY)) return;
    // NaN compares unequal even to itself, so a test that compares currentColor() with any
    // expected colour fails until glColor4f has set one again.
    const float undefined = std::numeric_limits<float>::quiet_NaN();
    for (float& c : gGl.color) c = undefined;
}

// Vertex i of a draw is vertex indices[i] of the array, or first + i without indices.
// An indexed draw whose indices GL would read from a buffer object copies nothing.
void captureDraw(GLenum mode, GLint first, GLsizei count, bool bIndexed = false,
                 const GLuint* indices = nullptr) {
    // Takes the lock itself, so the draw functions call it after record() has returned and
    // released it. While recording is off a draw is neither stored nor counted in ndraws.
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gRec.on) return;
    // The post-increment picks the slot by the draw's number since the last clear, then wraps,
    // overwriting the oldest draw once the ring is full. Every field is set again below, since the
    // slot may still hold an earlier draw.
    fake::Draw& d = gDraws[gRec.ndraws++ % fake::kMaxDraws];
    d.mode = mode;
    d.first = first;
    d.count = count;
    d.vertexArrayEnabled = capOn(gGl.client, GL_VERTEX_ARRAY);
    d.texCoordArrayEnabled = capOn(gGl.client, GL_TEXTURE_COORD_ARRAY);
    std::memcpy(d.color, gGl.color, sizeof d.color);
    // Set before the early return, so that a draw whose vertices cannot be read shows none rather
    // than those the ring slot held before. Its mode, count and colour are still kept.
    d.stored = 0;
    // Read the array only where real GL would: a disabled array's pointer may
    // well be stale.
    if (!d.vertexArrayEnabled || !gGl.arrayPointer || !vertexArrayIsFloats() ||
        first < 0 || count <= 0 || (bIndexed && !indices))
        return;
    // Only the stored vertices are limited; d.count keeps the number the call asked for, so a test
    // can tell that a long draw was cut.
    d.stored = std::min<int>(count, fake::kMaxDrawVertices);
    const std::size_t stride = gGl.arrayStride ? static_cast<std::size_t>(gGl.arrayStride)
                                               : gGl.arraySize * sizeof(float);
    const char* src = static_cast<const char*>(gGl.arrayPointer);
    for (int i = 0; i < d.stored; ++i) {
        // Copies x and y and leaves out a third coordinate. With tightly packed triples the stride
        // is 12, so for first = 4 and i = 1 the vertex is 5, read from byte 60 and stored in v[2]
        // and v[3].
        const std::size_t vertex = indices ? indices[i] : static_cast<std::size_t>(first + i);
        std::memcpy(&d.v[2 * i], src + stride * vertex, 2 * sizeof(float));
    }
}

// ============================================================================
// Clock
// ============================================================================

long long realNowUs() {
    // Reads the clock through clock_gettime because gettimeofday is the call being replaced: using
    // it here would lead back into fake_seam_gettimeofday.
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// nanosleep stands in for usleep, which the fake replaces. 1500000 microseconds become 1 second
// and 500000000 nanoseconds. When a signal interrupts the sleep, nanosleep writes the remaining
// time into left, and the loop sleeps just that rest instead of starting over.
void realSleepUs(unsigned long long us) {
    timespec left{static_cast<time_t>(us / 1000000),
                  static_cast<long>(us % 1000000) * 1000};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

// Under fake time this is the fake clock's own value in milliseconds, not the time since glutInit,
// and reading it does not apply the step that gettimeofday does. Under real time it counts from
// gGlut.initUs.
int elapsedMs() {
    // Like the real counter, which is 64-bit inside and truncated to int on
    // the way out, so a fake time past 2^31 ms shows the same wrap.
    if (gFakeTime) return static_cast<int>(static_cast<std::uint32_t>(gFakeUs / 1000));
    // Without a glutInit or reset before it, the first query starts the counter, so it reads about
    // 0 rather than the time since the epoch.
    if (gGlut.initUs == 0) gGlut.initUs = realNowUs();
    return static_cast<int>((realNowUs() - gGlut.initUs) / 1000);
}

// ============================================================================
// GLUT / GLX helpers
// ============================================================================

const int* findOverride(GLenum what) {
    for (int i = 0; i < gGlut.noverrides; ++i)
        if (gGlut.overrides[i].what == what) return &gGlut.overrides[i].value;
    return nullptr;
}

int glutGetDefault(GLenum what) {
    switch (what) {
        case GLUT_WINDOW_WIDTH: return gGlut.width;
        case GLUT_WINDOW_HEIGHT: return gGlut.height;
        case GLUT_SCREEN_WIDTH: return kScreenWidth;
        case GLUT_SCREEN_HEIGHT: return kScreenHeight;
        case GLUT_INIT_WINDOW_X: return gGlut.initX;
        case GLUT_INIT_WINDOW_Y: return gGlut.initY;
        case GLUT_INIT_WINDOW_WIDTH: return gGlut.initWidth;
        case GLUT_INIT_WINDOW_HEIGHT: return gGlut.initHeight;
        case GLUT_INIT_DISPLAY_MODE: return static_cast<int>(gGlut.displayMode);
        case GLUT_ELAPSED_TIME: return elapsedMs();
        default: return 0;  // GLUT_WINDOW_X/Y included
    }
}

// "WxH[:bpp][@hz]"; other forms leave the size unset.
void parseGameMode(const char* mode) {
    // Cleared before parsing, so a string without a usable size also undoes the size of an earlier
    // one.
    gGlut.gameWidth = gGlut.gameHeight = 0;
    if (!mode) return;
    char* end = nullptr;
    // For "1024x768:32@60" the first strtol stops at the x with 1024 and the second at the colon
    // with 768; the depth and refresh rate are not looked at. A lone "640" fails the test for the
    // x and leaves the size unset.
    long w = std::strtol(mode, &end, 10);
    if (end == mode || *end != 'x') return;
    const char* hs = end + 1;
    long h = std::strtol(hs, &end, 10);
    if (end == hs || w <= 0 || h <= 0) return;
    gGlut.gameWidth = static_cast<int>(w);
    gGlut.gameHeight = static_cast<int>(h);
}

// Shared by glutCreateWindow and glutEnterGameMode, the two calls that open a window. Without the
// test's opt-in a new window leaves the context state as it was.
void windowCreated() {
    if (gGlx.contextOnCreateWindow) gGlx.current = true;
}

Display* currentDisplay() {
    return gGlx.current ? reinterpret_cast<Display*>(&gDummyDisplay) : nullptr;
}

// This form has no return value, so unlike the MESA and SGI versions it cannot tell the caller
// that no context is current; the record, with the display in p, is the only trace.
void swapIntervalEXT(Display* dpy, GLXDrawable drawable, int interval) {
    record("glXSwapIntervalEXT", {static_cast<double>(drawable), double(interval)}, dpy);
}

// Like the real ones: no effect without a current context.
int swapIntervalMESA(unsigned int interval) {
    record("glXSwapIntervalMESA", {double(interval)});
    return gGlx.current ? 0 : GLX_BAD_CONTEXT;
}

int swapIntervalSGI(int interval) {
    record("glXSwapIntervalSGI", {double(interval)});
    // The context is checked first, then the value: this extension accepts intervals of 1 and up,
    // so asking it for 0 to switch synchronization off returns GLX_BAD_VALUE.
    if (!gGlx.current) return GLX_BAD_CONTEXT;
    return interval > 0 ? 0 : GLX_BAD_VALUE;
}

// A plain function pointer carries no data, so each slot needs a function of its own to know which
// name it stands for. The name is read when the stub is called, which lets the slot be assigned at
// run time.
template <int I>
void unknownProc() {
    record("unknown proc", {}, nullptr, gUnknownNames[I]);
}

template <int... I>
constexpr std::array<__GLXextFuncPtr, sizeof...(I)> makeUnknownProcs(
    std::integer_sequence<int, I...>) {
    return {{&unknownProc<I>...}};
}

constexpr auto kUnknownProcs =
    makeUnknownProcs(std::make_integer_sequence<int, kUnknownProcSlots>{});

// The same name gets the same pointer each time, so resolving it twice uses one slot. Takes gMutex
// itself; lookupProc therefore records the lookup before calling this and not from inside it.
__GLXextFuncPtr unknownProcFor(const char* name) {
    std::lock_guard<std::mutex> lock(gMutex);
    for (int i = 0; i < gUnknownUsed; ++i)
        if (std::strcmp(gUnknownNames[i], name) == 0) return kUnknownProcs[i];
    // Reached once 31 names have slots. gUnknownUsed is not raised, so each further name returns
    // this same last stub, and a call through it reports the overflow text instead of a name.
    if (gUnknownUsed == kUnknownProcSlots - 1) {
        copyString(gUnknownNames[gUnknownUsed], kArgLen, "(too many unknown procs)");
        return kUnknownProcs[gUnknownUsed];
    }
    copyString(gUnknownNames[gUnknownUsed], kArgLen, name);
    return kUnknownProcs[gUnknownUsed++];
}

// An unknown name gives a callable stub, not null, because a real glXGetProcAddress may also
// return a pointer for a function the driver lacks. Code that trusts the pointer without checking
// the extension string is then found out by an "unknown proc" entry in the log.
__GLXextFuncPtr lookupProc(const char* who, const GLubyte* procName) {
    const char* name = reinterpret_cast<const char*>(procName);
    record(who, {}, procName, name);
    if (!name) name = "";
    if (std::strcmp(name, "glXSwapIntervalEXT") == 0)
        return reinterpret_cast<__GLXextFuncPtr>(&swapIntervalEXT);
    if (std::strcmp(name, "glXSwapIntervalMESA") == 0)
        return reinterpret_cast<__GLXextFuncPtr>(&swapIntervalMESA);
    if (std::strcmp(name, "glXSwapIntervalSGI") == 0)
        return reinterpret_cast<__GLXextFuncPtr>(&swapIntervalSGI);
    return unknownProcFor(name);
}

}  // namespace

// ============================================================================
// libc seam (called from fake_time.c)
// ============================================================================

extern "C" int fake_seam_gettimeofday(struct timeval* tv, void* tz) {
    // fetch_add returns the value from before the step. With the clock at 1000000 and a step of
    // 500, one reading gives 1000000 and the next 1000500, which lets a loop that waits for time
    // to pass come to its end without any sleep.
    long long us = gFakeTime ? gFakeUs.fetch_add(gFakeStepUs) : realNowUs();
    if (tv) {
        tv->tv_sec = static_cast<time_t>(us / 1000000);
        tv->tv_usec = static_cast<suseconds_t>(us % 1000000);
    }
    if (tz) std::memset(tz, 0, sizeof(struct timezone));
    record("gettimeofday", {static_cast<double>(us)}, tv);
    return 0;
}

extern "C" int fake_seam_usleep(unsigned long long us) {
    record("usleep", {static_cast<double>(us)});
    // The total adds up what was asked for under both clocks. Under fake time no real time passes:
    // the sleep just moves the clock, so a frame-rate wait finishes at once and still sees the
    // time it waited for.
    gUsleepTotalUs += static_cast<long long>(us);
    if (gFakeTime)
        gFakeUs += static_cast<long long>(us);
    else
        realSleepUs(us);
    return 0;
}

// ============================================================================
// GL, GLU
// ============================================================================

extern "C" {

// The state-setting entry points follow one pattern: record the call, then update the mirror that
// queryState and the test-facing getters read. If the second half is left out, glGet goes on
// reporting the old value.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    record("glViewport", {double(x), double(y), double(width), double(height)});
    GLint v[4] = {x, y, width, height};
    std::memcpy(gGl.viewport, v, sizeof v);
}

void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    record("glClearColor", {r, g, b, a});
    float c[4] = {r, g, b, a};
    std::memcpy(gGl.clear, c, sizeof c);
}

void glClear(GLbitfield mask) { record("glClear", {double(mask)}); }

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    record("glColor4f", {r, g, b, a});
    float c[4] = {r, g, b, a};
    std::memcpy(gGl.color, c, sizeof c);
}

void glMatrixMode(GLenum mode) {
    record("glMatrixMode", {double(mode)});
    gGl.matrixMode = mode;
}

void glLoadIdentity(void) {
    record("glLoadIdentity", {});
    // The comparison serves as the index, 1 for the projection and 0 for any other mode. The
    // identity is taken from a fresh SpaceState, whose matrices start as identities.
    std::memcpy(gSpace.loaded[gGl.matrixMode == GL_PROJECTION], SpaceState{}.loaded[0],
                16 * sizeof(float));
}

// Scaling, translation and rotation are recorded but not multiplied into gSpace, so glGetFloatv
// and loadedMatrix return the matrix last loaded, without these applied. Tests check such calls
// through the log.
void glScalef(GLfloat x, GLfloat y, GLfloat z) { record("glScalef", {x, y, z}); }

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    record("glTranslatef", {x, y, z});
}

void glEnable(GLenum cap) {
    record("glEnable", {double(cap)});
    setCap(gGl.caps, cap, true);
}

void glDisable(GLenum cap) {
    record("glDisable", {double(cap)});
    setCap(gGl.caps, cap, false);
}

void glEnableClientState(GLenum array) {
    record("glEnableClientState", {double(array)});
    setCap(gGl.client, array, true);
}

void glDisableClientState(GLenum array) {
    record("glDisableClientState", {double(array)});
    setCap(gGl.client, array, false);
}

// Keeps the pointer and layout, not the vertices: they are read when a draw is captured, so an
// array changed between this call and the draw shows its values at the draw.
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* ptr) {
    record("glVertexPointer", {double(size), double(type), double(stride)}, ptr);
    gGl.arraySize = size;
    gGl.arrayType = type;
    gGl.arrayStride = stride;
    gGl.arrayPointer = ptr;
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    record("glDrawArrays", {double(mode), double(first), double(count)},
           gGl.arrayPointer);
    // The capture has to come first: it copies the current colour, which the next line turns into
    // NaN when a colour array is enabled.
    captureDraw(mode, first, count);
    leaveColorUndefinedAfterColorArray();
}

GLboolean glIsEnabled(GLenum cap) {
    record("glIsEnabled", {double(cap)});
    bool on = isClientArray(cap) ? capOn(gGl.client, cap) : capOn(gGl.caps, cap);
    return on ? GL_TRUE : GL_FALSE;
}

void glGetFloatv(GLenum pname, GLfloat* params) {
    record("glGetFloatv", {double(pname)}, params);
    // A matrix has 16 values and queryState has room for four, so the two matrix queries are
    // answered here before it is asked.
    if (pname == GL_MODELVIEW_MATRIX || pname == GL_PROJECTION_MATRIX) {
        std::memcpy(params, gSpace.loaded[pname == GL_PROJECTION_MATRIX], 16 * sizeof(float));
        return;
    }
    double v[4];
    // An unknown name gives n = 0, and params is left as the caller had it; callers that preset a
    // fallback value see it survive.
    int n = queryState(pname, v);
    for (int i = 0; i < n; ++i) params[i] = static_cast<GLfloat>(v[i]);
}

void glGetIntegerv(GLenum pname, GLint* params) {
    record("glGetIntegerv", {double(pname)}, params);
    double v[4];
    int n = queryState(pname, v);
    for (int i = 0; i < n; ++i)
        params[i] = isColorQuery(pname) ? colorToInt(v[i]) : static_cast<GLint>(v[i]);
}

// ---- line width, blending and the matrix stacks ----

void glLineWidth(GLfloat width) {
    record("glLineWidth", {width});
    gRaster.lineWidth = width;
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
    record("glBlendFunc", {double(sfactor), double(dfactor)});
    gRaster.blendSrc = sfactor;
    gRaster.blendDst = dfactor;
}

void glBlendEquation(GLenum mode) {
    record("glBlendEquation", {double(mode)});
    gRaster.blendEquation = mode;
}

// As GL does, a push on a full stack and a pop of its last entry change nothing but are
// counted as errors.
void glPushMatrix(void) {
    record("glPushMatrix", {});
    // Only the depth is mirrored. The matrix in gSpace is neither saved here nor brought back by
    // glPopMatrix, so after a pop loadedMatrix still gives the one last loaded.
    bool modelview = gGl.matrixMode == GL_MODELVIEW;
    int& depth = modelview ? gRaster.modelviewDepth : gRaster.projectionDepth;
    if (depth == (modelview ? kModelviewStackDepth : kOtherStackDepth))
        ++gRaster.stackErrors;
    else
        ++depth;
}

void glPopMatrix(void) {
    record("glPopMatrix", {});
    int& depth = gGl.matrixMode == GL_MODELVIEW ? gRaster.modelviewDepth
                                                : gRaster.projectionDepth;
    if (depth == 1)
        ++gRaster.stackErrors;
    else
        --depth;
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    record("glRotatef", {angle, x, y, z});
}

// ---- end of line width, blending and the matrix stacks ----

// ---- meshes: attribute arrays, indexed draws, buffer objects ----

void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* ptr) {
    // The bound buffer goes into the record because it changes what ptr means: an address in
    // client memory when it is 0, an offset into the buffer otherwise. Nothing of this is
    // mirrored, so a captured draw says nothing of per-vertex colours.
    record("glColorPointer", {double(size), double(type), double(stride), double(gGl.arrayBuffer)},
           ptr);
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* ptr) {
    record("glTexCoordPointer",
           {double(size), double(type), double(stride), double(gGl.arrayBuffer)}, ptr);
}

void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* ptr) {
    // Normals have no size argument, so the bound buffer is argument 2 here and argument 3 in the
    // colour and texture coordinate versions.
    record("glNormalPointer", {double(type), double(stride), double(gGl.arrayBuffer)}, ptr);
}

// Captured as a draw of the vertices the indices name, when both are in client memory.
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    record("glDrawElements", {double(mode), double(count), double(type), double(gGl.elementBuffer)},
           indices);
    // Indices can be followed only as 32-bit values in client memory. With an element buffer
    // bound, the pointer is an offset and reading through it would crash the test.
    const bool bClientIndices = type == GL_UNSIGNED_INT && gGl.elementBuffer == 0 && indices;
    captureDraw(mode, 0, count, true, bClientIndices ? static_cast<const GLuint*>(indices) : nullptr);
    leaveColorUndefinedAfterColorArray();
}

void glPolygonMode(GLenum face, GLenum mode) {
    record("glPolygonMode", {double(face), double(mode)});
    // The face is ignored, so polygonMode() reports the latest mode whichever side it was set for.
    gGl.polygonMode = mode;
}

void glGenBuffers(GLsizei n, GLuint* buffers) {
    record("glGenBuffers", {double(n)}, buffers);
    // Counts up from 1 and does not reuse names until reset, so 0 keeps its meaning of no buffer
    // and a deleted name does not turn up again as a new one.
    for (GLsizei i = 0; i < n; ++i) buffers[i] = ++gGl.buffersMade;
}

void glDeleteBuffers(GLsizei n, const GLuint* buffers) {
    record("glDeleteBuffers", {double(n)}, buffers);
}

void glBindBuffer(GLenum target, GLuint buffer) {
    // The next line treats any target other than GL_ELEMENT_ARRAY_BUFFER as the array buffer. The
    // binding matters to captureDraw, which copies no vertices while an array buffer is bound.
    record("glBindBuffer", {double(target), double(buffer)});
    (target == GL_ELEMENT_ARRAY_BUFFER ? gGl.elementBuffer : gGl.arrayBuffer) = buffer;
}

// Both record the buffer bound to the target: a = target, size (bytes), and then the
// usage or the offset, and the buffer.
void glBufferData(GLenum target, GLsizeiptr size, const GLvoid* data, GLenum usage) {
    record("glBufferData",
           {double(target), double(size), double(usage),
            double(target == GL_ELEMENT_ARRAY_BUFFER ? gGl.elementBuffer : gGl.arrayBuffer)},
           data);
}

void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const GLvoid* data) {
    record("glBufferSubData",
           {double(target), double(size), double(offset),
            double(target == GL_ELEMENT_ARRAY_BUFFER ? gGl.elementBuffer : gGl.arrayBuffer)},
           data);
}

// ---- end of meshes ----

// ---- the tessellator: records, and hands back a fan over every vertex it was given ----

void gluTessCallback(GLUtesselator*, GLenum which, _GLUfuncptr fn) {
    record("gluTessCallback", {double(which)}, reinterpret_cast<const void*>(fn));
    // Other callbacks, such as those for errors or combined vertices, appear in the log but are
    // not stored, and the fake does not call them.
    switch (which) {
        case GLU_TESS_BEGIN: gTess.begin = reinterpret_cast<void (*)(GLenum)>(fn); break;
        case GLU_TESS_VERTEX: gTess.vertex = reinterpret_cast<void (*)(void*)>(fn); break;
        case GLU_TESS_END: gTess.end = reinterpret_cast<void (*)()>(fn); break;
        default: break;
    }
}

GLUtesselator* gluNewTess(void) {
    record("gluNewTess", {});
    // There is a single tessellator behind every handle, so two made by the code under test share
    // their callbacks and vertices. gluDeleteTess has nothing to free for the same reason.
    return reinterpret_cast<GLUtesselator*>(&gTess);
}

void gluDeleteTess(GLUtesselator* tess) { record("gluDeleteTess", {}, tess); }

void gluTessProperty(GLUtesselator*, GLenum which, GLdouble data) {
    record("gluTessProperty", {double(which), data});
}

void gluTessNormal(GLUtesselator*, GLdouble x, GLdouble y, GLdouble z) {
    record("gluTessNormal", {x, y, z});
}

void gluTessBeginPolygon(GLUtesselator*, GLvoid* data) {
    record("gluTessBeginPolygon", {}, data);
    // The list is emptied per polygon and not per contour, so the vertices of all contours of one
    // polygon run together into a single fan.
    gTess.n = 0;
}

void gluTessBeginContour(GLUtesselator*) { record("gluTessBeginContour", {}); }

void gluTessVertex(GLUtesselator*, GLdouble* location, GLvoid* data) {
    record("gluTessVertex", {location[0], location[1], location[2]}, data);
    // The location is used for the record alone. What comes back through the vertex callback is
    // this data pointer, as with the real library.
    if (gTess.n < kMaxTessVertices) gTess.data[gTess.n++] = data;
}

void gluTessEndContour(GLUtesselator*) { record("gluTessEndContour", {}); }

void gluTessEndPolygon(GLUtesselator*) {
    record("gluTessEndPolygon", {});
    // All three callbacks and at least three vertices are needed; otherwise none is called, so
    // begin does not come without its end.
    if (!gTess.begin || !gTess.vertex || !gTess.end || gTess.n < 3) return;
    gTess.begin(GL_TRIANGLES);
    // n vertices give n - 2 triangles around the first: for four they are (0, 1, 2) and (0, 2, 3).
    // Concave outlines and holes are not worked out, so tests can rely on the number of triangles
    // and their corners, not on the area covered.
    for (int i = 1; i + 1 < gTess.n; ++i)
        for (void* corner : {gTess.data[0], gTess.data[i], gTess.data[i + 1]}) gTess.vertex(corner);
    gTess.end();
}

// ---- end of the tessellator ----

// ---- 3D: loaded matrices and lights ----

void glLoadMatrixf(const GLfloat* m) {
    // Of the sixteen values the record takes the diagonal's first three, which hold the scale of
    // an unrotated matrix, and elements 12 to 14, the translation in GL's column order. The whole
    // matrix is kept in gSpace.
    record("glLoadMatrixf", {m[0], m[5], m[10], m[12], m[13], m[14]}, m);
    std::memcpy(gSpace.loaded[gGl.matrixMode == GL_PROJECTION], m, 16 * sizeof(float));
}

void glShadeModel(GLenum mode) { record("glShadeModel", {double(mode)}); }

void glColorMaterial(GLenum face, GLenum mode) {
    record("glColorMaterial", {double(face), double(mode)});
}

// The vector forms record the light or face, the name and four values (three for a
// spot direction).
void glLightfv(GLenum light, GLenum pname, const GLfloat* v) {
    // A spot direction has three components, so reading v[3] for it would go past the end of the
    // caller's array.
    if (pname == GL_SPOT_DIRECTION)
        record("glLightfv", {double(light), double(pname), v[0], v[1], v[2]}, v);
    else
        record("glLightfv", {double(light), double(pname), v[0], v[1], v[2], v[3]}, v);
}

void glLightf(GLenum light, GLenum pname, GLfloat param) {
    record("glLightf", {double(light), double(pname), param});
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* v) {
    // Reads four values whatever pname is, so v must have four; a single value such as the
    // shininess goes through glMaterialf.
    record("glMaterialfv", {double(face), double(pname), v[0], v[1], v[2], v[3]}, v);
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    record("glMaterialf", {double(face), double(pname), param});
}

// ---- end of 3D ----

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX,
               GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY,
               GLdouble upZ) {
    record("gluLookAt",
           {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ});
}

// ---- reading pixels back (screenshots) ----

const GLubyte* glGetString(GLenum name) {
    record("glGetString", {double(name)});
    // Other names give null, so code that asks for the vendor or version has to cope with that.
    // The pointer leads into gPix, and its text changes with setRenderer or reset.
    return name == GL_RENDERER ? reinterpret_cast<const GLubyte*>(gPix.renderer) : nullptr;
}

void glPixelStorei(GLenum pname, GLint param) {
    record("glPixelStorei", {double(pname), double(param)});
    if (pname == GL_PACK_ALIGNMENT) gPix.packAlignment = param;
    if (pname == GL_UNPACK_ALIGNMENT) gTargets.unpackAlignment = param;
}

void glReadBuffer(GLenum mode) {
    record("glReadBuffer", {double(mode)});
    gPix.readBuffer = mode;
}

// Fills RGB or RGBA bytes with fake::pixelPattern, rows padded to the pack alignment as
// GL pads them; other formats leave the buffer alone.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                  GLenum type, GLvoid* pixels) {
    record("glReadPixels",
           {double(x), double(y), double(width), double(height), double(format), double(type)},
           pixels);
    // 0 marks a format the fake does not fill. The guard below then leaves the buffer untouched,
    // so a test sees its own fill pattern again.
    const int components = format == GL_RGB ? 3 : format == GL_RGBA ? 4 : 0;
    if (!components || type != GL_UNSIGNED_BYTE || !pixels || width <= 0 || height <= 0)
        return;
    const std::size_t align = gPix.packAlignment > 0 ? gPix.packAlignment : 1;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    // Rounds the row up to the alignment: 5 RGB pixels take 15 bytes, and (15 + 3) / 4 * 4 gives
    // 16, so each row is followed by one byte that stays unwritten. Code that assumes tight rows
    // then reads shifted pixels, as on real GL.
    const std::size_t stride = (rowBytes + align - 1) / align * align;
    auto* out = static_cast<unsigned char*>(pixels);
    for (GLsizei row = 0; row < height; ++row) {
        for (GLsizei col = 0; col < width; ++col) {
            // The pattern depends on window coordinates and not on the position in the buffer, so
            // reading a part of the window gives the same pixels as that part of a full read. The
            // first row written is the lowest, in GL's bottom-up order.
            fake::Pixel px = fake::pixelPattern(x + col, y + row, gPix.readBuffer);
            unsigned char* p = out + stride * row + static_cast<std::size_t>(col) * components;
            p[0] = px.r;
            p[1] = px.g;
            p[2] = px.b;
            if (components == 4) p[3] = 255;
        }
    }
}

// ---- textures, render targets and shaders ----

void raiseArmedError() {
    // Moves an error set by failNextStorage to where glGetError finds it, once. Arming
    // GL_OUT_OF_MEMORY makes the next storage call leave that error; the first glGetError
    // afterwards returns it and the second returns GL_NO_ERROR.
    if (gTargets.armedError == GL_NO_ERROR) return;
    gTargets.pendingError = gTargets.armedError;
    gTargets.armedError = GL_NO_ERROR;
}

GLenum glGetError(void) {
    record("glGetError", {});
    // Reading clears the error, and one is held at a time: a later one replaces an unread one.
    GLenum err = gTargets.pendingError;
    gTargets.pendingError = GL_NO_ERROR;
    return err;
}

void glGenTextures(GLsizei n, GLuint* textures) {
    record("glGenTextures", {double(n)}, textures);
    for (GLsizei i = 0; i < n; ++i) textures[i] = gTargets.nextName++;
    gTargets.liveTextures += n;
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
    // The first name is read only when n is positive, since the array may be empty otherwise. The
    // same guard stands in glDeleteFramebuffers.
    record("glDeleteTextures", {double(n), n > 0 ? double(textures[0]) : 0.0}, textures);
    gTargets.liveTextures -= n;
}

void glBindTexture(GLenum target, GLuint texture) {
    record("glBindTexture", {double(target), double(texture)});
    // One binding serves all texture units: glActiveTexture changes activeTexture but not which
    // binding this writes. boundTexture() therefore means the last texture bound on any unit.
    gTargets.boundTexture = texture;
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    record("glTexParameteri", {double(target), double(pname), double(param)});
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                  GLsizei height, GLint border, GLenum format, GLenum type,
                  const GLvoid* pixels) {
    record("glTexImage2D",
           {double(target), double(level), double(internalFormat), double(width),
            double(height), double(border), double(format), double(type)},
           pixels);
    // A one-shot error armed by a test is used up here first. A refused float format then puts
    // GL_INVALID_ENUM in its place, so that one is reported when both apply.
    raiseArmedError();
    // GL_RGBA16F and GL_RGBA32F, which a GL without float textures does not know.
    if (gTargets.bFloatTexturesRefused && (internalFormat == 0x881A || internalFormat == 0x8814))
        gTargets.pendingError = GL_INVALID_ENUM;
}

void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                     GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    // The bound texture is added as the ninth value, so a test can tell which texture an upload
    // went to without following the earlier binds.
    record("glTexSubImage2D",
           {double(target), double(level), double(xoffset), double(yoffset), double(width),
            double(height), double(format), double(type), double(gTargets.boundTexture)},
           pixels);
}

// How texels combine with the colour: text asks for GL_MODULATE.
void glTexEnvi(GLenum target, GLenum pname, GLint param) {
    record("glTexEnvi", {double(target), double(pname), double(param)});
}

void glActiveTexture(GLenum texture) {
    record("glActiveTexture", {double(texture)});
    gTargets.activeTexture = texture;
}

void glGenFramebuffers(GLsizei n, GLuint* framebuffers) {
    record("glGenFramebuffers", {double(n)}, framebuffers);
    for (GLsizei i = 0; i < n; ++i) framebuffers[i] = gTargets.nextName++;
    gTargets.liveFramebuffers += n;
}

void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    record("glDeleteFramebuffers", {double(n), n > 0 ? double(framebuffers[0]) : 0.0},
           framebuffers);
    gTargets.liveFramebuffers -= n;
}

void glBindFramebuffer(GLenum target, GLuint framebuffer) {
    record("glBindFramebuffer", {double(target), double(framebuffer)});
    // GL_FRAMEBUFFER passes both tests and sets both bindings; GL_DRAW_FRAMEBUFFER and
    // GL_READ_FRAMEBUFFER each pass one. A resolve blit needs the two to differ, and
    // glBlitFramebuffer records both.
    if (target != GL_READ_FRAMEBUFFER) gTargets.boundFramebuffer = framebuffer;
    if (target != GL_DRAW_FRAMEBUFFER) gTargets.boundReadFramebuffer = framebuffer;
}

void glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                       GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
    char what[64];
    std::snprintf(what, sizeof what, "mask 0x%x filter 0x%x", (unsigned)mask, (unsigned)filter);
    record("glBlitFramebuffer",
           {double(srcX0), double(srcY0), double(srcX1), double(srcY1), double(dstX0),
            double(dstY0), double(dstX1), double(dstY1),
            double(gTargets.boundReadFramebuffer), double(gTargets.boundFramebuffer)},
           nullptr, what);
}

void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                            GLint level) {
    record("glFramebufferTexture2D",
           {double(target), double(attachment), double(textarget), double(texture),
            double(level)});
}

GLenum glCheckFramebufferStatus(GLenum target) {
    record("glCheckFramebufferStatus", {double(target)});
    return gTargets.framebufferStatus;
}

void glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
    record("glGenRenderbuffers", {double(n)}, renderbuffers);
    for (GLsizei i = 0; i < n; ++i) renderbuffers[i] = gTargets.nextName++;
    gTargets.liveRenderbuffers += n;
}

void glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
    record("glDeleteRenderbuffers", {double(n)}, renderbuffers);
    gTargets.liveRenderbuffers -= n;
}

void glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    record("glBindRenderbuffer", {double(target), double(renderbuffer)});
}

void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width,
                           GLsizei height) {
    record("glRenderbufferStorage",
           {double(target), double(internalformat), double(width), double(height)});
    raiseArmedError();
}

void glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalformat,
                                      GLsizei width, GLsizei height) {
    record("glRenderbufferStorageMultisample",
           {double(target), double(samples), double(internalformat), double(width),
            double(height)});
    // Kept as asked for, without comparing it to maxSamples, and handed back by
    // glGetRenderbufferParameteriv. A plain glRenderbufferStorage leaves it alone.
    gTargets.renderbufferSamples = samples;
    raiseArmedError();
}

void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params) {
    record("glGetRenderbufferParameteriv", {double(target), double(pname)});
    if (pname == GL_RENDERBUFFER_SAMPLES) *params = gTargets.renderbufferSamples;
}

void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                               GLuint renderbuffer) {
    record("glFramebufferRenderbuffer",
           {double(target), double(attachment), double(renderbuffertarget),
            double(renderbuffer)});
}

// The slot holding `name` (0: a free slot), or -1.
int slotOf(const GLuint (&names)[kMaxShaders], GLuint name) {
    for (int i = 0; i < kMaxShaders; ++i)
        if (names[i] == name) return i;
    return -1;
}

int shaderSlot(GLuint shader) { return slotOf(gTargets.shaderNames, shader); }
int programSlot(GLuint program) { return slotOf(gTargets.programNames, program); }

GLuint glCreateShader(GLenum type) {
    record("glCreateShader", {double(type)});
    // Looking for name 0 finds a free slot. When all sixteen are taken the result is 0, the value
    // GL uses for failure, so this path can be tested as well.
    int slot = shaderSlot(0);
    if (slot < 0) return 0;
    gTargets.shaderNames[slot] = gTargets.nextName++;
    gTargets.shaders[slot] = ShaderRecord{};
    gTargets.shaders[slot].type = type;
    return gTargets.shaderNames[slot];
}

void glDeleteShader(GLuint shader) {
    // The slot is not released: linking and the uniform and attribute lookups find a program's
    // sources through the shader names, and code commonly deletes its shaders right after linking.
    // Slots become free again at reset(), so sixteen shaders can be made between resets.
    record("glDeleteShader", {double(shader)});
    // Kept for the programs it is attached to, as GL keeps it until they go.
}

void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                    const GLint* length) {
    record("glShaderSource", {double(shader), double(count)}, string,
           count > 0 ? string[0] : nullptr);
    int slot = shaderSlot(shader);
    if (slot < 0) return;
    ShaderRecord& r = gTargets.shaders[slot];
    std::size_t used = 0;
    for (GLsizei i = 0; i < count; ++i) {
        // A null length array or a negative entry means that the string ends at its terminator;
        // otherwise the given length counts and the string need not be terminated.
        std::size_t n = length && length[i] >= 0 ? std::size_t(length[i]) : std::strlen(string[i]);
        // Clips each piece to the space left after the earlier ones, keeping one byte for the
        // terminator, so used does not pass 4095 however many strings come in.
        n = std::min(n, sizeof r.source - 1 - used);
        std::memcpy(r.source + used, string[i], n);
        used += n;
    }
    r.source[used] = '\0';
}

void glCompileShader(GLuint shader) {
    record("glCompileShader", {double(shader)});
    int slot = shaderSlot(shader);
    // Compilation succeeds unless the stored source contains the marker fake::kCompileError. A
    // test provokes a failure by putting the marker in its shader; real syntax is not looked at.
    if (slot >= 0)
        gTargets.shaders[slot].compiled =
            std::strstr(gTargets.shaders[slot].source, fake::kCompileError) == nullptr;
}

void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
    record("glGetShaderiv", {double(shader), double(pname)}, params);
    int slot = shaderSlot(shader);
    if (pname == GL_COMPILE_STATUS) *params = slot >= 0 && gTargets.shaders[slot].compiled;
    // A fixed length that holds either fake message: the shader's has 25 characters and the
    // program's 22, each with a terminator.
    if (pname == GL_INFO_LOG_LENGTH) *params = 32;
}

void glGetShaderInfoLog(GLuint shader, GLsizei maxLength, GLsizei* length, GLchar* infoLog) {
    record("glGetShaderInfoLog", {double(shader), double(maxLength)}, infoLog);
    const char* message = "0:1(1): error: fake error";
    // maxLength has to be at least 1 because of copyString. The length reported next leaves out
    // the terminator, as GL's does.
    copyString(infoLog, std::size_t(maxLength), message);
    if (length) *length = GLsizei(std::strlen(infoLog));
}

GLuint glCreateProgram(void) {
    record("glCreateProgram", {});
    int slot = programSlot(0);
    if (slot < 0) return 0;
    gTargets.programNames[slot] = gTargets.nextName++;
    gTargets.programs[slot] = ProgramRecord{};
    ++gTargets.livePrograms;
    return gTargets.programNames[slot];
}

void glDeleteProgram(GLuint program) {
    record("glDeleteProgram", {double(program)});
    int slot = programSlot(program);
    if (slot < 0) return;
    // Unlike a shader's, a program's slot is free at once for the next glCreateProgram, which
    // gives it a new name from the counter.
    gTargets.programNames[slot] = 0;
    --gTargets.livePrograms;
}

void glAttachShader(GLuint program, GLuint shader) {
    record("glAttachShader", {double(program), double(shader)});
    int slot = programSlot(program);
    if (slot < 0) return;
    ProgramRecord& p = gTargets.programs[slot];
    // Room for four shaders a program; a fifth is recorded but does not take part in linking or
    // lookups.
    if (p.nShaders < 4) p.shaders[p.nShaders++] = shader;
}

void glLinkProgram(GLuint program) {
    record("glLinkProgram", {double(program)});
    int slot = programSlot(program);
    if (slot < 0) return;
    ProgramRecord& p = gTargets.programs[slot];
    // A program without shaders does not link, and with some it links when each one is still found
    // and has compiled. The result is fixed here: compiling a shader again later changes nothing
    // until the next link.
    p.linked = p.nShaders > 0;
    for (int i = 0; i < p.nShaders; ++i) {
        int s = shaderSlot(p.shaders[i]);
        p.linked = p.linked && s >= 0 && gTargets.shaders[s].compiled;
    }
}

void glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
    record("glGetProgramiv", {double(program), double(pname)}, params);
    int slot = programSlot(program);
    if (pname == GL_LINK_STATUS) *params = slot >= 0 && gTargets.programs[slot].linked;
    if (pname == GL_INFO_LOG_LENGTH) *params = 32;
}

void glGetProgramInfoLog(GLuint program, GLsizei maxLength, GLsizei* length, GLchar* infoLog) {
    record("glGetProgramInfoLog", {double(program), double(maxLength)}, infoLog);
    copyString(infoLog, std::size_t(maxLength), "error: fake link error");
    if (length) *length = GLsizei(std::strlen(infoLog));
}

void glUseProgram(GLuint program) {
    record("glUseProgram", {double(program)});
    gTargets.currentProgram = program;
}

// A uniform is there when its name appears in a source of the program: its location is
// where, in the first shader that has it.
GLint glGetUniformLocation(GLuint program, const GLchar* name) {
    record("glGetUniformLocation", {double(program)}, nullptr, name);
    int slot = programSlot(program);
    if (slot < 0 || !gTargets.programs[slot].linked) return -1;
    const ProgramRecord& p = gTargets.programs[slot];
    for (int i = 0; i < p.nShaders; ++i) {
        int s = shaderSlot(p.shaders[i]);
        if (s < 0) continue;
        // A plain text search, so a name also matches inside a longer word. In a source that
        // starts "uniform float time;", "time" is found at 14, but "t" at 12, in "float". Tests
        // should use names that do not occur earlier in the source, comments included.
        const char* at = std::strstr(gTargets.shaders[s].source, name);
        if (at) return GLint(at - gTargets.shaders[s].source);
    }
    return -1;
}

void glUniform1f(GLint location, GLfloat v0) {
    // Uniform values are not stored with the program; a test reads them from the recorded calls,
    // matched by location.
    record("glUniform1f", {double(location), v0});
}

void glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
    record("glUniform2f", {double(location), v0, v1});
}

void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
    record("glUniform3f", {double(location), v0, v1, v2});
}

void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    record("glUniform4f", {double(location), v0, v1, v2, v3});
}

void glUniform1i(GLint location, GLint v0) {
    record("glUniform1i", {double(location), double(v0)});
}

// The programmable backend's attributes and matrices: recorded, no state kept.
// Attribute bindings asked for before a link, (program, index, name), up to 16.
struct AttributeBinding {
    GLuint program;
    GLuint index;
    char name[32];
};
static AttributeBinding gAttributeBindings[16];
static int gnAttributeBindings = 0;

void glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    record("glBindAttribLocation", {double(program), double(index)}, nullptr, name);
    // A name of 32 characters or more, or a seventeenth binding, is recorded but not kept, and
    // glGetAttribLocation then answers 8 for it. The length test is also what makes the strcpy
    // below fit.
    if (gnAttributeBindings == 16 || std::strlen(name) >= sizeof gAttributeBindings[0].name) return;
    AttributeBinding& b = gAttributeBindings[gnAttributeBindings++];
    b.program = program;
    b.index = index;
    std::strcpy(b.name, name);
}

void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                           GLsizei stride, const void* pointer) {
    record("glVertexAttribPointer",
           {double(index), double(size), double(type), double(normalized), double(stride),
            double(gGl.arrayBuffer)},
           pointer);
}

void glEnableVertexAttribArray(GLuint index) {
    record("glEnableVertexAttribArray", {double(index)});
}

void glDisableVertexAttribArray(GLuint index) {
    record("glDisableVertexAttribArray", {double(index)});
}

void glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    record("glVertexAttrib4f", {double(index), x, y, z, w});
}

void glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) {
    record("glVertexAttrib3f", {double(index), x, y, z});
}

void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) {
    // The array forms record the pointer and not the values behind it. A test that follows the
    // pointer later sees what the caller's memory holds by then, or nothing valid if it was a
    // local array.
    record("glUniformMatrix4fv", {double(location), double(count), double(transpose)}, v);
}

void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) {
    record("glUniformMatrix3fv", {double(location), double(count), double(transpose)}, v);
}

void glUniform4fv(GLint location, GLsizei count, const GLfloat* v) {
    record("glUniform4fv", {double(location), double(count)}, v);
}

void glUniform3fv(GLint location, GLsizei count, const GLfloat* v) {
    record("glUniform3fv", {double(location), double(count)}, v);
}

void glUniform1iv(GLint location, GLsizei count, const GLint* v) {
    record("glUniform1iv", {double(location), double(count)}, v);
}

// An attribute is there when its name appears in a source of the linked program: at the
// index bound to it, or else at 8.
GLint glGetAttribLocation(GLuint program, const GLchar* name) {
    record("glGetAttribLocation", {double(program)}, nullptr, name);
    int slot = programSlot(program);
    if (slot < 0 || !gTargets.programs[slot].linked) return -1;
    const ProgramRecord& p = gTargets.programs[slot];
    bool bThere = false;
    for (int i = 0; i < p.nShaders && !bThere; ++i) {
        int s = shaderSlot(p.shaders[i]);
        bThere = s >= 0 && std::strstr(gTargets.shaders[s].source, name) != nullptr;
    }
    if (!bThere) return -1;
    // Runs only once the name was found in a source, so a binding for an attribute that the
    // shaders do not mention still gives -1. With "position" bound to 0 the answer is 0; unbound,
    // it is 8.
    for (int i = 0; i < gnAttributeBindings; ++i)
        if (gAttributeBindings[i].program == program &&
            std::strcmp(gAttributeBindings[i].name, name) == 0)
            return GLint(gAttributeBindings[i].index);
    return 8;
}

void glUniform1fv(GLint location, GLsizei count, const GLfloat* v) {
    record("glUniform1fv", {double(location), double(count)}, v);
}

// ---- end of textures, render targets and shaders ----

// ============================================================================
// GLUT
// ============================================================================

void glutInit(int* pargc, char** argv) {
    int argc = pargc ? *pargc : 0;
    record("glutInit", {double(argc)}, argv, argc > 0 && argv ? argv[0] : nullptr);
    // The record keeps the count as given, while the stored one is held between 0 and kMaxArgs.
    // The strings are copied, so glutInitArgs() works after the caller's arrays are gone. Neither
    // *pargc nor argv is changed: GLUT's own options are not taken out.
    gGlut.argc = std::min(std::max(argc, 0), kMaxArgs);
    for (int i = 0; i < gGlut.argc; ++i)
        copyString(gGlut.argv[i], kArgLen, argv ? argv[i] : nullptr);
    gGlut.initUs = realNowUs();
}

void glutInitDisplayMode(unsigned int mode) {
    record("glutInitDisplayMode", {double(mode)});
    gGlut.displayMode = mode;
}

void glutInitErrorFunc(void (*callback)(const char* fmt, va_list ap)) {
    record("glutInitErrorFunc", {}, reinterpret_cast<const void*>(callback));
}

void glutInitDisplayString(const char* displayMode) {
    record("glutInitDisplayString", {}, displayMode, displayMode);
}

void glutInitWindowSize(int width, int height) {
    record("glutInitWindowSize", {double(width), double(height)});
    // The requested size becomes the current one right away, so glutGet gives it for the window
    // without a reshape coming first.
    gGlut.initWidth = gGlut.width = width;
    gGlut.initHeight = gGlut.height = height;
}

void glutInitWindowPosition(int x, int y) {
    record("glutInitWindowPosition", {double(x), double(y)});
    gGlut.initX = x;
    gGlut.initY = y;
}

int glutCreateWindow(const char* title) {
    record("glutCreateWindow", {}, title, title);
    windowCreated();
    return 1;
}

void glutGameModeString(const char* mode) {
    record("glutGameModeString", {}, mode, mode);
    parseGameMode(mode);
}

int glutGameModeGet(GLenum query) {
    record("glutGameModeGet", {double(query)});
    switch (query) {
        case GLUT_GAME_MODE_ACTIVE: return gGlut.gameModeActive;
        case GLUT_GAME_MODE_POSSIBLE: return gGlut.gameModePossible;
        // Falls back to the screen's size when the mode string gave none or was not understood.
        case GLUT_GAME_MODE_WIDTH: return gGlut.gameWidth ? gGlut.gameWidth : kScreenWidth;
        case GLUT_GAME_MODE_HEIGHT:
            return gGlut.gameHeight ? gGlut.gameHeight : kScreenHeight;
        case GLUT_GAME_MODE_DISPLAY_CHANGED:
            return gGlut.gameModeActive && gGlut.gameModePossible;
        default: return 0;
    }
}

int glutEnterGameMode(void) {
    record("glutEnterGameMode", {});
    // The mode string's size is taken only if the test has declared game mode possible: after
    // "800x600" the window is 800 x 600, or 1280 x 1024 without that. Game mode becomes active
    // either way, so code has to ask GLUT_GAME_MODE_DISPLAY_CHANGED to tell them apart.
    bool sized = gGlut.gameModePossible && gGlut.gameWidth > 0;
    gGlut.width = sized ? gGlut.gameWidth : kScreenWidth;
    gGlut.height = sized ? gGlut.gameHeight : kScreenHeight;
    gGlut.gameModeActive = true;
    windowCreated();
    return 1;
}

void glutLeaveGameMode(void) {
    record("glutLeaveGameMode", {});
    // The window's size stays at the game mode's; a test that needs the earlier one sets it again.
    gGlut.gameModeActive = false;
}

int glutGet(GLenum what) {
    record("glutGet", {double(what)});
    // An override wins for any query, even one glutGetDefault has an answer for, and lasts until
    // reset.
    const int* v = findOverride(what);
    return v ? *v : glutGetDefault(what);
}

// The callback setters store the pointer where fake::callbacks() shows it, and the test plays the
// event loop by calling it. Registering null clears the slot, so a test can see that a callback
// was taken away.
void glutDisplayFunc(void (*fn)(void)) {
    record("glutDisplayFunc", {}, fnAddress(fn));
    gGlut.cb.display = fn;
}

void glutIdleFunc(void (*fn)(void)) {
    record("glutIdleFunc", {}, fnAddress(fn));
    gGlut.cb.idle = fn;
}

void glutReshapeFunc(void (*fn)(int, int)) {
    record("glutReshapeFunc", {}, fnAddress(fn));
    gGlut.cb.reshape = fn;
}

void glutKeyboardFunc(void (*fn)(unsigned char, int, int)) {
    record("glutKeyboardFunc", {}, fnAddress(fn));
    gGlut.cb.keyboard = fn;
}

void glutKeyboardUpFunc(void (*fn)(unsigned char, int, int)) {
    record("glutKeyboardUpFunc", {}, fnAddress(fn));
    gGlut.cb.keyboardUp = fn;
}

void glutSpecialFunc(void (*fn)(int, int, int)) {
    record("glutSpecialFunc", {}, fnAddress(fn));
    gGlut.cb.special = fn;
}

void glutSpecialUpFunc(void (*fn)(int, int, int)) {
    record("glutSpecialUpFunc", {}, fnAddress(fn));
    gGlut.cb.specialUp = fn;
}

void glutMouseFunc(void (*fn)(int, int, int, int)) {
    record("glutMouseFunc", {}, fnAddress(fn));
    gGlut.cb.mouse = fn;
}

void glutMotionFunc(void (*fn)(int, int)) {
    record("glutMotionFunc", {}, fnAddress(fn));
    gGlut.cb.motion = fn;
}

void glutPassiveMotionFunc(void (*fn)(int, int)) {
    record("glutPassiveMotionFunc", {}, fnAddress(fn));
    gGlut.cb.passiveMotion = fn;
}

void glutWindowStatusFunc(void (*fn)(int)) {
    record("glutWindowStatusFunc", {}, fnAddress(fn));
    gGlut.cb.windowStatus = fn;
}

void glutEntryFunc(void (*fn)(int)) {
    record("glutEntryFunc", {}, fnAddress(fn));
    gGlut.cb.entry = fn;
}

void glutTimerFunc(unsigned int millis, void (*fn)(int), int value) {
    record("glutTimerFunc", {double(millis), double(value)}, fnAddress(fn));
    // One timer is held: a later call replaces it, even if the earlier one has not run. The delay
    // is found only in the record, and the test decides when to call the function with timerValue.
    gGlut.cb.timer = fn;
    gGlut.cb.timerValue = value;
}

// Returns at once: the test drives the stored callbacks itself.
void glutMainLoop(void) { record("glutMainLoop", {}); }

void glutLeaveMainLoop(void) { record("glutLeaveMainLoop", {}); }

void glutPostRedisplay(void) { record("glutPostRedisplay", {}); }

void glutSwapBuffers(void) { record("glutSwapBuffers", {}); }

// Leaves the size that glutGet reports unchanged, unlike glutReshapeWindow; a test of the switch
// sets the new size and calls the reshape callback itself.
void glutFullScreen(void) { record("glutFullScreen", {}); }

// The real library reports a new size only after the window system answers
// (and then calls the reshape callback); tests call the callback themselves.
void glutReshapeWindow(int width, int height) {
    record("glutReshapeWindow", {double(width), double(height)});
    gGlut.width = width;
    gGlut.height = height;
}

void glutPositionWindow(int x, int y) {
    record("glutPositionWindow", {double(x), double(y)});
}

void glutSetCursor(int cursor) { record("glutSetCursor", {double(cursor)}); }

void glutSetWindowTitle(const char* title) {
    record("glutSetWindowTitle", {}, title, title);
}

// ============================================================================
// GLX
// ============================================================================

GLXContext glXGetCurrentContext(void) {
    record("glXGetCurrentContext", {});
    return gGlx.current ? reinterpret_cast<GLXContext>(&gDummyContext) : nullptr;
}

Display* glXGetCurrentDisplay(void) {
    record("glXGetCurrentDisplay", {});
    return currentDisplay();
}

GLXDrawable glXGetCurrentDrawable(void) {
    record("glXGetCurrentDrawable", {});
    return gGlx.current ? kDummyDrawable : 0;
}

int glXQueryContext(Display* dpy, GLXContext ctx, int attribute, int* value) {
    record("glXQueryContext", {double(attribute)}, dpy);
    // Checks the context before the attribute, and answers for GLX_SCREEN alone, with screen 0. On
    // an error *value is not written.
    if (!ctx) return GLX_BAD_CONTEXT;
    if (attribute != GLX_SCREEN) return GLX_BAD_ATTRIBUTE;
    if (value) *value = 0;
    return Success;
}

const char* glXQueryExtensionsString(Display* dpy, int screen) {
    record("glXQueryExtensionsString", {double(screen)}, dpy);
    return gGlx.extensions;
}

// Recorded so tests can assert it is never reached: the real one crashes
// under Xvfb.
void glXQueryDrawable(Display* dpy, GLXDrawable draw, int attribute,
                      unsigned int* value) {
    record("glXQueryDrawable", {static_cast<double>(draw), double(attribute)}, dpy);
    if (value) *value = 0;
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* procName) {
    return lookupProc("glXGetProcAddressARB", procName);
}

void (*glXGetProcAddress(const GLubyte* procName))(void) {
    return lookupProc("glXGetProcAddress", procName);
}

// ============================================================================
// Xlib
// ============================================================================

// The default handlers stand in for Xlib's, which exit; tests check which one the
// code under test would reach.
int defaultXErrorHandler(Display*, XErrorEvent*) {
    record("(default X error handler)", {});
    return 0;
}

Bool defaultDestroyConversion(Display*, XEvent* event, xEvent* wire) {
    // The top bit of a wire event's type tells that another client sent it; masking with 0x7f
    // leaves the event number. Only these three fields are filled, so code that chains to this
    // conversion finds the rest as the caller set it.
    event->xdestroywindow.type = wire->u.u.type & 0x7f;
    event->xdestroywindow.window = wire->u.destroyNotify.window;
    event->xdestroywindow.event = wire->u.destroyNotify.event;
    return True;
}

XIOErrorHandler XSetIOErrorHandler(XIOErrorHandler handler) {
    record("XSetIOErrorHandler", {}, reinterpret_cast<const void*>(handler));
    return std::exchange(gX.ioErrorHandler, handler);
}

XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    record("XSetErrorHandler", {}, reinterpret_cast<const void*>(handler));
    XErrorHandler before = std::exchange(gX.errorHandler, handler);
    // Code that chains to the previous handler can call the result without a null check, and doing
    // so leaves an entry in the log that tests can look for.
    return before ? before : defaultXErrorHandler;
}

char* XDisplayString(Display* dpy) {
    record("XDisplayString", {}, dpy);
    static char name[] = ":fake";
    return name;
}

int XSetClassHint(Display* dpy, Window w, XClassHint* hint) {
    record("XSetClassHint", {static_cast<double>(w)}, dpy, hint ? hint->res_class : nullptr);
    // Both strings are copied, so the caller may free the hint afterwards. A null hint leaves both
    // empty.
    copyString(gX.classInstance, sizeof gX.classInstance, hint ? hint->res_name : nullptr);
    copyString(gX.className, sizeof gX.className, hint ? hint->res_class : nullptr);
    return 1;
}

// Atoms are numbered after the predefined ones, in the order first asked for.
Atom XInternAtom(Display* dpy, const char* name, Bool onlyIfExists) {
    record("XInternAtom", {double(onlyIfExists)}, dpy, name);
    // These statics are not touched by reset(), so a name keeps its number for the whole run and
    // code under test may cache atoms across tests. The first name asked for becomes
    // XA_LAST_PREDEFINED + 1. onlyIfExists is recorded but does not prevent a new atom.
    static char names[16][kArgLen];
    static int n = 0;
    for (int i = 0; i < n; ++i)
        if (std::strcmp(names[i], name) == 0) return XA_LAST_PREDEFINED + 1 + i;
    if (n == 16) std::abort();
    copyString(names[n], kArgLen, name);
    return XA_LAST_PREDEFINED + 1 + n++;
}

int XChangeProperty(Display* dpy, Window w, Atom property, Atom type, int format, int mode,
                    const unsigned char* data, int nelements) {
    record("XChangeProperty",
           {static_cast<double>(w), static_cast<double>(property), static_cast<double>(type),
            double(format), double(mode), double(nelements)},
           dpy);
    // Xlib passes format 32 data as an array of long, which is wider than 32 bits on 64-bit
    // systems, hence sizeof(long). The property is not compared, so any single value of this
    // format lands in netWmPid; the property's atom is in the record.
    if (format == 32 && nelements == 1 && data) std::memcpy(&gX.netWmPid, data, sizeof(long));
    return 1;
}

// As on a real server, grabs do not nest: one release ends any number of grabs.
int XGrabServer(Display* dpy) {
    record("XGrabServer", {}, dpy);
    gX.bServerGrabbed = true;
    return 1;
}

int XUngrabServer(Display* dpy) {
    record("XUngrabServer", {}, dpy);
    gX.bServerGrabbed = false;
    return 1;
}

int XFlush(Display* dpy) {
    record("XFlush", {}, dpy);
    return 1;
}

// The server's idea of the window's size is GLUT's: a request changes it at once, and the
// reshape callback is the test's to call, as for glutReshapeWindow.
int XResizeWindow(Display* dpy, Window w, unsigned int width, unsigned int height) {
    record("XResizeWindow", {static_cast<double>(w), double(width), double(height)}, dpy);
    gGlut.width = (int)width;
    gGlut.height = (int)height;
    return 1;
}

// The server's idea of the window's size is GLUT's: the last glutInitWindowSize,
// glutReshapeWindow or XResizeWindow, whether or not a reshape callback has told the code
// under test.
Status XGetGeometry(Display* dpy, Drawable d, Window* root, int* x, int* y, unsigned int* width,
                    unsigned int* height, unsigned int* border, unsigned int* depth) {
    record("XGetGeometry", {static_cast<double>(d)}, dpy);
    // 0 is Xlib's failure result, and the outputs stay unwritten, so code that reads them without
    // checking the result sees its own old values.
    if (!gX.bGeometryAnswered) return 0;
    *root = 0;
    *x = *y = 0;
    *width = (unsigned int)gGlut.width;
    *height = (unsigned int)gGlut.height;
    *border = 0;
    *depth = 24;
    return 1;
}

WireToEvent XESetWireToEvent(Display* dpy, int eventNumber, WireToEvent proc) {
    record("XESetWireToEvent", {double(eventNumber)}, dpy);
    // Until something is installed the default conversion is returned, so the code under test can
    // keep the result and pass events on to it without a null check.
    WireToEvent before = gX.destroyConversion ? gX.destroyConversion : defaultDestroyConversion;
    if (eventNumber == DestroyNotify) gX.destroyConversion = proc;
    return before;
}

// The root window's attributes say whether a window manager redirects its children's
// structure requests; nothing else of them is filled in.
Window XDefaultRootWindow(Display* dpy) {
    record("XDefaultRootWindow", {}, dpy);
    return kRootWindow;
}

Status XGetWindowAttributes(Display* dpy, Window w, XWindowAttributes* attributes) {
    record("XGetWindowAttributes", {static_cast<double>(w)}, dpy);
    std::memset(attributes, 0, sizeof *attributes);
    attributes->root = kRootWindow;
    // A server grants SubstructureRedirectMask on the root to one client at a time, the window
    // manager, so finding it there is the usual sign that one is running.
    if (w == kRootWindow && gX.bWindowManager) attributes->all_event_masks = SubstructureRedirectMask;
    return 1;
}

}  // extern "C"

// ============================================================================
// Test-facing API
// ============================================================================

namespace fake {

// Rewinds the counters and leaves the old entries in place, which keeps this cheap. Pointers and
// references obtained from call(), first(), calls() or draw() before it go on pointing into the
// arrays and change as new calls overwrite them.
void clearCalls() {
    std::lock_guard<std::mutex> lock(gMutex);
    gRec.ncalls = 0;
    gRec.dropped = 0;
    gRec.ndraws = 0;
    // The names stay, with a count of 0, and the stale last call stays as well; last() checks the
    // count for that reason.
    for (int i = 0; i < gRec.ntallies; ++i) gRec.tallies[i].count = 0;
}

void reset() {
    // Runs before the lock is taken because clearCalls() locks gMutex itself, and locking it twice
    // on one thread would hang.
    clearCalls();
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gRec.on = true;
    }
    // Each group of state is replaced by a freshly built one, so a field with an initializer is
    // covered without a line here. Names of unknown procs and atoms are left alone on purpose of
    // their cached users, and the GLUT clock is restarted after GlutState{} has set it to 0.
    gGl = GlState{};
    gTargets = TargetState{};
    gnAttributeBindings = 0;
    gPix = PixelState{};
    gRaster = RasterState{};
    // A tessellator, once made, lives on in the code under test with its callbacks, as
    // a real one would; only what it was given is forgotten.
    gTess.n = 0;
    gSpace = SpaceState{};
    gGlut = GlutState{};
    gGlut.initUs = realNowUs();
    gGlx = GlxState{};
    gX = XState{};
    useRealTime();
    gFakeStepUs = 0;
    gUsleepTotalUs = 0;
}

void setRecording(bool on) {
    // Stops the log and the captured draws; the tallies go on, so count() still includes calls
    // made while this is off.
    std::lock_guard<std::mutex> lock(gMutex);
    gRec.on = on;
}

std::size_t callCount() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gRec.ncalls;
}

std::size_t droppedCalls() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gRec.dropped;
}

const Call& call(std::size_t i) {
    // The reference leads into gLog and is good until the log is cleared and filled again. The
    // lock is held just for the count, which is enough because an entry is written completely
    // before the count is released.
    if (i >= callCount()) throw std::out_of_range("fake::call: no such call");
    return gLog[i];
}

std::size_t count(const char* name) {
    std::lock_guard<std::mutex> lock(gMutex);
    const Tally* t = findTally(name);
    return t ? t->count : 0;
}

const Call* first(const char* name) {
    // Searches the log, so a call that was dropped or made with recording off is not found, though
    // last() and count() know of it.
    for (std::size_t i = 0, n = callCount(); i < n; ++i)
        if (std::strcmp(gLog[i].name, name) == 0) return &gLog[i];
    return nullptr;
}

const Call* last(const char* name) {
    std::lock_guard<std::mutex> lock(gMutex);
    const Tally* t = findTally(name);
    // The pointer leads to the tally's own copy, which the next call of the same name overwrites.
    // Copy the values before making another such call if both are to be compared.
    return t && t->count ? &t->last : nullptr;
}

std::vector<const Call*> calls(const char* name) {
    std::vector<const Call*> out;
    for (std::size_t i = 0, n = callCount(); i < n; ++i)
        if (std::strcmp(gLog[i].name, name) == 0) out.push_back(&gLog[i]);
    return out;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (std::size_t i = 0, n = callCount(); i < n; ++i) out.emplace_back(gLog[i].name);
    return out;
}

std::vector<std::string> names(std::initializer_list<const char*> only) {
    std::vector<std::string> out;
    for (std::size_t i = 0, n = callCount(); i < n; ++i) {
        // The result is in the order of the calls, not of the list given, which is what makes it
        // useful for checking a sequence. A name listed twice appears twice per call.
        for (const char* name : only)
            if (std::strcmp(gLog[i].name, name) == 0) out.emplace_back(name);
    }
    return out;
}

// ---- reading pixels back (screenshots) ----
Pixel pixelPattern(int x, int y, GLenum buffer) {
    // Red and green carry the position modulo 256, so x = 300 gives 44, and flipped or shifted
    // rows show up as wrong values. Blue tells whether the pixels came from the front buffer.
    return {static_cast<unsigned char>(x & 0xff), static_cast<unsigned char>(y & 0xff),
            static_cast<unsigned char>(buffer == GL_FRONT ? 0xf0 : 0x0b)};
}
GLint packAlignment() { return gPix.packAlignment; }
void setRenderer(const char* renderer) {
    copyString(gPix.renderer, sizeof gPix.renderer, renderer);
}
GLenum readBuffer() { return gPix.readBuffer; }

// Points into the live mirror, so the values change with the next glColor4f; copy them to compare
// before and after.
const float* currentColor() { return gGl.color; }
const float* clearColor() { return gGl.clear; }
bool enabled(GLenum cap) { return capOn(gGl.caps, cap); }
bool clientState(GLenum array) { return capOn(gGl.client, array); }
GLenum matrixMode() { return gGl.matrixMode; }
GLenum polygonMode() { return gGl.polygonMode; }
GLuint boundBuffer(GLenum target) {
    return target == GL_ELEMENT_ARRAY_BUFFER ? gGl.elementBuffer : gGl.arrayBuffer;
}

// ---- line width, blending and the matrix stacks ----
float lineWidth() { return gRaster.lineWidth; }
GLenum blendSrc() { return gRaster.blendSrc; }
GLenum blendDst() { return gRaster.blendDst; }
GLenum blendEquation() { return gRaster.blendEquation; }
int matrixDepth(GLenum mode) {
    return mode == GL_MODELVIEW ? gRaster.modelviewDepth : gRaster.projectionDepth;
}
int matrixStackErrors() { return gRaster.stackErrors; }
// ---- end of line width, blending and the matrix stacks ----
void setMaxTextureSize(int size) {
    // Both limits move together, so one call is enough to make a render target too large, whether
    // its code asks for the texture or the renderbuffer limit.
    gTargets.maxTextureSize = size;
    gTargets.maxRenderbufferSize = size;
}

void setFramebufferStatus(GLenum status) { gTargets.framebufferStatus = status; }
void failNextStorage(GLenum error) { gTargets.armedError = error; }
void refuseFloatTextures(bool bRefused) { gTargets.bFloatTexturesRefused = bRefused; }
GLuint boundTexture() { return gTargets.boundTexture; }
GLuint boundFramebuffer() { return gTargets.boundFramebuffer; }
GLuint boundReadFramebuffer() { return gTargets.boundReadFramebuffer; }
void setMaxSamples(int n) { gTargets.maxSamples = n; }
GLuint currentProgram() { return gTargets.currentProgram; }
GLint unpackAlignment() { return gTargets.unpackAlignment; }
int liveTextures() { return gTargets.liveTextures; }
int liveFramebuffers() { return gTargets.liveFramebuffers; }
int liveRenderbuffers() { return gTargets.liveRenderbuffers; }
int livePrograms() { return gTargets.livePrograms; }

// ---- 3D ----
const float* loadedMatrix(GLenum mode) { return gSpace.loaded[mode == GL_PROJECTION]; }
void setMaxLights(int n) { gSpace.maxLights = n; }
// ---- end of 3D ----
void setMaxViewportDims(int w, int h) {
    // A width of 0 makes the query unanswered again, which is also the state after reset.
    gGl.maxViewport[0] = w;
    gGl.maxViewport[1] = h;
}

std::size_t drawCount() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gRec.ndraws;
}

const Draw& draw(std::size_t i) {
    std::size_t n = drawCount();
    // The index counts from the last clear, and only the newest kMaxDraws draws remain: after
    // kMaxDraws + 3 of them, 0 to 2 are gone and 3 is the oldest. Testing i >= n first keeps the
    // unsigned n - i from wrapping.
    if (i >= n || n - i > kMaxDraws)
        throw std::out_of_range("fake::draw: draw not kept");
    return gDraws[i % kMaxDraws];
}

const Callbacks& callbacks() { return gGlut.cb; }

std::vector<std::string> glutInitArgs() {
    return std::vector<std::string>(gGlut.argv, gGlut.argv + gGlut.argc);
}

void setGlutGet(GLenum what, int value) {
    // A second value for the same query replaces the first in place, so repeated changes in one
    // test do not use up the table.
    for (int i = 0; i < gGlut.noverrides; ++i) {
        if (gGlut.overrides[i].what == what) {
            gGlut.overrides[i].value = value;
            return;
        }
    }
    if (gGlut.noverrides == kMaxOverrides)
        throw std::length_error("fake::setGlutGet: too many overrides");
    gGlut.overrides[gGlut.noverrides++] = {what, value};
}

void setGameModePossible(bool possible) { gGlut.gameModePossible = possible; }

void makeContextCurrent(bool on) { gGlx.current = on; }
void setContextOnCreateWindow(bool on) { gGlx.contextOnCreateWindow = on; }
bool contextCurrent() { return gGlx.current; }
const void* fakeDisplay() { return &gDummyDisplay; }
const void* fakeContext() { return &gDummyContext; }
unsigned long fakeDrawable() { return kDummyDrawable; }

void setGlxExtensions(const char* extensions) {
    // Throws instead of cutting the string: a cut could leave half an extension name at the end,
    // and a test would then fail for a reason hard to see. Null gives an empty list.
    if (extensions && std::strlen(extensions) >= sizeof gGlx.extensions)
        throw std::length_error("fake::setGlxExtensions: string too long");
    copyString(gGlx.extensions, sizeof gGlx.extensions, extensions);
}

void setTimeMs(long long ms) {
    // The time is stored before the flag, so a thread that already sees fake time on also reads
    // the new value and not one left from an earlier test.
    gFakeUs = ms * 1000;
    gFakeTime = true;
}

// Moves the fake clock whether or not it is in use; under real time the change cannot be seen, and
// a later setTimeMs replaces it.
void advanceMs(long long ms) { gFakeUs += ms * 1000; }
void stepAtEachReadingUs(long long us) { gFakeStepUs = us; }
void useRealTime() { gFakeTime = false; }
bool timeIsFake() { return gFakeTime; }
long long usleepTotalUs() { return gUsleepTotalUs; }

// ---- Xlib -----------------------------------------------------------------

bool reportDisplayLost() {
    // False tells the test that no handler is installed. Xlib would end the process once such a
    // handler returned; here control comes back, so a test can look at what the handler did.
    if (!gX.ioErrorHandler) return false;
    gX.ioErrorHandler(reinterpret_cast<Display*>(&gDummyDisplay));
    return true;
}

bool reportXError(unsigned char errorCode, unsigned long resource) {
    // Without an installed handler the default is not called either. If the code under test has
    // put back the handler it was given earlier, that is the recording default, and this reaches
    // it and returns true.
    if (!gX.errorHandler) return false;
    XErrorEvent error{};
    error.type = 0;
    error.display = reinterpret_cast<Display*>(&gDummyDisplay);
    error.error_code = errorCode;
    error.resourceid = resource;
    gX.errorHandler(error.display, &error);
    return true;
}

bool deliverDestroyNotify(unsigned long window) {
    if (!gX.destroyConversion) return false;
    xEvent wire{};
    // Builds the event in its wire form and sends it through the installed conversion, the way
    // Xlib would on reading it from the connection. X resource ids fit in 32 bits, so the casts
    // lose nothing. The result is the conversion's own: false can mean that it swallowed the
    // event, or that none was installed.
    wire.u.u.type = DestroyNotify;
    wire.u.destroyNotify.window = static_cast<CARD32>(window);
    wire.u.destroyNotify.event = static_cast<CARD32>(window);
    XEvent event{};
    return gX.destroyConversion(reinterpret_cast<Display*>(&gDummyDisplay), &event, &wire);
}

std::string windowClassInstance() { return gX.classInstance; }
std::string windowClass() { return gX.className; }
long windowPid() { return gX.netWmPid; }
void setWindowManagerRuns(bool on) { gX.bWindowManager = on; }
bool serverGrabbed() { return gX.bServerGrabbed; }
void setGeometryAnswered(bool on) { gX.bGeometryAnswered = on; }

}  // namespace fake
