// Rendering with no display: an OpenGL compatibility-profile context on EGL's surfaceless
// platform (Mesa's), drawing into framebuffer objects of a fixed size. There are two, used
// in turn, so that a frame can be read back while the renderer is still busy with the
// next one in the other.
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
    // (RGBA, 8 bits a channel) and depth renderbuffers, and binds the first. False with a
    // one-line reason in error if any step fails; whatever was made is released again.
    bool create(int w, int h, std::string& error);

    // Makes framebuffer `slot` the one drawn into and read from.
    void bind(int slot);
    // The GL name of framebuffer `slot`: what is the screen while it is bound.
    unsigned int framebufferOf(int slot) const { return framebuffers[slot]; }
    // Copies the frame in framebuffer `slot` into `pixels`, w * h * 4 bytes, bottom row
    // first, once the renderer has finished it; the binding stays as it was.
    void readBack(int slot, unsigned char* pixels);

    // Hands the frame to the renderer, in place of a buffer swap.
    void flush();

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
    int boundSlot;
    unsigned int framebuffers[nFramebuffers];
    unsigned int colorBuffers[nFramebuffers];
    unsigned int depthBuffers[nFramebuffers];
};
