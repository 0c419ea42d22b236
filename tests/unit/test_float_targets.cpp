// Float render targets on the recording fake: the storage each format asks GL for, the
// fall back to 8 bits with one line where the GL cannot make it, and float pixels, with
// their bad sizes refused as ofPixels refuses them.
#include <string>
#include <vector>

#include "fixture.h"
#include "log_capture.h"
#include "ofFbo.h"

namespace {

using FloatTargets = RuntimeTest;

// The internal format and the type of the last storage GL was given for a texture.
std::vector<double> lastStorage() {
    const fake::Call* c = fake::last("glTexImage2D");
    return c == nullptr ? std::vector<double>{} : std::vector<double>{c->a[2], c->a[7]};
}

TEST_F(FloatTargets, EachFormatAsksForItsStorageAndAGlWithoutFloatsGivesEightBitsWithALine) {
    openWindow(320, 240);
    struct Case {
        ofFboFormat format;
        bool bRefused;
        ofFboFormat made;
        std::vector<double> storage;
        int lines;
    };
    const Case cases[] = {
        {OF_FBO_RGBA8, false, OF_FBO_RGBA8, {GL_RGBA8, GL_UNSIGNED_BYTE}, 0},
        {OF_FBO_RGBA16F, false, OF_FBO_RGBA16F, {GL_RGBA16F, GL_HALF_FLOAT}, 0},
        {OF_FBO_RGBA32F, false, OF_FBO_RGBA32F, {GL_RGBA32F, GL_FLOAT}, 0},
        {OF_FBO_RGBA16F, true, OF_FBO_RGBA8, {GL_RGBA8, GL_UNSIGNED_BYTE}, 1},
        {OF_FBO_RGBA32F, true, OF_FBO_RGBA8, {GL_RGBA8, GL_UNSIGNED_BYTE}, 1},
    };
    for (const Case& c : cases) {
        fake::clearCalls();
        fake::refuseFloatTextures(c.bRefused);
        ofFbo fbo;
        bool bMade = false;
        const std::string log = logOf([&] { bMade = fbo.allocate(64, 32, c.format); });
        ASSERT_TRUE(bMade) << c.format;
        EXPECT_EQ(fbo.getFormat(), c.made) << c.format;
        EXPECT_EQ(lastStorage(), c.storage) << c.format;
        EXPECT_EQ(linesIn(log), c.lines) << log;
        if (c.lines > 0) {
            EXPECT_NE(log.find("cannot make a 64 x 32 RGBA"), std::string::npos) << log;
        }
        EXPECT_EQ(fake::boundFramebuffer(), 0u) << "the window bound again";
        EXPECT_EQ(fbo.getWidth(), 64);
        // Cleared to transparent black once its storage is the last.
        const std::vector<std::string> order = fake::names({"glTexImage2D", "glClear"});
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.back(), "glClear") << c.format;
        // Moved, it keeps its format; cleared, it has none but the start's.
        ofFbo moved = std::move(fbo);
        EXPECT_EQ(moved.getFormat(), c.made);
        EXPECT_EQ(fbo.getFormat(), OF_FBO_RGBA8);
        moved.clear();
        EXPECT_EQ(moved.getFormat(), OF_FBO_RGBA8);
    }
    fake::refuseFloatTextures(false);
    // Allocated again at 8 bits, a float target is one.
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(8, 8, OF_FBO_RGBA32F, true));
    EXPECT_EQ(fbo.getFormat(), OF_FBO_RGBA32F);
    ASSERT_TRUE(fbo.allocate(8, 8));
    EXPECT_EQ(fbo.getFormat(), OF_FBO_RGBA8);
    EXPECT_EQ(fake::liveTextures(), 1);

    // A format outside the list and the sizes allocate() refuses: a line, the target kept.
    ASSERT_TRUE(fbo.allocate(16, 16, OF_FBO_RGBA16F));
    for (auto bad : {std::make_pair(3, 16), std::make_pair(0, -1), std::make_pair(0, 99999)}) {
        const std::string log = logOf([&] {
            EXPECT_FALSE(fbo.allocate(bad.second, 16, (ofFboFormat)bad.first));
        });
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_EQ(fbo.getWidth(), 16);
        EXPECT_EQ(fbo.getFormat(), OF_FBO_RGBA16F);
    }
}

TEST_F(FloatTargets, ReadingBackAsFloatsReadsFloatsTopRowFirst) {
    openWindow(320, 240);
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(6, 4, OF_FBO_RGBA16F));
    ofFloatPixels pixels;
    fake::clearCalls();
    ASSERT_TRUE(fbo.readToPixels(pixels));
    const fake::Call* read = fake::last("glReadPixels");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::vector<double>(read->a, read->a + 6), (std::vector<double>{0, 0, 6, 4, GL_RGBA, GL_FLOAT}));
    EXPECT_EQ(pixels.getWidth(), 6);
    EXPECT_EQ(pixels.getHeight(), 4);
    EXPECT_EQ(pixels.getNumChannels(), 4);
    EXPECT_EQ(fake::boundFramebuffer(), 0u);
    // Pixels of the size already are read into as they are.
    const float* before = pixels.getData();
    ASSERT_TRUE(fbo.readToPixels(pixels));
    EXPECT_EQ(pixels.getData(), before);
    ofFbo empty;
    EXPECT_EQ(linesIn(logOf([&] { EXPECT_FALSE(empty.readToPixels(pixels)); })), 1);
}

TEST(FloatPixels, AllocateTakesWhatOfPixelsTakesInFloatsAndFlipsAndReadsInside) {
    struct Case {
        int w, h, channels;
        bool bTaken;
    };
    for (const Case& c : {Case{3, 2, 4, true}, Case{1, 1, 1, true}, Case{5, 5, 3, true},
                          Case{4, 4, 2, false}, Case{0, 4, 4, false}, Case{4, -1, 4, false},
                          Case{ofPixels::maxSide + 1, 1, 1, false},
                          Case{16384, 16384, 4, false}}) {  // past the byte limit in floats
        ofFloatPixels p;
        ASSERT_TRUE(p.allocate(2, 2, 1));
        bool bTaken = false;
        const std::string log = logOf([&] { bTaken = p.allocate(c.w, c.h, c.channels); });
        EXPECT_EQ(bTaken, c.bTaken) << c.w << " x " << c.h << " x " << c.channels;
        EXPECT_EQ(linesIn(log), c.bTaken ? 0 : 1) << log;
        EXPECT_EQ(p.getWidth(), c.bTaken ? c.w : 2);
        if (c.bTaken) {
            EXPECT_EQ(p.size(), (size_t)c.w * c.h * c.channels);
        }
    }
    ofFloatPixels p;
    EXPECT_EQ(p.getData(), nullptr);
    p.flipRows();
    ASSERT_TRUE(p.allocate(2, 3, 1));
    for (int i = 0; i < 6; i++) p.getData()[i] = (float)i;
    p.flipRows();
    EXPECT_EQ(std::vector<float>(p.getData(), p.getData() + 6), (std::vector<float>{4, 5, 2, 3, 0, 1}));
    EXPECT_EQ(p.get(1, 0, 0), 5);
    EXPECT_EQ(p.get(2, 0, 0), 0);
    EXPECT_EQ(p.get(0, 0, 1), 0);
    EXPECT_EQ(p.get(-1, 0, 0), 0);
    p.clear();
    EXPECT_FALSE(p.isAllocated());
}

}  // namespace
