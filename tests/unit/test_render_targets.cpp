// Render targets on the recording fake: what begin() binds and end() gives back, the size
// the runtime reports in between, the refusals (sizes, nesting, unbalanced calls) and the
// frame that ends with a target left bound.
#include <string>
#include <vector>

#include "log_capture.h"
#include "fixture.h"
#include "ofDrawingTarget.h"
#include "ofFbo.h"
#include "ofGraphicsState.h"

namespace {

// The first n recorded arguments of a call as one vector, so a single EXPECT_EQ compares them all
// and prints both sides when they differ. The call is dereferenced unchecked, so it must have been
// recorded since the last clearCalls().
std::vector<double> args(const fake::Call* call, int n) {
    return std::vector<double>(call->a, call->a + n);
}

// Every test starts from a 320 by 240 window whose viewport has the same size. Those are the
// numbers to expect whenever the window is bound again, and no target here is 320 wide, so a width
// check tells window and target apart.
class RenderTargets : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow(320, 240);
        glViewport(0, 0, 320, 240);
    }
};

TEST_F(RenderTargets, BeginBindsTheTargetWithItsViewportAndProjectionAndEndGivesBackTheWindow) {
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(2000, 1500));
    EXPECT_EQ(fake::boundFramebuffer(), 0u) << "allocate leaves the window bound";
    // Drops what opening the window and allocate recorded, so that last() below can only find
    // calls made by begin().
    fake::clearCalls();

    fbo.begin();
    EXPECT_NE(fake::boundFramebuffer(), 0u);
    EXPECT_EQ(args(fake::last("glViewport"), 4), (std::vector<double>{0, 0, 2000, 1500}));
    EXPECT_EQ(ofGetWidth(), 2000);
    EXPECT_EQ(ofGetHeight(), 1500);
    // The pixel projection of the target's size: its centre in the middle.
    EXPECT_EQ(fake::last("gluLookAt")->a[0], 1000);
    EXPECT_EQ(fake::last("gluLookAt")->a[1], 750);
    EXPECT_FLOAT_EQ((float)fake::last("gluPerspective")->a[1], 2000.0f / 1500.0f);

    // Cleared again so that the count of two glLoadMatrixf calls below covers end() alone, one for
    // each matrix.
    fake::clearCalls();
    fbo.end();
    EXPECT_EQ(fake::boundFramebuffer(), 0u);
    EXPECT_EQ(args(fake::last("glViewport"), 4), (std::vector<double>{0, 0, 320, 240}));
    EXPECT_EQ(ofGetWidth(), 320);
    EXPECT_EQ(ofGetHeight(), 240);
    // Both matrices put back as they were, and the matrix mode.
    EXPECT_EQ(fake::count("glLoadMatrixf"), 2u);
    EXPECT_EQ(fake::matrixMode(), (GLenum)GL_MODELVIEW);
}

TEST_F(RenderTargets, NestedTargetsGiveBackTheOuterOne) {
    ofFbo outer, inner;
    ASSERT_TRUE(outer.allocate(100, 50));
    ASSERT_TRUE(inner.allocate(30, 20, true));
    outer.begin();
    // Kept to show that the inner end() binds this very framebuffer again, and not 0, which would
    // be the window.
    const GLuint outerName = fake::boundFramebuffer();
    inner.begin();
    EXPECT_EQ(ofGetWidth(), 30);
    EXPECT_NE(fake::boundFramebuffer(), outerName);
    inner.end();
    EXPECT_EQ(fake::boundFramebuffer(), outerName);
    EXPECT_EQ(ofGetWidth(), 100);
    // The viewport has to follow the binding: 100 by 50 of the outer target, neither the inner 30
    // by 20 nor the window's size.
    EXPECT_EQ(args(fake::last("glViewport"), 4), (std::vector<double>{0, 0, 100, 50}));
    outer.end();
    EXPECT_EQ(ofGetWidth(), 320);
}

// A window that draws the screen into a framebuffer of its own (to resolve it at the swap)
// gets that one back from the outermost end(), not GL's own; a nested end() still gives
// back its outer target. A reset forgets the window's framebuffer and the targets bound.
TEST_F(RenderTargets, TheOutermostEndBindsTheFramebufferThatIsTheScreen) {
    ofFbo screen, outer, inner;
    ASSERT_TRUE(screen.allocate(320, 240));
    ASSERT_TRUE(outer.allocate(100, 50));
    ASSERT_TRUE(inner.allocate(30, 20));
    screen.begin();
    const GLuint screenName = fake::boundFramebuffer();
    screen.end();
    ofSetScreenFramebuffer(screenName);

    outer.begin();
    const GLuint outerName = fake::boundFramebuffer();
    inner.begin();
    inner.end();
    EXPECT_EQ(fake::boundFramebuffer(), outerName);
    outer.end();
    EXPECT_EQ(fake::boundFramebuffer(), screenName);

    outer.begin();
    inner.begin();
    ofResetGraphicsState();
    EXPECT_EQ(ofGetWidth(), 320) << "a reset leaves no target bound";
    EXPECT_EQ(graphics().screenFramebuffer, 0u);
    // Nothing is bound for the targets to give back any more; each begins afresh.
    outer.begin();
    outer.end();
    EXPECT_EQ(fake::boundFramebuffer(), 0u);
}

TEST_F(RenderTargets, SizesTheGlCannotTakeAreRefusedWithOneLine) {
    // The smaller of the two limits decides. With textures up to 8192, a width of 4097 fails on
    // the viewport's 4096; with textures up to 2048, a height of 2049 fails there although the
    // viewport would take it.
    fake::setMaxViewportDims(4096, 4096);
    const struct {
        const char* what;
        int w, h, maxTexture;
        GLenum status, error;
        const char* message;
    } cases[] = {
        {"zero wide", 0, 10, 8192, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR, "not positive"},
        {"negative", 10, -1, 8192, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR, "not positive"},
        {"past the viewport", 4097, 10, 8192, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR,
         "the GL's limit is 4096"},
        {"past the texture", 10, 2049, 2048, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR,
         "the GL's limit is 2048"},
        {"no context", 10, 10, 0, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR, "no GL context"},
        {"incomplete", 10, 10, 8192, GL_FRAMEBUFFER_UNSUPPORTED, GL_NO_ERROR, "incomplete"},
        {"out of memory", 10, 10, 8192, GL_FRAMEBUFFER_COMPLETE, GL_OUT_OF_MEMORY,
         "GL error 0x0505"},
    };
    for (const auto& c : cases) {
        ofFbo fbo;
        // The previous row may have left a limit that refuses even the 7 by 5 target, as the row
        // with a limit of 0 does, so it is raised before each first allocation.
        fake::setMaxTextureSize(8192);
        ASSERT_TRUE(fbo.allocate(7, 5));
        fake::setMaxTextureSize(c.maxTexture);
        fake::setFramebufferStatus(c.status);
        // Counted while the 7 by 5 target exists. Equal counts afterwards mean that the refused
        // call neither freed the old target's objects nor left any of its own behind.
        const int textures = fake::liveTextures(), framebuffers = fake::liveFramebuffers();
        bool bOk = true;
        const std::string log = logOf([&] {
            // The picture's storage is the first allocation a target makes.
            fake::failNextStorage(c.error);
            bOk = fbo.allocate(c.w, c.h, true);
        });
        // Both settings outlive the call, so they are put back before the next row allocates its 7
        // by 5 target.
        fake::failNextStorage(GL_NO_ERROR);
        fake::setFramebufferStatus(GL_FRAMEBUFFER_COMPLETE);
        EXPECT_FALSE(bOk) << c.what;
        EXPECT_EQ(linesIn(log), 1) << c.what << ": " << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(fbo.getWidth(), 7) << c.what;
        EXPECT_EQ(fake::liveTextures(), textures) << c.what;
        EXPECT_EQ(fake::liveFramebuffers(), framebuffers) << c.what;
        EXPECT_EQ(fake::liveRenderbuffers(), 0) << c.what;
        EXPECT_EQ(fake::boundFramebuffer(), 0u) << c.what;
    }
}

TEST_F(RenderTargets, UnbalancedAndTooDeepCallsLogALineAndLeaveTheDrawingAlone) {
    ofFbo fbos[ofFbo::maxNesting + 1];
    for (ofFbo& f : fbos) ASSERT_TRUE(f.allocate(10, 10));
    ofFbo empty;
    const struct {
        const char* what;
        void (*body)(ofFbo* fbos, ofFbo& empty);
        const char* message;
        int widthAfter;
    } cases[] = {
        {"end without begin", [](ofFbo* f, ofFbo&) { f[0].end(); }, "end() without begin()", 320},
        {"begin of an empty target", [](ofFbo*, ofFbo& e) { e.begin(); }, "not allocated", 320},
        {"begin twice", [](ofFbo* f, ofFbo&) { f[0].begin(); f[0].begin(); },
         "begin() without end()", 10},
        {"outer ended first", [](ofFbo* f, ofFbo&) { f[0].begin(); f[1].begin(); f[0].end(); },
         "begun inside it is still bound", 10},
        {"one deeper than the bound",
         [](ofFbo* f, ofFbo&) {
             for (int i = 0; i <= ofFbo::maxNesting; i++) f[i].begin();
         },
         "nested as deep", 10},
    };
    for (const auto& c : cases) {
        fake::advanceMs(1000);  // past the once-a-second limit of the row before
        const std::string log = logOf([&] { c.body(fbos, empty); });
        EXPECT_EQ(linesIn(log), 1) << c.what << ": " << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(ofGetWidth(), c.widthAfter) << c.what;
        // What was begun ends at the frame's end.
        logOf(ofEndTargetsLeftBound);
        EXPECT_EQ(ofGetWidth(), 320) << c.what;
        EXPECT_EQ(fake::boundFramebuffer(), 0u) << c.what;
    }
}

// Begins its target in draw and never ends it.
struct LeavesATargetBound : ofBaseApp {
    ofFbo fbo;
    void setup() override { fbo.allocate(64, 64); }
    void draw() override { fbo.begin(); }
};

// The line is printed at the first frame; the frames after it within a second add nothing.
TEST_F(RenderTargets, ATargetLeftBoundIsEndedBeforeTheSwapEachFrameWithALineAtTheFirst) {
    runApp(new LeavesATargetBound());
    for (int i = 0; i < 3; i++) {
        const std::string log = logOf([&] { frame(); });
        EXPECT_EQ(linesIn(log), i == 0 ? 1 : 0) << log;
        if (i == 0) {
            EXPECT_NE(log.find("begin() without end()"), std::string::npos) << log;
        }
        // The window's own buffer was bound again before it was shown, at its size.
        EXPECT_EQ(fake::boundFramebuffer(), 0u);
        EXPECT_EQ(ofGetWidth(), 320);
    }
    const std::vector<std::string> order = fake::names({"glBindFramebuffer", "glutSwapBuffers"});
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[order.size() - 2], "glBindFramebuffer");
    EXPECT_EQ(order.back(), "glutSwapBuffers");
}

TEST_F(RenderTargets, TheTargetDrawsTheRightWayUpAndReadsBackTopRowFirst) {
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(8, 6));
    fake::clearCalls();
    fbo.draw(10, 20);
    // GL rendered row 0 at the bottom: t = 1 at the top edge.
    const float* tex = static_cast<const float*>(fake::last("glTexCoordPointer")->p);
    // Pairs of s and t in the order top left, top right, bottom right, bottom left, matching the
    // corners below: from 10, 20 to 10 + 8, 20 + 6, with y growing downwards.
    EXPECT_EQ(std::vector<float>(tex, tex + 8), (std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(fake::draw(0).v, fake::draw(0).v + 8),
              (std::vector<float>{10, 20, 18, 20, 18, 26, 10, 26}));

    ofPixels pixels;
    ASSERT_TRUE(fbo.readToPixels(pixels));
    ASSERT_EQ(pixels.getNumChannels(), 4);
    for (int y = 0; y < 6; y++) {
        // Row y of the pixels is GL's row 5 - y: y = 0 must hold GL's row 5, the top one, and y =
        // 5 its row 0.
        const fake::Pixel want = fake::pixelPattern(3, 6 - 1 - y, GL_BACK);
        EXPECT_EQ(pixels.getColor(3, y).g, want.g) << y;
    }
    EXPECT_EQ(fake::boundFramebuffer(), 0u);
    ofFbo empty;
    const std::string log = logOf([&] { EXPECT_FALSE(empty.readToPixels(pixels)); });
    EXPECT_EQ(linesIn(log), 1) << log;
}

TEST_F(RenderTargets, ClearClearsWhatIsBoundAndAMovedTargetStaysUsable) {
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(8, 6));
    fbo.begin();
    fake::clearCalls();
    ofClear(255, 0, 0, 128);
    EXPECT_NE(fake::boundFramebuffer(), 0u);
    EXPECT_FLOAT_EQ(fake::clearColor()[0], 1.0f);
    EXPECT_FLOAT_EQ(fake::clearColor()[3], 128 / 255.0f);
    EXPECT_EQ(fake::count("glClear"), 1u);
    fbo.end();

    // Moved only after end(), with the window bound. The source then reports itself unallocated,
    // and the new object has to begin and end the same 8 by 6 target.
    ofFbo moved(std::move(fbo));
    EXPECT_FALSE(fbo.isAllocated());
    moved.begin();
    EXPECT_EQ(ofGetWidth(), 8);
    moved.end();
    moved.clear();
    // Both objects are still in scope here, so the zero counts come from clear() and not from a
    // destructor.
    EXPECT_EQ(fake::liveFramebuffers(), 0);
    EXPECT_EQ(fake::liveTextures(), 0);
}

}  // namespace
