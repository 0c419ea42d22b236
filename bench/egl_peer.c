/* The hand-written peer of the record program: the sketch's frames drawn on a surfaceless
   EGL context with legacy GL into a framebuffer of colour alone, each read back with
   glReadPixels, as one would record without the runtime.
     egl_peer N WxH           renders N frames at t = k / 60 and reads each back
     egl_peer N WxH raw       and writes each to standard output, RGBA, bottom row first,
                              for an ffmpeg process to encode (-f rawvideo -vf vflip)
   With N = 1 it is the bare EGL program a record program's start is measured against. */
#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "column_by_hand.h"

static float unitCircle[200], fan[200];

int main(int argc, char** argv) {
    int frames = argc > 1 ? atoi(argv[1]) : 1, width = 1024, height = 768;
    if (argc > 2 && sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
    int bRaw = argc > 3 && strcmp(argv[3], "raw") == 0;

    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL)) return 1;
    eglBindAPI(EGL_OPENGL_API);
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return 1;

    GLuint color, framebuffer;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);

    columnUnitCircle(unitCircle);
    glClearColor(0, 0, 0, 1);
    glColor4f(0, 200 / 255.0f, 150 / 255.0f, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, fan);

    size_t bytes = (size_t)width * height * 4;
    unsigned char* pixels = malloc(bytes);
    for (int k = 0; k < frames; k++) {
        columnByHand(width, height, (float)((long long)k * 1000 / 60) / 1000.0f, unitCircle, fan);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        if (bRaw && fwrite(pixels, 1, bytes, stdout) != bytes) return 1;
    }
    free(pixels);
    return 0;
}
