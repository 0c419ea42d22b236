// The depth test and the 3D primitives on the recording fake: what each primitive hands
// GL, and the shape of the unit meshes it draws, checked corner by corner.
#include <cmath>
#include <vector>

#include "fixture.h"
#include "of3dGraphics.h"
#include "ofRenderer.h"
#include <glm/gtc/type_ptr.hpp>

namespace {

using Primitives = RuntimeTest;

// A corner of a mesh: where it is and which way it faces.
struct Corner {
    const float* p;
    const float* n;
};

// The mesh of the last primitive drawn, read from the arrays it handed GL: three floats
// a vertex and a normal, and unsigned indices.
struct Drawn {
    const float* vertices;
    const float* normals;
    const GLuint* index;
    int nIndices;
    Corner corner(int i) const { return {vertices + 3 * index[i], normals + 3 * index[i]}; }
};

Drawn lastMesh() {
    const fake::Call* draw = fake::last("glDrawElements");
    return {static_cast<const float*>(fake::last("glVertexPointer")->p),
            static_cast<const float*>(fake::last("glNormalPointer")->p),
            static_cast<const GLuint*>(draw->p), (int)draw->a[1]};
}

TEST_F(Primitives, DepthTestIsOffUntilAskedAndFollowsTheCalls) {
    openWindow();
    EXPECT_FALSE(ofGetDepthTest());
    EXPECT_FALSE(fake::enabled(GL_DEPTH_TEST));
    ofEnableDepthTest();
    EXPECT_TRUE(ofGetDepthTest());
    EXPECT_TRUE(fake::enabled(GL_DEPTH_TEST));
    ofDisableDepthTest();
    EXPECT_FALSE(ofGetDepthTest());
    EXPECT_FALSE(fake::enabled(GL_DEPTH_TEST));
}

// Each primitive: the unit mesh moved and scaled into place, drawn as indexed triangles
// from a vertex and a normal array, the normal array off again and the model-view matrix
// loaded back as it was, without a push.
TEST_F(Primitives, EachDrawsItsUnitMeshUnderItsTranslationAndScale) {
    struct Case {
        const char* what;
        void (*draw)();
        float at[3], scale[3];
        int nIndices;  // at the start's resolution of 20
    };
    const Case cases[] = {
        {"box", [] { ofBox(1, 2, 3, 10); }, {1, 2, 3}, {10, 10, 10}, 36},
        {"cube at the origin", [] { ofBox(4); }, {0, 0, 0}, {4, 4, 4}, 36},
        {"sphere", [] { ofSphere(-1, 5, 2, 7); }, {-1, 5, 2}, {7, 7, 7}, 10 * 20 * 6},
        {"sphere at the origin", [] { ofSphere(3); }, {0, 0, 0}, {3, 3, 3}, 10 * 20 * 6},
        {"cylinder", [] { ofCylinder(1, 1, 1, 4, 9); }, {1, 1, 1}, {4, 9, 4}, 20 * 12},
        {"cylinder at the origin", [] { ofCylinder(2, 3); }, {0, 0, 0}, {2, 3, 2}, 20 * 12},
        {"cone", [] { ofCone(0, -4, 8, 5, 6); }, {0, -4, 8}, {5, 6, 5}, 20 * 6},
        {"cone at the origin", [] { ofCone(1, 2); }, {0, 0, 0}, {1, 2, 1}, 20 * 6},
        {"plane", [] { ofPlane(3, 4, 5, 60, 40); }, {3, 4, 5}, {60, 40, 1}, 6},
        {"plane at the origin", [] { ofPlane(8, 6); }, {0, 0, 0}, {8, 6, 1}, 6},
    };
    openWindow();
    for (const Case& c : cases) {
        const GLfloat before[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 8, 9, 1};
        ofRendererLoadModelView(glm::make_mat4(before));
        fake::clearCalls();
        c.draw();
        // The matrix to go back to is the renderer's own: nothing is read back from GL.
        EXPECT_EQ(fake::names({"glGetFloatv", "glTranslatef", "glScalef", "glVertexPointer",
                               "glNormalPointer", "glDrawElements", "glLoadMatrixf",
                               "glPushMatrix", "glPopMatrix"}),
                  (std::vector<std::string>{"glTranslatef", "glScalef", "glVertexPointer",
                                            "glNormalPointer", "glDrawElements",
                                            "glLoadMatrixf"}))
            << c.what;
        const fake::Call* t = fake::last("glTranslatef");
        const fake::Call* s = fake::last("glScalef");
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(t->a[i], c.at[i]) << c.what << " axis " << i;
            EXPECT_EQ(s->a[i], c.scale[i]) << c.what << " axis " << i;
        }
        const fake::Call* d = fake::last("glDrawElements");
        EXPECT_EQ(d->a[0], GL_TRIANGLES) << c.what;
        EXPECT_EQ(d->a[1], c.nIndices) << c.what;
        EXPECT_EQ(d->a[2], GL_UNSIGNED_INT) << c.what;
        EXPECT_EQ(fake::last("glVertexPointer")->a[0], 3) << c.what;
        EXPECT_TRUE(fake::clientState(GL_VERTEX_ARRAY)) << c.what;
        EXPECT_FALSE(fake::clientState(GL_NORMAL_ARRAY)) << c.what;
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(fake::loadedMatrix(GL_MODELVIEW)[i], before[i]) << c.what << " " << i;
            EXPECT_EQ((&ofRendererModelView()[0][0])[i], before[i]) << c.what << " " << i;
        }
        EXPECT_EQ(fake::count("glPolygonMode"), 0u) << c.what;
    }
}

// Every unit mesh is closed where it should be and faces out: its corners lie on the
// unit surface, its normals are of length 1 and point away from the inside, and every
// triangle winds counter-clockwise seen from the side its corners' normals face.
TEST_F(Primitives, UnitMeshesLieOnTheirSurfacesAndFaceOutwards) {
    struct Case {
        const char* what;
        void (*draw)();
        // How far a corner is off the surface, 0 on it.
        float (*offSurface)(const float* p);
    };
    const Case cases[] = {
        {"box", [] { ofBox(1); },
         [](const float* p) {
             float m = std::fmax(std::fabs(p[0]), std::fmax(std::fabs(p[1]), std::fabs(p[2])));
             return std::fabs(m - 0.5f);
         }},
        {"sphere", [] { ofSphere(1); },
         [](const float* p) { return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1); }},
        {"cylinder", [] { ofCylinder(1, 1); },
         [](const float* p) {
             float radial = std::sqrt(p[0] * p[0] + p[2] * p[2]);
             bool onRim = std::fabs(radial - 1) < 1e-5f;
             bool capCentre = radial < 1e-6f;
             return std::fabs(std::fabs(p[1]) - 0.5f) + (onRim || capCentre ? 0.0f : 1.0f);
         }},
        {"cone", [] { ofCone(1, 1); },
         [](const float* p) {
             // On the slope radius = 0.5 - y, or on the base.
             float radial = std::sqrt(p[0] * p[0] + p[2] * p[2]);
             bool onBase = std::fabs(p[1] + 0.5f) < 1e-6f && radial <= 1 + 1e-5f;
             return onBase ? 0.0f : std::fabs(radial - (0.5f - p[1]));
         }},
        {"plane", [] { ofPlane(1, 1); },
         [](const float* p) {
             return std::fabs(p[2]) + std::fabs(std::fabs(p[0]) - 0.5f) +
                    std::fabs(std::fabs(p[1]) - 0.5f);
         }},
    };
    openWindow();
    for (int res : {3, 20, 128}) {
        ofSetSphereResolution(res);
        for (const Case& c : cases) {
            fake::clearCalls();
            c.draw();
            const Drawn mesh = lastMesh();
            ASSERT_GT(mesh.nIndices, 0) << c.what;
            for (int i = 0; i < mesh.nIndices; i += 3) {
                const Corner a = mesh.corner(i), b = mesh.corner(i + 1), k = mesh.corner(i + 2);
                float e1[3], e2[3], cross[3], facing = 0, out = 0;
                for (int j = 0; j < 3; j++) {
                    e1[j] = b.p[j] - a.p[j];
                    e2[j] = k.p[j] - a.p[j];
                }
                cross[0] = e1[1] * e2[2] - e1[2] * e2[1];
                cross[1] = e1[2] * e2[0] - e1[0] * e2[2];
                cross[2] = e1[0] * e2[1] - e1[1] * e2[0];
                for (const Corner* v : {&a, &b, &k}) {
                    EXPECT_LT(c.offSurface(v->p), 1e-5f) << c.what << " res " << res;
                    float len = std::sqrt(v->n[0] * v->n[0] + v->n[1] * v->n[1] + v->n[2] * v->n[2]);
                    EXPECT_NEAR(len, 1.0f, 1e-5f) << c.what << " res " << res;
                    for (int j = 0; j < 3; j++) {
                        facing += cross[j] * v->n[j];
                        // From the centre, or along +z for the flat plane.
                        out += (c.draw == cases[4].draw ? (j == 2 ? 1.0f : 0.0f) : v->p[j]) * v->n[j];
                    }
                }
                // Triangles that close a pole or a tip have a zero-length edge; they draw
                // nothing and need no winding.
                float area = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
                if (area > 1e-5f) {
                    EXPECT_GT(facing, 0) << c.what << " res " << res << " triangle " << i / 3;
                }
                EXPECT_GT(out, 0) << c.what << " res " << res << " triangle " << i / 3;
                if (HasFailure()) return;
            }
        }
    }
}

TEST_F(Primitives, TheResolutionIsClampedAndRebuildsOnlyTheRoundMeshes) {
    const struct {
        int asked, got;
    } cases[] = {{20, 20}, {3, 3}, {2, 3}, {0, 3}, {-7, 3}, {128, 128}, {129, 128}, {1 << 30, 128}};
    openWindow();
    for (const auto& c : cases) {
        ofSetSphereResolution(c.asked);
        EXPECT_EQ(ofGetSphereResolution(), c.got) << c.asked;
        fake::clearCalls();
        ofSphere(1);
        ofCylinder(1, 1);
        ofCone(1, 1);
        ofBox(1);
        const std::vector<const fake::Call*> draws = fake::calls("glDrawElements");
        ASSERT_EQ(draws.size(), 4u);
        const int rings = c.got / 2 > 2 ? c.got / 2 : 2;
        EXPECT_EQ(draws[0]->a[1], rings * c.got * 6) << c.asked;
        EXPECT_EQ(draws[1]->a[1], c.got * 12) << c.asked;
        EXPECT_EQ(draws[2]->a[1], c.got * 6) << c.asked;
        EXPECT_EQ(draws[3]->a[1], 36) << c.asked;
    }
    ofSetSphereResolution(20);
}

TEST_F(Primitives, OutlinesDrawTheTrianglesEdgesAndPutFillingBack) {
    openWindow();
    ofNoFill();
    ofSphere(10);
    EXPECT_EQ(fake::names({"glPolygonMode", "glDrawElements"}),
              (std::vector<std::string>{"glPolygonMode", "glDrawElements", "glPolygonMode"}));
    const std::vector<const fake::Call*> modes = fake::calls("glPolygonMode");
    EXPECT_EQ(modes[0]->a[0], GL_FRONT_AND_BACK);
    EXPECT_EQ(modes[0]->a[1], GL_LINE);
    EXPECT_EQ(modes[1]->a[1], GL_FILL);
    ofFill();
}

}  // namespace
