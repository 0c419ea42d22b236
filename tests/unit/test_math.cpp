// Maths: random numbers, noise, the mapping helpers and ofPoint's arithmetic, with the
// inputs that have no sensible answer among the cases.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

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
