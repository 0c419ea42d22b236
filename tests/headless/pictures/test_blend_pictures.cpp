// Blend modes on the real stack: a colour drawn over a known one gives, in every channel,
// what the mode's formula gives, computed here; the same batched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "headless_picture.h"

namespace {

// For every mode, first unbatched and then batched, the test paints six rectangles side by side in
// one picture: an opaque ground, then the blended colour on top. It then reads one pixel from each
// and compares it with blended(), fed from the same two colour tables. Drawing and checking both
// place a pair at i * 30 + j * 10, so the two loops must change together.
struct Colour {
    int r, g, b, a;
};

// The mode's formula for one channel, everything in 0-1; GL clamps the result.
double blended(int mode, double s, double sa, double d) {
    double v = 0;
    switch (mode) {
        case OF_BLENDMODE_ALPHA: v = s * sa + d * (1 - sa); break;
        case OF_BLENDMODE_ADD: v = d + s * sa; break;
        case OF_BLENDMODE_SUBTRACT: v = d - s * sa; break;
        // The source colour is not weighted by its alpha here: 100 at alpha 128 over 200 gives
        // 78.4 + 99.6 = 178.
        case OF_BLENDMODE_MULTIPLY: v = d * s + d * (1 - sa); break;
        // Alpha plays no part in this mode.
        case OF_BLENDMODE_SCREEN: v = s + d - s * d; break;
    }
    // Subtracting 250 at alpha 128 from 40 would give about -85, which becomes 0.
    return std::min(1.0, std::max(0.0, v));
}

TEST(BlendPictures, EachModeGivesItsFormulaOnKnownColours) {
    const Colour under[] = {{200, 100, 40, 255}, {30, 220, 128, 255}};
    const Colour over[] = {{100, 150, 250, 128}, {255, 60, 0, 255}, {20, 200, 90, 40}};
    const int modes[] = {OF_BLENDMODE_ALPHA, OF_BLENDMODE_ADD, OF_BLENDMODE_SUBTRACT,
                         OF_BLENDMODE_MULTIPLY, OF_BLENDMODE_SCREEN};
    for (bool bBatching : {false, true})
        for (int mode : modes) {
            // One square for each pair of colours, side by side.
            const pic::Picture p = pic::draw(60, 20, [&] {
                if (bBatching) ofEnableBatching();
                for (int i = 0; i < 2; i++)
                    for (int j = 0; j < 3; j++) {
                        const float x = (float)(i * 30 + j * 10);
                        // The mode enabled for the previous pair is still on, and would blend this
                        // ground instead of laying it down plain.
                        ofDisableBlendMode();
                        ofSetColor(under[i].r, under[i].g, under[i].b, under[i].a);
                        ofRect(x, 0, 10, 20);
                        ofEnableBlendMode(mode);
                        ofSetColor(over[j].r, over[j].g, over[j].b, over[j].a);
                        ofRect(x, 0, 10, 20);
                    }
                ofDisableBlendMode();
            });
            // A failure here ends the whole test, so later modes go unchecked.
            ASSERT_FALSE(p.rgba.empty());
            for (int i = 0; i < 2; i++)
                for (int j = 0; j < 3; j++) {
                    const Colour& d = under[i];
                    const Colour& s = over[j];
                    const double sa = s.a / 255.0;
                    auto channel = [&](int sc, int dc) {
                        return (int)std::lround(255 * blended(mode, sc / 255.0, sa, dc / 255.0));
                    };
                    const pic::Rgb model{channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b)};
                    // The middle of the rectangle, clear of its neighbours: pair (1, 2) starts at
                    // 50 and is read at 55.
                    const pic::Rgb got = p.at(i * 30 + j * 10 + 5, 10);
                    EXPECT_TRUE(pic::near(got, model, 2))
                        << "mode " << mode << (bBatching ? " batched" : "") << ", "
                        << pic::describe({s.r, s.g, s.b}) << " alpha " << s.a << " over "
                        << pic::describe({d.r, d.g, d.b}) << ": " << pic::describe(got)
                        << " not " << pic::describe(model);
                }
        }
}

}  // namespace
