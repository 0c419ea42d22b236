#include "of3dGraphics.h"

#include <math.h>

#include <GL/gl.h>

#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofRenderer.h"
#include "ofMesh.h"
#include "ofGraphicsReset.h"
#include "ofUtils.h"

static const int minSphereResolution = 3;
static const int maxSphereResolution = 128;
static int sphereResolution = 20;

// The unit meshes, each built at its first draw, the round ones again when the resolution
// changes. Clearing keeps a mesh's room, so going back to a resolution it has held
// before allocates nothing.
static ofMesh boxMesh, planeMesh, sphereMesh, cylinderMesh, coneMesh;
static int sphereBuiltFor = 0, cylinderBuiltFor = 0, coneBuiltFor = 0;

// The meshes are given back whole, so the next draw of each builds it as the first did.
void ofReset3dState() {
    sphereResolution = 20;
    for (ofMesh* mesh : {&boxMesh, &planeMesh, &sphereMesh, &cylinderMesh, &coneMesh}) *mesh = ofMesh();
    sphereBuiltFor = cylinderBuiltFor = coneBuiltFor = 0;
}

// One corner, where it is and which way the surface faces there; its index.
static int addCorner(ofMesh& mesh, float x, float y, float z, float nx, float ny, float nz) {
    mesh.addVertex(x, y, z);
    mesh.addNormal(ofPoint(nx, ny, nz));
    return mesh.getNumVertices() - 1;
}

static const float twoPi = 6.283185307f;

// ---- depth ------------------------------------------------------------------------------

void ofEnableDepthTest() {
    ofFlush();
    glEnable(GL_DEPTH_TEST);
    ofGetGraphicsState().bDepthTest = true;
}

void ofDisableDepthTest() {
    ofFlush();
    glDisable(GL_DEPTH_TEST);
    ofGetGraphicsState().bDepthTest = false;
}

bool ofGetDepthTest() {
    return ofGetGraphicsState().bDepthTest;
}

// ---- the unit meshes -----------------------------------------------------------------
// Triangles wind counter-clockwise seen from outside, and every mesh is centred on the
// origin with a size of 1 across (the sphere a radius of 1).

static void buildBox() {
    // Each face: its normal axis, its sign, and the two axes spanning it, in the order
    // that makes the face wind outwards.
    static const int faces[6][4] = {
        {0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0},
    };
    static const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    boxMesh.clear();
    for (const int* face : faces) {
        int first = boxMesh.getNumVertices();
        for (const float* c : corners) {
            float p[3], n[3] = {0, 0, 0};
            p[face[0]] = 0.5f * (float)face[1];
            n[face[0]] = (float)face[1];
            p[face[2]] = c[0];
            p[face[3]] = c[1];
            addCorner(boxMesh, p[0], p[1], p[2], n[0], n[1], n[2]);
        }
        boxMesh.addTriangle(first, first + 1, first + 2);
        boxMesh.addTriangle(first, first + 2, first + 3);
    }
}

static void buildPlane() {
    planeMesh.clear();
    addCorner(planeMesh, -0.5f, -0.5f, 0, 0, 0, 1);
    addCorner(planeMesh, 0.5f, -0.5f, 0, 0, 0, 1);
    addCorner(planeMesh, 0.5f, 0.5f, 0, 0, 0, 1);
    addCorner(planeMesh, -0.5f, 0.5f, 0, 0, 0, 1);
    planeMesh.addTriangle(0, 1, 2);
    planeMesh.addTriangle(0, 2, 3);
}

// Longitude turns from +z towards +x, so that rings run counter-clockwise seen from +y.
static float ringX(int i, int n) { return sinf(twoPi * (float)i / (float)n); }
static float ringZ(int i, int n) { return cosf(twoPi * (float)i / (float)n); }

static void buildSphere(int res) {
    const int rings = res / 2 > 2 ? res / 2 : 2;
    sphereMesh.clear();
    for (int r = 0; r <= rings; r++) {
        float latitude = 3.14159265f * ((float)r / (float)rings - 0.5f);  // from the bottom
        float y = sinf(latitude), across = cosf(latitude);
        for (int i = 0; i <= res; i++) {
            float x = across * ringX(i, res), z = across * ringZ(i, res);
            addCorner(sphereMesh, x, y, z, x, y, z);
        }
    }
    for (int r = 0; r < rings; r++) {
        for (int i = 0; i < res; i++) {
            int below = r * (res + 1) + i, above = below + res + 1;
            sphereMesh.addTriangle(below, below + 1, above + 1);
            sphereMesh.addTriangle(below, above + 1, above);
        }
    }
    sphereBuiltFor = res;
}

// A flat disc of radius 1 at height y facing up (+1) or down (-1).
static void addCap(ofMesh& mesh, int res, float y, float facing) {
    int centre = addCorner(mesh, 0, y, 0, 0, facing, 0);
    for (int i = 0; i <= res; i++) addCorner(mesh, ringX(i, res), y, ringZ(i, res), 0, facing, 0);
    for (int i = 0; i < res; i++) {
        if (facing > 0)
            mesh.addTriangle(centre, centre + 1 + i, centre + 2 + i);
        else
            mesh.addTriangle(centre, centre + 2 + i, centre + 1 + i);
    }
}

static void buildCylinder(int res) {
    cylinderMesh.clear();
    for (int i = 0; i <= res; i++) {
        float x = ringX(i, res), z = ringZ(i, res);
        addCorner(cylinderMesh, x, -0.5f, z, x, 0, z);
        addCorner(cylinderMesh, x, 0.5f, z, x, 0, z);
    }
    for (int i = 0; i < res; i++) {
        int low = 2 * i;
        cylinderMesh.addTriangle(low, low + 2, low + 3);
        cylinderMesh.addTriangle(low, low + 3, low + 1);
    }
    addCap(cylinderMesh, res, 0.5f, 1);
    addCap(cylinderMesh, res, -0.5f, -1);
    cylinderBuiltFor = res;
}

// The side of a unit cone (radius 1, height 1) faces out and up alike: its normal is
// (x, 1, z) over the root of 2. The scale the cone is drawn with bends the normals to the
// drawn cone's slope, as GL transforms normals by the inverse of the scale.
static void buildCone(int res) {
    const float k = 0.70710678f;
    coneMesh.clear();
    for (int i = 0; i <= res; i++)
        addCorner(coneMesh, ringX(i, res), -0.5f, ringZ(i, res), k * ringX(i, res), k,
                  k * ringZ(i, res));
    // One tip corner per segment, facing the middle of its segment, so that the shading
    // runs smoothly round the tip.
    for (int i = 0; i < res; i++) {
        float x = ringX(2 * i + 1, 2 * res), z = ringZ(2 * i + 1, 2 * res);
        int tip = addCorner(coneMesh, 0, 0.5f, 0, k * x, k, k * z);
        coneMesh.addTriangle(i, i + 1, tip);
    }
    addCap(coneMesh, res, -0.5f, -1);
    coneBuiltFor = res;
}

void ofSetSphereResolution(int res) {
    sphereResolution = res < minSphereResolution   ? minSphereResolution
                       : res > maxSphereResolution ? maxSphereResolution
                                                   : res;
}

int ofGetSphereResolution() {
    return sphereResolution;
}

// ---- drawing -------------------------------------------------------------------------

static bool allFinite(float a, float b, float c, float d, float e, float f) {
    // v - v is 0 for a finite v and NaN otherwise.
    return (a - a) + (b - b) + (c - c) + (d - d) + (e - e) + (f - f) == 0.0f;
}

// The mesh scaled by (sx, sy, sz) and moved to (x, y, z). The model-view matrix is kept
// and loaded back rather than pushed, so a sketch with every stack entry in use can still
// draw, and nothing of the scale can linger.
static void drawMesh(ofMesh& mesh, float x, float y, float z, float sx, float sy, float sz) {
    if (!allFinite(x, y, z, sx, sy, sz)) return;
    const glm::mat4 saved = ofRendererModelView();
    ofTranslate(x, y, z);
    ofScale(sx, sy, sz);
    if (ofGetFill())
        mesh.draw();
    else
        mesh.drawWireframe();
    ofRendererLoadModelView(saved);
}

void ofBox(float x, float y, float z, float size) {
    ofBox(x, y, z, size, size, size);
}

void ofBox(float size) {
    ofBox(0, 0, 0, size);
}

void ofBox(float x, float y, float z, float width, float height, float depth) {
    if (boxMesh.getNumVertices() == 0) buildBox();
    drawMesh(boxMesh, x, y, z, width, height, depth);
}

void ofBox(float width, float height, float depth) {
    ofBox(0, 0, 0, width, height, depth);
}

void ofSphere(float x, float y, float z, float radius) {
    if (sphereBuiltFor != sphereResolution) buildSphere(sphereResolution);
    drawMesh(sphereMesh, x, y, z, radius, radius, radius);
}

void ofSphere(float radius) {
    ofSphere(0, 0, 0, radius);
}

void ofCylinder(float x, float y, float z, float radius, float height) {
    if (cylinderBuiltFor != sphereResolution) buildCylinder(sphereResolution);
    drawMesh(cylinderMesh, x, y, z, radius, height, radius);
}

void ofCylinder(float radius, float height) {
    ofCylinder(0, 0, 0, radius, height);
}

void ofCone(float x, float y, float z, float radius, float height) {
    if (coneBuiltFor != sphereResolution) buildCone(sphereResolution);
    drawMesh(coneMesh, x, y, z, radius, height, radius);
}

void ofCone(float radius, float height) {
    ofCone(0, 0, 0, radius, height);
}

void ofPlane(float x, float y, float z, float width, float height) {
    if (planeMesh.getNumVertices() == 0) buildPlane();
    drawMesh(planeMesh, x, y, z, width, height, 1);
}

void ofPlane(float width, float height) {
    ofPlane(0, 0, 0, width, height);
}
