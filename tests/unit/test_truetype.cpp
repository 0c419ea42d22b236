// TrueType fonts on the fake (FreeType and fontconfig are the real ones): loading by file
// and by family, every bad font refused with one line and the font left as it was, the
// measures of strings, and a draw that is one textured, blended batch putting the GL state
// back.
#include "fixture.h"
#include "log_capture.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ofTrueTypeFont.h"

namespace {

// Drives ofTrueTypeFont through loading, measuring, drawing and moving, and judges it by what it
// returns, the lines it logs and the GL calls the fake records. The fixture makes a context
// current and empties the record, so a count covers only what has happened since the last
// clearCalls. Bad fonts are written as scratch files, and quadsOf turns recorded draws into a
// number of visible characters. The fonts are read from the system, so DejaVu Sans, its bold and
// DejaVu Serif must be installed.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TrueType : public RuntimeTest {
protected:
    // The record is cleared last so that set-up calls are not counted. The test of moving a font
    // depends on this, as it counts textures without clearing first.
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::makeContextCurrent(true);
        fake::clearCalls();
    }
};

std::string scratchFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + "truetype_" + std::to_string(getpid()) + "_" + name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a font can be loaded from it. The process id in the name keeps test processes running
    // side by side apart.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(TrueType, LoadsByFileAndByFamilyIntoOneTexture) {
    const struct {
        std::string request;
        const char* file;  // the file it must come from, or nullptr for any
    } requests[] = {
        {kDejaVuSans, kDejaVuSans},
        {"DejaVu Sans", kDejaVuSans},
        {"dejavu sans", kDejaVuSans},
        {"sans-serif", nullptr},
        {"monospace", nullptr},
        {"DejaVu Sans:bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    for (const auto& r : requests) {
        // Without a clear for each request, the texture count below would add up over the loop
        // instead of being 1.
        fake::clearCalls();
        ofTrueTypeFont font;
        const std::string log = logOf([&] { EXPECT_TRUE(font.load(r.request, 24)) << r.request; });
        EXPECT_EQ(log, "") << r.request;
        EXPECT_TRUE(font.isLoaded());
        // What a generic family resolves to depends on the fontconfig setup, so for those only a
        // successful load is required.
        if (r.file) {
            EXPECT_EQ(font.getFilePath(), r.file) << r.request;
        }
        EXPECT_EQ(font.getSize(), 24);
        EXPECT_EQ(fake::count("glGenTextures"), 1u) << r.request;
        const fake::Call* image = fake::last("glTexImage2D");
        ASSERT_NE(image, nullptr);
        // Argument 2 of glTexImage2D is the internal format.
        EXPECT_EQ(image->a[2], GL_ALPHA) << "coverage only";
        EXPECT_GT(font.getLineHeight(), 24);
        // At size 24 the line height must lie between 24 and 36, a loose range because the exact
        // value comes from the font.
        EXPECT_LT(font.getLineHeight(), 24 * 1.5);
    }
}

TEST_F(TrueType, EveryBadFontIsRefusedWithOneLineAndTheFontIsLeftAsItWas) {
    std::ifstream real(kDejaVuSans, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(real)), {});
    ASSERT_GT(bytes.size(), 10000u);
    const std::string notAFont = scratchFile("not-a-font.ttf", "these are words, not glyphs\n");
    const std::string empty = scratchFile("empty.ttf", "");
    const std::string cut = scratchFile("cut.ttf", bytes.substr(0, 2000));
    const std::string scrambled = [&] {
        std::string s = bytes;
        for (size_t i = 12; i < s.size(); i += 7) s[i] = (char)(s[i] ^ 0x5a);
        return scratchFile("scrambled.ttf", s);
    }();
    // Nothing ever writes to it: an open that waits for a writer would wait for ever.
    const std::string fifo = ::testing::TempDir() + "truetype_" + std::to_string(getpid()) + "_fifo.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string request;
        int size;
    } cases[] = {
        {"a family that is not installed", "No Such Family Anywhere", 20},
        {"a file that is not there", "/nonexistent/folder/font.ttf", 20},
        {"a file that is no font", notAFont, 20},
        {"an empty file", empty, 20},
        {"a font cut short", cut, 20},
        {"a font with its tables scrambled", scrambled, 20},
        {"a folder", "/usr/share/fonts/", 20},
        {"a FIFO", fifo, 20},
        {"an empty name", "", 20},
        {"a size of 0", kDejaVuSans, 0},
        {"a negative size", "DejaVu Sans", -12},
        {"a size past the largest", "DejaVu Sans", 513},
    };
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Serif", 16));
    const std::string servingFile = font.getFilePath();
    const float servingWidth = font.stringWidth("kept");
    for (const auto& c : cases) {
        bool bLoaded = true;
        const std::string log = logOf([&] { bLoaded = font.load(c.request, c.size); });
        EXPECT_FALSE(bLoaded) << c.what;
        EXPECT_EQ(linesIn(log), 1) << c.what << ":\n" << log;
        EXPECT_TRUE(font.isLoaded()) << c.what;
        EXPECT_EQ(font.getFilePath(), servingFile) << c.what;
        EXPECT_EQ(font.getSize(), 16) << c.what;
        EXPECT_EQ(font.stringWidth("kept"), servingWidth) << c.what;
        ofTrueTypeFont fresh;
        logOf([&] { EXPECT_FALSE(fresh.load(c.request, c.size)) << c.what; });
        EXPECT_FALSE(fresh.isLoaded()) << c.what;
    }
    for (const std::string& path : {notAFont, empty, cut, scrambled, fifo}) std::remove(path.c_str());
}

TEST_F(TrueType, WithoutAContextNothingIsLoaded) {
    fake::setMaxTextureSize(0);  // GL answers nothing without a context
    ofTrueTypeFont font;
    const std::string log = logOf([&] { EXPECT_FALSE(font.load("DejaVu Sans", 20)); });
    EXPECT_EQ(linesIn(log), 1) << log;
    EXPECT_FALSE(font.isLoaded());
}

TEST_F(TrueType, MeasuresAreTheInkOfTheStringAsDrawn) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 20));
    EXPECT_EQ(font.stringWidth(""), 0);
    EXPECT_EQ(font.stringWidth("   "), 0) << "spaces have no ink";
    EXPECT_GT(font.stringWidth("ii"), font.stringWidth("i"));
    EXPECT_GT(font.stringWidth("WWW"), font.stringWidth("iii"));
    // Ink reaches above the baseline for capitals and below it for descenders.
    const ofRectangle capital = font.getStringBoundingBox("H", 100, 50);
    // y grows downwards: with the baseline at 50, the top of the H is above it at a smaller y, and
    // its bottom edge falls within 1 of the baseline.
    EXPECT_LT(capital.y, 50);
    EXPECT_NEAR(capital.y + capital.height, 50, 1);
    EXPECT_GT(font.getStringBoundingBox("g", 100, 50).y + font.getStringBoundingBox("g", 100, 50).height, 52);
    // Whole-pixel positions move the box and nothing else.
    const ofRectangle atOrigin = font.getStringBoundingBox("Hello", 0, 0);
    const ofRectangle moved = font.getStringBoundingBox("Hello", 30, 40);
    EXPECT_EQ(moved.x, atOrigin.x + 30);
    EXPECT_EQ(moved.y, atOrigin.y + 40);
    EXPECT_EQ(moved.width, atOrigin.width);
    EXPECT_EQ(font.stringWidth("Hello"), atOrigin.width);
    // A newline starts a line a line height down, back at the start.
    const float lineHeight = font.getLineHeight();
    // The ink runs from the top of the first H to the foot of the second, which is one H plus one
    // line advance.
    EXPECT_NEAR(font.stringHeight("H\nH"), font.stringHeight("H") + lineHeight, 0.01);
    EXPECT_EQ(font.stringWidth("Hello\nHi"), font.stringWidth("Hello"));
    font.setLineHeight(40);
    EXPECT_NEAR(font.stringHeight("H\nH"), font.stringHeight("H") + 40, 0.01);
    // A line height that is zero, negative or not finite is ignored, so the 40 set above remains.
    for (float bad : {0.0f, -3.0f, (float)NAN, (float)INFINITY}) font.setLineHeight(bad);
    EXPECT_EQ(font.getLineHeight(), 40);
    EXPECT_GT(font.getAscenderHeight(), 10);
    EXPECT_GT(font.getDescenderHeight(), 2);
    const ofTrueTypeFont none;
    EXPECT_EQ(none.stringWidth("anything"), 0);
    EXPECT_EQ(none.getStringBoundingBox("x", 5, 6).x, 5);
}

std::string utf8Of(unsigned int c) {
    std::string s;
    if (c < 0x80) {
        s += (char)c;
    } else if (c < 0x800) {
        s += (char)(0xC0 | (c >> 6));
        s += (char)(0x80 | (c & 0x3F));
    } else {
        s += (char)(0xE0 | (c >> 12));
        s += (char)(0x80 | ((c >> 6) & 0x3F));
        s += (char)(0x80 | (c & 0x3F));
    }
    return s;
}

// The box of each single glyph against its ink as FreeType renders it, scanned here pixel
// by pixel: the columns and rows with any coverage, placed from the pen on whole pixels.
// A box taken from the bitmap's size is a pixel too large wherever FreeType leaves an edge
// row or column empty.
TEST_F(TrueType, TheBoxOfEverySingleGlyphIsItsInkAsFreeTypeRendersIt) {
    std::vector<unsigned int> characters;
    for (unsigned int c = 0x21; c <= 0x7E; c++) characters.push_back(c);
    for (unsigned int c : {0xE9u, 0xDFu, 0xC5u, 0x201Cu, 0x2026u, 0x20ACu}) characters.push_back(c);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, kDejaVuSans, 0, &face), 0);
    const float penX = 10, penY = 40;
    int checked = 0;
    std::string wrong;
    for (int size : {12, 24, 48}) {
        ofTrueTypeFont font;
        ASSERT_TRUE(font.load(kDejaVuSans, size));
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size), 0);
        for (unsigned int c : characters) {
            ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0) << c;
            const FT_Bitmap& b = face->glyph->bitmap;
            int x0 = INT_MAX, x1 = -1, y0 = INT_MAX, y1 = -1;
            for (int row = 0; row < (int)b.rows; row++)
                for (int column = 0; column < (int)b.width; column++)
                    if (b.buffer[row * b.pitch + column] != 0) {
                        x0 = std::min(x0, column), x1 = std::max(x1, column);
                        y0 = std::min(y0, row), y1 = std::max(y1, row);
                    }
            ofRectangle ink(penX, penY, 0, 0);
            if (x1 >= 0)
                ink = ofRectangle(penX + face->glyph->bitmap_left + x0,
                                  penY - face->glyph->bitmap_top + y0, x1 + 1 - x0, y1 + 1 - y0);
            const ofRectangle box = font.getStringBoundingBox(utf8Of(c), penX, penY);
            checked++;
            if (box.x != ink.x || box.y != ink.y || box.width != ink.width ||
                box.height != ink.height) {
                char line[160];
                std::snprintf(line, sizeof line, "U+%04X at %d px: box (%g, %g, %g, %g), ink (%g, %g, %g, %g)\n",
                              c, size, box.x, box.y, box.width, box.height, ink.x, ink.y,
                              ink.width, ink.height);
                wrong += line;
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    EXPECT_EQ(checked, 3 * (int)characters.size());
    EXPECT_EQ(wrong, "");
}

// Quads drawn by the one draw call of a string: its vertex count over 6.
int quadsOf(const ofTrueTypeFont& font, const std::string& s) {
    // Clearing here, and not after the draw, lets a caller still look at the draws of this string
    // once the function returns.
    fake::clearCalls();
    font.drawString(s, 10, 30);
    int quads = 0;
    // Two triangles make a quad, hence 6 vertices. Summing over the draws keeps the count right
    // when a long string is split into batches.
    for (std::size_t i = 0; i < fake::drawCount(); i++) quads += fake::draw(i).count / 6;
    return quads;
}

TEST_F(TrueType, CharactersAreDecodedFromUtf8AndWhatTheFontLacksIsTheMissingBox) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 20));
    const struct {
        const char* what;
        // Bytes that do not decode cost a box each, while a well-formed character outside the
        // glyph set costs one in all: \xed\xa0\x80 gives 3, \xe6\xbc\xa2 gives 1. When adding
        // cases, note that a hex escape swallows any hex digits that follow it.
        std::string text;
        int quads;
    } cases[] = {
        {"ASCII", "abc", 3},
        {"Latin-1 in two bytes each", "\xc3\xa9\xc3\xa8\xc3\xbc\xc3\x9f", 4},
        {"spaces draw nothing", "a b", 2},
        {"the euro sign and an ellipsis", "\xe2\x82\xac\xe2\x80\xa6", 2},
        {"a stray continuation byte: one box", "a\x80z", 3},
        {"a byte that starts nothing: one box", "\xff", 1},
        {"a sequence cut short: a box a byte", "\xe2\x82", 2},
        {"an overlong slash: a box a byte", "\xc0\xaf", 2},
        {"a surrogate: a box a byte", "\xed\xa0\x80", 3},
        {"beyond the glyph set: one box", "\xe6\xbc\xa2", 1},
        {"control characters take nothing", "a\tb\rc\x01", 3},
        {"a newline takes nothing", "a\nb", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(quadsOf(font, c.text), c.quads) << c.what;
    // The missing box is the same wherever it comes from.
    EXPECT_EQ(font.stringWidth("\xff"), font.stringWidth("\xe6\xbc\xa2"));
    // Without this, two widths of 0 would satisfy the comparison above.
    EXPECT_GT(font.stringWidth("\xff"), 0);
}

TEST_F(TrueType, AStringIsBatchedTexturedAndBlendedAndTheStateGoesBack) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load("DejaVu Sans", 20));
    const GLuint texture = (GLuint)fake::first("glBindTexture")->a[1];
    fake::clearCalls();
    font.drawString("Hi!", 10, 30);
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_TRIANGLES);
    EXPECT_EQ(fake::draw(0).count, 3 * 6);
    EXPECT_EQ(fake::first("glBindTexture")->a[1], texture);
    EXPECT_FALSE(fake::enabled(GL_BLEND)) << "blending was off, and is off again";
    EXPECT_FALSE(fake::clientState(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(fake::count("glEnable"), 2u) << "texturing and blending for the draw";
    // The atlas stays bound for the next string, and goes at the next shape.
    EXPECT_TRUE(fake::enabled(GL_TEXTURE_2D));

    ofEnableAlphaBlending();
    fake::clearCalls();
    font.drawString("Hi!", 10, 30);
    EXPECT_TRUE(fake::enabled(GL_BLEND)) << "blending the sketch had on stays on";
    EXPECT_EQ(fake::count("glDisable"), 0u);
    EXPECT_EQ(fake::count("glBindTexture"), 0u) << "the atlas is bound already";
    ofRect(0, 0, 1, 1);
    EXPECT_FALSE(fake::enabled(GL_TEXTURE_2D));

    // Past one batch the string goes in several draws, all of it.
    const std::string longLine(1300, 'x');
    EXPECT_EQ(quadsOf(font, longLine), 1300);
    EXPECT_EQ(fake::drawCount(), 3u);

    fake::clearCalls();
    font.drawString("Hi", NAN, 0);
    font.drawString("Hi", 0, INFINITY);
    ofTrueTypeFont().drawString("Hi", 0, 0);
    EXPECT_EQ(fake::callCount(), 0u);
}

// Each glyph's quad, from where it stands in a string to where it stands alone, moves by
// FreeType's own advances of the glyphs before it (read here from the face, not the font):
// whatever part of a bitmap has ink, the pen moves by the advance.
TEST_F(TrueType, ThePenMovesByTheFacesOwnAdvances) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, kDejaVuSans, 0, &face), 0);
    ofTrueTypeFont font;
    auto quadX = [&](const std::string& s, size_t glyph) {
        fake::clearCalls();
        font.drawString(s, 10, 40);
        EXPECT_EQ(fake::drawCount(), 1u) << s;
        return fake::drawCount() == 1 && fake::draw(0).stored > int(6 * glyph)
                   ? fake::draw(0).v[2 * 6 * glyph]
                   : NAN;
    };
    for (int size : {12, 24, 48}) {
        ASSERT_TRUE(font.load(kDejaVuSans, size));
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)), 0);
        const std::string s = "AVWij.m";
        float pen = 10;
        for (size_t k = 0; k < s.size(); k++) {
            EXPECT_EQ(quadX(s, k) - quadX(s.substr(k, 1), 0), std::round(pen) - 10)
                << s[k] << " at " << size << " px";
            ASSERT_EQ(FT_Load_Char(face, FT_ULong(s[k]), FT_LOAD_DEFAULT), 0);
            pen += face->glyph->advance.x / 64.0f;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(TrueType, AFontMovesWithItsTextureAndDeletesItOnce) {
    {
        ofTrueTypeFont a;
        ASSERT_TRUE(a.load("DejaVu Sans", 12));
        ofTrueTypeFont b(std::move(a));
        EXPECT_FALSE(a.isLoaded());
        EXPECT_TRUE(b.isLoaded());
        ofTrueTypeFont c;
        c = std::move(b);
        EXPECT_TRUE(c.isLoaded());
        ASSERT_TRUE(c.load("DejaVu Serif", 12));  // the first texture goes
        // Exactly one deletion also shows that neither move deleted anything: only the load
        // replacing the first texture did.
        EXPECT_EQ(fake::count("glDeleteTextures"), 1u);
    }
    // At the end of the scope c deletes its second texture, while a and b own nothing. Two made
    // and two deleted means no leak and no double deletion.
    EXPECT_EQ(fake::count("glDeleteTextures"), 2u);
    EXPECT_EQ(fake::count("glGenTextures"), 2u);
}

}  // namespace
