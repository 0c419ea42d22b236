// Thick strokes on the real stack: every pixel whose centre lies inside the stroked
// outline, as the model in stroke_model.h works it out from distances and corners, is lit
// and every other dark (GL's edge rule), for each cap and join at corners of known angles,
// for outlines of rectangles and circles, and under a transform; drawn at once and
// batched alike. Only pixels whose centres lie within a small margin of the outline are
// left out: a hundredth of a pixel for straight sides, a third where round caps and joins
// are drawn as chords.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "headless_picture.h"
#include "ofGraphics.h"
#include "ofPolyline.h"
#include "stroke_model.h"

namespace {

using strokemodel::P;

constexpr int kWidth = 160, kHeight = 120;

struct Scene {
    std::string what;
    strokemodel::Stroke model;
    std::function<void()> draw;  // with the model's style set
};

void polyline(const std::vector<P>& points, bool bClosed) {
    ofPolyline line;
    for (const P& p : points) line.addVertex((float)p.x, (float)p.y);
    if (bClosed) line.close();
    line.draw();
}

// A path turning by the given degrees at (70, 70): in from the left, out upwards, to the
// right of the way back for a turn under 90 degrees and to its left past it.
std::vector<P> corner(double turnDegrees) {
    const double a = turnDegrees * M_PI / 180;
    return {{10, 70}, {70, 70}, {70 + 60 * std::cos(a), 70 - 60 * std::sin(a)}};
}

// Corners of the table's circle, as the circle's points are: (cos, sin) of equal steps.
std::vector<P> circlePoints(double cx, double cy, double r, int n) {
    std::vector<P> out;
    for (int i = 0; i < n; i++) out.push_back({cx + r * std::cos(i * 2 * M_PI / n), cy + r * std::sin(i * 2 * M_PI / n)});
    return out;
}

std::vector<Scene> scenes() {
    std::vector<Scene> out;
    const char* joinNames[] = {"miter", "round", "bevel"};
    const char* capNames[] = {"butt", "round", "square"};
    for (int join = 0; join < 3; join++)
        for (double degrees : {90.0, 35.0, 140.0}) {
            const std::vector<P> path = corner(degrees);
            out.push_back({"turning " + std::to_string((int)degrees) + " degrees, " + joinNames[join],
                           {path, false, 11, OF_LINE_CAP_BUTT, join},
                           [path] { polyline(path, false); }});
        }
    // Turning 140 degrees makes a miter 2.9 widths long: bevelled under a limit of 2.5.
    out.push_back({"turning 140 degrees past the limit", {corner(140), false, 11, OF_LINE_CAP_BUTT, OF_LINE_JOIN_MITER, 2.5},
                   [] { polyline(corner(140), false); }});
    for (int cap = 0; cap < 3; cap++)
        out.push_back({std::string("slanted line, ") + capNames[cap] + " caps",
                       {{{25.3, 30.8}, {131.6, 88.1}}, false, 13, cap},
                       [] { ofLine(25.3f, 30.8f, 131.6f, 88.1f); }});
    out.push_back({"outlined rect", {{{30, 20}, {130, 20}, {130, 100}, {30, 100}}, true, 9},
                   [] {
                       ofNoFill();
                       ofRect(30, 20, 100, 80);
                       ofFill();
                   }});
    out.push_back({"outlined circle, round joins",
                   {circlePoints(80.4, 60.3, 45, 40), true, 7, OF_LINE_CAP_BUTT, OF_LINE_JOIN_ROUND},
                   [] {
                       ofSetCircleResolution(40);
                       ofNoFill();
                       ofCircle(80.4f, 60.3f, 45);
                       ofFill();
                   }});
    // Turned by 30 degrees about (80, 60): the model's points turned the same way.
    std::vector<P> turned;
    for (const P& p : corner(60)) {
        const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6), x = p.x - 60, y = p.y - 60;
        turned.push_back({80 + c * x - s * y, 60 + s * x + c * y});
    }
    out.push_back({"turned corner, round caps", {turned, false, 9, OF_LINE_CAP_ROUND, OF_LINE_JOIN_MITER},
                   [] {
                       ofPushMatrix();
                       ofTranslate(80, 60);
                       ofRotate(30);
                       ofTranslate(-60, -60);
                       polyline(corner(60), false);
                       ofPopMatrix();
                   }});
    return out;
}

bool bRound(const strokemodel::Stroke& s) {
    return (s.cap == OF_LINE_CAP_ROUND && !s.bClosed) || s.join == OF_LINE_JOIN_ROUND;
}

TEST(StrokePictures, EveryPixelInsideTheStrokedOutlineIsLitAndNoOtherAtOnceAndBatched) {
    for (const Scene& scene : scenes()) {
        for (bool bBatched : {false, true}) {
            SCOPED_TRACE(scene.what + (bBatched ? ", batched" : ""));
            const strokemodel::Stroke& s = scene.model;
            const pic::Picture picture = pic::draw(kWidth, kHeight, [&] {
                if (bBatched) ofEnableBatching();
                ofSetColor(255, 255, 255);
                ofSetLineWidth((float)s.width);
                ofSetLineCap(s.cap);
                ofSetLineJoin(s.join);
                ofSetMiterLimit((float)s.miterLimit);
                scene.draw();
                ofDisableBatching();
            });
            ASSERT_FALSE(picture.rgba.empty());
            const double margin = bRound(s) ? 0.3 : 0.01;
            const std::vector<P> places = strokemodel::places(s);
            int nLit = 0, nWrong = 0;
            std::string where;
            for (int y = 0; y < kHeight; y++)
                for (int x = 0; x < kWidth; x++) {
                    const int expected = strokemodel::classify(s, places, {x + 0.5, y + 0.5}, margin);
                    if (expected < 0) continue;
                    const pic::Rgb want = expected ? pic::Rgb{255, 255, 255} : pic::Rgb{0, 0, 0};
                    nLit += expected;
                    if (pic::near(picture.at(x, y), want, 0)) continue;
                    if (nWrong++ < 5)
                        where += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                                 pic::describe(picture.at(x, y));
                }
            EXPECT_EQ(nWrong, 0) << where;
            EXPECT_GT(nLit, 300);
        }
    }
}

// Half-transparent strokes are evenly half-transparent: their pieces do not overlap where
// they meet, so no pixel is drawn over twice.
TEST(StrokePictures, TranslucentStrokesAreEvenAtTheirCorners) {
    for (int join : {OF_LINE_JOIN_MITER, OF_LINE_JOIN_ROUND, OF_LINE_JOIN_BEVEL}) {
        SCOPED_TRACE(join);
        const strokemodel::Stroke s{corner(70), false, 15, OF_LINE_CAP_ROUND, join};
        const pic::Picture picture = pic::draw(kWidth, kHeight, [&] {
            ofEnableAlphaBlending();
            ofSetColor(255, 255, 255, 128);
            ofSetLineWidth((float)s.width);
            ofSetLineCap(s.cap);
            ofSetLineJoin(s.join);
            polyline(s.points, false);
        });
        ASSERT_FALSE(picture.rgba.empty());
        const std::vector<P> places = strokemodel::places(s);
        int nInside = 0, nUneven = 0;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) {
                if (strokemodel::classify(s, places, {x + 0.5, y + 0.5}, 0.3) != 1) continue;
                nInside++;
                nUneven += !pic::near(picture.at(x, y), {128, 128, 128}, 1);
            }
        EXPECT_GT(nInside, 1000);
        EXPECT_EQ(nUneven, 0);
    }
}

}  // namespace
