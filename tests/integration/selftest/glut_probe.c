/* A minimal freeglut client for the harness self-test: a 320x240 window titled
 * "probe" that is solid red, and that reports every input event on stdout so the
 * test can see what arrived. Escape exits with status 0.
 * With --exit-after-first-frame it exits with status 3 once it has drawn, which
 * shows a wrapper script both a working display and its exit status. */
#include <GL/freeglut.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int exitAfterFirstFrame = 0;

static void report(const char* line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
    /* The test reads stdout while the program runs, so nothing may wait in a buffer. */
    fflush(stdout);
}

static void display(void)
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    if (exitAfterFirstFrame) {
        glFinish();
        exit(3);
    }
}

/* Redraw on a timer rather than from idle: it keeps frames coming like the real
 * animation does without spinning a core. */
static void tick(int value)
{
    glutPostRedisplay();
    glutTimerFunc(30, tick, value);
}

static void keyboard(unsigned char key, int x, int y)
{
    char line[64];
    (void)x;
    (void)y;
    if (key == 27) {
        report("escape");
        exit(0);
    }
    snprintf(line, sizeof line, "key %d", key);
    report(line);
}

static void special(int key, int x, int y)
{
    char line[64];
    (void)x;
    (void)y;
    snprintf(line, sizeof line, "special %d", key);
    report(line);
}

static void mouse(int button, int state, int x, int y)
{
    char line[64];
    snprintf(line, sizeof line, "mouse %d %d %d %d", button, state, x, y);
    report(line);
}

static void motion(int x, int y)
{
    char line[64];
    snprintf(line, sizeof line, "motion %d %d", x, y);
    report(line);
}

static void passive(int x, int y)
{
    char line[64];
    snprintf(line, sizeof line, "passive %d %d", x, y);
    report(line);
}

static void reshape(int w, int h)
{
    char line[64];
    glViewport(0, 0, w, h);
    snprintf(line, sizeof line, "reshape %d %d", w, h);
    report(line);
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    exitAfterFirstFrame = argc > 1 && strcmp(argv[1], "--exit-after-first-frame") == 0;
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(320, 240);
    glutCreateWindow("probe");
    glutDisplayFunc(display);
    glutTimerFunc(30, tick, 0);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(passive);
    glutReshapeFunc(reshape);
    report("ready");
    glutMainLoop();
    return 0;
}
