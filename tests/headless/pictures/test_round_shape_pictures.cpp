// The second week's shapes on the real stack, batched and not: arcs and rounded rectangles
// cover what their closed forms say, the gradient background is its formula at every
// pixel, a point lights its one pixel, and the stroke outlines a fill in its own colour.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "headless_picture.h"
#include "of3dGraphics.h"

namespace {

const pic::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Compares every pixel whose centre is at least a pixel from the model's edge: `inside`
// gives the model's answer at the centre and how far the centre is from its edge.
::testing::AssertionResult coversModel(
    const pic::Picture& picture, pic::Rgb in, pic::Rgb out,
    const std::function<bool(double x, double y, double& edgeDistance)>& inside) {
    int checked = 0;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            double distance = 0;
            const bool bInside = inside(x + 0.5, y + 0.5, distance);
            if (distance < 1.0) continue;
            checked++;
            const pic::Rgb got = picture.at(x, y);
            if (!pic::near(got, bInside ? in : out, 0))
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << pic::describe(got) << " but is "
                       << (bInside ? "inside" : "outside");
        }
    if (checked < picture.width * picture.height / 2)
        return ::testing::AssertionFailure() << "only " << checked << " pixels away from the edges";
    return ::testing::AssertionSuccess();
}

// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
double toSegment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

TEST(RoundShapePicture, ArcsCoverTheirSliceOfTheEllipseBatchedOrNot) {
    struct Arc {
        double cx, cy, rx, ry, begin, end;  // degrees, clockwise on the screen
    };
    const Arc arcs[] = {{60, 60, 50, 35, 20, 160}, {160, 70, 40, 55, -90, 135}, {100, 150, 70, 30, 200, 340}};
    for (bool bBatched : {false, true}) {
        const pic::Picture picture = pic::draw(220, 200, [&] {
            if (bBatched) ofEnableBatching();
            ofSetCircleResolution(720);
            for (const Arc& a : arcs)
                ofArc((float)a.cx, (float)a.cy, (float)a.rx, (float)a.ry, (float)a.begin, (float)a.end);
            ofDisableBatching();
        });
        ASSERT_EQ(picture.width, 220);
        EXPECT_TRUE(coversModel(picture, kWhite, kBlack, [&](double x, double y, double& edge) {
            bool bIn = false;
            edge = 1e9;
            for (const Arc& a : arcs) {
                const double dx = x - a.cx, dy = y - a.cy;
                const double r = std::sqrt(dx * dx / (a.rx * a.rx) + dy * dy / (a.ry * a.ry));
                // The angle on the circle the ellipse is stretched from.
                double angle = std::atan2(dy / a.ry, dx / a.rx) * 180 / M_PI;
                while (angle < a.begin) angle += 360;
                const bool bInAngle = angle <= a.end;
                bIn = bIn || (r < 1 && bInAngle);
                // Near the rim (a radius's step is about the shorter radius's pixels), or
                // near either straight side.
                edge = std::fmin(edge, std::fabs(r - 1) * std::fmin(a.rx, a.ry));
                for (double end : {a.begin, a.end}) {
                    const double t = end * M_PI / 180;
                    // The side from the centre to the rim at that angle, a little beyond.
                    edge = std::fmin(edge, toSegment(x, y, a.cx, a.cy, a.cx + 1.1 * a.rx * std::cos(t),
                                                     a.cy + 1.1 * a.ry * std::sin(t)));
                }
            }
            return bIn;
        })) << (bBatched ? "batched" : "immediate");
    }
}

// The rounded box's signed distance: negative inside, the distance to the outline outside.
double roundedDistance(double x, double y, double left, double top, double w, double h, double r) {
    const double qx = std::fabs(x - (left + w / 2)) - (w / 2 - r);
    const double qy = std::fabs(y - (top + h / 2)) - (h / 2 - r);
    return std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0)) + std::fmin(std::fmax(qx, qy), 0.0) - r;
}

TEST(RoundShapePicture, RoundedRectanglesCoverTheirClosedFormBatchedOrNot) {
    struct Rounded {
        double x, y, w, h, r;
        double drawnR;  // kept to half the shorter side
    };
    const Rounded shapes[] = {{10, 10, 120, 70, 20, 20}, {150, 20, 60, 150, 100, 30}, {20, 110, 100, 60, 8, 8}};
    for (bool bBatched : {false, true}) {
        const pic::Picture picture = pic::draw(220, 200, [&] {
            if (bBatched) ofEnableBatching();
            ofSetCircleResolution(400);
            for (const Rounded& s : shapes)
                ofRectRounded((float)s.x, (float)s.y, (float)s.w, (float)s.h, (float)s.r);
            ofDisableBatching();
        });
        ASSERT_EQ(picture.width, 220);
        EXPECT_TRUE(coversModel(picture, kWhite, kBlack, [&](double x, double y, double& edge) {
            bool bIn = false;
            edge = 1e9;
            for (const Rounded& s : shapes) {
                const double d = roundedDistance(x, y, s.x, s.y, s.w, s.h, s.drawnR);
                bIn = bIn || d < 0;
                edge = std::fmin(edge, std::fabs(d));
            }
            return bIn;
        })) << (bBatched ? "batched" : "immediate");
    }
}

TEST(RoundShapePicture, TheGradientIsItsFormulaAtEveryPixelWhateverTheTransform) {
    const ofColor inner(250, 30, 120), outer(10, 200, 60);
    for (int mode : {OF_GRADIENT_LINEAR, OF_GRADIENT_CIRCULAR}) {
        for (bool bBatched : {false, true}) {
            const int w = 180, h = 120;
            const pic::Picture picture = pic::draw(w, h, [&] {
                if (bBatched) ofEnableBatching();
                // Neither the transform nor blending nor the depth test has a part in it.
                ofTranslate(40, 30);
                ofScale(0.3f, 0.5f);
                ofEnableBlendMode(OF_BLENDMODE_ADD);
                ofEnableDepthTest();
                ofBackgroundGradient(inner, outer, mode);
                ofDisableDepthTest();
                ofDisableBlendMode();
                ofDisableBatching();
            });
            ASSERT_EQ(picture.width, w);
            const double corner = 0.5 * std::hypot(w, h);
            int worst = 0;
            std::string where;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const double f = mode == OF_GRADIENT_LINEAR
                                         ? (y + 0.5) / h
                                         : std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / corner;
                    const pic::Rgb want{(int)std::lround(inner.r + (outer.r - inner.r) * f),
                                        (int)std::lround(inner.g + (outer.g - inner.g) * f),
                                        (int)std::lround(inner.b + (outer.b - inner.b) * f)};
                    const pic::Rgb got = picture.at(x, y);
                    const int off = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g),
                                              std::abs(got.b - want.b)});
                    if (off > worst) {
                        worst = off;
                        where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                pic::describe(got) + ", not " + pic::describe(want);
                    }
                }
            EXPECT_LE(worst, 2) << (mode == OF_GRADIENT_LINEAR ? "linear" : "circular")
                                << (bBatched ? ", batched: " : ": ") << where;
        }
    }
}

TEST(RoundShapePicture, APointLightsItsPixelAndTheStrokeOutlinesTheFillInItsColour) {
    const pic::Picture picture = pic::draw(120, 100, [] {
        ofDrawPoint(10.5f, 20.5f);
        ofSetColor(255, 0, 0);
        ofEnableStroke();
        ofSetStrokeColor(0, 255, 0);
        ofRect(40.5f, 40.5f, 30, 20);
        ofNoFill();
        ofSetStrokeColor(0, 0, 255);
        ofCircle(30, 80, 10.5f);
    });
    ASSERT_EQ(picture.width, 120);
    for (int y = 18; y <= 22; y++)
        for (int x = 8; x <= 12; x++)
            EXPECT_TRUE(pic::near(picture.at(x, y), x == 10 && y == 20 ? kWhite : kBlack, 0))
                << "(" << x << ", " << y << ") is " << pic::describe(picture.at(x, y));
    const pic::Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    // The fill inside, the outline on its rows and columns, over the fill's own edge.
    EXPECT_TRUE(pic::near(picture.at(55, 50), red, 0)) << pic::describe(picture.at(55, 50));
    for (int x : {45, 55, 65}) {
        EXPECT_TRUE(pic::near(picture.at(x, 40), green, 0)) << x << ": " << pic::describe(picture.at(x, 40));
        EXPECT_TRUE(pic::near(picture.at(x, 60), green, 0)) << x << ": " << pic::describe(picture.at(x, 60));
    }
    for (int y : {45, 55}) {
        EXPECT_TRUE(pic::near(picture.at(40, y), green, 0)) << y;
        EXPECT_TRUE(pic::near(picture.at(70, y), green, 0)) << y;
    }
    // Outlined only, in the stroke's colour: the rim, and nothing inside.
    EXPECT_TRUE(pic::near(picture.at(30, 80), kBlack, 0));
    int rim = 0;
    for (int y = 65; y < 96; y++)
        for (int x = 15; x < 46; x++) {
            const pic::Rgb c = picture.at(x, y);
            if (pic::near(c, blue, 0)) rim++;
            else EXPECT_TRUE(pic::near(c, kBlack, 0)) << "(" << x << ", " << y << ") " << pic::describe(c);
        }
    EXPECT_GT(rim, 40);
}

}  // namespace
