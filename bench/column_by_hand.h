/* The sketch's frame written by hand in legacy GL, as one would without the runtime: the
   clear, the pixel projection and the 150 dots for elapsed time t, drawn from the vertex
   array `fan` (bound with glVertexPointer) around the unit circle's 100 points. Shared by
   the hand-written yardsticks, on freeglut and on surfaceless EGL. */
#pragma once

#include <math.h>

#include <GL/gl.h>
#include <GL/glu.h>

static void columnUnitCircle(float* unitCircle) {
    float angle = 0, step = (float)(6.283185307179586 / 100);
    for (int k = 0; k < 200; k += 2, angle += step) {
        unitCircle[k] = cosf(angle);
        unitCircle[k + 1] = sinf(angle);
    }
}

static void columnByHand(int width, int height, float t, const float* unitCircle, float* fan) {
    float w = (float)width, h = (float)height;
    float dist = (h * 0.5f) / tanf(0.5235988f);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, w / h, dist / 10.0f, dist * 10.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(w / 2, h / 2, dist, w / 2, h / 2, 0, 0, 1, 0);
    glScalef(1, -1, 1);
    glTranslatef(0, -h, 0);

    float spacing = 4.0f + (float)(2.0 * sin(t));
    for (int i = 0; i < 150; i++) {
        float x = (int)(i * cos(0.23 * (float)(i + t)) + width / 2);
        float y = (int)((float)(height * 7 / 8) - spacing * (float)i);
        for (int k = 0; k < 200; k += 2) {
            fan[k] = 3 * unitCircle[k] + x;
            fan[k + 1] = 3 * unitCircle[k + 1] + y;
        }
        glDrawArrays(GL_TRIANGLE_FAN, 0, 100);
    }
}
