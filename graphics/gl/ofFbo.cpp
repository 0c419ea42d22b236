// The entry points of framebuffer objects are declared by glext.h only when asked for.
#define GL_GLEXT_PROTOTYPES
#include "ofFbo.h"

#include <string.h>

#include <utility>

#include <GL/gl.h>
#include <GL/glext.h>

#include "ofAntiAliasing.h"
#include "ofDrawingTarget.h"
#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofLogState.h"
#include "ofRenderer.h"
#include "ofUtils.h"

// The bound targets are part of the drawing state, which ofResetGraphicsState resets.
static ofBoundTarget* boundTargets() {
    return ofGetGraphicsState().boundTargets;
}

static int& nBoundTargets() {
    return ofGetGraphicsState().nBoundTargets;
}
// begin() refuses at maxNesting, and bindTarget() then writes the next entry without a check of
// its own, so the two sizes have to agree.
static_assert(ofFbo::maxNesting == ofMaxBoundTargets, "one bound entry per nesting level");

// ---- the bound targets ----------------------------------------------------------------

static int boundIndexOf(GLuint framebuffer) {
    // A framebuffer is in the list once at most, because begin() refuses one that is bound. The
    // index is also its depth: count - 1 means innermost.
    for (int i = 0; i < nBoundTargets(); i++)
        if (boundTargets()[i].framebuffer == framebuffer) return i;
    return -1;
}

bool ofGetDrawingSizeOverride(int& w, int& h) {
    if (nBoundTargets() == 0) return false;
    w = boundTargets()[nBoundTargets() - 1].width;
    h = boundTargets()[nBoundTargets() - 1].height;
    return true;
}

void ofSetScreenFramebuffer(unsigned int framebuffer) {
    ofGetGraphicsState().screenFramebuffer = framebuffer;
}

void ofBindScreenFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, ofGetScreenDrawFramebuffer());
}

static void bindTarget(GLuint framebuffer, int w, int h) {
    // What is batched so far belongs to the target bound until now, so it has to be drawn before
    // the framebuffer, viewport and matrices change.
    ofFlush();
    ofBoundTarget& t = boundTargets()[nBoundTargets()];
    t.framebuffer = framebuffer;
    t.width = w;
    t.height = h;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &t.outerFramebuffer);
    glGetIntegerv(GL_VIEWPORT, t.outerViewport);
    t.outerProjection = ofRendererProjection();
    t.outerModelview = ofRendererModelView();
    // The count goes up only once the outer state is saved, and before ofSetupScreen, since
    // ofGetDrawingSizeOverride answers from the last counted entry.
    nBoundTargets()++;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    // ofGetWidth and ofGetHeight answer the target's size from here on.
    ofSetupScreen(w, h);
}

static void unbindInnermost() {
    // Draws still batched were meant for the inner target, so they go out while it is bound.
    ofFlush();
    // The count drops first, so the size override already answers for the outer target. The entry
    // itself stays readable until the next bindTarget() overwrites it.
    const ofBoundTarget& t = boundTargets()[--nBoundTargets()];
    // The outermost target gives back the screen, whichever framebuffer the window draws
    // the screen into.
    if (nBoundTargets() == 0)
        ofBindScreenFramebuffer();
    else
        glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)t.outerFramebuffer);
    glViewport(t.outerViewport[0], t.outerViewport[1], t.outerViewport[2], t.outerViewport[3]);
    // The model-view matrix is left current, as the pixel projection leaves it.
    ofRendererLoadMatrices(t.outerProjection, t.outerModelview);
}

void ofEndTargetsLeftBound() {
    if (nBoundTargets() == 0) return;
    ofLogRepeating(OF_ERROR, "ofFbo: %d render target%s still bound when the frame was drawn: "
          "begin() without end(); ended now", nBoundTargets(), nBoundTargets() == 1 ? "" : "s");
    while (nBoundTargets() > 0) unbindInnermost();
}

// ---- ofFbo -------------------------------------------------------------------------------

ofFbo::ofFbo() : framebuffer(0), depthBuffer(0), format(OF_FBO_RGBA8) {}

ofFbo::~ofFbo() {
    clear();
}

// Starting from the default constructor gives the assignment zeroed names, so its clear() has
// nothing to delete and the swaps leave `other` unallocated.
ofFbo::ofFbo(ofFbo&& other) noexcept : ofFbo() {
    *this = std::move(other);
}

ofFbo& ofFbo::operator=(ofFbo&& other) noexcept {
    // Without this test, moving a target onto itself would delete it in clear().
    if (this == &other) return *this;
    clear();
    // The names here are 0 after clear(), so `other` ends up with none and its destructor deletes
    // nothing. Bound entries hold the framebuffer's name, not the object, so a target moved while
    // bound can be ended by its new owner.
    std::swap(framebuffer, other.framebuffer);
    std::swap(depthBuffer, other.depthBuffer);
    texture = std::move(other.texture);
    std::swap(format, other.format);
    return *this;
}

// The largest side of a target: what a texture, a renderbuffer and a viewport all take.
// 0 without a GL context.
static int maxTargetSide() {
    // The zeros matter: a query that fails leaves them as they are, and a texture limit of 0 is
    // how sizeRefusal() recognises a missing context.
    GLint textureMax = 0, renderbufferMax = 0, viewportMax[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureMax);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferMax);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportMax);
    int side = textureMax;
    // A limit reported as 0 is passed over rather than taken as the smallest. With 16384 for
    // textures, 8192 for renderbuffers and 16384 x 16384 for viewports, the side is 8192.
    if (renderbufferMax > 0 && renderbufferMax < side) side = renderbufferMax;
    if (viewportMax[0] > 0 && viewportMax[0] < side) side = viewportMax[0];
    if (viewportMax[1] > 0 && viewportMax[1] < side) side = viewportMax[1];
    return side;
}

// Why a w x h target cannot be made, or nullptr when it can be tried.
static const char* sizeRefusal(int w, int h, int& maxSide) {
    if (w <= 0 || h <= 0) return "the size is not positive";
    maxSide = maxTargetSide();
    if (maxSide == 0) return "no GL context";
    if (w > maxSide || h > maxSide) return "past the GL's limit";
    return nullptr;
}

// Clears the target just made to transparent black, leaving GL's clear colour as it was.
static void clearToTransparent() {
    GLfloat previous[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

bool ofFbo::allocate(int w, int h, bool bWithDepth) {
    return allocate(w, h, OF_FBO_RGBA8, bWithDepth);
}

// The new target is built in local variables and takes the old one's place only when it is
// complete, so a failed call leaves the previous target and its picture usable. A bound target is
// refused, because replacing it would end it between its begin() and end().
bool ofFbo::allocateTarget(int w, int h, bool bWithDepth) {
    ofFlush();
    int maxSide = 0;
    const char* refusal = sizeRefusal(w, h, maxSide);
    if (refusal == nullptr && framebuffer != 0 && boundIndexOf(framebuffer) >= 0)
        refusal = "it is bound";
    if (refusal != nullptr) {
        // maxSide is above 0 only if sizeRefusal() got as far as asking the GL. At a limit of
        // 16384, 20000 x 100 is logged with the limit, while 0 x 100 is logged with its reason.
        if (maxSide > 0 && w > 0 && h > 0 && (w > maxSide || h > maxSide))
            ofLog(OF_ERROR, "ofFbo: cannot allocate %d x %d: the GL's limit is %d", w, h, maxSide);
        else
            ofLog(OF_ERROR, "ofFbo: cannot allocate %d x %d: %s", w, h, refusal);
        return false;
    }
    ofTexture picture;
    if (!picture.allocate(w, h, 4)) return false;

    GLint outer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    // Errors left by earlier calls would be blamed on this allocation. Each glGetError returns one
    // flag, hence the loop; sizeRefusal() has already turned away the case without a context.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint fb = 0, depth = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           picture.getTextureId(), 0);
    if (bWithDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Read after the completeness check, this gathers an error from any call since the loop above,
    // such as a renderbuffer storage that ran out of memory.
    GLenum err = glGetError();
    bool bOk = status == GL_FRAMEBUFFER_COMPLETE && err == GL_NO_ERROR;
    if (bOk) clearToTransparent();
    // The outer framebuffer goes back before a failed one is deleted, since deleting the bound
    // framebuffer would make GL fall back to framebuffer 0.
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)outer);
    if (!bOk) {
        if (depth != 0) glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &fb);
        if (err != GL_NO_ERROR)
            ofLog(OF_ERROR, "ofFbo: cannot allocate %d x %d: GL error 0x%04x", w, h, err);
        else
            ofLog(OF_ERROR, "ofFbo: cannot allocate %d x %d: the framebuffer is incomplete "
                  "(0x%04x)", w, h, status);
        return false;
    }
    // Only from here on is the old target given up. It cannot be bound, as that was refused above,
    // so clear() unbinds nothing.
    clear();
    framebuffer = fb;
    depthBuffer = depth;
    picture.bBottomRowFirst = true;
    texture = std::move(picture);
    return true;
}

void ofFbo::clear() {
    // A target that goes while bound takes the ones inside it along.
    int bound = framebuffer != 0 ? boundIndexOf(framebuffer) : -1;
    while (bound >= 0 && nBoundTargets() > bound) unbindInnermost();
    if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
    // Zeroed names make a second clear(), or the destructor after one, delete nothing.
    framebuffer = depthBuffer = 0;
    texture.clear();
}

bool ofFbo::isAllocated() const {
    return framebuffer != 0;
}

void ofFbo::begin() {
    const char* refusal = nullptr;
    if (framebuffer == 0)
        refusal = "the target is not allocated";
    else if (boundIndexOf(framebuffer) >= 0)
        refusal = "the target is bound already (begin() without end())";
    else if (nBoundTargets() == maxNesting)
        refusal = "targets are nested as deep as they may be";
    // A refused begin() changes no state, yet the sketch's matching end() still runs. After two
    // begin() calls on one target, the first end() unbinds it and the second is ignored with a
    // message.
    if (refusal != nullptr) {
        ofLogRepeating(OF_ERROR, "ofFbo: begin() ignored: %s", refusal);
        return;
    }
    bindTarget(framebuffer, texture.getWidth(), texture.getHeight());
}

void ofFbo::end() {
    int bound = framebuffer != 0 ? boundIndexOf(framebuffer) : -1;
    // Targets end in the reverse of the order they began. With A begun and then B, A has index 0
    // and the count is 2, so A.end() is ignored until B has ended.
    if (bound < 0 || bound != nBoundTargets() - 1) {
        ofLogRepeating(OF_ERROR, "ofFbo: end() ignored: %s",
              bound < 0 ? "the target is not bound (end() without begin())"
                        : "a target begun inside it is still bound");
        return;
    }
    unbindInnermost();
}

void ofFbo::draw(float x, float y) const {
    texture.draw(x, y);
}

void ofFbo::draw(float x, float y, float w, float h) const {
    texture.draw(x, y, w, h);
}

// ---- float targets -------------------------------------------------------------------

static const char* formatName(ofFboFormat format) {
    return format == OF_FBO_RGBA16F ? "RGBA16F" : format == OF_FBO_RGBA32F ? "RGBA32F" : "RGBA8";
}

bool ofFbo::allocate(int w, int h, ofFboFormat wanted, bool bWithDepth) {
    if (wanted != OF_FBO_RGBA8 && wanted != OF_FBO_RGBA16F && wanted != OF_FBO_RGBA32F) {
        ofLog(OF_ERROR, "ofFbo: cannot allocate %d x %d: %d is not a format", w, h, (int)wanted);
        return false;
    }
    if (!allocateTarget(w, h, bWithDepth)) return false;
    // The storage just made is 8-bit whatever the previous target had; makeFloat() changes the
    // format only when it succeeds.
    format = OF_FBO_RGBA8;
    // Falling back to RGBA8 still counts as success, so a caller that depends on float values has
    // to ask getFormat().
    if (wanted != OF_FBO_RGBA8 && !makeFloat(wanted))
        ofLog(OF_ERROR, "ofFbo: the GL cannot make a %d x %d %s target; it is RGBA8 instead", w,
              h, formatName(wanted));
    return true;
}

// Gives the 8-bit target just made float storage of the same size, which the framebuffer
// then draws into; where the GL refuses the storage or the framebuffer with it, the 8-bit
// storage goes back, cleared, and the target is as allocate() made it.
bool ofFbo::makeFloat(ofFboFormat wanted) {
    const int w = texture.getWidth(), h = texture.getHeight();
    auto store = [&](GLint internalFormat, GLenum type) {
        glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, GL_RGBA, type, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The texture was bound directly through GL, so the renderer must drop its record of which
        // one is current.
        ofRendererForgetTextureBinding();
    };
    while (glGetError() != GL_NO_ERROR) {
    }
    store(wanted == OF_FBO_RGBA16F ? GL_RGBA16F : GL_RGBA32F,
          wanted == OF_FBO_RGBA16F ? GL_HALF_FLOAT : GL_FLOAT);
    GLint outer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The error is asked first and covers the new storage; completeness is checked only if there
    // was none.
    bool bMade = glGetError() == GL_NO_ERROR &&
                 glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The framebuffer refers to the texture object, so new storage under the same name needs no
    // new attachment. Either storage starts with undefined contents, hence the clear that follows.
    if (!bMade) store(GL_RGBA8, GL_UNSIGNED_BYTE);
    clearToTransparent();
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)outer);
    if (bMade) format = wanted;
    return bMade;
}

ofFboFormat ofFbo::getFormat() const {
    // clear() leaves `format` as it was, so an unallocated target is answered for here.
    return framebuffer != 0 ? format : OF_FBO_RGBA8;
}

// The target's rows, bottom first as GL gives them, into `out` with the type's bytes, then
// turned the right way up.
template <typename Pixels>
static bool readTarget(GLuint framebuffer, int w, int h, Pixels& pixels, GLenum type) {
    bool bSameSize = pixels.getWidth() == w && pixels.getHeight() == h &&
                     pixels.getNumChannels() == 4;
    // Pixels that already have the right size and four channels are reused, so reading the same
    // target repeatedly allocates nothing here.
    if (!bSameSize && !pixels.allocate(w, h, 4)) return false;

    GLint outer = 0, previousAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows must be packed with no gaps. Under an alignment of 8, a row of 3 byte pixels would take
    // 16 bytes instead of 12 and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, type, pixels.getData());
    pixels.flipRows();
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)outer);
    return true;
}

bool ofFbo::readToPixels(ofFloatPixels& pixels) const {
    // The target may be the one being drawn to, with draws still in the batch; they have to reach
    // it before it is read.
    ofFlush();
    if (framebuffer == 0) {
        ofLogRepeating(OF_ERROR, "ofFbo: readToPixels of a target that is not allocated");
        return false;
    }
    // GL converts on reading: from an RGBA8 target a stored 51 arrives as 51 / 255 = 0.2.
    return readTarget(framebuffer, texture.getWidth(), texture.getHeight(), pixels, GL_FLOAT);
}

bool ofFbo::readToPixels(ofPixels& pixels) const {
    ofFlush();
    if (framebuffer == 0) {
        ofLogRepeating(OF_ERROR, "ofFbo: readToPixels of a target that is not allocated");
        return false;
    }
    // Read as bytes, a float target's values are clamped to 0..1 first, so 1.5 arrives as 255.
    return readTarget(framebuffer, texture.getWidth(), texture.getHeight(), pixels,
                      GL_UNSIGNED_BYTE);
}

ofTexture& ofFbo::getTexture() {
    return texture;
}

const ofTexture& ofFbo::getTexture() const {
    return texture;
}

// The size is kept by the texture alone, so there is no second copy to hold in step when the
// target is reallocated or moved.
int ofFbo::getWidth() const {
    return texture.getWidth();
}

int ofFbo::getHeight() const {
    return texture.getHeight();
}
