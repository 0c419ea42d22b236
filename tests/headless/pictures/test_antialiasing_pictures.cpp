// Anti-aliasing on the real stack: with it on, each pixel on the edge of a disc or of a
// slanted wide line is as bright as the share of the pixel the shape covers, within what
// the sample count can resolve; with it off the picture is the aliased one, each pixel
// lit exactly when its centre is inside. The coverage is counted here on a fine grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "headless_picture.h"
#include "ofGraphics.h"
#include "ofImage.h"

namespace {

constexpr int kSize = 160;
// Sub-pixel points a side for the coverage model: enough that its own error (under 1/64
// of a pixel along an edge) is far below what is tested.
constexpr int kGrid = 64;

// A shape for the model: inside(x, y) in drawing coordinates.
using Inside = std::function<bool(double, double)>;

// The share of pixel (px, py) inside the shape.
double coverage(const Inside& inside, int px, int py) {
    int n = 0;
    for (int j = 0; j < kGrid; j++)
        for (int i = 0; i < kGrid; i++)
            if (inside(px + (i + 0.5) / kGrid, py + (j + 0.5) / kGrid)) n++;
    return (double)n / (kGrid * kGrid);
}

struct Scene {
    const char* what;
    Inside inside;
    std::function<void()> draw;
};

// A white disc off the pixel grid, its outline finer than a hundredth of a pixel, and a
// white line 5 pixels wide at a slant, across the whole picture so that its ends are
// outside (wide lines are drawn as rectangles while multisampling). GL clips a wide line
// as a line, so its rectangle ends square at the picture's border: pixels that close to
// the border are left out of the comparison.
constexpr int kMargin = 6;
const double cx = 80.37, cy = 79.71, r = 50.3;
const double x0 = -20.2, y0 = 30.6, x1 = 180.4, y1 = 120.3, halfWidth = 2.5;

const Scene scenes[] = {
    {"disc",
     [](double x, double y) { return std::hypot(x - cx, y - cy) < r; },
     [] {
         ofSetCircleResolution(1024);
         ofSetColor(255, 255, 255);
         ofCircle((float)cx, (float)cy, (float)r);
     }},
    {"slanted line",
     [](double x, double y) {
         const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
         return std::fabs(((x - x0) * dy - (y - y0) * dx) / len) < halfWidth;
     },
     [] {
         ofSetLineWidth(2 * halfWidth);
         ofSetColor(255, 255, 255);
         ofLine((float)x0, (float)y0, (float)x1, (float)y1);
     }},
};

// Edge pixels: neither wholly inside nor wholly outside.
struct EdgeError {
    int nEdge = 0;
    int nHalf = 0;          // edge pixels 30-70 % covered
    int nHalfBetween = 0;   // those drawn neither black nor white
    double worst = 0;       // largest |value - coverage|, 0-1
    double sum = 0;         // of |value - coverage|
    std::string worstWhere;
};

EdgeError compare(const pic::Picture& p, const Inside& inside) {
    EdgeError e;
    for (int y = kMargin; y < kSize - kMargin; y++)
        for (int x = kMargin; x < kSize - kMargin; x++) {
            const double c = coverage(inside, x, y);
            const int v = p.at(x, y).r;
            if (c == 0 || c == 1) continue;
            e.nEdge++;
            if (c >= 0.3 && c <= 0.7) {
                e.nHalf++;
                if (v > 0 && v < 255) e.nHalfBetween++;
            }
            const double err = std::fabs(v / 255.0 - c);
            e.sum += err;
            if (err > e.worst) {
                e.worst = err;
                e.worstWhere = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                               std::to_string(v) + " for " + std::to_string(c);
            }
        }
    return e;
}

TEST(AntiAliasingPicture, EdgePixelsAreAsBrightAsTheShareOfThemTheShapeCovers) {
    for (const Scene& s : scenes) {
        int samples = 0;
        const pic::Picture p = pic::draw(
            kSize, kSize,
            [&] {
                s.draw();
                pic::note(std::to_string(ofGetAntiAliasingSamples()));
            },
            [] { ofEnableAntiAliasing(4); });
        ASSERT_FALSE(p.rgba.empty()) << s.what;
        samples = std::atoi(p.note.c_str());
        ASSERT_GE(samples, 2) << s.what << ": the GL gave no multisampling";
        const EdgeError e = compare(p, s.inside);
        ASSERT_GT(e.nEdge, 100) << s.what;
        // n samples resolve a pixel in steps of 1/n; where they sit in the pixel adds up
        // to about as much again along a slanted edge.
        EXPECT_LE(e.worst, 1.0 / samples + 0.125) << s.what << ": worst at " << e.worstWhere;
        EXPECT_LE(e.sum / e.nEdge, 0.5 / samples) << s.what;
        // Smooth: a pixel about half covered has samples on both sides of the edge.
        EXPECT_GE(e.nHalfBetween, e.nHalf * 9 / 10) << s.what << " of " << e.nHalf;
        // Far from the edges, the plain colours.
        EXPECT_EQ(p.at(0, kSize - 1).r, 0) << s.what;
    }
}

TEST(AntiAliasingPicture, OffTheEdgesAreTheAliasedOnesAndOneOrZeroSamplesMeanOff) {
    const std::function<void()> setups[] = {
        nullptr,
        [] { ofEnableAntiAliasing(1); },
        [] { ofEnableAntiAliasing(0); },
        [] { ofEnableAntiAliasing(4); ofDisableAntiAliasing(); },
    };
    const Scene& disc = scenes[0];
    for (size_t k = 0; k < std::size(setups); k++) {
        const pic::Picture p = pic::draw(kSize, kSize, disc.draw, setups[k]);
        ASSERT_FALSE(p.rgba.empty()) << k;
        int nWrong = 0;
        std::string first;
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++) {
                // Lit exactly when the pixel's centre is inside; a centre within a
                // thousandth of a pixel of the outline may go either way.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r;
                const int v = p.at(x, y).r;
                const bool bOk = std::fabs(d) < 1e-3 ? (v == 0 || v == 255)
                                                     : v == (d < 0 ? 255 : 0);
                if (!bOk && nWrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                            std::to_string(v);
            }
        EXPECT_EQ(nWrong, 0) << "setup " << k << ", first " << first;
    }
}

// What a sketch reads of the screen while drawing, and what the recording gets, are the
// same resolved picture.
TEST(AntiAliasingPicture, AScreenGrabbedWhileDrawingIsTheResolvedPictureTheRecordingGets) {
    const Scene& disc = scenes[0];
    const pic::Picture p = pic::draw(
        kSize, kSize,
        [&] {
            disc.draw();
            ofImage grabbed;
            if (!grabbed.grabScreen(0, 0, kSize, kSize)) return pic::note("no grab");
            const unsigned char* px = grabbed.getPixels().getData();
            std::string rows;
            for (int y = 0; y < kSize; y++)
                for (int x = 0; x < kSize; x++) rows += (char)px[(y * kSize + x) * 3];
            pic::note(rows);
        },
        [] { ofEnableAntiAliasing(4); });
    ASSERT_EQ(p.note.size(), (size_t)kSize * kSize) << p.note.substr(0, 40);
    int nDiffer = 0, nBetween = 0;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
            const int grabbed = (unsigned char)p.note[y * kSize + x];
            if (grabbed != p.at(x, y).r) nDiffer++;
            if (grabbed > 0 && grabbed < 255) nBetween++;
        }
    EXPECT_EQ(nDiffer, 0);
    EXPECT_GT(nBetween, 100);
}

// Shapes gathered into a batch are drawn before the picture is resolved: the same pixels
// as each drawn at once.
TEST(AntiAliasingPicture, ABatchedFrameResolvesToTheSamePixelsAsOneDrawnAtOnce) {
    const auto both = [] {
        for (const Scene& s : scenes) s.draw();
    };
    const pic::Picture once = pic::draw(kSize, kSize, both, [] { ofEnableAntiAliasing(4); });
    const pic::Picture batched = pic::draw(kSize, kSize, both, [] {
        ofEnableAntiAliasing(4);
        ofEnableBatching();
    });
    ASSERT_FALSE(once.rgba.empty() || batched.rgba.empty());
    int nBetween = 0;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
            const int v = once.at(x, y).r;
            if (v > 0 && v < 255) nBetween++;
        }
    EXPECT_GT(nBetween, 100);
    EXPECT_TRUE(once.rgba == batched.rgba);
}

}  // namespace
