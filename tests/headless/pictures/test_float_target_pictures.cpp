// Float render targets on the real stack: a thousand small additions accumulate in a
// float target where an 8-bit one rounds each away, read back as floats.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "headless_picture.h"
#include "ofFbo.h"

namespace {

// The sum a target of the format holds after 1000 additions of 0.0005 over its whole
// area, with the format it was made with, as the drawing child measured them.
struct Sum {
    int format = -1;
    double red = -1, lowest = -1, highest = -1;
};

Sum accumulate(ofFboFormat format) {
    const pic::Picture picture = pic::draw(64, 48, [format] {
        ofFbo target;
        target.allocate(32, 24, format);
        target.begin();
        ofEnableBlendMode(OF_BLENDMODE_ADD);
        ofSetColor(ofColor(0.0005f * 255, 0.0005f * 255, 0.0005f * 255, 255));
        for (int i = 0; i < 1000; i++) ofRect(0, 0, 32, 24);
        ofDisableBlendMode();
        target.end();
        ofFloatPixels sum;
        target.readToPixels(sum);
        double lowest = 1e9, highest = -1e9;
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 32; x++) {
                lowest = std::min(lowest, (double)sum.get(x, y, 0));
                highest = std::max(highest, (double)sum.get(x, y, 0));
            }
        char text[128];
        std::snprintf(text, sizeof text, "%d %.6f %.6f %.6f", (int)target.getFormat(), sum.get(5, 5, 0),
                      lowest, highest);
        pic::note(text);
    });
    Sum s;
    std::istringstream(picture.note) >> s.format >> s.red >> s.lowest >> s.highest;
    return s;
}

TEST(FloatTargetPicture, AThousandSmallAdditionsAccumulateWithoutTheEightBitStall) {
    // In steps of 1/255 each addition rounds to nothing: the stall a float target avoids.
    const Sum bytes = accumulate(OF_FBO_RGBA8);
    EXPECT_EQ(bytes.format, OF_FBO_RGBA8);
    EXPECT_EQ(bytes.highest, 0) << "an 8-bit target kept " << bytes.highest;

    const Sum floats = accumulate(OF_FBO_RGBA32F);
    ASSERT_EQ(floats.format, OF_FBO_RGBA32F) << "Mesa makes float targets";
    EXPECT_NEAR(floats.red, 0.5, 0.001);
    EXPECT_NEAR(floats.lowest, floats.highest, 1e-6) << "the same sum everywhere";

    // Half floats keep 11 bits: near 0.5 each addition of 0.0005 rounds to two steps of
    // 2^-12, so the sum comes out low by up to a few per cent, but far from stalled.
    const Sum halves = accumulate(OF_FBO_RGBA16F);
    ASSERT_EQ(halves.format, OF_FBO_RGBA16F);
    EXPECT_NEAR(halves.red, 0.5, 0.03);
    EXPECT_NEAR(halves.lowest, halves.highest, 1e-6);
}

}  // namespace
