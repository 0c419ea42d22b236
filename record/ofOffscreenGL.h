// Rendering with no display: an OpenGL compatibility-profile context on EGL's surfaceless
// platform (Mesa's), drawing into a framebuffer object of a fixed size, and a small ring of
// pixel buffer objects that reads frames back without waiting for the renderer.
//
// libEGL is loaded at run time, so a machine without it gets an error message, not a
// program that fails to start.
#pragma once

#include <string>

class ofOffscreenGL {
public:
    // Pixel buffers in the ring: a frame is mapped this many frames after its read-back
    // was queued, by which time the renderer has long finished it.
    static const int nRingBuffers = 3;

    ofOffscreenGL();
    ~ofOffscreenGL();
    ofOffscreenGL(const ofOffscreenGL&) = delete;
    ofOffscreenGL& operator=(const ofOffscreenGL&) = delete;

    // Creates the context, makes it current, binds a w x h framebuffer with colour (RGBA,
    // 8 bits a channel) and depth renderbuffers, and makes the ring of pixel buffers.
    // False with a one-line reason in error if any step fails; whatever was made is
    // released again.
    bool create(int w, int h, std::string& error);

    // Queues the read-back of the frame just drawn into ring buffer `slot`.
    void queueReadBack(int slot);
    // Waits for the read-back in `slot` and returns its w * h * 4 bytes, bottom row first,
    // valid until unmap; nullptr if the GL could not map it.
    const unsigned char* map(int slot);
    void unmap();

    // Hands the frame to the renderer, in place of a buffer swap.
    void flush();

    // Bytes of one frame.
    size_t frameBytes() const;

private:
    bool createContext(std::string& error);
    bool createFramebuffer(int w, int h, std::string& error);
    bool createRing(std::string& error);
    void release();

    int width, height;
    void* library;  // the dlopen handle of libEGL
    void* display;  // EGLDisplay
    void* context;  // EGLContext
    unsigned int framebuffer, colorBuffer, depthBuffer;
    unsigned int ring[nRingBuffers];
};
