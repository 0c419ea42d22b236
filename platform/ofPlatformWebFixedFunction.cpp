// A web page has no fixed-function GL, no GLU and, on WebGL 1, no multisampled render
// targets. The programmable renderer, the one a page draws with, keeps its own matrices;
// GL's matrix stack, which the runtime also loads for a sketch's raw GL on the desktop, is
// silently nothing here. Raw fixed-function drawing draws nothing and says so once.
#include <GL/gl.h>
#include <stdio.h>

#include "ofPlatform.h"

static void noFixedFunction(const char* name) {
    static bool bSaid = false;
    if (bSaid) return;
    bSaid = true;
    fprintf(stderr, "%s: %s and the rest of fixed-function drawing draw nothing in a web page\n",
            ofPlatformProgramName(), name);
}

extern "C" {
void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glColorPointer(GLint, GLenum, GLsizei, const void*) { noFixedFunction("glColorPointer"); }
void glNormalPointer(GLenum, GLsizei, const void*) { noFixedFunction("glNormalPointer"); }
void glTexCoordPointer(GLint, GLenum, GLsizei, const void*) { noFixedFunction("glTexCoordPointer"); }
void glEnableClientState(GLenum) { noFixedFunction("glEnableClientState"); }
void glDisableClientState(GLenum) { noFixedFunction("glDisableClientState"); }
void glMatrixMode(GLenum) {}
void glLoadIdentity() {}
void glLoadMatrixf(const GLfloat*) {}
void glScalef(GLfloat, GLfloat, GLfloat) {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void gluLookAt(double, double, double, double, double, double, double, double, double) {}
void gluPerspective(double, double, double, double) {}
void glBlitFramebuffer(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) {
    noFixedFunction("glBlitFramebuffer");
}
void glRenderbufferStorageMultisample(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {
    noFixedFunction("glRenderbufferStorageMultisample");
}
}
