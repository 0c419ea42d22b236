// Meshes on the real stack: every pixel inside a triangle has the colour its barycentric
// weights give the corners' colours, as computed here; a buffer mesh shows the same
// pixels as a plain one, and after a change, the changed colours; texture coordinates
// sample the texture that is bound.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "headless_picture.h"
#include "ofMesh.h"
#include "ofPixels.h"
#include "ofTexture.h"
#include "ofVboMesh.h"

namespace {

constexpr int kSize = 200;

struct Corner {
    float x, y;
    pic::Rgb color;
};

// Barycentric weights of (px, py) in triangle abc, and its distance in pixels from the
// nearest edge (negative outside).
struct Weights {
    double w[3];
    double edgeDistance;
};

Weights weightsOf(const Corner t[3], double px, double py) {
    Weights out{};
    const double area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
    out.edgeDistance = 1e9;
    for (int i = 0; i < 3; i++) {
        const Corner& a = t[(i + 1) % 3];
        const Corner& b = t[(i + 2) % 3];
        const double cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        out.w[i] = cross / area;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        out.edgeDistance = std::fmin(out.edgeDistance, out.w[i] * std::fabs(area) / length);
    }
    return out;
}

// Checks every pixel well inside each triangle against the blend of its corners.
void expectInterpolated(const pic::Picture& picture, const std::vector<std::array<Corner, 3>>& tris) {
    int checked = 0, wrong = 0;
    std::string firstWrong;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            for (const auto& t : tris) {
                const Weights w = weightsOf(t.data(), x + 0.5, y + 0.5);
                if (w.edgeDistance < 1.5) continue;
                pic::Rgb model{0, 0, 0};
                int* channel[3] = {&model.r, &model.g, &model.b};
                for (int c = 0; c < 3; c++) {
                    double v = 0;
                    for (int i = 0; i < 3; i++) {
                        const int corner[3] = {t[i].color.r, t[i].color.g, t[i].color.b};
                        v += w.w[i] * corner[c];
                    }
                    *channel[c] = (int)std::lround(v);
                }
                checked++;
                if (pic::near(picture.at(x, y), model, 3)) continue;
                if (wrong++ < 5)
                    firstWrong += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                  pic::describe(picture.at(x, y)) + " not " + pic::describe(model);
            }
    EXPECT_GT(checked, 5000);
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels:" << firstWrong;
}

const Corner kA{20, 20, {255, 0, 0}}, kB{180, 30, {0, 255, 0}}, kC{100, 180, {0, 0, 255}};
const Corner kD{190, 190, {255, 255, 255}};

void addCorner(ofMesh& mesh, const Corner& c) {
    mesh.addVertex(c.x, c.y);
    mesh.addColor(ofColor((float)c.color.r, (float)c.color.g, (float)c.color.b));
}

TEST(MeshPicture, EveryPixelInsideATriangleBlendsItsCornersColoursByWeight) {
    const pic::Picture picture = pic::draw(kSize, kSize, [] {
        ofMesh mesh;
        for (const Corner& c : {kA, kB, kC}) addCorner(mesh, c);
        mesh.draw();
    });
    ASSERT_EQ(picture.width, kSize);
    expectInterpolated(picture, {{kA, kB, kC}});
    EXPECT_TRUE(pic::near(picture.at(5, 195), {0, 0, 0}, 0)) << "outside stays background";
}

TEST(MeshPicture, ABufferMeshShowsWhatAPlainOneDoesAndThenItsChanges) {
    auto build = [](ofMesh& mesh) {
        for (const Corner& c : {kA, kB, kC, kD}) addCorner(mesh, c);
        mesh.addTriangle(0, 1, 2);
        mesh.addTriangle(1, 3, 2);
    };
    const pic::Picture plain = pic::draw(kSize, kSize, [&] {
        ofMesh mesh;
        build(mesh);
        mesh.draw();
    });
    const pic::Picture buffered = pic::draw(kSize, kSize, [&] {
        ofVboMesh mesh;
        build(mesh);
        mesh.draw();
    });
    ASSERT_EQ(plain.width, kSize);
    ASSERT_EQ(buffered.width, kSize);
    EXPECT_EQ(plain.rgba, buffered.rgba);
    expectInterpolated(buffered, {{kA, kB, kC}, {kB, kD, kC}});

    // Drawn once, then one corner's colour changed and drawn again over it.
    const Corner kGreyD{kD.x, kD.y, {60, 60, 60}};
    const pic::Picture changed = pic::draw(kSize, kSize, [&] {
        ofVboMesh mesh;
        build(mesh);
        mesh.draw();
        mesh.setColor(3, ofColor(60, 60, 60));
        mesh.draw();
    });
    ASSERT_EQ(changed.width, kSize);
    expectInterpolated(changed, {{kA, kB, kC}, {kB, kGreyD, kC}});
}

TEST(MeshPicture, TextureCoordinatesSampleTheBoundTexture) {
    // A 2 x 2 texture, top row red and green, bottom row blue and white, drawn across a
    // square whose corners take the texture's corners: each quarter shows one texel.
    const pic::Picture picture = pic::draw(kSize, kSize, [] {
        ofPixels pixels;
        pixels.allocate(2, 2, 3);
        pixels.setColor(0, 0, ofColor(255, 0, 0));
        pixels.setColor(1, 0, ofColor(0, 255, 0));
        pixels.setColor(0, 1, ofColor(0, 0, 255));
        pixels.setColor(1, 1, ofColor(255, 255, 255));
        ofTexture texture;
        if (!texture.loadData(pixels)) std::_Exit(4);
        texture.setFilter(OF_FILTER_NEAREST);
        ofMesh square;
        const float corners[4][4] = {{20, 20, 0, 0}, {180, 20, 1, 0}, {180, 180, 1, 1}, {20, 180, 0, 1}};
        for (const auto& c : corners) {
            square.addVertex(c[0], c[1]);
            square.addTexCoord(c[2], c[3]);
        }
        square.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
        texture.bind();
        square.draw();
        texture.unbind();
    });
    ASSERT_EQ(picture.width, kSize);
    const struct {
        int x, y;
        pic::Rgb texel;
    } quarters[] = {{60, 60, {255, 0, 0}}, {140, 60, {0, 255, 0}}, {60, 140, {0, 0, 255}},
                    {140, 140, {255, 255, 255}}, {10, 10, {0, 0, 0}}};
    for (const auto& q : quarters)
        EXPECT_TRUE(pic::near(picture.at(q.x, q.y), q.texel, 1))
            << q.x << ", " << q.y << ": " << pic::describe(picture.at(q.x, q.y));
}

}  // namespace
