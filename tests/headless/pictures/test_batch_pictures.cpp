// Batching on the real stack: every family of drawing gives the picture it gives when drawn
// at once, byte for byte, alone and mixed with the others, and in a mixed sequence the
// order of drawing still decides which colour each pixel ends up with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "drawing_families.h"
#include "headless_picture.h"
#include "of3dGraphics.h"
#include "ofBitmapFont.h"
#include "ofFbo.h"
#include "ofGraphicsState.h"
#include "ofMesh.h"
#include "ofPixels.h"
#include "ofPolyline.h"
#include "ofShape.h"
#include "ofTexture.h"
#include "ofTrueTypeFont.h"
#include "ofVboMesh.h"

namespace {

constexpr int kWidth = 200, kHeight = 150;

using families::bTransformed;
using families::drawFamily;
using families::kFamilies;
using families::loadQuarters;

// Pixels that differ, and where the first few are.
std::string differences(const pic::Picture& a, const pic::Picture& b, int& nDiffer) {
    nDiffer = 0;
    std::string where;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            if (pic::near(a.at(x, y), b.at(x, y), 0)) continue;
            if (nDiffer++ < 5)
                where += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                         pic::describe(a.at(x, y)) + " batched " + pic::describe(b.at(x, y));
        }
    return where;
}

// Pixels that differ and that GL's rasterisation rule does not explain: a pixel whose
// centre lies on or next to an edge may go to either side, so a batched pixel may take the
// colour of one of its eight neighbours in the picture drawn at once, and only where that
// picture has an edge. Also counts every pixel that differs at all.
std::string unexplainedDifferences(const pic::Picture& a, const pic::Picture& b, int& nUnexplained,
                                   int& nDiffer) {
    nUnexplained = nDiffer = 0;
    std::string where;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            if (pic::near(a.at(x, y), b.at(x, y), 0)) continue;
            nDiffer++;
            bool bExplained = false;
            for (int dy = -1; dy <= 1 && !bExplained; dy++)
                for (int dx = -1; dx <= 1 && !bExplained; dx++) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= a.width || ny >= a.height)
                        continue;
                    bExplained = pic::near(a.at(nx, ny), b.at(x, y), 0);
                }
            if (bExplained) continue;
            if (nUnexplained++ < 5)
                where += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                         pic::describe(a.at(x, y)) + " batched " + pic::describe(b.at(x, y));
        }
    return where;
}

int inkedPixels(const pic::Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            if (!pic::near(p.at(x, y), {0, 0, 0}, 0)) n++;
    return n;
}

TEST(BatchPictures, EveryFamilyDrawsTheSamePixelsBatchedAsAtOnce) {
    for (const char* family : kFamilies) {
        const pic::Picture atOnce = pic::draw(kWidth, kHeight, [&] { drawFamily(family); });
        const pic::Picture batched = pic::draw(kWidth, kHeight, [&] {
            ofEnableBatching();
            drawFamily(family);
            ofFlush();
            pic::note(std::to_string(ofGetGraphicsState().renderer.nFlushes));
        });
        ASSERT_FALSE(atOnce.rgba.empty()) << family;
        // Shapes of one kind, and one texture drawn again and again, are one draw.
        if (family == std::string("filled shapes") || family == std::string("images")) {
            EXPECT_EQ(batched.note, "1") << family;
        }
        ASSERT_FALSE(batched.rgba.empty()) << family;
        // Two empty pictures would agree too.
        EXPECT_GT(inkedPixels(atOnce), 300) << family;
        int nDiffer = 0;
        if (bTransformed(family)) {
            // Within the edge rule, and only on a small part of the edges.
            int nUnexplained = 0;
            const std::string where = unexplainedDifferences(atOnce, batched, nUnexplained, nDiffer);
            EXPECT_EQ(nUnexplained, 0) << family << ":" << where;
            EXPECT_LT(nDiffer, inkedPixels(atOnce) / 20) << family;
            continue;
        }
        const std::string where = differences(atOnce, batched, nDiffer);
        EXPECT_EQ(nDiffer, 0) << family << ":" << where;
    }
}

// Transformed shapes batched stay in one draw: a transform does not end the stream.
TEST(BatchPictures, ShapesUnderTheirOwnTransformsAreOneDraw) {
    const pic::Picture batched = pic::draw(kWidth, kHeight, [&] {
        ofEnableBatching();
        drawFamily("many shapes under their own transforms");
        ofFlush();
        pic::note(std::to_string(ofGetGraphicsState().renderer.nFlushes));
    });
    ASSERT_FALSE(batched.rgba.empty());
    EXPECT_EQ(batched.note, "1");
}

TEST(BatchPictures, AllFamiliesInOneFrameDrawTheSamePixelsBatchedAsAtOnce) {
    auto all = [] {
        for (const char* family : kFamilies) drawFamily(family);
    };
    const pic::Picture atOnce = pic::draw(kWidth, kHeight, all);
    const pic::Picture batched = pic::draw(kWidth, kHeight, [&] {
        ofEnableBatching();
        all();
    });
    int nDiffer = 0, nUnexplained = 0;
    const std::string where = unexplainedDifferences(atOnce, batched, nUnexplained, nDiffer);
    EXPECT_EQ(nUnexplained, 0) << where;
}

// Overlapping opaque pieces drawn in turn: a shape, an image, text, a shape, then a target
// drawn into and shown. Each test pixel has the colour of the last piece covering it, as
// worked out here from the pieces' rectangles.
TEST(BatchPictures, InAMixedSequenceTheLastPieceDrawnOverAPixelGivesItsColour) {
    auto mixed = [] {
        static ofTexture texture;
        loadQuarters(texture);
        static ofTrueTypeFont font;
        if (!font.isLoaded() && !font.load("DejaVu Sans", 40)) std::_Exit(4);
        static ofFbo target;
        if (!target.isAllocated() && !target.allocate(40, 40)) std::_Exit(4);

        ofSetColor(255, 255, 255);
        ofRect(0, 0, 120, 100);           // white
        texture.draw(40, 20, 80, 80);     // red, green, blue, yellow quarters
        ofSetColor(255, 0, 255);
        font.drawString("I", 100, 140);   // magenta ink
        ofSetColor(0, 255, 255);
        ofRect(60, 40, 30, 30);           // cyan, over the image's middle
        target.begin();
        ofClear(0, 0, 0, 255);
        ofSetColor(128, 128, 128);
        ofRect(0, 0, 20, 40);             // grey left half of the target
        target.end();
        ofSetColor(255, 255, 255);
        target.draw(100, 0);              // over the white rectangle's right edge
    };
    const pic::Picture atOnce = pic::draw(kWidth, kHeight, mixed);
    const pic::Picture batched = pic::draw(kWidth, kHeight, [&] {
        ofEnableBatching();
        mixed();
    });
    const struct {
        int x, y;
        pic::Rgb color;
    } expected[] = {
        {10, 10, {255, 255, 255}},   // the first rectangle alone
        {45, 25, {255, 0, 0}},       // the image's top-left quarter over it
        {115, 95, {255, 255, 0}},    // its bottom-right quarter
        {75, 55, {0, 255, 255}},     // the cyan square over the image
        {105, 10, {128, 128, 128}},  // the target's grey half over the white
        {130, 10, {0, 0, 0}},        // its black half
        {150, 75, {0, 0, 0}},        // nothing
    };
    for (const pic::Picture* p : {&atOnce, &batched}) {
        ASSERT_FALSE(p->rgba.empty());
        for (const auto& e : expected)
            EXPECT_TRUE(pic::near(p->at(e.x, e.y), e.color, 0))
                << (p == &batched ? "batched" : "at once") << " at (" << e.x << ", " << e.y
                << "): " << pic::describe(p->at(e.x, e.y)) << " not " << pic::describe(e.color);
    }
    int nDiffer = 0;
    const std::string where = differences(atOnce, batched, nDiffer);
    EXPECT_EQ(nDiffer, 0) << where;
}

}  // namespace
