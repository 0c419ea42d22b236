// TrueType text on the real stack: the ink of a drawn string spans exactly the box that
// getStringBoundingBox and stringWidth measure, and so does that of every single glyph at
// three sizes; every pixel of it is the drawing colour laid over the background by some
// coverage; and the glyphs are antialiased.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "headless_picture.h"
#include "ofTrueTypeFont.h"

namespace {

constexpr int kWidth = 480, kHeight = 160;

struct Ink {
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    int partial = 0, full = 0, unexplained = 0;
};

// Where the picture differs from the background, and whether each such pixel is the
// colour over the background at one coverage, as blending by alpha makes it.
Ink inkOf(const pic::Picture& picture, pic::Rgb background, pic::Rgb color) {
    Ink ink;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            const pic::Rgb p = picture.at(x, y);
            if (pic::near(p, background, 0)) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            // The coverage from the channel that differs most; the others must agree.
            const double a = (p.r - background.r) / (double)(color.r - background.r);
            const pic::Rgb model{(int)std::lround(background.r + a * (color.r - background.r)),
                                 (int)std::lround(background.g + a * (color.g - background.g)),
                                 (int)std::lround(background.b + a * (color.b - background.b))};
            if (a < -0.01 || a > 1.01 || !pic::near(p, model, 2)) ink.unexplained++;
            (a > 0.99 ? ink.full : ink.partial)++;
        }
    return ink;
}

TEST(TextPicture, TheInkSpansTheMeasuredBoxInTheDrawingColourBlendedByCoverage) {
    const pic::Rgb background{20, 30, 60}, color{250, 200, 40};
    const struct {
        const char* what;
        std::string text;
        float x, y;
    } strings[] = {
        {"a line with accents", "Swaying column: \xc3\xa9t\xc3\xa9 & jelly!", 12, 70},
        {"two lines", "Two lines,\nthe second longer still", 30.0f, 50.0f},
        {"a box the font lacks", "x\xe6\xbc\xa2y", 100.0f, 100.0f},
    };
    for (const auto& s : strings) {
        const pic::Picture picture = pic::draw(kWidth, kHeight, [&] {
            static ofTrueTypeFont font;
            if (!font.isLoaded() && !font.load("DejaVu Sans", 28)) std::_Exit(4);
            ofSetColor(color.r, color.g, color.b);
            font.drawString(s.text, s.x, s.y);
            const ofRectangle box = font.getStringBoundingBox(s.text, s.x, s.y);
            char measured[128];
            std::snprintf(measured, sizeof measured, "%g %g %g %g %g", box.x, box.y, box.width,
                          box.height, font.stringWidth(s.text));
            pic::note(measured);
        }, [&] { ofBackground(background.r, background.g, background.b); });
        ASSERT_EQ(picture.width, kWidth) << s.what;
        float bx = 0, by = 0, bw = 0, bh = 0, width = 0;
        ASSERT_EQ(std::sscanf(picture.note.c_str(), "%f %f %f %f %f", &bx, &by, &bw, &bh, &width), 5)
            << picture.note;
        const Ink ink = inkOf(picture, background, color);
        EXPECT_EQ(ink.unexplained, 0) << s.what;
        EXPECT_GT(ink.full, 100) << s.what << ": solid stems";
        EXPECT_GT(ink.partial, 100) << s.what << ": antialiased edges";
        EXPECT_EQ(ink.right + 1 - ink.left, width) << s.what;
        EXPECT_EQ(width, bw) << s.what;
        EXPECT_EQ(ink.left, bx) << s.what;
        EXPECT_EQ(ink.right + 1, bx + bw) << s.what;
        EXPECT_EQ(ink.top, by) << s.what;
        EXPECT_EQ(ink.bottom + 1, by + bh) << s.what;
    }
}

// Each printable ASCII character alone in a cell of its own, pen on whole pixels: the
// pixels it lights are exactly its box, at 12, 24 and 48 pixels.
TEST(TextPicture, EverySingleGlyphLightsExactlyItsBox) {
    constexpr int kColumns = 16, kFirst = 0x21, kLast = 0x7E;
    constexpr int kRows = (kLast - kFirst + kColumns) / kColumns;
    for (int size : {12, 24, 48}) {
        const int cell = size * 2;
        const pic::Picture picture = pic::draw(cell * kColumns, cell * kRows, [&] {
            static ofTrueTypeFont font;
            if (!font.isLoaded() && !font.load("DejaVu Sans", size)) std::_Exit(4);
            ofSetColor(255, 255, 255);
            for (int c = kFirst; c <= kLast; c++) {
                const int i = c - kFirst;
                const float x = (float)(i % kColumns * cell + size / 2);
                const float y = (float)(i / kColumns * cell + size * 3 / 2);
                const std::string text(1, (char)c);
                font.drawString(text, x, y);
                const ofRectangle box = font.getStringBoundingBox(text, x, y);
                char measured[64];
                std::snprintf(measured, sizeof measured, "%g %g %g %g\n", box.x, box.y,
                              box.width, box.height);
                pic::note(measured);
            }
        });
        ASSERT_EQ(picture.width, cell * kColumns) << size;
        const char* note = picture.note.c_str();
        int wrong = 0;
        for (int c = kFirst; c <= kLast; c++) {
            float bx = 0, by = 0, bw = 0, bh = 0;
            int used = 0;
            ASSERT_EQ(std::sscanf(note, "%f %f %f %f\n%n", &bx, &by, &bw, &bh, &used), 4);
            note += used;
            const int i = c - kFirst, cx = i % kColumns * cell, cy = i / kColumns * cell;
            int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
            for (int y = cy; y < cy + cell; y++)
                for (int x = cx; x < cx + cell; x++) {
                    if (pic::near(picture.at(x, y), pic::Rgb{0, 0, 0}, 0)) continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            const bool bSame = right >= 0 && left == bx && top == by && right + 1 - left == bw &&
                               bottom + 1 - top == bh;
            if (!bSame && ++wrong <= 10)
                ADD_FAILURE() << "'" << (char)c << "' at " << size << " px: box " << bx << ", "
                              << by << ", " << bw << " x " << bh << "; lit " << left << ", "
                              << top << ", " << right + 1 - left << " x " << bottom + 1 - top;
        }
        EXPECT_EQ(wrong, 0) << size << " px";
    }
}

}  // namespace
