/* The yardstick: the sketch's frame written by hand on freeglut and legacy GL, as one
   would without the runtime. Same window, clear, pixel projection, colour and dot centres
   for the same elapsed time; one display and one idle callback, no events, no log. */
#include <math.h>
#include <sys/time.h>

#include <GL/glut.h>
#include <GL/glx.h>

static int width = 1024, height = 768;
static float unitCircle[200], fan[200];
static long long startMs;

static long long nowMs(void) {
    struct timeval tv;
    gettimeofday(&tv, 0);
    return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

static void display(void) {
    float w = (float)width, h = (float)height;
    /* Half the 60 degree view angle is 0.5235988 radians, so at this distance the plane z = 0
       shows exactly h units: one unit is one pixel. For h = 768, dist is about 665. */
    float dist = (h * 0.5f) / tanf(0.5235988f);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, w / h, dist / 10.0f, dist * 10.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(w / 2, h / 2, dist, w / 2, h / 2, 0, 0, 1, 0);
    /* With the shift below, y becomes h - y, which puts the origin at the top left with y pointing
       down. */
    glScalef(1, -1, 1);
    glTranslatef(0, -h, 0);

    float t = (float)(nowMs() - startMs) / 1000.0f;
    float spacing = 4.0f + (float)(2.0 * sin(t));
    for (int i = 0; i < 150; i++) {
        float x = (int)(i * cos(0.23 * (float)(i + t)) + width / 2);
        /* Whole-pixel centres: at height 768 the lowest dot sits at 672, and spacing swings
           between 2 and 6. */
        float y = (int)((float)(height * 7 / 8) - spacing * (float)i);
        for (int k = 0; k < 200; k += 2) {
            /* Rewritten in place for each dot, since main gave GL this array's address once and
               each draw reads it afresh. */
            fan[k] = 3 * unitCircle[k] + x;
            fan[k + 1] = 3 * unitCircle[k + 1] + y;
        }
        /* The first rim point serves as the fan's hub, which fills the circle because it is
           convex. */
        glDrawArrays(GL_TRIANGLE_FAN, 0, 100);
    }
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

    float angle = 0, step = (float)(6.283185307179586 / 100);
    for (int k = 0; k < 200; k += 2, angle += step) {
        unitCircle[k] = cosf(angle);
        unitCircle[k + 1] = sinf(angle);
    }
    glClearColor(0, 0, 0, 1);
    glColor4f(0, 200 / 255.0f, 150 / 255.0f, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, fan);

    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutReshapeFunc(reshape);
    /* Taken last, so setup time does not count towards the animation. */
    startMs = nowMs();
    glutMainLoop();
    return 0;
}
