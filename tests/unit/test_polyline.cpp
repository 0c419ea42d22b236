// Polylines: measures, points along, resampling, smoothing and inside against shapes whose
// answers are known in closed form; curves and arcs through their defining points; the
// empty polyline and bad requests; the one draw of the points in place.
#include "fixture.h"
#include "log_capture.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ofPolyline.h"
#include "ofShape.h"

namespace {

// The curve resolution is set again before each test, after the base set-up, so a test that
// changes it does not affect the next one.
class Polyline : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ofSetCurveResolution(20);
    }
};

// A closed shape is marked by close() and not by repeating its first point, so expected point
// lists hold each corner once.
ofPolyline polyline(std::initializer_list<ofPoint> points, bool bClosed) {
    ofPolyline line;
    for (const ofPoint& p : points) line.addVertex(p);
    if (bClosed) line.close();
    return line;
}

// The square 0-10 by 0-10, clockwise on the screen (y grows downwards).
ofPolyline square(bool bClosed = true) {
    return polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, bClosed);
}

// A regular n-gon of radius r round (cx, cy).
ofPolyline regular(int n, float r, float cx = 0, float cy = 0) {
    // The angle starts at 0 and stops one step short of a full turn, leaving the last side to
    // close(). With n = 4 and r = 1 the points are (1, 0), (0, 1), (-1, 0) and (0, -1).
    ofPolyline line;
    for (int i = 0; i < n; i++)
        line.addVertex(cx + r * cosf(i * 6.2831853f / n), cy + r * sinf(i * 6.2831853f / n));
    line.close();
    return line;
}

void expectNear(const ofPoint& p, float x, float y, float tolerance = 1e-4f) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// Area is signed: the square gives 100 one way round and -100 the other, with the same centroid.
// An open shape has the area of its closed form but not the length of the closing side. The L is
// two pieces of 200 each, so its centroid is (7.5, 12.5). Points on a line have no area to weight
// by, so their mean is expected.
TEST_F(Polyline, MeasuresMatchTheirClosedForms) {
    const struct {
        const char* what;
        ofPolyline line;
        double perimeter, area, cx, cy;
    } shapes[] = {
        {"closed square", square(), 40, 100, 5, 5},
        {"open square: no closing piece", square(false), 30, 100, 5, 5},
        {"the square the other way round",
         polyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true), 40, -100, 5, 5},
        {"right triangle", polyline({{0, 0}, {30, 0}, {0, 40}}, true), 120, 600, 10, 40 / 3.0},
        {"regular 12-gon of radius 5 round (20, 30)", regular(12, 5, 20, 30),
         2 * 12 * 5 * std::sin(M_PI / 12), 12 / 2.0 * 25 * std::sin(2 * M_PI / 12), 20, 30},
        {"an L, concave",
         polyline({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, true), 100,
         20 * 10 + 10 * 20, (200 * 10 + 200 * 5) / 400.0, (200 * 5 + 200 * 20) / 400.0},
        {"points on a line: their mean", polyline({{0, 0}, {10, 0}, {20, 0}}, false), 20, 0, 10, 0},
    };
    for (const auto& s : shapes) {
        EXPECT_NEAR(s.line.getPerimeter(), s.perimeter, 1e-3) << s.what;
        EXPECT_NEAR(s.line.getArea(), s.area, 1e-3) << s.what;
        EXPECT_NEAR(s.line.getCentroid2D().x, s.cx, 1e-3) << s.what;
        EXPECT_NEAR(s.line.getCentroid2D().y, s.cy, 1e-3) << s.what;
    }
}

TEST_F(Polyline, PointsAlongGoByLengthAndTheFractionIsClamped) {
    const ofPolyline open = square(false);  // 30 long
    const struct {
        float f, x, y;
    } along[] = {{0, 0, 0}, {0.5f, 10, 5}, {1, 0, 10}, {-1, 0, 0}, {2, 0, 10}, {NAN, 0, 0},
                 {1 / 3.0f, 10, 0}, {0.9f, 3, 10}};
    // A fraction of 0.5 is 15 of 30: the first side takes 10 and 5 remain, giving (10, 5). At 0.9
    // the length is 27, which is 7 into the third side, so x is 10 - 7 = 3. NaN answers the start.
    for (const auto& a : along) expectNear(open.getPointAtPercent(a.f), a.x, a.y);
    // Closed, the way round ends where it began.
    expectNear(square().getPointAtPercent(0.875f), 0, 5);
    // On the closed square 1 means all 40, back at the first corner, while the open one ended at
    // (0, 10).
    expectNear(square().getPointAtPercent(1), 0, 0);
}

// Flattens the points to x, y, x, y and rounds to three decimals, so whole lists can be compared
// exactly despite float error; 10 / 3 becomes 3.333.
std::vector<float> xyOf(const ofPolyline& line) {
    std::vector<float> xy;
    for (const ofPoint& p : line.getVertices()) {
        xy.push_back(std::round(p.x * 1000) / 1000);
        xy.push_back(std::round(p.y * 1000) / 1000);
    }
    return xy;
}

TEST_F(Polyline, ResamplingSpacesPointsEvenlyAlongTheLength) {
    const ofPolyline line = polyline({{0, 0}, {10, 0}}, false);
    // The steps fall at 0, 3, 6 and 9, and the end at 10 is added although it is only 1 further
    // on.
    EXPECT_EQ(xyOf(line.getResampledBySpacing(3)),
              (std::vector<float>{0, 0, 3, 0, 6, 0, 9, 0, 10, 0})) << "an open line keeps its end";
    // Here the last step lands on the end, which must not appear twice.
    EXPECT_EQ(xyOf(line.getResampledBySpacing(5)), (std::vector<float>{0, 0, 5, 0, 10, 0}));
    // A length of 40 at spacing 5 gives eight points; the start is not repeated at the end.
    EXPECT_EQ(xyOf(square().getResampledBySpacing(5)),
              (std::vector<float>{0, 0, 5, 0, 10, 0, 10, 5, 10, 10, 5, 10, 0, 10, 0, 5}));
    EXPECT_TRUE(square().getResampledBySpacing(5).isClosed());
    // An open line counts both ends, so six points leave five gaps of 10 / 5 = 2. The closed
    // square below has as many gaps as points, 40 / 4 = 10.
    EXPECT_EQ(xyOf(line.getResampledByCount(6)),
              (std::vector<float>{0, 0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0}));
    EXPECT_EQ(xyOf(square().getResampledByCount(4)),
              (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 10}));
    // A single point leaves no gap to divide the length by, and the answer is the start.
    EXPECT_EQ(xyOf(line.getResampledByCount(1)), (std::vector<float>{0, 0}));
    // A circle resampled keeps its perimeter and its area to within the polygon's error.
    const ofPolyline circle = regular(400, 50);
    const ofPolyline fewer = circle.getResampledByCount(100);
    ASSERT_EQ(fewer.size(), 100);
    // A regular 100-gon of radius 50 has a perimeter of about 314.11 against the circle's 314.16,
    // and an area of about 7849 against 7854, so both tolerances leave room for the corners cut.
    EXPECT_NEAR(fewer.getPerimeter(), 2 * M_PI * 50, 0.1);
    EXPECT_NEAR(fewer.getArea(), M_PI * 2500, 25);
    for (int i = 0; i < fewer.size(); i++) EXPECT_NEAR(fewer[i].length(), 50, 0.05) << i;
}

TEST_F(Polyline, SmoothingAveragesNeighboursAndKeepsTheEndsOfAnOpenLine) {
    const ofPolyline zigzag = polyline({{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}}, false);
    const ofPolyline smooth = zigzag.getSmoothed(1);
    // Each inner point is the mean of itself and one neighbour on each side: y is (0 + 10 + 0) / 3
    // = 3.333, then (10 + 0 + 10) / 3 = 6.667. The even x values stay as they were.
    EXPECT_EQ(xyOf(smooth), (std::vector<float>{0, 0, 10, 3.333f, 20, 6.667f, 30, 3.333f, 40, 0}));
    EXPECT_EQ(xyOf(zigzag.getSmoothed(0)), xyOf(zigzag));
    // Closed, every point is averaged round the loop: the square's corners move in.
    const ofPolyline rounded = square().getSmoothed(1);
    // The first corner's neighbours wrap round to (0, 10) and (10, 0), so each coordinate is 10 /
    // 3.
    expectNear(rounded[0], 10 / 3.0f, 10 / 3.0f);
    EXPECT_LT(std::fabs(rounded.getArea()), 100);
}

TEST_F(Polyline, InsideCountsCrossingsByTheOddRule) {
    const ofPolyline l = polyline({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, true);
    const struct {
        float x, y;
        bool in;
    } points[] = {{5, 5, true}, {15, 5, true}, {5, 25, true}, {15, 20, false},
                  {-1, 5, false}, {25, 5, false}, {5, 31, false}, {NAN, 5, false}};
    for (const auto& p : points) EXPECT_EQ(l.inside(p.x, p.y), p.in) << p.x << ", " << p.y;
    // Rays through a vertex: one the boundary crosses there (the diamond's sides, the L's
    // corner) counts once, one it only touches (the crown's dip, the diamond's tips) counts
    // twice or not at all, whichever way round the vertices go.
    const ofPolyline diamond = polyline({{10, 0}, {20, 10}, {10, 20}, {0, 10}}, true);
    const ofPolyline crown = polyline({{0, 0}, {30, 0}, {30, 20}, {20, 10}, {10, 20}, {0, 20}}, true);
    const struct {
        const char* what;
        const ofPolyline& shape;
        float x, y;
        bool in;
    } atVertices[] = {
        {"diamond", diamond, 5, 10, true},  {"diamond", diamond, -5, 10, false},
        {"diamond", diamond, 25, 10, false}, {"diamond", diamond, 5, 20, false},
        {"diamond", diamond, -5, 0, false},  {"diamond", diamond, 15, 0, false},
        {"L", l, 5, 10, true},               {"L", l, -1, 10, false},
        {"L", l, -1, 30, false},             {"L", l, -1, 0, false},
        {"crown", crown, 5, 10, true},       {"crown", crown, 25, 10, true},
        {"crown", crown, -5, 10, false},     {"crown", crown, 35, 10, false},
        {"crown", crown, 15, 20, false},     {"crown", crown, -5, 20, false},
    };
    for (const auto& p : atVertices) {
        for (bool bReversed : {false, true}) {
            ofPolyline shape;
            for (int i = 0; i < p.shape.size(); i++)
                shape.addVertex(p.shape[bReversed ? p.shape.size() - 1 - i : i]);
            shape.close();
            EXPECT_EQ(shape.inside(p.x, p.y), p.in)
                << p.what << (bReversed ? " reversed" : "") << " at " << p.x << ", " << p.y;
        }
    }
    // Open or closed, the area tested is the closed one.
    EXPECT_TRUE(square(false).inside(1, 9));
    // A self-crossing bow tie: both wings inside, by the odd rule.
    const ofPolyline bow = polyline({{0, 0}, {20, 20}, {20, 0}, {0, 20}}, true);
    EXPECT_TRUE(bow.inside(3, 10));
    EXPECT_TRUE(bow.inside(17, 10));
    EXPECT_FALSE(bow.inside(10, 3));
}

TEST_F(Polyline, CurvesAndArcsPassThroughTheirDefiningPoints) {
    ofSetCurveResolution(8);
    ofPolyline line;
    line.curveTo(0, 0);  // steers only
    line.curveTo(10, 0);
    line.curveTo(20, 10);
    line.curveTo(30, 0);
    line.curveTo(40, 40);  // steers only
    // Five curve points make two spans, 10 to 20 and 20 to 30 in x. There is one starting point
    // and then 8 points per span, so the defining points sit at indices 0, 8 and 16.
    ASSERT_EQ(line.size(), 1 + 8 + 8);
    expectNear(line[0], 10, 0);
    expectNear(line[8], 20, 10);
    expectNear(line[16], 30, 0);
    line.bezierTo(30, 50, 10, 50, 0, 40);
    ASSERT_EQ(line.size(), 17 + 8);
    // The bezier starts from the last point, (30, 0), and adds indices 17 to 24. Index 20 is the
    // fourth of eight steps, halfway, where the weights are 1, 3, 3 and 1 over 8: (18.75, 42.5).
    expectNear(line[20], (30 + 3 * 30 + 3 * 10 + 0) / 8.0f, (0 + 3 * 50 + 3 * 50 + 40) / 8.0f);
    expectNear(line[24], 0, 40);

    ofPolyline quarter;
    quarter.arc(ofPoint(50, 50), 10, 20, 0, 90);
    ASSERT_EQ(quarter.size(), 8 + 1);  // a whole turn would be 4 x 8 segments
    expectNear(quarter[0], 60, 50);
    // Index 4 of 8 is the middle of the quarter, 45 degrees, with each axis using its own radius.
    expectNear(quarter[4], 50 + 10 * cosf(0.7853982f), 50 + 20 * sinf(0.7853982f));
    expectNear(quarter[8], 50, 70);  // clockwise on the screen: y grows downwards
    ofPolyline past360;
    // An end angle below the start goes on through 360: from 270 to 90 is half a turn, 16
    // segments, with its middle at angle 0.
    past360.arc(ofPoint(0, 0), 10, 10, 270, 90);
    ASSERT_EQ(past360.size(), 16 + 1);
    expectNear(past360[8], 10, 0);
    ofPolyline none;
    // A radius or an angle that is not finite must add no points at all.
    none.arc(ofPoint(0, 0), NAN, 10, 0, 90);
    none.arc(ofPoint(0, 0), 10, 10, 0, INFINITY);
    EXPECT_EQ(none.size(), 0);
}

// The cubic through a, c1, c2, b at t, in double precision: the model the curve's points
// are checked against.
ofPoint bezierModel(const ofPoint& a, const ofPoint& c1, const ofPoint& c2, const ofPoint& b,
                    double t) {
    const double u = 1 - t;
    const double wa = u * u * u, wc1 = 3 * u * u * t, wc2 = 3 * u * t * t, wb = t * t * t;
    return ofPoint((float)(wa * a.x + wc1 * c1.x + wc2 * c2.x + wb * b.x),
                   (float)(wa * a.y + wc1 * c1.y + wc2 * c2.y + wb * b.y));
}

// A polyline with one vertex has no room to spare: the first point a curve adds moves its
// points, and a curve that kept hold of the old last vertex (or of a control or end taken
// from the polyline itself) would read freed memory from then on. Each row starts from a
// fresh polyline; under AddressSanitizer such a read stops the test.
TEST_F(Polyline, CurvesAfterOneVertexReadTheirPointsBeforeTheyMove) {
    ofSetCurveResolution(6);
    const ofPoint a(3, 4), c1(40, -10), c2(-20, 60), b(70, 30);
    const struct {
        const char* what;
        std::function<void(ofPolyline&)> add;
        ofPoint c1, c2, b;  // of the curve the row makes, starting at a
    } rows[] = {
        {"points given", [&](ofPolyline& l) { l.bezierTo(c1, c2, b); }, c1, c2, b},
        {"coordinates given", [&](ofPolyline& l) { l.bezierTo(40, -10, -20, 60, 70, 30); }, c1,
         c2, b},
        {"first control its own last point", [&](ofPolyline& l) { l.bezierTo(l[0], c2, b); }, a,
         c2, b},
        {"both controls its own", [&](ofPolyline& l) { l.bezierTo(l[0], l[0], b); }, a, a, b},
        {"ending on its own first point", [&](ofPolyline& l) { l.bezierTo(c1, c2, l[0]); }, c1,
         c2, a},
    };
    for (const auto& r : rows) {
        ofPolyline line;
        line.addVertex(a);
        ASSERT_EQ(line.getVertices().capacity(), 1u) << "the fixture must leave no room";
        r.add(line);
        ASSERT_EQ(line.size(), 1 + 6) << r.what;
        expectNear(line[0], a.x, a.y);
        for (int i = 1; i <= 6; i++) {
            const ofPoint m = bezierModel(a, r.c1, r.c2, r.b, i / 6.0);
            expectNear(line[i], m.x, m.y, 1e-3f);
        }
        if (::testing::Test::HasFailure()) FAIL() << r.what;
    }
    // Straight pieces to its own point, on a polyline as full.
    ofPolyline back;
    back.addVertex(a);
    back.lineTo(back[0]);
    back.addVertex(back[1]);
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; i++) expectNear(back[i], a.x, a.y);
}

TEST_F(Polyline, AnEmptyPolylineAnswersZeroEverywhere) {
    const ofPolyline empty;
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(empty.getPerimeter(), 0);
    EXPECT_EQ(empty.getArea(), 0);
    expectNear(empty.getCentroid2D(), 0, 0);
    expectNear(empty.getPointAtPercent(0.5f), 0, 0);
    EXPECT_EQ(empty.getResampledBySpacing(1).size(), 0);
    EXPECT_EQ(empty.getResampledByCount(10).size(), 0);
    EXPECT_EQ(empty.getSmoothed(3).size(), 0);
    EXPECT_FALSE(empty.inside(0, 0));
    // Clearing first means that the count of 0 covers just the two draws below. A single point
    // draws nothing either, even when closed.
    fake::clearCalls();
    empty.draw();
    polyline({{1, 1}}, true).draw();
    EXPECT_EQ(fake::callCount(), 0u);
    // One point, or all at one place: no length, and every point along is that point.
    const ofPolyline dot = polyline({{3, 4}, {3, 4}}, false);
    EXPECT_EQ(dot.getPerimeter(), 0);
    expectNear(dot.getPointAtPercent(0.7f), 3, 4);
    // The requested count holds even where there is no length to divide.
    EXPECT_EQ(dot.getResampledByCount(3).size(), 3);
}

TEST_F(Polyline, BadRequestsAnswerEmptyWithOneLineAndBadPointsAreSkipped) {
    const ofPolyline line = polyline({{0, 0}, {10, 0}}, false);
    const struct {
        const char* what;
        std::function<int()> sizeOf;
    } requests[] = {
        {"spacing 0", [&] { return line.getResampledBySpacing(0).size(); }},
        {"negative spacing", [&] { return line.getResampledBySpacing(-2).size(); }},
        {"NaN spacing", [&] { return line.getResampledBySpacing(NAN).size(); }},
        {"infinite spacing", [&] { return line.getResampledBySpacing(INFINITY).size(); }},
        {"a spacing making ten billion points", [&] { return line.getResampledBySpacing(1e-9f).size(); }},
        {"two million points", [&] { return line.getResampledByCount(2000000).size(); }},
        // An arc adds to a polyline of its own; each would pass a million points.
        {"an arc of 1e9 degrees", [] { ofPolyline p; p.arc({0, 0}, 1, 1, 0, 1e9f); return p.size(); }},
        {"an arc of 1e10 degrees, past an int of segments",
         [] { ofPolyline p; p.arc({0, 0}, 1, 1, 0, 1e10f); return p.size(); }},
        {"an arc between the largest floats",
         [] { ofPolyline p; p.arc({0, 0}, 1, 1, -FLT_MAX, FLT_MAX); return p.size(); }},
    };
    for (const auto& r : requests) {
        int n = -1;
        const std::string log = logOf([&] { n = r.sizeOf(); });
        EXPECT_EQ(n, 0) << r.what;
        EXPECT_EQ(linesIn(log), 1) << r.what << ":\n" << log;
    }
    EXPECT_EQ(line.getResampledByCount(-3).size(), 0);

    ofPolyline skipping;
    skipping.addVertex(NAN, 1);
    skipping.lineTo(ofPoint(1, INFINITY));
    skipping.curveTo(NAN, 0);
    skipping.bezierTo(ofPoint(NAN, 0), ofPoint(1, 1), ofPoint(2, 2));
    skipping.addVertex(5, 5);
    EXPECT_EQ(skipping.size(), 1);

    ofPolyline indexed = square();
    std::string log = logOf([&] {
        // A second apart, as a line about the same wrong call is printed at most once a second.
        indexed[4].x = 99;
        fake::advanceMs(1000);
        indexed[-1] = ofPoint(7, 7);
        fake::advanceMs(1000);
        const ofPolyline& constant = indexed;
        EXPECT_EQ(constant[100].x, 0);
    });
    EXPECT_EQ(linesIn(log), 3) << log;
    EXPECT_EQ(xyOf(indexed), xyOf(square())) << "nothing of the polyline was touched";
}

TEST_F(Polyline, DrawingIsOneLineFromThePointsInPlace) {
    fake::makeContextCurrent(true);
    const ofPolyline closed = square();
    // Cleared after the square is built, so draw(0) is the draw made by the next line.
    fake::clearCalls();
    closed.draw();
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_LINE_LOOP);
    // Comparing addresses shows that GL was handed the polyline's own storage, which equal values
    // alone would not prove.
    EXPECT_EQ(fake::last("glVertexPointer")->p, &closed.getVertices()[0].x);
    EXPECT_EQ(std::vector<float>(fake::draw(0).v, fake::draw(0).v + 8),
              (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 10}));
    square(false).draw();
    // The calls were not cleared in between, so the open square is draw number 1.
    EXPECT_EQ(fake::draw(1).mode, (GLenum)GL_LINE_STRIP);
    ofPolyline reopened = square();
    // clear() has to reset the closed flag along with the points, or a reused polyline would start
    // out closed.
    reopened.clear();
    EXPECT_FALSE(reopened.isClosed());
}

}  // namespace
