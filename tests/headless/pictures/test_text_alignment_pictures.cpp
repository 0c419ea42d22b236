// Aligned TrueType text on the real stack: each of the twelve alignments puts the string's
// lit pixels where the box getStringBoundingBox measures says, against the anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "headless_picture.h"
#include "ofTrueTypeFont.h"

namespace {

constexpr int kCellW = 200, kCellH = 120;
const char* const kText = "Ag, Wy!\nmid";

TEST(TextAlignmentPicture, EachAlignmentPutsTheInkWhereTheMeasuredBoxSays) {
    const pic::Picture picture = pic::draw(3 * kCellW, 4 * kCellH, [] {
        static ofTrueTypeFont font;
        if (!font.isLoaded() && !font.load("DejaVu Sans", 20)) std::_Exit(4);
        ofSetColor(255, 255, 255);
        for (int v = 0; v < 4; v++)
            for (int h = 0; h < 3; h++)
                font.drawString(kText, h * kCellW + kCellW / 2.0f, v * kCellH + kCellH / 2.0f, h, v);
        // Values outside the lists draw nothing.
        font.drawString(kText, 10, 10, 3, 0);
        font.drawString(kText, 10, 10, 0, -1);
        const ofRectangle box = font.getStringBoundingBox(kText, 0, 0);
        char text[96];
        std::snprintf(text, sizeof text, "%g %g %g %g", box.x, box.y, box.width, box.height);
        pic::note(text);
    });
    ASSERT_EQ(picture.width, 3 * kCellW);
    double bx = 0, by = 0, bw = 0, bh = 0;
    std::istringstream(picture.note) >> bx >> by >> bw >> bh;
    ASSERT_GT(bw, 40);
    ASSERT_GT(bh, 30) << "two lines";
    for (int v = 0; v < 4; v++)
        for (int h = 0; h < 3; h++) {
            // The lit pixels of the cell: the box's columns and rows, its far edges exclusive.
            int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
            for (int y = v * kCellH; y < (v + 1) * kCellH; y++)
                for (int x = h * kCellW; x < (h + 1) * kCellW; x++)
                    if (!pic::near(picture.at(x, y), {0, 0, 0}, 0)) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y + 1);
                    }
            ASSERT_GE(right, 0) << "nothing drawn in cell " << h << ", " << v;
            EXPECT_EQ(right - left, bw) << h << ", " << v << ": the measured width";
            EXPECT_EQ(bottom - top, bh) << h << ", " << v << ": the measured height";
            const double ax = h * kCellW + kCellW / 2.0, ay = v * kCellH + kCellH / 2.0;
            switch (h) {
                case 0: EXPECT_EQ(left, ax + bx) << "left: the pen starts at the anchor"; break;
                case 1: EXPECT_LE(std::fabs((left + right) / 2.0 - ax), 0.5) << "centred, " << v; break;
                default: EXPECT_EQ(right, ax) << "right, " << v; break;
            }
            switch (v) {
                case 0: EXPECT_EQ(top, ay + by) << "the first baseline at the anchor"; break;
                case 1: EXPECT_EQ(top, ay) << "top, " << h; break;
                case 2: EXPECT_LE(std::fabs((top + bottom) / 2.0 - ay), 0.5) << "middle, " << h; break;
                default: EXPECT_EQ(bottom, ay) << "bottom, " << h; break;
            }
        }
    // Nothing at the corner where the refused alignments would have drawn, besides what
    // the top-left cell drew.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 90; x++) EXPECT_TRUE(pic::near(picture.at(x, y), {0, 0, 0}, 0)) << x << "," << y;
}

}  // namespace
