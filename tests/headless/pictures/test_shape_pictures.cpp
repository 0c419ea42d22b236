// Free-form shapes on the real stack: filled concave and self-crossing outlines with holes
// cover exactly the pixels an even-odd count of crossings says (edges aside), and curves
// pass through the points that define them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headless_picture.h"
#include "ofShape.h"

namespace {

constexpr int kSize = 200;
const pic::Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0};

struct P {
    double x, y;
};
using Outline = std::vector<P>;

// The odd rule, counted here: a ray to the right from (x, y) crosses the outlines an odd
// number of times.
bool insideOdd(const std::vector<Outline>& outlines, double x, double y) {
    bool inside = false;
    for (const Outline& o : outlines)
        for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
            const P& a = o[i];
            const P& b = o[j];
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
    return inside;
}

double distanceToEdges(const std::vector<Outline>& outlines, double x, double y) {
    double best = 1e9;
    for (const Outline& o : outlines)
        for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
            const P& a = o[j];
            const P& b = o[i];
            const double dx = b.x - a.x, dy = b.y - a.y;
            double t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            best = std::fmin(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
        }
    return best;
}

// Points round (100, 100): `n` corners at alternating radii, starting at the top.
Outline star(int n, double outer, double inner, double turn = 0) {
    Outline o;
    for (int i = 0; i < n; i++) {
        const double a = turn + i * 2 * M_PI / n - M_PI / 2;
        const double r = i % 2 ? inner : outer;
        o.push_back({100 + r * std::cos(a), 100 + r * std::sin(a)});
    }
    return o;
}

// Every corner visited every other one: a pentagram whose middle crosses twice.
Outline pentagram(double r) {
    Outline o;
    for (int i = 0; i < 5; i++) {
        const double a = (i * 2 % 5) * 2 * M_PI / 5 - M_PI / 2;
        o.push_back({100 + r * std::cos(a), 100 + r * std::sin(a)});
    }
    return o;
}

TEST(ShapePicture, FilledOutlinesCoverExactlyWhatTheOddRuleSays) {
    const struct {
        const char* what;
        std::vector<Outline> outlines;
    } shapes[] = {
        {"a concave star with a hole", {star(10, 90, 40), star(6, 25, 25, 0.3)}},
        {"a self-crossing pentagram", {pentagram(90)}},
        {"two overlapping squares in one shape",
         {{{20, 20}, {120, 20}, {120, 120}, {20, 120}}, {{80, 80}, {180, 80}, {180, 180}, {80, 180}}}},
    };
    for (const auto& s : shapes) {
        const std::vector<Outline> outlines = s.outlines;
        const pic::Picture picture = pic::draw(kSize, kSize, [outlines] {
            ofSetColor(255, 255, 255);
            ofBeginShape();
            for (size_t c = 0; c < outlines.size(); c++) {
                if (c > 0) ofNextContour(true);
                for (const P& p : outlines[c]) ofVertex((float)p.x, (float)p.y);
            }
            ofEndShape(true);
        });
        ASSERT_EQ(picture.width, kSize) << s.what;
        int wrong = 0, inside = 0, outside = 0;
        std::string firstWrong;
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++) {
                const double cx = x + 0.5, cy = y + 0.5;
                if (distanceToEdges(outlines, cx, cy) < 1.0) continue;
                const bool in = insideOdd(outlines, cx, cy);
                (in ? inside : outside)++;
                if (pic::near(picture.at(x, y), in ? kWhite : kBlack, 0)) continue;
                if (wrong++ < 5)
                    firstWrong += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                                  pic::describe(picture.at(x, y));
            }
        EXPECT_EQ(wrong, 0) << s.what << ":" << firstWrong;
        EXPECT_GT(inside, 2000) << s.what;
        EXPECT_GT(outside, 2000) << s.what;
    }
    // The pentagram's middle crosses two outlines: empty under the odd rule.
    const pic::Picture pentagramPicture = pic::draw(kSize, kSize, [] {
        ofBeginShape();
        for (const P& p : pentagram(90)) ofVertex((float)p.x, (float)p.y);
        ofEndShape(true);
    });
    ASSERT_EQ(pentagramPicture.width, kSize);
    EXPECT_TRUE(pic::near(pentagramPicture.at(100, 100), kBlack, 0));
    EXPECT_TRUE(pic::near(pentagramPicture.at(100, 25), kWhite, 0)) << "the top point";
}

// Whether a pixel within `reach` of (x, y) is lit.
bool litNear(const pic::Picture& picture, double x, double y, int reach = 1) {
    for (int dy = -reach; dy <= reach; dy++)
        for (int dx = -reach; dx <= reach; dx++) {
            const int px = (int)std::floor(x) + dx, py = (int)std::floor(y) + dy;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            if (picture.at(px, py).r > 100) return true;
        }
    return false;
}

TEST(ShapePicture, CurvesPassThroughTheirDefiningPoints) {
    // A Bézier's ends and, from the formula, its middle; the middle points of a run of
    // curve vertices, which Catmull-Rom passes through.
    const P a{20, 180}, c1{40, 20}, c2{160, 20}, b{180, 180};
    const P middle{(a.x + 3 * c1.x + 3 * c2.x + b.x) / 8, (a.y + 3 * c1.y + 3 * c2.y + b.y) / 8};
    const std::vector<P> run = {{0, 100}, {30, 120}, {70, 60}, {110, 140}, {150, 70}, {190, 110},
                                {200, 0}};
    const pic::Picture bezier = pic::draw(kSize, kSize, [&] {
        ofBezier((float)a.x, (float)a.y, (float)c1.x, (float)c1.y, (float)c2.x, (float)c2.y,
                 (float)b.x, (float)b.y);
    });
    const pic::Picture curve = pic::draw(kSize, kSize, [&] {
        ofNoFill();
        ofBeginShape();
        for (const P& p : run) ofCurveVertex((float)p.x, (float)p.y);
        ofEndShape();
    });
    ASSERT_EQ(bezier.width, kSize);
    ASSERT_EQ(curve.width, kSize);
    for (const P& p : {a, middle, b}) EXPECT_TRUE(litNear(bezier, p.x, p.y)) << p.x << ", " << p.y;
    EXPECT_FALSE(litNear(bezier, c1.x, c1.y, 3)) << "the controls only pull";
    for (size_t i = 1; i + 1 < run.size(); i++)
        EXPECT_TRUE(litNear(curve, run[i].x, run[i].y)) << i;
    EXPECT_FALSE(litNear(curve, run.back().x, run.back().y, 3)) << "the last point only steers";
    EXPECT_FALSE(litNear(curve, 100, 20, 3));
}

}  // namespace
