/*
 * Draws without a window: an OpenGL context on EGL's surfaceless platform renders into framebuffer
 * objects of the frame's size. create makes the context first, because the size check and the
 * framebuffers need it current, and undoes everything when a step fails. A drawn frame is copied
 * out by readBack in the drawing context, or through a second context that shares the
 * renderbuffers. The second way runs createReadContext, beginReading, readBackAfter for each frame
 * and endReading, with a fence from the drawing context holding each copy until the drawing is
 * done.
 */
#include "ofOffscreenGL.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "ofPlatform.h"

// ---------------------------------------------------------------------------------------
// The EGL entry points, looked up in the library loaded at run time.

namespace {

// Filled at run time, so the program does not need libEGL to start. getPlatformDisplay is an
// extension's function and comes from getProcAddress; the others come from dlsym.
struct EglCalls {
    PFNEGLGETPROCADDRESSPROC getProcAddress;
    PFNEGLQUERYSTRINGPROC queryString;
    PFNEGLINITIALIZEPROC initialize;
    PFNEGLTERMINATEPROC terminate;
    PFNEGLBINDAPIPROC bindAPI;
    PFNEGLCREATECONTEXTPROC createContext;
    PFNEGLDESTROYCONTEXTPROC destroyContext;
    PFNEGLMAKECURRENTPROC makeCurrent;
    PFNEGLGETERRORPROC getError;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay;
};

// One table for the whole process, null until createContext fills it. release tests its handles
// before calling through it, so it also works when the library never loaded.
EglCalls egl;

const char* const eglLibraryName = "libEGL.so.1";

// The type of f carries the function's signature, which dlsym's plain pointer lacks.
template <class F>
bool lookUp(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

// Stops at the first name missing, leaving the pointers after it unset, so nothing may be called
// through the table when this returns false.
bool lookUpCore(void* library) {
    return lookUp(library, "eglGetProcAddress", egl.getProcAddress) &&
           lookUp(library, "eglQueryString", egl.queryString) &&
           lookUp(library, "eglInitialize", egl.initialize) &&
           lookUp(library, "eglTerminate", egl.terminate) &&
           lookUp(library, "eglBindAPI", egl.bindAPI) &&
           lookUp(library, "eglCreateContext", egl.createContext) &&
           lookUp(library, "eglDestroyContext", egl.destroyContext) &&
           lookUp(library, "eglMakeCurrent", egl.makeCurrent) &&
           lookUp(library, "eglGetError", egl.getError);
}

// The runtime draws with the fixed-function pipeline, so the context must be desktop
// OpenGL with the compatibility profile; the reading context is made alike, as a context
// shares objects only with one of its kind.
const EGLint contextAttributes[] = {
    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
    EGL_NONE,
};

// Pads to at least four digits, so 12291 becomes 0x3003; the longest 32-bit value takes ten
// characters and fits.
std::string hex(unsigned int value) {
    char text[16];
    snprintf(text, sizeof(text), "0x%04x", value);
    return text;
}

// eglGetError gives the result of the calling thread's latest EGL call, so this has to come
// straight after the call that failed.
std::string eglFailure(const char* what) {
    return std::string(what) + " (EGL error " + hex((unsigned int)egl.getError()) + ")";
}

}  // namespace

// ---------------------------------------------------------------------------------------

ofOffscreenGL::ofOffscreenGL()
    : width(0), height(0), library(nullptr), display(nullptr), context(nullptr),
      readContext(nullptr), boundSlot(0), framebuffers{}, colorBuffers{}, depthBuffers{},
      readFramebuffers{} {}

ofOffscreenGL::~ofOffscreenGL() {
    release();
}

bool ofOffscreenGL::create(int w, int h, std::string& error) {
    width = w;
    height = h;
    if (w <= 0 || h <= 0) {
        error = "the frame size " + std::to_string(w) + "x" + std::to_string(h) +
                " is not positive";
        return false;
    }
    // The first failure skips the remaining steps and keeps its own error text.
    bool bMade = createContext(error) && sizeFits(w, h, error);
    for (int slot = 0; bMade && slot < nFramebuffers; slot++) {
        bMade = createFramebuffer(slot, w, h, error);
    }
    if (bMade) {
        // Making the framebuffers leaves the last one bound; drawing starts in slot 0.
        bind(0);
        // Rows of RGBA bytes are always whole words, so tight packing is the default's too.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    } else {
        // Whatever was made before the failure is still in the members, and release takes it down.
        release();
    }
    return bMade;
}

// Cleans up nothing itself: on failure the handles made so far stay in the members for create to
// release, and a handle that could not be had is set to nullptr so that release passes over it.
bool ofOffscreenGL::createContext(std::string& error) {
    library = dlopen(eglLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = std::string("EGL is not available: ") + (reason ? reason : eglLibraryName);
        return false;
    }
    if (!lookUpCore(library)) {
        error = std::string("EGL is not available: ") + eglLibraryName + " lacks core entry points";
        return false;
    }

    // Client extensions are asked for without a display, since they decide whether a surfaceless
    // display can be opened at all.
    const char* clientExtensions = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    egl.getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        egl.getProcAddress("eglGetPlatformDisplayEXT"));
    // Both tests are needed: eglGetProcAddress may return a pointer even for a function that is
    // not supported.
    if (!ofPlatformHasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") ||
        egl.getPlatformDisplay == nullptr) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return false;
    }

    display = egl.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !egl.initialize(display, &major, &minor)) {
        display = nullptr;
        error = eglFailure("EGL cannot open the surfaceless display");
        return false;
    }

    // The display's own extensions can be read only once it is initialized.
    const char* extensions = egl.queryString(display, EGL_EXTENSIONS);
    if (!ofPlatformHasExtension(extensions, "EGL_KHR_surfaceless_context") ||
        !ofPlatformHasExtension(extensions, "EGL_KHR_no_config_context")) {
        error = "EGL cannot make a context without a surface "
                "(EGL_KHR_surfaceless_context, EGL_KHR_no_config_context)";
        return false;
    }

    // A thread starts with OpenGL ES bound, and createContext makes a context for whichever API is
    // bound.
    if (!egl.bindAPI(EGL_OPENGL_API)) {
        error = eglFailure("EGL offers no desktop OpenGL");
        return false;
    }
    // No config is given because there is no surface whose format the context would have to match.
    context = egl.createContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        context = nullptr;
        error = eglFailure("EGL cannot create an OpenGL compatibility-profile context");
        return false;
    }
    // With no surface there is no default framebuffer to draw into, so a framebuffer object has to
    // be bound before any drawing.
    if (!egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = eglFailure("EGL cannot make the OpenGL context current");
        return false;
    }
    return true;
}

// Needs the context current. Each side is held to the smaller of two limits: with renderbuffers up
// to 16384 and a viewport up to 32768x8192, the largest frame is 16384x8192, and 10000x10000 fails
// on its height.
bool ofOffscreenGL::sizeFits(int w, int h, std::string& error) {
    GLint maxRenderbuffer = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    int maxWidth = maxRenderbuffer < maxViewport[0] ? maxRenderbuffer : maxViewport[0];
    int maxHeight = maxRenderbuffer < maxViewport[1] ? maxRenderbuffer : maxViewport[1];
    if (w > maxWidth || h > maxHeight) {
        error = "the frame size " + std::to_string(w) + "x" + std::to_string(h) +
                " is larger than this OpenGL's largest, " + std::to_string(maxWidth) + "x" +
                std::to_string(maxHeight);
        return false;
    }
    return true;
}

// Makes a slot with colour only; addDepth attaches depth later if it is wanted. The names are
// stored as soon as they are made, so release can delete those of a slot that failed halfway.
bool ofOffscreenGL::createFramebuffer(int slot, int w, int h, std::string& error) {
    glGenRenderbuffers(1, &colorBuffers[slot]);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffers[slot]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // glRenderbufferStorage returns nothing; a failed allocation shows only in the error flag.
    if (glGetError() == GL_OUT_OF_MEMORY) {
        error = "not enough memory for a " + std::to_string(w) + "x" + std::to_string(h) +
                " framebuffer";
        return false;
    }

    glGenFramebuffers(1, &framebuffers[slot]);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[slot]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              colorBuffers[slot]);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the off-screen framebuffer is incomplete (status " + hex(status) + ")";
        return false;
    }
    // Which buffer is drawn and read is state of the framebuffer object, so bind need not set it
    // again.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}

// The order matters: the GL objects are deleted while the drawing context is still current, so
// this belongs on the thread that draws, and the display is terminated after both contexts are
// gone. The handles are cleared at the end, so a second call does nothing.
void ofOffscreenGL::release() {
    // The reading thread has ended, and with it the reading context's currency.
    if (readContext != nullptr) egl.destroyContext(display, readContext);
    readContext = nullptr;
    if (context != nullptr) {
        // Names that were never made are 0, which GL skips.
        glDeleteFramebuffers(nFramebuffers, framebuffers);
        glDeleteRenderbuffers(nFramebuffers, colorBuffers);
        glDeleteRenderbuffers(nFramebuffers, depthBuffers);
        egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        egl.destroyContext(display, context);
    }
    if (display != nullptr) egl.terminate(display);
    // libEGL stays loaded: Mesa's driver may have registered handlers that outlive this.
    for (int slot = 0; slot < nFramebuffers; slot++) {
        framebuffers[slot] = colorBuffers[slot] = depthBuffers[slot] = 0;
    }
    context = nullptr;
    display = nullptr;
}

// A depth buffer attached in the middle of a frame holds what the frame's clear would have
// left in it, as one attached from the start does: the clear is made as the frame's is,
// with the clear depth in force, but whatever the sketch left of the depth mask and the
// scissor, which would keep parts of it.
bool ofOffscreenGL::addDepth(std::string& error) {
    // Returning here keeps a repeated call from clearing depth the frame has already drawn.
    if (hasDepth()) return true;
    // The sketch may have a framebuffer of its own bound, with drawing and reading set apart, so
    // both bindings are kept and put back.
    GLint drawBinding = 0, readBinding = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    GLboolean bDepthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthMask);
    GLboolean bScissor = glIsEnabled(GL_SCISSOR_TEST);
    // Errors left by the sketch are not the depth buffers'.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {}

    glGenRenderbuffers(nFramebuffers, depthBuffers);
    bool bMade = true;
    for (int slot = 0; slot < nFramebuffers; slot++) {
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffers[slot]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // An error flag stays set until it is read, so one check covers the allocations of every slot.
    if (glGetError() != GL_NO_ERROR) {
        error = "not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) +
                " depth buffer";
        bMade = false;
    }
    if (bMade) {
        glDepthMask(GL_TRUE);
        if (bScissor) glDisable(GL_SCISSOR_TEST);
        // New storage has undefined contents, so every slot is cleared, not only the one being
        // drawn into.
        for (int slot = 0; slot < nFramebuffers; slot++) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[slot]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depthBuffers[slot]);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDepthMask(bDepthMask);
        if (bScissor) glEnable(GL_SCISSOR_TEST);
    } else {
        // Nothing has been attached yet, so the framebuffers go on as they were; zeroed names keep
        // release from deleting these again.
        glDeleteRenderbuffers(nFramebuffers, depthBuffers);
        for (int slot = 0; slot < nFramebuffers; slot++) depthBuffers[slot] = 0;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)drawBinding);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)readBinding);
    return bMade;
}

void ofOffscreenGL::bind(int slot) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[slot]);
    // Remembered for readBack, which moves the read binding and has to return it.
    boundSlot = slot;
}

// The renderer waits only for the work that draws into the framebuffer read, so the frame
// after it, drawn into the other one, goes on meanwhile.
void ofOffscreenGL::readBack(int slot, unsigned char* pixels) {
    // Only the read binding moves, so drawing still goes to the bound slot.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[slot]);
    // Returns once the pixels are in memory. The buffer must hold width * height * 4 bytes:
    // 8294400 for 1920x1080.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[boundSlot]);
}

void ofOffscreenGL::flush() {
    // Hands the queued commands to the renderer without waiting for them to finish.
    glFlush();
}

// Only makes the context, passing the drawing one as the context to share with; beginReading makes
// it current on the thread that reads. On failure readContext stays nullptr, so there is nothing
// to undo.
bool ofOffscreenGL::createReadContext(std::string& error) {
    if (context == nullptr) {
        error = "there is no context to share";
        return false;
    }
    // The API bound is the calling thread's own.
    if (!egl.bindAPI(EGL_OPENGL_API)) {
        error = eglFailure("EGL offers no desktop OpenGL to a second thread");
        return false;
    }
    readContext = egl.createContext(display, EGL_NO_CONFIG_KHR, context, contextAttributes);
    if (readContext == EGL_NO_CONTEXT) {
        readContext = nullptr;
        error = eglFailure("EGL cannot create a second context sharing the frame's buffers");
        return false;
    }
    return true;
}

// Call it on the thread that will read, as a context is current for one thread at a time.
bool ofOffscreenGL::beginReading(std::string& error) {
    if (readContext == nullptr || !egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, readContext)) {
        error = eglFailure("EGL cannot make the second context current");
        return false;
    }
    // Contexts share renderbuffers but not framebuffer objects, so this context needs its own,
    // attached to the same colour buffers.
    glGenFramebuffers(nFramebuffers, readFramebuffers);
    for (int slot = 0; slot < nFramebuffers; slot++) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffers[slot]);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colorBuffers[slot]);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        GLenum status = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the second context's framebuffer is incomplete (status " + hex(status) + ")";
            // Deletes the framebuffers of all slots, those not reached included, and lets go of
            // the context.
            endReading();
            return false;
        }
    }
    // Pixel packing is state of each context, so what create set does not hold here.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return true;
}

// Belongs on the reading thread, before release: a context still current somewhere is not really
// destroyed until it is let go. The context itself is left for release.
void ofOffscreenGL::endReading() {
    // The names are generated together, so the first one stands for them all.
    if (readFramebuffers[0] != 0) glDeleteFramebuffers(nFramebuffers, readFramebuffers);
    for (int slot = 0; slot < nFramebuffers; slot++) readFramebuffers[slot] = 0;
    egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Flushed at once: a fence the renderer has not been given never signals, and the
// reading context cannot flush another's commands.
void* ofOffscreenGL::fence() {
    // The caller owns the fence and passes it to either readBackAfter or dropFence, once, since
    // each deletes it. Sync objects are shared between the two contexts, so the reading one can
    // wait on it.
    GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return sync;
}

bool ofOffscreenGL::readBackAfter(void* fence, int slot, unsigned char* pixels, double timeoutSeconds) {
    GLsync sync = static_cast<GLsync>(fence);
    // The timeout is in nanoseconds: 60.0 seconds become 60000000000.
    GLenum waited = glClientWaitSync(sync, 0, (GLuint64)(timeoutSeconds * 1e9));
    // Deleted before the result is looked at, so the fence is used up on a timeout too and must
    // not be dropped afterwards.
    glDeleteSync(sync);
    // A timeout or a failed wait leaves pixels unwritten.
    if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED) return false;
    // Bound after the wait, because changes made in another context are sure to be seen only
    // through a bind that follows their completion.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffers[slot]);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return true;
}

// For a frame that will not be read. A null fence is ignored by glDeleteSync; any other needs one
// of the sharing contexts current.
void ofOffscreenGL::dropFence(void* fence) {
    glDeleteSync(static_cast<GLsync>(fence));
}
