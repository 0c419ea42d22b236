/* The yardstick: the sketch's frame written by hand on freeglut and legacy GL, as one
   would without the runtime. Same window, clear, pixel projection, colour and dot centres
   for the same elapsed time; one display and one idle callback, no events, no log. */
#include <math.h>
#include <sys/time.h>

#include <GL/glut.h>
#include <GL/glx.h>

#include "column_by_hand.h"

static int width = 1024, height = 768;
static float unitCircle[200], fan[200];
static long long startMs;

static long long nowMs(void) {
    struct timeval tv;
    gettimeofday(&tv, 0);
    return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

static void display(void) {
    columnByHand(width, height, (float)(nowMs() - startMs) / 1000.0f, unitCircle, fan);
    glutSwapBuffers();
}

static void idle(void) { glutPostRedisplay(); }

static void reshape(int w, int h) {
    width = w;
    /* At least 1, as display divides by the height. */
    height = h > 0 ? h : 1;
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("");
    PFNGLXSWAPINTERVALEXTPROC swapInterval =
        (PFNGLXSWAPINTERVALEXTPROC)glXGetProcAddress((const GLubyte*)"glXSwapIntervalEXT");
    swapInterval(glXGetCurrentDisplay(), glXGetCurrentDrawable(), 1);

    columnUnitCircle(unitCircle);
    glClearColor(0, 0, 0, 1);
    glColor4f(0, 200 / 255.0f, 150 / 255.0f, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, fan);

    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutReshapeFunc(reshape);
    startMs = nowMs();
    glutMainLoop();
    return 0;
}
