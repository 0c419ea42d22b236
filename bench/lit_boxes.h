// A frame of 1000 lit boxes under a camera and a point light, drawn two ways for the
// benchmarks: through the runtime, and as the same GL calls written by hand with a box
// mesh of their own. What the runtime adds per box is the difference.
#pragma once

#include <GL/gl.h>

#include "of3dGraphics.h"
#include "ofCamera.h"
#include "ofGraphics.h"
#include "ofLight.h"

namespace litBoxes {

constexpr int kBoxes = 1000;

// A 10 x 10 x 10 block of boxes in front of the camera.
inline float boxX(int i) { return (float)(i % 10) * 30 - 150; }
inline float boxY(int i) { return (float)(i / 10 % 10) * 30 - 150; }
inline float boxZ(int i) { return (float)(i / 100) * -30; }

struct RuntimeFrame {
    ofCamera cam;
    ofLight light;

    RuntimeFrame() { light.setPosition(100, 200, 300); }
    void draw() {
        ofEnableDepthTest();
        ofEnableLighting();
        light.enable();
        cam.begin();
        for (int i = 0; i < kBoxes; i++) {
            ofSetColor(200, 100, 50);
            ofBox(boxX(i), boxY(i), boxZ(i), 20);
        }
        cam.end();
        ofDisableLighting();
        ofDisableDepthTest();
    }
};

struct HandFrame {
    float v[24][3], n[24][3];  // each face's four corners, and its normal at each
    GLuint index[36];
    float projection[16], view[16];

    // The camera's matrices are taken once, as a hand-written program would work them out.
    HandFrame() {
        static const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                            {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int f = 0; f < 6; f++) {
            const float* facing = normals[f];
            const int a = facing[0] != 0 ? 1 : 0, b = facing[2] != 0 ? 1 : 2;  // across it
            for (int c = 0; c < 4; c++) {
                float* out = v[f * 4 + c];
                for (int k = 0; k < 3; k++) out[k] = 0.5f * facing[k];
                out[a] = c == 1 || c == 2 ? 0.5f : -0.5f;
                out[b] = c >= 2 ? 0.5f : -0.5f;
                for (int k = 0; k < 3; k++) n[f * 4 + c][k] = facing[k];
            }
            const GLuint q[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; k++) index[f * 6 + k] = (GLuint)(f * 4 + q[k]);
        }
        ofCamera cam;
        cam.getProjectionMatrix(projection);
        cam.getModelViewMatrix(view);
    }

    void placeLight(const GLfloat* at, const GLfloat* towards) {
        glLightfv(GL_LIGHT0, GL_POSITION, at);
        glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, towards);
    }

    void draw() {
        const GLfloat at[4] = {100, 200, 300, 1};
        const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        const GLfloat towards[3] = {0, 0, -1};
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180);
        placeLight(at, towards);
        glEnable(GL_LIGHT0);

        GLfloat savedProjection[16], savedView[16];
        glGetFloatv(GL_PROJECTION_MATRIX, savedProjection);
        glGetFloatv(GL_MODELVIEW_MATRIX, savedView);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view);
        placeLight(at, towards);
        for (int i = 0; i < kBoxes; i++) {
            glColor4f(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1);
            GLfloat saved[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, saved);
            glTranslatef(boxX(i), boxY(i), boxZ(i));
            glScalef(20, 20, 20);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, v);
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, n);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_INT, index);
            glDisableClientState(GL_NORMAL_ARRAY);
            glLoadMatrixf(saved);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(savedProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(savedView);
        glDisable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_DEPTH_TEST);
    }
};

}  // namespace litBoxes
