#include "ofGraphics.h"

#include <math.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include "ofAppRunner.h"

float bgColor[4] = {0, 0, 0, 0};
bool bBakgroundAuto = true;
ofStyle currentStyle;

// The unit-circle table and the buffer each circle is scaled into. Both are sized for the
// largest resolution so that no circle ever allocates; one scaled buffer serves every
// circle because GL reads a client-side array during glDrawArrays.
static const int maxCirclePts = 1024;
static float circlePts[maxCirclePts * 2];
static float circlePtsScaled[maxCirclePts * 2];
static int numCirclePts = 0;
static bool bSetupCircle = false;

// Until a sketch picks a resolution, circles get this many points.
static const int defaultCircleResolution = 22;

void ofBackground(int r, int g, int b) {
    bgColor[0] = (float)r / 255.0f;
    bgColor[1] = (float)g / 255.0f;
    bgColor[2] = (float)b / 255.0f;
    bgColor[3] = 1.0f;
    // With automatic clearing the frame loop clears with the new colour.
    if (bBakgroundAuto) return;
    glClearColor(bgColor[0], bgColor[1], bgColor[2], bgColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool ofbClearBg() {
    return bBakgroundAuto;
}

float* ofBgColorPtr() {
    return bgColor;
}

// An int 0-255 as a GL colour component, clamped to 0-1.
static float colorComponent(int value) {
    float v = (float)value / 255.0f;
    return v < 1.0f ? fmaxf(v, 0.0f) : 1.0f;
}

void ofSetColor(int r, int g, int b, int a) {
    float c[4] = {colorComponent(r), colorComponent(g), colorComponent(b), colorComponent(a)};
    currentStyle.color.r = c[0] * 255.0f;
    currentStyle.color.g = c[1] * 255.0f;
    currentStyle.color.b = c[2] * 255.0f;
    currentStyle.color.a = c[3] * 255.0f;
    glColor4f(c[0], c[1], c[2], c[3]);
}

void ofSetColor(int r, int g, int b) {
    ofSetColor(r, g, b, 255);
}

void ofSetupGraphicDefaults() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    currentStyle.bSmoothing = false;
    glDisable(GL_BLEND);
    currentStyle.bBlending = false;
    ofBackground(200, 200, 200);
    ofSetColor(255, 255, 255, 255);
}

void ofSetupScreen() {
    float w = (float)ofGetWidth();
    // A zero height would make the aspect infinite and the eye distance zero; the
    // viewport uses a height of at least 1 too.
    float h = (float)(ofGetHeight() > 0 ? ofGetHeight() : 1);

    // A 60-degree field of view at this distance shows exactly h units at z = 0.
    float halfFov = 0.5235988f;  // 30 degrees
    float dist = (h * 0.5f) / tanf(halfFov);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, (double)(w / h), (double)(dist / 10.0f), (double)(dist * 10.0f));

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(w / 2.0f, h / 2.0f, dist, w / 2.0f, h / 2.0f, 0.0, 0.0, 1.0, 0.0);

    // Flip y so that it grows downwards from the top-left corner.
    glScalef(1, -1, 1);
    glTranslatef(0, -h, 0);
}

void ofSetCircleResolution(int res) {
    int n = res >= maxCirclePts ? maxCirclePts : res;
    if (n <= 1) return;
    if (n == numCirclePts) return;

    numCirclePts = n;
    currentStyle.circleResolution = n;

    // The angle is a running single-precision sum, not i * step.
    float step = (float)(6.283185307179586 / n);
    float angle = 0.0f;
    for (int i = 0; i < n; i++) {
        circlePts[i * 2] = cosf(angle);
        circlePts[i * 2 + 1] = sinf(angle);
        angle += step;
    }
    bSetupCircle = true;
}

void ofCircle(float x, float y, float radius) {
    if (!bSetupCircle) ofSetCircleResolution(defaultCircleResolution);

    for (int i = 0; i < numCirclePts; i++) {
        circlePtsScaled[i * 2] = radius * circlePts[i * 2] + x;
        circlePtsScaled[i * 2 + 1] = radius * circlePts[i * 2 + 1] + y;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, circlePtsScaled);
    glDrawArrays(GL_TRIANGLE_FAN, 0, numCirclePts);
}
