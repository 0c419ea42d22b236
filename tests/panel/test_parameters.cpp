// ofParameter: every value it is given is kept within its range, from its construction on.
#include <gtest/gtest.h>

#include <math.h>

#include <cfloat>
#include <climits>
#include <limits>

#include "ofParameter.h"

namespace {

// Every ordered comparison with a NaN is false, so clamping by < and > alone would not catch it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// given is assigned to a parameter with the range min to max, and kept is what it must then hold.
struct FloatCase {
    const char* what;
    float min, max, given, kept;
};

TEST(Parameter, AFloatIsKeptWithinItsRangeAndANaNChangesNothing) {
    // Ends given the wrong way round act as if swapped: with 100 and 1, 200 is kept as 100 and 0
    // as 1.
    const FloatCase cases[] = {
        {"within", 1, 100, 42.5f, 42.5f},
        {"at the low end", 1, 100, 1, 1},
        {"below", 1, 100, -3, 1},
        {"above", 1, 100, 1e30f, 100},
        {"minus infinity", 1, 100, -kInf, 1},
        {"infinity", 1, 100, kInf, 100},
        {"a range the wrong way round", 100, 1, 200, 100},
        {"a range the wrong way round, below", 100, 1, 0, 1},
    };
    for (const FloatCase& c : cases) {
        // 50 lies inside all these ranges, so the result comes from the assignment and not from
        // the constructor.
        ofParameter<float> p{"p", 50, c.min, c.max};
        p = c.given;
        EXPECT_EQ(p.get(), c.kept) << c.what;
        p.set(kNaN);
        EXPECT_EQ(p.get(), c.kept) << c.what << ", then NaN";
    }
}

TEST(Parameter, ItsStartingValueIsKeptWithinTheRangeToo) {
    EXPECT_EQ((ofParameter<float>{"p", 500, 1, 100}.get()), 100);
    // At construction there is no earlier value for a NaN to leave in place, so the low end is
    // used.
    EXPECT_EQ((ofParameter<float>{"p", kNaN, 1, 100}.get()), 1);
    EXPECT_EQ((ofParameter<int>{"p", -7, 0, 10}.get()), 0);
    // An end that is not a finite number is no end.
    ofParameter<float> open{"p", 5, kNaN, kInf};
    EXPECT_EQ(open.getMin(), -FLT_MAX);
    EXPECT_EQ(open.getMax(), FLT_MAX);
    open = 1e30f;
    EXPECT_EQ(open.get(), 1e30f);
}

TEST(Parameter, IntsBoolsAndColoursKeepTheirs) {
    ofParameter<int> count{"count", 100, 1, 500};
    count = INT_MIN;
    EXPECT_EQ(count.get(), 1);
    count = INT_MAX;
    EXPECT_EQ(count.get(), 500);
    count = 77;
    EXPECT_EQ((int)count, 77);

    // Without a range even INT_MIN is kept as given.
    ofParameter<int> anyInt{"any", 3};
    EXPECT_FALSE(anyInt.hasRange());
    anyInt = INT_MIN;
    EXPECT_EQ(anyInt.get(), INT_MIN);

    ofParameter<bool> on{"on", true};
    on = false;
    EXPECT_FALSE(on);

    // Each component is clamped to 0 to 255 separately: 300 becomes 255 and -5 becomes 0.
    ofParameter<ofColor> tint{"tint", ofColor(300, -5, 128, 255)};
    EXPECT_EQ(tint.get().r, 255);
    EXPECT_EQ(tint.get().g, 0);
    EXPECT_EQ(tint.get().b, 128);
    // Only red is skipped, keeping its 255, while the other three components take their new
    // values.
    tint = ofColor(kNaN, 10, 20, 30);
    EXPECT_EQ(tint.get().r, 255) << "a NaN component stays as it was";
    EXPECT_EQ(tint.get().a, 30);
}

}  // namespace
