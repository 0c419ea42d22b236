// 3D drawing on the real stack, headless: each scene of space_frames against a model
// worked out here from the camera's parameters alone (a look-at and a perspective by
// hand, in double precision), not against a picture the runtime made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "pinhole.h"
#include "record_support.h"

namespace {

constexpr int kW = 320, kH = 240;

using pinhole::Vec;
using pinhole::kPi;

struct Picture {
    std::vector<unsigned char> rgba;  // bottom row first, as GL reads it
    // Pixel (x, y) counted from the top-left.
    const unsigned char* at(int x, int y) const { return &rgba[((kH - 1 - y) * kW + x) * 4]; }
};

Picture render(const std::string& scene) {
    std::string pattern = ::testing::TempDir() + "space-frames-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    close(fd);
    xh::Child child(SPACE_FRAMES_PATH, {scene, std::to_string(kW), std::to_string(kH), path.data()}, "");
    const xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(90000));
    EXPECT_TRUE(status.exitedWith(0)) << scene << ": " << status.describe() << "\n"
                                      << child.stderrText();
    std::ifstream in(path.data(), std::ios::binary);
    Picture picture{std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {})};
    std::remove(path.data());
    EXPECT_EQ(picture.rgba.size(), (size_t)kW * kH * 4) << scene;
    if (picture.rgba.size() != (size_t)kW * kH * 4) picture.rgba.assign((size_t)kW * kH * 4, 0);
    return picture;
}

struct Point2 {
    double x, y;
};

// The convex hull of the points, counter-clockwise on the screen as y grows downwards.
std::vector<Point2> hull(std::vector<Point2> p) {
    std::sort(p.begin(), p.end(), [](Point2 a, Point2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Point2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); h[k++] = p[i++])
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) k--;
    for (size_t i = p.size() - 1, t = k + 1; i > 0; h[k++] = p[--i])
        while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) k--;
    h.resize(k - 1);
    return h;
}

// How far inside the convex polygon a point lies, in pixels (negative outside).
double inside(const std::vector<Point2>& poly, Point2 q) {
    double least = 1e9;
    for (size_t i = 0; i < poly.size(); i++) {
        const Point2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        least = std::min(least, ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / len);
    }
    return least;
}

TEST(SpacePicture, AUnitCubeCoversItsPredictedSilhouetteToAPixel) {
    const pinhole::Camera cam{{3, 2, 6}, {0, 0, 0}, {0, 1, 0}, 50, kW, kH};
    std::vector<Point2> corners;
    for (int i = 0; i < 8; i++) {
        Point2 s;
        cam.project({i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5}, s.x, s.y);
        corners.push_back(s);
    }
    const std::vector<Point2> outline = hull(corners);
    const Picture picture = render("cube");
    int nInside = 0, nOutside = 0, wrong = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const double d = inside(outline, {x + 0.5, y + 0.5});
            const unsigned char* p = picture.at(x, y);
            if (d > 1) {
                nInside++;
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) wrong++;
            } else if (d < -1) {
                nOutside++;
                if (p[0] != 0 || p[1] != 0 || p[2] != 0) wrong++;
            }
        }
    EXPECT_EQ(wrong, 0) << "pixels more than a pixel from the predicted edge with the wrong colour";
    EXPECT_GT(nInside, 1500);
    EXPECT_GT(nOutside, 2000);
}

// The red cube lies nearer and wholly within the blue one's outline, and is drawn first.
TEST(SpacePicture, WithDepthTheNearerBoxHidesTheFartherAndWithoutItDoesNot) {
    const pinhole::Camera cam{{0, 0, 6}, {0, 0, 0}, {0, 1, 0}, 60, kW, kH};
    double left, top, right, bottom;
    cam.project({-0.5, 0.5, 1.5}, left, top);  // the red cube's front face
    cam.project({0.5, -0.5, 1.5}, right, bottom);
    struct Case {
        const char* scene;
        bool bRedInFront;
    };
    for (const Case c : {Case{"depth-on", true}, Case{"depth-off", false}}) {
        const Picture picture = render(c.scene);
        int red = 0, blue = 0, frontWrong = 0;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                const unsigned char* p = picture.at(x, y);
                red += p[0] == 255 && p[2] == 0;
                blue += p[2] == 255 && p[0] == 0;
                const bool inFront = x + 0.5 > left + 1 && x + 0.5 < right - 1 &&
                                     y + 0.5 > top + 1 && y + 0.5 < bottom - 1;
                if (inFront && (p[0] == 255) != c.bRedInFront) frontWrong++;
            }
        EXPECT_EQ(frontWrong, 0) << c.scene;
        EXPECT_GT(blue, 1000) << c.scene;
        if (c.bRedInFront)
            EXPECT_GT(red, (right - left - 2) * (bottom - top - 2)) << c.scene;
        else
            EXPECT_EQ(red, 0) << c.scene;
    }
}

// In a render target with a depth buffer, the camera takes the target's size (an aspect
// of 2 here, not the window's 4 / 3) and the nearer box hides the farther.
TEST(SpacePicture, ARenderTargetWithDepthHidesTheFartherBoxAtItsOwnSize) {
    const pinhole::Camera cam{{0, 0, 6}, {0, 0, 0}, {0, 1, 0}, 60, 200, 100};
    double left, top, right, bottom;
    cam.project({-0.5, 0.5, 1.5}, left, top);
    cam.project({0.5, -0.5, 1.5}, right, bottom);
    const Picture picture = render("depth-fbo");
    int frontWrong = 0, blue = 0, outsideWrong = 0, besideWrong = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const unsigned char* p = picture.at(x, y);
            if (x >= 200 || y >= 100) {
                outsideWrong += p[0] != 128 || p[1] != 128 || p[2] != 128;
                continue;
            }
            blue += p[2] == 255 && p[0] == 0;
            const bool inFront = x + 0.5 > left + 1 && x + 0.5 < right - 1 && y + 0.5 > top + 1 &&
                                 y + 0.5 < bottom - 1;
            if (inFront && !(p[0] == 255 && p[2] == 0)) frontWrong++;
            // Just beside the face, where a projection of the window's aspect would
            // still show red.
            const bool beside = (x + 0.5 > right + 2 && x + 0.5 < right + 4) ||
                                (x + 0.5 < left - 2 && x + 0.5 > left - 4);
            if (beside && y + 0.5 > top + 1 && y + 0.5 < bottom - 1 && p[0] != 0) besideWrong++;
        }
    EXPECT_EQ(frontWrong, 0) << "the red box's front face, predicted at " << left << ".." << right;
    EXPECT_EQ(besideWrong, 0) << "red beside the predicted face";
    EXPECT_GT(blue, 300);
    EXPECT_EQ(outsideWrong, 0) << "the window round the target";
}

// Diffuse light from (1, 1, 1) on a grey surface of 150, with GL's global ambient light of
// 0.2: each pixel of the sphere is 150 * (0.2 + max(0, n . l)) for the normal n where its
// ray meets the sphere, and the brightest faces the light.
TEST(SpacePicture, ALitSphereIsBrightestWhereItsNormalFacesTheLight) {
    const pinhole::Camera cam{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 60, kW, kH};
    const Vec light = Vec{1, 1, 1}.unit();
    const Picture picture = render("lit-sphere");
    int brightest = -1, worst = 0, nSphere = 0;
    Vec brightestNormal{0, 0, 0};
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const Vec d = cam.ray(x + 0.5, y + 0.5);
            // The ray eye + t d meets the unit sphere where |eye + t d| = 1.
            const double b = cam.eye.dot(d), c = cam.eye.dot(cam.eye) - 1, disc = b * b - c;
            if (disc < 0.05) continue;  // off the sphere, or within a pixel or so of its rim
            const double t = -b - std::sqrt(disc);
            const Vec n{cam.eye.x + d.x * t, cam.eye.y + d.y * t, cam.eye.z + d.z * t};
            const int expected = (int)std::lround(150 * (0.2 + std::max(0.0, n.dot(light))));
            const int got = picture.at(x, y)[0];
            nSphere++;
            worst = std::max(worst, std::abs(got - expected));
            if (got > brightest) {
                brightest = got;
                brightestNormal = n;
            }
        }
    EXPECT_GT(nSphere, 5000);
    EXPECT_LE(worst, 4) << "largest difference from the model, in levels of 255";
    EXPECT_EQ(brightest, 180);
    EXPECT_GT(brightestNormal.dot(light), std::cos(10 * kPi / 180));
}

// 180 pixels of left-drag turn the orbit camera 90 degrees round, from +z to -x, where
// the sphere in front of the cube moves out to the cube's right.
TEST(SpacePicture, ADragOfKnownLengthTurnsTheOrbitCameraByTheExpectedAngle) {
    const pinhole::Camera cam{pinhole::orbitEye(-180 * 0.5, 0, 6), {0, 0, 0}, {0, 1, 0}, 60, kW, kH};
    double sx, sy;
    cam.project({0, 0, 2}, sx, sy);
    ASSERT_GT(sx, kW / 2.0 + 20);
    const Picture picture = render("orbit");
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
            const unsigned char* p = picture.at((int)sx + dx, (int)sy + dy);
            EXPECT_EQ(p[2], 255) << "the sphere, at " << dx << " " << dy;
            EXPECT_EQ(p[0], 0) << "the sphere, at " << dx << " " << dy;
            const unsigned char* c = picture.at(kW / 2 + dx, kH / 2 + dy);
            EXPECT_EQ(c[0], 255) << "the cube, at " << dx << " " << dy;
            EXPECT_EQ(c[2], 0) << "the cube, at " << dx << " " << dy;
        }
}

}  // namespace
