// Circles: the unit-circle table behind ofSetCircleResolution and the one triangle fan
// ofCircle draws from it.
#include <cmath>
#include <vector>

#include "fixture.h"

namespace {

using Circles = RuntimeTest;

const fake::Draw& lastDraw() {
    return fake::draw(fake::drawCount() - 1);
}

// The rim of an n-point circle as the table defines it: the angle a running sum of a
// single-precision step (or, with `multiply`, i times the step), every value in single
// precision, then scaled and moved with one multiply and one add per coordinate.
std::vector<float> rim(int n, float x, float y, float r, bool multiply = false) {
    const float step = (float)(6.283185307179586 / n);
    std::vector<float> v;
    float angle = 0.0f;
    for (int i = 0; i < n; i++) {
        float a = multiply ? (float)i * step : angle;
        float c = r * std::cos(a);
        float s = r * std::sin(a);
        v.push_back(c + x);
        v.push_back(s + y);
        angle += step;
    }
    return v;
}

std::vector<float> vertices(const fake::Draw& d) {
    return std::vector<float>(d.v, d.v + 2 * d.stored);
}

}  // namespace

TEST_F(Circles, WithoutAResolutionTheFirstCircleBuilds22Points) {
    EXPECT_IN_FRESH_PROCESS({
        // Values of 1 or less must not count as a resolution, not even as a table.
        ofSetCircleResolution(1);
        ofSetCircleResolution(0);
        ofSetCircleResolution(-7);
        // A new style holds 20, which is not what the first circle builds.
        EXPECT_EQ(ofGetStyle().circleResolution, 20);
        // Nor does a style saved and put back before any table.
        ofPushStyle();
        ofPopStyle();

        ofCircle(10, 20, 5);
        EXPECT_EQ(lastDraw().count, 22);
        EXPECT_EQ(ofGetStyle().circleResolution, 22);
        EXPECT_EQ(vertices(lastDraw()), rim(22, 10, 20, 5));
    });
}

TEST_F(Circles, ResolutionIsClampedAt1024AndBuildsTheRunningSumTable) {
    struct Case {
        int requested, points;
    };
    for (Case c : {Case{5000, 1024}, Case{1024, 1024}, Case{1023, 1023}, Case{100, 100},
                   Case{2, 2}}) {
        SCOPED_TRACE(c.requested);
        ofSetCircleResolution(7);  // whatever ran before, the next value is a change
        fake::clearCalls();
        ofSetCircleResolution(c.requested);
        EXPECT_EQ(fake::callCount(), 0u) << "the table is built without GL";
        EXPECT_EQ(ofGetStyle().circleResolution, c.points);

        ofCircle(-4.5f, 8.25f, 7);
        EXPECT_EQ(lastDraw().count, c.points);
        EXPECT_EQ(vertices(lastDraw()), rim(c.points, -4.5f, 8.25f, 7));
    }
    // With many points the two ways of forming the angle part in the last bits, so the
    // exact comparison above tells them apart.
    EXPECT_NE(rim(1024, 0, 0, 1), rim(1024, 0, 0, 1, true));

    // The smallest table: the two points at angles 0 and pi.
    ofSetCircleResolution(2);
    ofCircle(0, 0, 1);
    const fake::Draw& d = lastDraw();
    ASSERT_EQ(d.count, 2);
    EXPECT_EQ(d.v[0], 1.0f);
    EXPECT_EQ(d.v[1], 0.0f);
    EXPECT_NEAR(d.v[2], -1.0f, 1e-6);
    EXPECT_NEAR(d.v[3], 0.0f, 1e-6);
}

TEST_F(Circles, TheSameCountOrOneOrLessChangesNothing) {
    ofSetCircleResolution(7);
    ofSetCircleResolution(100);
    for (int res : {100, 1, 0, -7}) {
        SCOPED_TRACE(res);
        fake::clearCalls();
        ofSetCircleResolution(res);
        EXPECT_EQ(ofGetStyle().circleResolution, 100);
        ofCircle(0, 0, 1);
        EXPECT_EQ(lastDraw().count, 100);
        EXPECT_EQ(vertices(lastDraw()), rim(100, 0, 0, 1));
    }
    // The style and the table are one record of the count: resetting the drawing state
    // leaves no table of another count behind.
    ofResetGraphicsState();
    ofCircle(0, 0, 1);
    EXPECT_EQ(lastDraw().count, 22);
    EXPECT_EQ(vertices(lastDraw()), rim(22, 0, 0, 1));
}

TEST_F(Circles, ACircleIsOneFanOfRimPointsFromOneStaticBuffer) {
    ofSetCircleResolution(100);
    fake::clearCalls();
    ofCircle(100, 50, 3);

    EXPECT_EQ(fake::names(), (std::vector<std::string>{"glEnableClientState", "glVertexPointer",
                                                       "glDrawArrays"}));
    EXPECT_EQ(fake::call(0).a[0], GL_VERTEX_ARRAY);
    const fake::Call& pointer = fake::call(1);
    EXPECT_EQ(pointer.a[0], 2);
    EXPECT_EQ(pointer.a[1], GL_FLOAT);
    EXPECT_EQ(pointer.a[2], 0);

    const fake::Draw& d = fake::draw(0);
    EXPECT_EQ(d.mode, (GLenum)GL_TRIANGLE_FAN);
    EXPECT_EQ(d.first, 0);
    ASSERT_EQ(d.count, 100);
    EXPECT_TRUE(d.vertexArrayEnabled);
    EXPECT_EQ(d.v[0], 103.0f);
    EXPECT_EQ(d.v[1], 50.0f);
    const struct {
        int i;
        float x, y;
    } rimPoints[] = {{25, 100, 53}, {50, 97, 50}, {75, 100, 47}};
    for (auto p : rimPoints) {
        EXPECT_NEAR(d.v[2 * p.i], p.x, 1e-5) << p.i;
        EXPECT_NEAR(d.v[2 * p.i + 1], p.y, 1e-5) << p.i;
    }

    // The next circle overwrites the same buffer and enables the array again.
    ofCircle(0, 0, 1);
    EXPECT_EQ(fake::count("glEnableClientState"), 2u);
    EXPECT_EQ(fake::calls("glVertexPointer")[1]->p, pointer.p);
    EXPECT_EQ(fake::calls("glDrawArrays")[1]->p, pointer.p);
}
