// Changed pictures on the real stack: a sprite sheet's cells drawn with drawSubsection and
// a cropped, mirrored and turned image land on screen texel for pixel, against where the
// test itself says each of the sheet's pixels must go.
#include <gtest/gtest.h>

#include <string>

#include "headless_picture.h"
#include "ofImage.h"

namespace {

// Pixel (x, y) of the sheet: a colour no other pixel of it has.
pic::Rgb sheetColour(int x, int y) {
    return {(x * 7 + 3) & 255, (y * 11 + 5) & 255, ((x + y) * 3 + 100) & 255};
}

ofPixels sheet(int w, int h) {
    ofPixels p;
    p.allocate(w, h, 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const pic::Rgb c = sheetColour(x, y);
            p.setColor(x, y, ofColor(c.r, c.g, c.b));
        }
    return p;
}

// Whether the w x h pixels at (x, y) of the picture are the sheet's from `source`, and the
// pixels just round them are still the black background.
template <typename Source>
::testing::AssertionResult drawnFrom(const pic::Picture& picture, int x0, int y0, int w, int h,
                                     Source source) {
    for (int y = y0 - 1; y <= y0 + h; y++)
        for (int x = x0 - 1; x <= x0 + w; x++) {
            const bool bInside = x >= x0 && y >= y0 && x < x0 + w && y < y0 + h;
            int sx = 0, sy = 0;
            if (bInside) source(x - x0, y - y0, sx, sy);
            const pic::Rgb want = bInside ? sheetColour(sx, sy) : pic::Rgb{0, 0, 0};
            const pic::Rgb got = picture.at(x, y);
            if (!pic::near(got, want, 0))
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                     << pic::describe(got) << ", not "
                                                     << pic::describe(want);
        }
    return ::testing::AssertionSuccess();
}

TEST(ImageEditPicture, SubsectionsAndChangedImagesLandTexelForPixel) {
    const pic::Picture picture = pic::draw(200, 120, [] {
        // Fresh objects each frame: nothing left from an earlier picture can hide a fault.
        ofImage image;
        image.setFromPixels(sheet(48, 32));
        ofSetColor(255, 255, 255);
        // A cell at its own size, one reaching past the sheet's right edge (clipped), and one
        // given only its corner (the rectangle's size).
        image.drawSubsection(10, 10, 16, 16, 16, 8, 16, 16);
        image.drawSubsection(40, 10, 16, 16, 40, 0, 16, 16);
        image.getTexture().drawSubsection(70, 10, 12, 9, 3, 20);

        ofImage cropped = image;
        cropped.crop(30, 20, 40, 40);  // reaches past the sheet: 18 x 12 left
        cropped.draw(100, 10);

        ofImage turned = image;
        turned.crop(0, 0, 10, 6);
        turned.rotate90(1);
        turned.mirror(false, true);
        turned.draw(10, 50);
    });
    ASSERT_EQ(picture.width, 200);
    EXPECT_TRUE(drawnFrom(picture, 10, 10, 16, 16, [](int x, int y, int& sx, int& sy) {
        sx = 16 + x;
        sy = 8 + y;
    }));
    EXPECT_TRUE(drawnFrom(picture, 40, 10, 8, 16, [](int x, int y, int& sx, int& sy) {
        sx = 40 + x;
        sy = y;
    })) << "clipped at the sheet's edge";
    EXPECT_TRUE(drawnFrom(picture, 70, 10, 12, 9, [](int x, int y, int& sx, int& sy) {
        sx = 3 + x;
        sy = 20 + y;
    }));
    EXPECT_TRUE(drawnFrom(picture, 100, 10, 18, 12, [](int x, int y, int& sx, int& sy) {
        sx = 30 + x;
        sy = 20 + y;
    }));
    // A quarter turn clockwise of the 10 x 6 corner, then left for right: 6 x 10, whose
    // pixel (x, y) is the corner's (y, x).
    EXPECT_TRUE(drawnFrom(picture, 10, 50, 6, 10, [](int x, int y, int& sx, int& sy) {
        sx = y;
        sy = x;
    }));
}

}  // namespace
