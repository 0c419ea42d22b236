// Drawing in three dimensions: the depth test, and the solid primitives (box, sphere,
// cylinder, cone, plane) with their normals, for lighting.
//
// Nothing here is on until a sketch asks: the depth test starts off, so 2D drawing keeps
// covering what was drawn before it. The window's depth buffer is always there and is
// cleared with the colour before every frame; a render target has one when allocated
// with it.
//
// Each primitive is centred where it is placed and drawn in the current colour (or the
// current material under lighting), filled, or as the edges of its triangles after
// ofNoFill. Boxes, spheres and planes face every way as a camera with y up sees them:
// the cylinder and the cone stand along y (the cone's tip at +y), and the plane lies in
// x and y facing +z. A primitive with a coordinate or size that is NaN or infinite draws
// nothing. Each one draws a unit ofMesh built once (the round ones once per resolution)
// under a translation and a scale, restores the model-view matrix exactly and uses no
// matrix stack entry. Drawing never allocates, nor does a change of resolution back to
// one drawn before.
#pragma once

// The depth test: a fragment is drawn only where it is nearer than what is there
// (GL_LESS). Off at the start.
void ofEnableDepthTest();
void ofDisableDepthTest();
bool ofGetDepthTest();

// Segments around spheres, cylinders and cones (a sphere has half as many rings), 20 at
// the start; clamped to 3..128. The meshes are rebuilt only when the number changes.
void ofSetSphereResolution(int res);
int ofGetSphereResolution();

// A cube with sides of `size`.
void ofBox(float x, float y, float z, float size);
void ofBox(float size);
// A box width across (x), height up (y) and depth deep (z).
void ofBox(float x, float y, float z, float width, float height, float depth);
void ofBox(float width, float height, float depth);
void ofSphere(float x, float y, float z, float radius);
void ofSphere(float radius);
// An upright cylinder, closed at both ends.
void ofCylinder(float x, float y, float z, float radius, float height);
void ofCylinder(float radius, float height);
// An upright cone on a closed base, its tip at y + height / 2.
void ofCone(float x, float y, float z, float radius, float height);
void ofCone(float radius, float height);
// A width by height rectangle facing +z.
void ofPlane(float x, float y, float z, float width, float height);
void ofPlane(float width, float height);
