// Rendering with no display: an OpenGL compatibility-profile context on EGL's surfaceless
// platform (Mesa's), drawing into framebuffer objects of a fixed size. There are two, used
// in turn, so that a frame can be read back while the renderer is still busy with the
// next one in the other.
//
// A second context, sharing the first one's colour buffers, can read frames back on a
// thread of its own: the renderer then draws the next frame while the last is copied
// out, each read waiting on a fence the renderer set at that frame's end.
//
// libEGL is loaded at run time, so a machine without it gets an error message, not a
// program that fails to start.
#pragma once

#include <string>

class ofOffscreenGL {
public:
    // Framebuffers drawn into in turn.
    static const int nFramebuffers = 2;

    ofOffscreenGL();
    ~ofOffscreenGL();
    ofOffscreenGL(const ofOffscreenGL&) = delete;
    ofOffscreenGL& operator=(const ofOffscreenGL&) = delete;

    // Creates the context, makes it current, makes the w x h framebuffers with colour
    // renderbuffers (RGBA, 8 bits a channel) and binds the first. False with a one-line
    // reason in error if any step fails; whatever was made is released again.
    bool create(int w, int h, std::string& error);

    // Gives every framebuffer a depth renderbuffer (24 bits), cleared, once depth is
    // used: a frame that never tests depth then clears none. The bindings stay as they
    // were. False with a one-line reason if the GL cannot make them; nothing is attached
    // then, and a later call tries again.
    bool addDepth(std::string& error);
    bool hasDepth() const { return depthBuffers[0] != 0; }

    // Makes framebuffer `slot` the one drawn into and read from.
    void bind(int slot);
    // The GL name of framebuffer `slot`: what is the screen while it is bound.
    unsigned int framebufferOf(int slot) const { return framebuffers[slot]; }
    // Copies the frame in framebuffer `slot` into `pixels`, w * h * 4 bytes, bottom row
    // first, once the renderer has finished it; the binding stays as it was.
    void readBack(int slot, unsigned char* pixels);

    // Hands the frame to the renderer, in place of a buffer swap.
    void flush();

    // The reading context, which shares this one's buffers; made on any thread, while
    // this context is current on its own. False with a one-line reason, and then there
    // is none.
    bool createReadContext(std::string& error);
    // On the reading thread: makes the reading context current there with framebuffers
    // of its own on the shared colour buffers (framebuffers are not shared between
    // contexts). False with a one-line reason; endReading undoes what was made.
    bool beginReading(std::string& error);
    void endReading();
    // On the rendering thread, after a frame: a fence that signals once the renderer has
    // finished everything asked of it so far, handed to the renderer at once.
    void* fence();
    // On the reading thread: waits up to timeoutSeconds for the fence, then copies the
    // frame in framebuffer `slot` into `pixels` as readBack does. The fence is deleted
    // either way; false if it had not signalled in time, and nothing was copied.
    bool readBackAfter(void* fence, int slot, unsigned char* pixels, double timeoutSeconds);
    // Deletes a fence nobody will wait on; from either thread.
    void dropFence(void* fence);

private:
    bool createContext(std::string& error);
    // Whether the GL renders and reads back frames of w x h.
    bool sizeFits(int w, int h, std::string& error);
    bool createFramebuffer(int slot, int w, int h, std::string& error);
    void release();

    int width, height;
    void* library;  // the dlopen handle of libEGL
    void* display;  // EGLDisplay
    void* context;  // EGLContext
    void* readContext;  // EGLContext sharing context's buffers; nullptr without one
    int boundSlot;
    unsigned int framebuffers[nFramebuffers];
    unsigned int colorBuffers[nFramebuffers];
    unsigned int depthBuffers[nFramebuffers];
    unsigned int readFramebuffers[nFramebuffers];  // the reading context's own
};
