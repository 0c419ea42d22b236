// Maths: random numbers, noise, the mapping helpers and ofPoint's arithmetic, with the
// inputs that have no sensible answer among the cases.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ofGraphics.h"
#include "ofMath.h"
#include "ofTypes.h"

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

std::vector<float> draws(int seed, float min, float max, int n) {
    ofSeedRandom(seed);
    std::vector<float> v;
    for (int i = 0; i < n; i++) v.push_back(ofRandom(min, max));
    return v;
}

// The float n steps from x towards `towards`.
float floatSteps(float x, int n, float towards) {
    for (int i = 0; i < n; i++) x = std::nextafter(x, towards);
    return x;
}

TEST(Random, ASeedGivesTheSameSequenceInsideTheHalfOpenRange) {
    struct Case {
        float min, max;
    };
    for (Case c : {Case{0, 1}, Case{-5, 5}, Case{10, 20}, Case{3, -3}, Case{0, 1e-6f},
                   Case{1000, 1001}}) {
        const std::vector<float> first = draws(7, c.min, c.max, 2000);
        EXPECT_EQ(draws(7, c.min, c.max, 2000), first) << c.min << ".." << c.max;
        EXPECT_NE(draws(8, c.min, c.max, 2000), first) << c.min << ".." << c.max;
        const float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
        float seenLo = hi, seenHi = lo;
        for (float v : first) {
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            ASSERT_NE(v, c.max) << "the far bound is never drawn";
            seenLo = std::fmin(seenLo, v);
            seenHi = std::fmax(seenHi, v);
        }
        // 2000 draws spread over the whole range.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
    }
    ofSeedRandom(3);
    const float fromMax = ofRandom(42.0f);
    ofSeedRandom(3);
    EXPECT_EQ(ofRandom(0.0f, 42.0f), fromMax);
    EXPECT_EQ(ofRandom(5.0f, 5.0f), 5.0f);
    EXPECT_EQ(ofRandom(0.0f), 0.0f);
}

// In a range only four floats wide, one draw in eight would round to the far bound: the
// bound is held by the code, not by the odds of 2000 draws missing it.
TEST(Random, TheFarBoundIsNeverDrawnEvenWhereRoundingReachesIt) {
    struct Case {
        float min, max;
    };
    const float big = 16777216.0f;  // 2^24: floats 2 apart from there
    for (Case c : {Case{1.0f, floatSteps(1.0f, 4, 2.0f)}, Case{-1.0f, floatSteps(-1.0f, 4, -2.0f)},
                   Case{big, big + 8.0f}}) {
        const float nearest = std::nextafter(c.max, c.min);  // the float next to the bound
        int nNearest = 0;
        for (float v : draws(5, c.min, c.max, 2000)) {
            ASSERT_NE(v, c.max) << c.min << ".." << c.max;
            nNearest += v == nearest;
        }
        // Its own share and the draws that rounded to the bound: three in eight.
        EXPECT_GT(nNearest, 2000 / 4) << c.min << ".." << c.max;
    }
}

TEST(Random, DrawsFromRandSoSeedingRandAloneReproducesIt) {
    srand(11);
    const float a = ofRandom(100.0f);
    ofSeedRandom(11);
    EXPECT_EQ(ofRandom(100.0f), a);
}

TEST(Noise, StaysInRangeChangesSmoothlyAndVariesAtWholeNumbers) {
    float lo = 1, hi = 0;
    float largestStep = 0;
    for (int i = 0; i < 4000; i++) {
        const float t = i * 0.01f - 13.0f;
        const float n[] = {ofNoise(t), ofNoise(t, t * 0.7f), ofNoise(t * 0.3f, t, -t)};
        const float s[] = {ofSignedNoise(t), ofSignedNoise(t, t * 0.7f),
                           ofSignedNoise(t * 0.3f, t, -t)};
        for (int k = 0; k < 3; k++) {
            ASSERT_GE(n[k], 0.0f);
            ASSERT_LE(n[k], 1.0f);
            ASSERT_EQ(n[k], (s[k] + 1.0f) * 0.5f);
            lo = std::fmin(lo, n[k]);
            hi = std::fmax(hi, n[k]);
        }
        largestStep = std::fmax(largestStep, std::fabs(ofNoise(t + 0.001f) - ofNoise(t)));
    }
    EXPECT_LT(lo, 0.3f);  // it uses its range
    EXPECT_GT(hi, 0.7f);
    EXPECT_LT(largestStep, 0.01f);  // a step of 0.001 moves it a little only

    // ofNoise(frameNum) must not sit still: the 1-D and 2-D forms avoid the lattice.
    float a = ofNoise(1.0f), b = ofNoise(2.0f), c = ofNoise(3.0f, 4.0f), d = ofNoise(5.0f, 6.0f);
    EXPECT_NE(a, b);
    EXPECT_NE(c, d);
    EXPECT_NE(a, 0.5f);

    // It repeats every 256 units, also far out where it is first brought into one period.
    EXPECT_EQ(ofNoise(0.375f + 256.0f, 1.5f, 2.25f), ofNoise(0.375f, 1.5f, 2.25f));
    EXPECT_NEAR(ofNoise(4194304.5f, 1.5f, 2.25f), ofNoise(0.5f, 1.5f, 2.25f), 1e-6f);
}

TEST(Noise, NonFiniteInputGivesTheMiddleValue) {
    for (float bad : {nan, inf, -inf}) {
        EXPECT_EQ(ofNoise(bad), 0.5f);
        EXPECT_EQ(ofNoise(1.5f, bad), 0.5f);
        EXPECT_EQ(ofNoise(bad, 1.5f, 2.5f), 0.5f);
        EXPECT_EQ(ofSignedNoise(1.5f, 2.5f, bad), 0.0f);
    }
    // The largest floats are finite: they are brought into range, not refused.
    const float huge = std::numeric_limits<float>::max();
    EXPECT_GE(ofNoise(huge, -huge, huge), 0.0f);
    EXPECT_LE(ofNoise(huge, -huge, huge), 1.0f);
}

TEST(Helpers, MapClampLerpDistanceAndAngles) {
    struct MapCase {
        float value, inMin, inMax, outMin, outMax;
        bool bClamp;
        float expected;
    };
    const MapCase maps[] = {
        {5, 0, 10, 0, 100, false, 50},
        {15, 0, 10, 0, 100, false, 150},   // extrapolates
        {15, 0, 10, 0, 100, true, 100},    // or not
        {-5, 0, 10, 0, 100, true, 0},
        {2.5f, 0, 10, 100, 0, false, 75},  // a falling output range
        {-1, 0, 10, 100, 0, true, 100},    // clamped inside it
        {11, 0, 10, 100, 0, true, 0},
        {5, 10, 0, 0, 1, false, 0.5f},     // a falling input range
        {7, 3, 3, 20, 40, false, 20},      // an empty input range gives outMin
        {3, 3, 3, 20, 40, true, 20},
        {7, 3, 3, nan, 40, false, nan},    // ...whatever it is
    };
    for (const MapCase& c : maps) {
        const float got = ofMap(c.value, c.inMin, c.inMax, c.outMin, c.outMax, c.bClamp);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_FLOAT_EQ(got, c.expected) << c.value << " in " << c.inMin << ".." << c.inMax;
    }
    EXPECT_EQ(ofMap(4, 0, 8, 0, 1), 0.5f);  // clamping is off by default

    struct ClampCase {
        float value, min, max, expected;
    };
    for (ClampCase c : {ClampCase{5, 0, 10, 5}, ClampCase{-1, 0, 10, 0}, ClampCase{11, 0, 10, 10},
                        ClampCase{11, 10, 0, 10}, ClampCase{-inf, 0, 1, 0}, ClampCase{inf, 0, 1, 1}})
        EXPECT_EQ(ofClamp(c.value, c.min, c.max), c.expected) << c.value;

    EXPECT_EQ(ofLerp(10, 20, 0), 10);
    EXPECT_EQ(ofLerp(10, 20, 1), 20);
    EXPECT_EQ(ofLerp(10, 20, 0.25f), 12.5f);
    EXPECT_EQ(ofLerp(10, 20, 2), 30);
    EXPECT_EQ(ofDist(1, 2, 4, 6), 5);
    EXPECT_EQ(ofDist(-3, -4, 0, 0), 5);
    EXPECT_EQ(ofDist(7, 7, 7, 7), 0);
    EXPECT_FLOAT_EQ(ofDegToRad(180), 3.14159265f);
    EXPECT_FLOAT_EQ(ofRadToDeg(3.14159265f), 180);
    EXPECT_FLOAT_EQ(ofRadToDeg(ofDegToRad(37)), 37);
}

TEST(Point, ArithmeticIsComponentwiseAndZeroStaysZeroWhenNormalised) {
    const ofPoint a(1, 2, 3), b(4, -6, 0.5f);
    struct Case {
        const char* what;
        ofPoint got, expected;
    };
    ofPoint sum = a, diff = a, scaled = a, divided = b;
    sum += b;
    diff -= b;
    scaled *= 2;
    divided /= 2;
    const Case cases[] = {
        {"default", ofPoint(), ofPoint(0, 0, 0)},
        {"two components", ofPoint(5, 6), ofPoint(5, 6, 0)},
        {"a + b", a + b, ofPoint(5, -4, 3.5f)},
        {"a - b", a - b, ofPoint(-3, 8, 2.5f)},
        {"a * 2", a * 2, ofPoint(2, 4, 6)},
        {"2 * a", 2 * a, ofPoint(2, 4, 6)},
        {"b / 2", b / 2, ofPoint(2, -3, 0.25f)},
        {"+=", sum, a + b},
        {"-=", diff, a - b},
        {"*=", scaled, a * 2},
        {"/=", divided, b / 2},
        {"normalized", ofPoint(3, 0, 4).normalized(), ofPoint(0.6f, 0, 0.8f)},
        {"zero normalized", ofPoint().normalized(), ofPoint()},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(c.got.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(c.got.z, c.expected.z) << c.what;
    }
    EXPECT_EQ(ofPoint(3, 4).length(), 5);
    EXPECT_EQ(ofPoint(2, 3, 6).length(), 7);
    EXPECT_FLOAT_EQ(ofPoint(-7, 1, 9).normalized().length(), 1);

    ofPoint zero;
    zero.normalize();
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    EXPECT_EQ(zero.z, 0);
    ofPoint p(0, -5, 0);
    EXPECT_EQ(&p.normalize(), &p);
    EXPECT_EQ(p.y, -1);
}

}  // namespace

namespace {

struct V {
    double x, y, z;
};
V v(const ofPoint& p) {
    return {p.x, p.y, p.z};
}
double dotOf(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double lengthOf(V a) {
    return std::sqrt(dotOf(a, a));
}

void expectNear(const ofPoint& got, V want, const char* what, double tolerance = 1e-4) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Each operation against its formula, worked out here in double precision, over points
// that cover the signs, the axes, zero and parallel and opposite pairs.
TEST(Point, VectorMathsFollowsItsFormulas) {
    const ofPoint points[] = {{1, 2, 3},   {4, -6, 0.5f}, {0, 0, 0},   {1, 0, 0},
                              {0, 1, 0},   {-3, 4, 0},    {2, 4, 6},   {-1, -2, -3},
                              {1e-3f, 0, 0}, {250, -125, 40}};
    for (const ofPoint& a : points)
        for (const ofPoint& b : points) {
            const V A = v(a), B = v(b);
            const V d{A.x - B.x, A.y - B.y, A.z - B.z};
            const double scale = 1e-5 * (1 + lengthOf(A) * lengthOf(B));
            EXPECT_NEAR(a.dot(b), dotOf(A, B), scale);
            expectNear(a.cross(b), {A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x},
                       "cross", scale);
            EXPECT_NEAR(a.distance(b), lengthOf(d), 1e-5 * (1 + lengthOf(d)));
            EXPECT_NEAR(a.squareDistance(b), dotOf(d, d), 1e-5 * (1 + dotOf(d, d)));
            for (float f : {0.0f, 0.25f, 1.0f, -0.5f, 2.0f})
                expectNear(a.getInterpolated(b, f),
                           {A.x + (B.x - A.x) * f, A.y + (B.y - A.y) * f, A.z + (B.z - A.z) * f},
                           "interpolated", 1e-4 * (1 + lengthOf(A) + lengthOf(B)));
            // The angle from the cosine, which is exact enough away from 0 and 180.
            const double la = lengthOf(A), lb = lengthOf(B);
            const double want =
                la == 0 || lb == 0 ? 0
                                   : std::acos(std::fmax(-1.0, std::fmin(1.0, dotOf(A, B) / (la * lb)))) *
                                         180 / M_PI;
            EXPECT_NEAR(a.angle(b), want, 0.05) << a.x << "," << a.y << "," << a.z << " to " << b.x
                                                << "," << b.y << "," << b.z;
        }
    EXPECT_EQ(ofPoint(1, 0).angle(ofPoint(1, 0)), 0);
    EXPECT_FLOAT_EQ(ofPoint(1, 0).angle(ofPoint(-1, 0)), 180);
    EXPECT_FLOAT_EQ(ofPoint(1, 0).angle(ofPoint(0, -1)), 90);  // whichever way round
    // Near 0 the cosine is 1 to float precision; the angle is still measured.
    const double y = 1.001f;
    EXPECT_NEAR(ofPoint(1, 1).angle(ofPoint(1, 1.001f)), std::atan2(y - 1, 1 + y) * 180 / M_PI, 1e-4);
}

TEST(Point, LimitRotateAndPerpendicularKeepTheirLengthsAndAngles) {
    struct LimitCase {
        ofPoint p;
        float max;
        V expected;
    };
    for (const LimitCase& c : {LimitCase{{3, 4, 0}, 2.5f, {1.5, 2, 0}},
                               LimitCase{{3, 4, 0}, 5, {3, 4, 0}},     // at the limit already
                               LimitCase{{3, 4, 0}, 10, {3, 4, 0}},    // shorter
                               LimitCase{{0, 0, 0}, 1, {0, 0, 0}},
                               LimitCase{{2, 3, 6}, 0, {0, 0, 0}},
                               LimitCase{{2, 3, 6}, -1, {2, 3, 6}},    // no length is negative
                               LimitCase{{2, 3, 6}, nan, {2, 3, 6}}}) {
        ofPoint p = c.p;
        EXPECT_EQ(&p.limit(c.max), &p);
        expectNear(p, c.expected, "limit");
    }

    // About z, the way ofRotate turns drawing: x towards y, which is down the screen.
    struct RotateCase {
        ofPoint p;
        float degrees;
        ofPoint axis;
        V expected;
    };
    const float s45 = std::sqrt(0.5f);
    for (const RotateCase& c : {
             RotateCase{{1, 0, 0}, 90, {0, 0, 1}, {0, 1, 0}},
             RotateCase{{1, 0, 0}, -90, {0, 0, 1}, {0, -1, 0}},
             RotateCase{{1, 0, 0}, 45, {0, 0, 1}, {s45, s45, 0}},
             RotateCase{{2, 3, 4}, 360, {0, 0, 1}, {2, 3, 4}},
             RotateCase{{0, 1, 0}, 90, {1, 0, 0}, {0, 0, 1}},
             RotateCase{{0, 0, 1}, 90, {0, 1, 0}, {1, 0, 0}},
             RotateCase{{0, 0, 1}, 90, {0, 5, 0}, {1, 0, 0}},      // the axis's length does not matter
             RotateCase{{1, 0, 0}, 120, {1, 1, 1}, {0, 1, 0}},     // a third of a turn about the diagonal
             RotateCase{{3, 4, 5}, 33, {0, 0, 0}, {3, 4, 5}},      // no axis, no turn
         }) {
        ofPoint p = c.p;
        EXPECT_EQ(&p.rotate(c.degrees, c.axis), &p);
        expectNear(p, c.expected, "rotate");
    }
    ofPoint p(1, 0, 0);
    expectNear(p.rotate(90), {0, 1, 0}, "rotate about z");

    for (const ofPoint& q : {ofPoint(3, 4, 7), ofPoint(-2, 0.5f), ofPoint(0, -9)}) {
        const ofPoint n = q.getPerpendicular();
        EXPECT_NEAR(n.length(), 1, 1e-6);
        EXPECT_NEAR(n.dot(ofPoint(q.x, q.y)), 0, 1e-5);
        EXPECT_EQ(n.z, 0);
        EXPECT_GT(ofPoint(q.x, q.y).cross(n).z, 0);  // a quarter turn one way, always the same
    }
    expectNear(ofPoint(0, 0, 3).getPerpendicular(), {0, 0, 0}, "perpendicular of zero");
}

TEST(Helpers, WrapSignAndGaussianRandomNumbers) {
    struct WrapCase {
        float value, from, to, expected;
    };
    for (const WrapCase& c : {WrapCase{370, 0, 360, 10}, WrapCase{-10, 0, 360, 350},
                              WrapCase{360, 0, 360, 0}, WrapCase{0, 0, 360, 0},
                              WrapCase{725, 0, 360, 5}, WrapCase{5.5f, -1, 1, -0.5f},
                              WrapCase{-1, -1, 1, -1}, WrapCase{1, -1, 1, -1},
                              WrapCase{370, 360, 0, 10},                // bounds either way
                              WrapCase{-1e-8f, 0, 1, 0},                // rounds to the far end
                              WrapCase{7, 3, 3, 3},                      // an empty range
                              WrapCase{nan, 0, 1, 0}, WrapCase{inf, 0, 1, 0},
                              WrapCase{0.5f, nan, 1, nan}, WrapCase{0.5f, 0, inf, 0},
                              WrapCase{3e38f, -3e38f, 3e38f, -3e38f}}) {
        const float got = ofWrap(c.value, c.from, c.to);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.value;
            continue;
        }
        EXPECT_NEAR(got, c.expected, 1e-3) << c.value << " into " << c.from << ".." << c.to;
        const float lo = std::fmin(c.from, c.to), hi = std::fmax(c.from, c.to);
        if (lo < hi && std::isfinite(c.value)) {
            EXPECT_GE(got, lo);
            EXPECT_LT(got, hi);
        }
    }

    struct SignCase {
        float value, expected;
    };
    for (const SignCase& c : {SignCase{3, 1}, SignCase{-0.001f, -1}, SignCase{0, 0},
                              SignCase{-0.0f, 0}, SignCase{inf, 1}, SignCase{-inf, -1},
                              SignCase{nan, 0}})
        EXPECT_EQ(ofSign(c.value), c.expected) << c.value;

    // Mean, deviation and the share within one deviation of a normal distribution, and a
    // seed repeats the draws.
    ofSeedRandom(7);
    const int n = 20000;
    double sum = 0, squares = 0;
    int within = 0;
    std::vector<float> first;
    for (int i = 0; i < n; i++) {
        const float g = ofRandomGaussian(10, 2);
        ASSERT_TRUE(std::isfinite(g));
        if (i < 5) first.push_back(g);
        sum += g;
        squares += (double)g * g;
        within += std::fabs(g - 10) < 2;
    }
    const double mean = sum / n, deviation = std::sqrt(squares / n - mean * mean);
    EXPECT_NEAR(mean, 10, 0.05);
    EXPECT_NEAR(deviation, 2, 0.05);
    EXPECT_NEAR((double)within / n, 0.6827, 0.015);
    ofSeedRandom(7);
    for (float f : first) EXPECT_EQ(ofRandomGaussian(10, 2), f);
    EXPECT_EQ(ofRandomGaussian(4, 0), 4);
}

}  // namespace

namespace {

TEST(Colour, LerpMovesEveryComponentAndStaysBetweenTheEnds) {
    const ofColor a(10, 200, 0, 255), b(250, 0, 100, 55);
    struct Case {
        float amount;
        float r, g, bl, al;
    };
    for (const Case& c : {Case{0, 10, 200, 0, 255}, Case{1, 250, 0, 100, 55},
                          Case{0.25f, 70, 150, 25, 205}, Case{0.5f, 130, 100, 50, 155},
                          Case{-1, 10, 200, 0, 255}, Case{2, 250, 0, 100, 55},  // clamped
                          Case{nan, 10, 200, 0, 255}}) {
        const ofColor got = ofLerpColor(a, b, c.amount);
        EXPECT_FLOAT_EQ(got.r, c.r) << c.amount;
        EXPECT_FLOAT_EQ(got.g, c.g) << c.amount;
        EXPECT_FLOAT_EQ(got.b, c.bl) << c.amount;
        EXPECT_FLOAT_EQ(got.a, c.al) << c.amount;
        ofColor inPlace = a;
        EXPECT_EQ(&inPlace.lerp(b, c.amount), &inPlace);
        EXPECT_EQ(inPlace.r, got.r);
        EXPECT_EQ(inPlace.a, got.a);
    }
    // The far end exactly, not a rounding away from it.
    const ofColor odd(0.1f, 0.7f, 33.3f, 1), far(254.9f, 3.3f, 0.3f, 77.7f);
    const ofColor end = ofLerpColor(odd, far, 1);
    EXPECT_EQ(end.r, far.r);
    EXPECT_EQ(end.g, far.g);
    EXPECT_EQ(end.b, far.b);
    EXPECT_EQ(end.a, far.a);
}

}  // namespace
