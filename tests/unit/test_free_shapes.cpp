// Free-form shapes and curves on the fake: what the tessellator is given for a filled
// shape and the one draw of what it hands back, each contour's line when outlined, the
// points of curves, and bad input dropped with one line and no call into GL or GLU.
#include "fixture.h"
#include "log_capture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ofShape.h"

namespace {

using Names = std::vector<std::string>;
using Floats = std::vector<float>;

// Feeds free-form shapes and curves to the library and judges them by the GL and GLU calls the
// fake recorded. SetUp gives a test a current context, a curve resolution of 20 and an empty
// record. tessellated() then reads what went into the tessellator, and drawn() what came out as
// vertices. The record keeps growing until it is cleared, so a test that draws in several rounds
// calls fake::clearCalls() between them.
class FreeShapes : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::makeContextCurrent(true);
        ofSetCurveResolution(20);
        // Has to come last, so that nothing the setup itself records can count in a test.
        fake::clearCalls();
    }

    // The locations handed to gluTessVertex, x and y.
    static Floats tessellated() {
        Floats xy;
        // Contours run together here without a mark between them; where one ends shows only in the
        // order of the contour calls.
        for (const fake::Call* c : fake::calls("gluTessVertex")) {
            xy.push_back((float)c->a[0]);
            xy.push_back((float)c->a[1]);
        }
        return xy;
    }
};

Floats drawn(std::size_t i) {
    const fake::Draw& d = fake::draw(i);
    // The length follows the vertices stored, at two floats each, not the count of the draw. A
    // test that reads the last point of a long curve must compare with kMaxDrawVertices first.
    return Floats(d.v, d.v + 2 * d.stored);
}

// A square with a square hole.
void squareWithHole() {
    // Four vertices and then three, the seven that the tests count. The first contour ends closed
    // and the second open, which the outlined test tells apart as a loop and a strip.
    ofBeginShape();
    ofVertex(0, 0);
    ofVertex(30, 0);
    ofVertex(30, 30);
    ofVertex(0, 30);
    ofNextContour(true);
    ofVertex(10, 10);
    ofVertex(20, 10);
    ofVertex(20, 20);
    ofEndShape(false);
}

TEST_F(FreeShapes, AFilledShapeGoesContourByContourToTheTessellatorAndComesBackAsOneDraw) {
    squareWithHole();
    EXPECT_EQ(fake::names({"gluTessBeginPolygon", "gluTessBeginContour", "gluTessEndContour",
                           "gluTessEndPolygon", "glDrawArrays"}),
              (Names{"gluTessBeginPolygon", "gluTessBeginContour", "gluTessEndContour",
                     "gluTessBeginContour", "gluTessEndContour", "gluTessEndPolygon",
                     "glDrawArrays"}));
    EXPECT_EQ(tessellated(), (Floats{0, 0, 30, 0, 30, 30, 0, 30, 10, 10, 20, 10, 20, 20}));
    const fake::Call* winding = fake::last("gluTessProperty");
    ASSERT_NE(winding, nullptr);
    EXPECT_EQ(winding->a[0], GLU_TESS_WINDING_RULE);
    // Both contours run the same way round, so a point inside the inner one has winding number 2.
    // The odd rule leaves it empty, where a nonzero rule would fill it.
    EXPECT_EQ(winding->a[1], GLU_TESS_WINDING_ODD);
    // The fake's fan over seven vertices: five triangles, drawn as they came back.
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_TRIANGLES);
    // Seven vertices make 7 - 2 = 5 fan triangles, and 5 * 3 = 15 vertices. The fan takes no
    // notice of the hole, so this checks the passing on of the data, not the geometry.
    EXPECT_EQ(fake::draw(0).count, 15);
    const Floats triangles = drawn(0);
    EXPECT_EQ(Floats(triangles.begin(), triangles.begin() + 6), (Floats{0, 0, 30, 0, 30, 30}));

    // The tessellator is made once and kept.
    fake::clearCalls();
    squareWithHole();
    EXPECT_EQ(fake::count("gluNewTess"), 0u);
    EXPECT_EQ(fake::drawCount(), 1u);
}

TEST_F(FreeShapes, AnOutlinedShapeDrawsEachContourClosedOrOpenAsItsEndSays) {
    ofNoFill();
    squareWithHole();
    EXPECT_EQ(fake::count("gluTessBeginPolygon"), 0u);
    ASSERT_EQ(fake::drawCount(), 2u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_LINE_LOOP);
    // The first point is not repeated at the end: GL_LINE_LOOP adds the closing edge itself. The
    // strip below has no edge from (20, 20) back to (10, 10).
    EXPECT_EQ(drawn(0), (Floats{0, 0, 30, 0, 30, 30, 0, 30}));
    EXPECT_EQ(fake::draw(1).mode, (GLenum)GL_LINE_STRIP);
    EXPECT_EQ(drawn(1), (Floats{10, 10, 20, 10, 20, 20}));
}

TEST_F(FreeShapes, BadInputIsDroppedWithAtMostOneLine) {
    const float nan = NAN, inf = INFINITY;
    const struct {
        const char* what;
        std::function<void()> body;
        // An exact number, so a second line about the same mistake fails as well.
        int logLines;
        Floats tessellated;  // what the tessellator was given, if it was called
        std::size_t draws;
    } cases[] = {
        {"two vertices fill nothing",
         [] { ofBeginShape(); ofVertex(0, 0); ofVertex(5, 5); ofEndShape(true); }, 0, {}, 0},
        {"no vertex at all", [] { ofBeginShape(); ofEndShape(); }, 0, {}, 0},
        {"an end with no beginning", [] { ofEndShape(); }, 1, {}, 0},
        {"vertices outside a shape, one line for all",
         [] {
             // Thirteen calls of four kinds have to share a single line.
             for (int i = 0; i < 10; i++) ofVertex(i, i);
             ofCurveVertex(1, 1);
             ofBezierVertex(1, 1, 2, 2, 3, 3);
             ofNextContour(true);
         },
         1, {}, 0},
        {"a beginning while a shape is open drops that shape",
         [] {
             ofBeginShape();
             // This point belongs to the dropped shape and must not turn up in the tessellator's
             // list.
             ofVertex(100, 100);
             ofBeginShape();
             ofVertex(0, 0); ofVertex(5, 0); ofVertex(5, 5);
             ofEndShape();
         },
         1, {0, 0, 5, 0, 5, 5}, 1},
        {"vertices that are not finite are skipped",
         [nan, inf] {
             ofBeginShape();
             ofVertex(0, 0); ofVertex(nan, 1); ofVertex(5, 0); ofVertex(1, inf);
             ofCurveVertex(nan, nan); ofVertex(5, 5);
             // One bad coordinate drops the whole piece, even a control point's: the finite end
             // (9, 9) of the first call is not added either. What is left is (0, 0), (5, 0) and
             // (5, 5), one triangle.
             ofBezierVertex(1, nan, 2, 2, 9, 9); ofBezierVertex(1, 1, 2, 2, -inf, 9);
             ofEndShape();
         },
         0, {0, 0, 5, 0, 5, 5}, 1},
        {"a shape of only bad vertices", [nan] {
             ofBeginShape(); ofVertex(nan, 0); ofVertex(0, nan); ofVertex(nan, nan); ofEndShape();
         }, 0, {}, 0},
    };
    // The cases run in order on the same shape state, so a shape left open by one would show up in
    // the next.
    for (const auto& c : cases) {
        fake::clearCalls();
        const std::string log = logOf(c.body);
        EXPECT_EQ(linesIn(log), c.logLines) << c.what << ":\n" << log;
        EXPECT_EQ(tessellated(), c.tessellated) << c.what;
        EXPECT_EQ(fake::drawCount(), c.draws) << c.what;
    }
    // Whatever came before, the next shape is whole.
    fake::clearCalls();
    squareWithHole();
    EXPECT_EQ(fake::count("gluTessVertex"), 7u);
}

TEST_F(FreeShapes, CurveVerticesRunThroughTheMiddlePointsAndBezierVerticesEndOnTheirPoint) {
    ofSetCurveResolution(4);
    ofNoFill();
    ofBeginShape();
    ofCurveVertex(0, 0);  // steers only
    ofCurveVertex(10, 0);
    ofCurveVertex(20, 10);
    EXPECT_EQ(fake::drawCount(), 0u);
    ofCurveVertex(30, 0);
    ofCurveVertex(40, 40);  // steers only
    // Starts where the curve stopped, at (30, 0), and not at (40, 40), which was never a point of
    // the line.
    ofBezierVertex(30, 50, 10, 50, 0, 40);
    ofEndShape();
    ASSERT_EQ(fake::drawCount(), 1u);
    const Floats xy = drawn(0);
    // Two curve pieces of four segments from their start, then four Bézier segments.
    ASSERT_EQ(xy.size(), 2u * (1 + 4 + 4 + 4));
    const Floats through[] = {{10, 0}, {20, 10}, {30, 0}, {0, 40}};
    const int at[] = {0, 4, 8, 12};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(xy[at[i] * 2], through[i][0], 1e-4) << i;
        EXPECT_NEAR(xy[at[i] * 2 + 1], through[i][1], 1e-4) << i;
    }
    // The Bézier's middle is the cubic's at t = 1/2: (30 + 3*30 + 3*10 + 0) / 8 for x.
    EXPECT_NEAR(xy[10 * 2], (30 + 3 * 30 + 3 * 10 + 0) / 8.0, 1e-4);
    EXPECT_NEAR(xy[10 * 2 + 1], (0 + 3 * 50 + 3 * 50 + 40) / 8.0, 1e-4);
}

TEST_F(FreeShapes, SingleCurvesAreLineStripsOfTheResolutionEndToEnd) {
    const struct {
        // The value asked for and the one kept, which stays within 1 to 1024.
        int set, segments;
    } resolutions[] = {{20, 20}, {1, 1}, {0, 1}, {-5, 1}, {7, 7}, {5000, 1024}};
    for (const auto& r : resolutions) {
        ofSetCurveResolution(r.set);
        EXPECT_EQ(ofGetCurveResolution(), r.segments) << r.set;
        fake::clearCalls();
        ofFill();  // curves are lines whatever the fill
        ofBezier(0, 0, 10, 20, 30, 20, 40, 0);
        // The outer two points only steer, so this runs from (0, 0) to (40, 0), the same ends as
        // the Bézier above.
        ofCurve(-10, 0, 0, 0, 40, 0, 50, 0);
        ASSERT_EQ(fake::drawCount(), 2u);
        for (std::size_t d : {0u, 1u}) {
            EXPECT_EQ(fake::draw(d).mode, (GLenum)GL_LINE_STRIP);
            EXPECT_EQ(fake::draw(d).count, r.segments + 1);
            EXPECT_EQ(drawn(d)[0], 0);
        }
        // The last point has index r.segments, so it can be read only if the fake stored more
        // vertices than that.
        if (r.segments < fake::kMaxDrawVertices) {
            EXPECT_FLOAT_EQ(drawn(0)[2 * r.segments], 40);
            EXPECT_FLOAT_EQ(drawn(1)[2 * r.segments], 40);
        }
    }
    fake::clearCalls();
    ofBezier(0, 0, NAN, 1, 2, 2, 3, 3);
    ofCurve(0, 0, 1, 1, 2, 2, INFINITY, 3);
    EXPECT_EQ(fake::callCount(), 0u);
}

TEST_F(FreeShapes, CurvePointsMeetTheirEndsAndTheBezierMiddle) {
    const ofPoint a(0, 0), c1(10, 30), c2(30, 30), b(40, 0);
    EXPECT_EQ(ofBezierPoint(a, c1, c2, b, 0).x, 0);
    EXPECT_EQ(ofBezierPoint(a, c1, c2, b, 1).x, 40);
    EXPECT_FLOAT_EQ(ofBezierPoint(a, c1, c2, b, 0.5f).y, 22.5f);  // (0 + 90 + 90 + 0) / 8
    const ofPoint p0(-10, 5), p1(0, 0), p2(10, 10), p3(20, 0);
    EXPECT_FLOAT_EQ(ofCurvePoint(p0, p1, p2, p3, 0).y, 0);
    EXPECT_FLOAT_EQ(ofCurvePoint(p0, p1, p2, p3, 1).x, 10);
    // Catmull-Rom's tangent at p1 is (p2 - p0) / 2: a small step goes that way.
    const ofPoint step = ofCurvePoint(p0, p1, p2, p3, 1e-3f) - p1;
    // The tangent is (10, 2.5), a slope of 0.25. At t = 0.001 the curve's bend makes it about
    // 0.2525, well within the tolerance.
    EXPECT_NEAR(step.y / step.x, (10 - 5) / 20.0, 1e-2);
}

}  // namespace
