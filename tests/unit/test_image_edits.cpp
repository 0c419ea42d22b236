// Changing pictures: ofPixels' regions, crops, resampling, mirroring and quarter turns
// against where each pixel must go, ofImage's copies and their textures, and sub-sections
// of textures (sprite sheets) clipped to the texture, with the bad cases refused with one
// line and nothing lost.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "log_capture.h"
#include "ofImage.h"

namespace {

// A w x h picture whose every byte tells where it came from: channel c of pixel (x, y)
// is (x * 13 + y * 71 + c * 50) & 255, distinct for every pixel of the small pictures here.
ofPixels numbered(int w, int h, int n) {
    ofPixels p;
    EXPECT_TRUE(p.allocate(w, h, n));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < n; c++)
                p.getData()[((size_t)y * w + x) * n + c] = (unsigned char)((x * 13 + y * 71 + c * 50) & 255);
    return p;
}

unsigned char byteOf(const ofPixels& p, int x, int y, int c) {
    return p.getData()[((size_t)y * p.getWidth() + x) * p.getNumChannels() + c];
}

// Whether every pixel of `got` is the pixel of `from` that `source` names.
template <typename Source>
::testing::AssertionResult eachPixelFrom(const ofPixels& got, const ofPixels& from, Source source) {
    for (int y = 0; y < got.getHeight(); y++)
        for (int x = 0; x < got.getWidth(); x++) {
            int sx = 0, sy = 0;
            source(x, y, sx, sy);
            for (int c = 0; c < got.getNumChannels(); c++)
                if (byteOf(got, x, y, c) != byteOf(from, sx, sy, c))
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << c << " is not ("
                           << sx << ", " << sy << ")'s";
        }
    return ::testing::AssertionSuccess();
}

TEST(PixelEdits, RegionsAndCropsAreClippedToThePictureAndRefuseWhatHasNothingInside) {
    const ofPixels picture = numbered(7, 5, 3);
    struct Case {
        const char* what;
        int x, y, w, h;
        bool bTaken;
        int wantX, wantY, wantW, wantH;  // the part inside
    };
    const Case cases[] = {
        {"inside", 1, 2, 3, 2, true, 1, 2, 3, 2},
        {"the whole picture", 0, 0, 7, 5, true, 0, 0, 7, 5},
        {"one pixel at the far corner", 6, 4, 1, 1, true, 6, 4, 1, 1},
        {"past the right and bottom", 5, 3, 10, 10, true, 5, 3, 2, 2},
        {"past the left and top", -3, -2, 5, 4, true, 0, 0, 2, 2},
        {"round the whole picture", -10, -10, 100, 100, true, 0, 0, 7, 5},
        {"far past the int range", INT_MAX - 1, 0, INT_MAX, 5, false, 0, 0, 0, 0},
        {"from far left to past the right", INT_MIN, 0, INT_MAX, 5, false, 0, 0, 0, 0},
        {"right of it", 7, 0, 3, 3, false, 0, 0, 0, 0},
        {"above it", 0, -3, 3, 3, false, 0, 0, 0, 0},
        {"zero wide", 2, 2, 0, 2, false, 0, 0, 0, 0},
        {"negative high", 2, 2, 2, -1, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ofPixels region = numbered(2, 2, 4);  // what a refusal must leave alone
        bool bTaken = false;
        const std::string log = logOf([&] { bTaken = picture.getRegion(c.x, c.y, c.w, c.h, region); });
        ASSERT_EQ(bTaken, c.bTaken) << c.what;
        ofPixels cropped = picture;
        EXPECT_EQ(cropped.crop(c.x, c.y, c.w, c.h), c.bTaken) << c.what;
        if (!c.bTaken) {
            EXPECT_EQ(linesIn(log), 1) << c.what << ": " << log;
            EXPECT_NE(log.find("nothing inside"), std::string::npos) << log;
            EXPECT_EQ(region.getWidth(), 2) << c.what;
            EXPECT_EQ(region.getNumChannels(), 4) << c.what;
            EXPECT_TRUE(eachPixelFrom(cropped, picture, [](int x, int y, int& sx, int& sy) {
                sx = x;
                sy = y;
            })) << c.what << ": a refused crop keeps the picture";
            EXPECT_EQ(cropped.getWidth(), 7);
            continue;
        }
        EXPECT_EQ(log, "") << c.what;
        for (const ofPixels* got : {&region, &cropped}) {
            ASSERT_EQ(got->getWidth(), c.wantW) << c.what;
            ASSERT_EQ(got->getHeight(), c.wantH) << c.what;
            EXPECT_EQ(got->getNumChannels(), 3) << c.what;
            EXPECT_TRUE(eachPixelFrom(*got, picture, [&](int x, int y, int& sx, int& sy) {
                sx = c.wantX + x;
                sy = c.wantY + y;
            })) << c.what;
        }
    }
    ofPixels empty, out;
    EXPECT_EQ(linesIn(logOf([&] { EXPECT_FALSE(empty.getRegion(0, 0, 1, 1, out)); })), 1);
    EXPECT_FALSE(out.isAllocated());
}

TEST(PixelEdits, MirrorsAndQuarterTurnsPutEveryPixelWhereItBelongs) {
    for (int n : {1, 3, 4}) {
        const ofPixels p = numbered(5, 3, n);
        const int w = 5, h = 3;
        struct Mirror {
            bool vertical, horizontal;
        };
        for (Mirror m : {Mirror{false, false}, Mirror{true, false}, Mirror{false, true}, Mirror{true, true}}) {
            ofPixels q = p;
            q.mirror(m.vertical, m.horizontal);
            ASSERT_EQ(q.getWidth(), w);
            EXPECT_TRUE(eachPixelFrom(q, p, [&](int x, int y, int& sx, int& sy) {
                sx = m.horizontal ? w - 1 - x : x;
                sy = m.vertical ? h - 1 - y : y;
            })) << n << " channels, mirrored " << m.vertical << m.horizontal;
        }
        // Clockwise on the screen, y down: the left column becomes the top row, read from
        // the bottom up.
        struct Turn {
            int n;
            int kind;  // quarter turns clockwise, 0-3
        };
        for (Turn t : {Turn{0, 0}, Turn{1, 1}, Turn{2, 2}, Turn{3, 3}, Turn{4, 0}, Turn{-1, 3},
                       Turn{-2, 2}, Turn{5, 1}, Turn{INT_MIN, 0}, Turn{INT_MAX, 3}}) {
            ofPixels q = p;
            q.rotate90(t.n);
            const bool bSwapped = t.kind % 2 == 1;
            ASSERT_EQ(q.getWidth(), bSwapped ? h : w) << t.n;
            ASSERT_EQ(q.getHeight(), bSwapped ? w : h) << t.n;
            EXPECT_TRUE(eachPixelFrom(q, p, [&](int x, int y, int& sx, int& sy) {
                switch (t.kind) {
                    case 0: sx = x, sy = y; break;
                    case 1: sx = y, sy = h - 1 - x; break;
                    case 2: sx = w - 1 - x, sy = h - 1 - y; break;
                    default: sx = w - 1 - y, sy = x; break;
                }
            })) << n << " channels, " << t.n << " quarter turns";
        }
    }
    ofPixels empty;
    empty.mirror(true, true);
    empty.rotate90(1);
    EXPECT_FALSE(empty.isAllocated());
}

TEST(PixelEdits, ResizingKeepsFlatColoursAndGradientsAndRefusesSizesAllocateRefuses) {
    // A flat colour stays that colour at any size, alpha included; a gradient across stays
    // one, rising from left to right and flat down each column.
    for (int n : {1, 3, 4}) {
        ofPixels flat;
        ASSERT_TRUE(flat.allocate(9, 6, n));
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 9; x++) flat.setColor(x, y, ofColor(40, 120, 200, 180));
        for (int size : {1, 4, 9, 23}) {
            ofPixels q = flat;
            ASSERT_TRUE(q.resize(size, size + 2));
            ASSERT_EQ(q.getWidth(), size);
            ASSERT_EQ(q.getHeight(), size + 2);
            EXPECT_EQ(q.getNumChannels(), n);
            for (int y = 0; y < q.getHeight(); y++)
                for (int x = 0; x < q.getWidth(); x++)
                    for (int c = 0; c < n; c++)
                        ASSERT_NEAR(byteOf(q, x, y, c), byteOf(flat, 0, 0, c), 1)
                            << n << " channels at " << size << ": (" << x << ", " << y << ")";
        }
    }
    ofPixels ramp;
    ASSERT_TRUE(ramp.allocate(64, 4, 1));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 64; x++) ramp.getData()[y * 64 + x] = (unsigned char)(x * 4);
    for (int w : {16, 100}) {
        ofPixels q = ramp;
        ASSERT_TRUE(q.resize(w, 3));
        for (int x = 1; x < w; x++) EXPECT_GE(byteOf(q, x, 0, 0), byteOf(q, x - 1, 0, 0)) << w;
        for (int y = 1; y < 3; y++) EXPECT_EQ(byteOf(q, w / 2, y, 0), byteOf(q, w / 2, 0, 0));
        // The middle of the picture keeps the middle value of the ramp.
        EXPECT_NEAR((byteOf(q, w / 2 - 1, 0, 0) + byteOf(q, w / 2, 0, 0)) / 2.0, 126, 6) << w;
    }

    const ofPixels kept = numbered(6, 4, 3);
    struct Bad {
        int w, h;
    };
    for (Bad b : {Bad{0, 4}, Bad{4, 0}, Bad{-1, 5}, Bad{ofPixels::maxSide + 1, 1},
                  Bad{ofPixels::maxSide, ofPixels::maxSide}}) {
        ofPixels q = kept;
        bool bResized = true;
        const std::string log = logOf([&] { bResized = q.resize(b.w, b.h); });
        EXPECT_FALSE(bResized) << b.w << " x " << b.h;
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_TRUE(eachPixelFrom(q, kept, [](int x, int y, int& sx, int& sy) {
            sx = x;
            sy = y;
        })) << "a refused resize keeps the picture";
    }
    ofPixels empty;
    EXPECT_EQ(linesIn(logOf([&] { EXPECT_FALSE(empty.resize(4, 4)); })), 1);
}

using ImageEdits = RuntimeTest;

TEST_F(ImageEdits, ACopyHoldsThePixelsAndMakesItsOwnTextureWhenFirstDrawn) {
    ofImage a;
    ASSERT_TRUE(a.setFromPixels(numbered(4, 3, 4)));
    a.getTexture().setFilter(OF_FILTER_NEAREST);
    ASSERT_EQ(fake::liveTextures(), 1);
    {
        ofImage b = a;
        EXPECT_EQ(fake::liveTextures(), 1) << "made at the first draw, not at the copy";
        EXPECT_FALSE(b.getTexture().isAllocated());
        b.setColor(0, 0, ofColor(1, 2, 3, 4));
        EXPECT_NE(a.getColor(0, 0).r, 1) << "the copy's pixels are its own";
        b.draw(0, 0);
        EXPECT_EQ(fake::liveTextures(), 2);
        EXPECT_NE(b.getTexture().getTextureId(), a.getTexture().getTextureId());
        EXPECT_EQ(b.getTexture().getFilter(), OF_FILTER_NEAREST);

        ofImage c;
        ASSERT_TRUE(c.allocate(2, 2, 1));
        ASSERT_EQ(fake::liveTextures(), 3);
        c = a;  // the old texture goes
        EXPECT_EQ(fake::liveTextures(), 2);
        EXPECT_EQ(c.getWidth(), 4);
        EXPECT_EQ(c.getPixels().getNumChannels(), 4);
        c = c;
        EXPECT_EQ(c.getWidth(), 4);
        ofImage moved = std::move(c);
        EXPECT_EQ(moved.getWidth(), 4);
    }
    EXPECT_EQ(fake::liveTextures(), 1);
    ofImage empty, copy = empty;
    fake::clearCalls();
    copy.draw(0, 0);
    EXPECT_EQ(fake::drawCount(), 0u);

    // Each change is uploaded; a refused one is not, and keeps the picture.
    ofImage image;
    ASSERT_TRUE(image.setFromPixels(numbered(8, 6, 3)));
    const size_t uploads = fake::count("glTexSubImage2D");
    ASSERT_TRUE(image.crop(2, 1, 4, 4));
    image.mirror(false, true);
    image.rotate90(1);
    ASSERT_TRUE(image.resize(10, 12));
    EXPECT_EQ(fake::count("glTexSubImage2D"), uploads + 4);
    EXPECT_EQ(image.getTexture().getWidth(), 10);
    EXPECT_EQ(image.getTexture().getHeight(), 12);
    fake::setMaxTextureSize(64);
    std::string log = logOf([&] {
        EXPECT_FALSE(image.resize(65, 10));
        EXPECT_FALSE(image.crop(20, 20, 2, 2));
        EXPECT_FALSE(image.setFromPixels(ofPixels()));
    });
    EXPECT_EQ(linesIn(log), 3) << log;
    EXPECT_NE(log.find("limit is 64"), std::string::npos) << log;
    EXPECT_EQ(image.getWidth(), 10);
    EXPECT_EQ(fake::count("glTexSubImage2D"), uploads + 4);
}

// A sub-section is one quad whose texture coordinates are the part's texels over the
// texture's size; a part reaching past the edges is clipped, the quad shrinking with it.
TEST_F(ImageEdits, SubsectionsDrawTheirTexelsAndAreClippedToTheTexture) {
    ofTexture sheet;
    ASSERT_TRUE(sheet.allocate(64, 32, 4));
    struct Case {
        const char* what;
        float x, y, w, h, sx, sy, sw, sh;
        std::vector<float> quad, texCoords;  // empty: nothing drawn
    };
    const Case cases[] = {
        {"a cell at its own size", 10, 20, 16, 16, 16, 0, 16, 16,
         {10, 20, 26, 20, 26, 36, 10, 36}, {0.25f, 0, 0.5f, 0, 0.5f, 0.5f, 0.25f, 0.5f}},
        {"a cell scaled up", 0, 0, 32, 64, 48, 16, 16, 16,
         {0, 0, 32, 0, 32, 64, 0, 64}, {0.75f, 0.5f, 1, 0.5f, 1, 1, 0.75f, 1}},
        {"past the right edge", 100, 0, 32, 16, 48, 0, 32, 16,
         {100, 0, 116, 0, 116, 16, 100, 16}, {0.75f, 0, 1, 0, 1, 0.5f, 0.75f, 0.5f}},
        {"past the top-left, scaled twice", 0, 0, 40, 40, -4, -4, 20, 20,
         {8, 8, 40, 8, 40, 40, 8, 40}, {0, 0, 0.25f, 0, 0.25f, 0.5f, 0, 0.5f}},
        {"wholly outside", 0, 0, 16, 16, 64, 0, 16, 16, {}, {}},
        {"zero wide", 0, 0, 16, 16, 0, 0, 0, 16, {}, {}},
        {"negative high", 0, 0, 16, 16, 0, 0, 16, -16, {}, {}},
        {"a NaN", 0, 0, 16, 16, NAN, 0, 16, 16, {}, {}},
        {"an infinite size", 0, 0, 16, 16, 0, 0, INFINITY, 16, {}, {}},
    };
    // A flush lets go of the texture-coordinate array, so that each draw points it anew.
    bool bFirstRefusal = true;
    for (const Case& c : cases) {
        ofFlush();
        fake::clearCalls();
        const std::string log = logOf([&] { sheet.drawSubsection(c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh); });
        if (c.quad.empty()) {
            EXPECT_EQ(fake::drawCount(), 0u) << c.what;
            // The first says so; the rest, in the same second, are counted for the next line.
            if (bFirstRefusal) {
                EXPECT_EQ(linesIn(log), 1) << log;
                EXPECT_NE(log.find("nothing inside the 64 x 32 texture"), std::string::npos) << log;
            }
            bFirstRefusal = false;
            continue;
        }
        EXPECT_EQ(log, "") << c.what;
        ASSERT_EQ(fake::drawCount(), 1u) << c.what;
        EXPECT_EQ(std::vector<float>(fake::draw(0).v, fake::draw(0).v + 8), c.quad) << c.what;
        const float* tex = static_cast<const float*>(fake::last("glTexCoordPointer")->p);
        EXPECT_EQ(std::vector<float>(tex, tex + 8), c.texCoords) << c.what;
    }
    // Without the part's size it is the rectangle's, texel for pixel; a picture's part is
    // its texture's.
    ofFlush();
    fake::clearCalls();
    sheet.drawSubsection(5, 5, 8, 8, 32, 8);
    const float* tex = static_cast<const float*>(fake::last("glTexCoordPointer")->p);
    EXPECT_EQ(std::vector<float>(tex, tex + 8),
              (std::vector<float>{0.5f, 0.25f, 0.625f, 0.25f, 0.625f, 0.5f, 0.5f, 0.5f}));
    ofImage image;
    ASSERT_TRUE(image.allocate(16, 16, 3));
    ofFlush();
    image.drawSubsection(0, 0, 4, 4, 4, 8);
    tex = static_cast<const float*>(fake::last("glTexCoordPointer")->p);
    EXPECT_EQ(std::vector<float>(tex, tex + 8),
              (std::vector<float>{0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.25f, 0.75f}));
    // A part outside every frame is not a line every frame.
    const std::string log = logOf([&] {
        for (int i = 0; i < 50; i++) sheet.drawSubsection(0, 0, 4, 4, 500, 500);
    });
    EXPECT_LE(linesIn(log), 1) << log;
}

}  // namespace
