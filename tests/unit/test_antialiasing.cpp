// Anti-aliasing on the recording fake: where the multisampled framebuffer is made, bound,
// resolved and freed in the frame, what a render target's end and a read of the screen
// bind while it is on, and the counts refused or lowered, each said in one line.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "log_capture.h"
#include "ofFbo.h"
#include "ofImage.h"

namespace {

// Tests run against a fake GL that stores every call with its arguments. The fixture opens a 320
// by 240 window, a Sketch carries the drawing or updating a test wants, frame() advances the
// program, and the assertions read the stored calls together with the fake's current bindings and
// live object counts. Order matters: the multisampled framebuffer is made during the first frame,
// so tests of the steady state run one frame, call fake::clearCalls(), and inspect the next. The
// last test repeats one such run over a table of sample counts and GL failures.
std::vector<double> args(const fake::Call* call, int n) {
    return std::vector<double>(call->a, call->a + n);
}

// Draws and updates with what a test hands it.
struct Sketch : ofBaseApp {
    // Either body may be empty, as when a test passes nullptr. The checks below are needed because
    // calling an empty std::function throws.
    std::function<void()> drawBody, updateBody;
    explicit Sketch(std::function<void()> d, std::function<void()> u = nullptr)
        : drawBody(std::move(d)), updateBody(std::move(u)) {}
    void update() override {
        if (updateBody) updateBody();
    }
    void draw() override {
        if (drawBody) drawBody();
    }
};

class AntiAliasing : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The storage sizes and blit rectangles expected below are this window's size, so changing
        // it means changing them too.
        openWindow(320, 240);
    }

    // The framebuffer bound to GL_FRAMEBUFFER when the first call named `name` was made
    // (0 before any bind), among the calls stored.
    static GLuint boundAtFirst(const char* name) {
        // The search starts from 0 whatever was bound when the calls were last cleared, so a
        // nonzero answer shows that the bind was made since then.
        GLuint bound = 0;
        for (size_t i = 0; i < fake::callCount(); i++) {
            const fake::Call& c = fake::call(i);
            // Compared before the binding is updated, so the answer is what was in force when the
            // call arrived. Binds to the read or draw target alone are not followed.
            if (std::string(c.name) == name) return bound;
            if (std::string(c.name) == "glBindFramebuffer" && c.a[0] == GL_FRAMEBUFFER)
                bound = (GLuint)c.a[1];
        }
        ADD_FAILURE() << "no " << name;
        return bound;
    }

    static int maxSamplesQueries() {
        int n = 0;
        // glGetIntegerv serves many queries, so only those whose first argument is GL_MAX_SAMPLES
        // are counted.
        for (const fake::Call* c : fake::calls("glGetIntegerv"))
            if (c->a[0] == GL_MAX_SAMPLES) n++;
        return n;
    }
};

TEST_F(AntiAliasing, OffAFrameMakesNoCallForIt) {
    runApp(new Sketch([] { ofCircle(10, 10, 5); }));
    for (int i = 0; i < 3; i++) frame();
    for (const char* name : {"glGenFramebuffers", "glBindFramebuffer", "glBlitFramebuffer",
                             "glRenderbufferStorageMultisample", "glGenRenderbuffers"})
        EXPECT_EQ(fake::count(name), 0u) << name;
    EXPECT_EQ(maxSamplesQueries(), 0);
    EXPECT_EQ(ofGetAntiAliasingSamples(), 0);
}

TEST_F(AntiAliasing, OnTheFrameIsDrawnMultisampledAndResolvedIntoTheWindowBeforeTheSwap) {
    ofEnableAntiAliasing();
    runApp(new Sketch([] { ofCircle(10, 10, 5); }));
    EXPECT_EQ(ofGetAntiAliasingSamples(), 0) << "made at the first frame, not before";
    frame();
    const std::vector<const fake::Call*> storage = fake::calls("glRenderbufferStorageMultisample");
    ASSERT_EQ(storage.size(), 2u);
    // Target, samples, format, width and height. The 4 is the count used when
    // ofEnableAntiAliasing() is given none; colour storage comes first, depth second.
    EXPECT_EQ(args(storage[0], 5), (std::vector<double>{GL_RENDERBUFFER, 4, GL_RGBA8, 320, 240}));
    EXPECT_EQ(args(storage[1], 5),
              (std::vector<double>{GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, 320, 240}));
    EXPECT_EQ(ofGetAntiAliasingSamples(), 4);
    // A frame ends with the multisampled framebuffer bound, which is how the test learns its name.
    const GLuint multisampled = fake::boundFramebuffer();
    ASSERT_NE(multisampled, 0u);

    // Every later frame: bound before the clear, drawn into, resolved, bound again, shown.
    fake::clearCalls();
    frame();
    EXPECT_EQ(fake::count("glGenFramebuffers"), 0u);
    // Of the four binds, the first precedes the clear, two set up the blit's source and
    // destination, and the last returns to the multisampled framebuffer before the swap.
    EXPECT_EQ(fake::names({"glBindFramebuffer", "glClear", "glDrawArrays", "glBlitFramebuffer",
                           "glutSwapBuffers"}),
              (std::vector<std::string>{"glBindFramebuffer", "glClear", "glDrawArrays",
                                        "glBindFramebuffer", "glBindFramebuffer",
                                        "glBlitFramebuffer", "glBindFramebuffer",
                                        "glutSwapBuffers"}));
    EXPECT_EQ(boundAtFirst("glClear"), multisampled);
    EXPECT_EQ(boundAtFirst("glDrawArrays"), multisampled);
    const fake::Call* blit = fake::last("glBlitFramebuffer");
    ASSERT_NE(blit, nullptr);
    // Eight numbers give the source and destination rectangles, equal because a multisampled
    // resolve cannot scale. The last two are the framebuffers read from and drawn to, with 0 being
    // the window; mask and filter are kept in the call's string.
    EXPECT_EQ(args(blit, 10), (std::vector<double>{0, 0, 320, 240, 0, 0, 320, 240,
                                                   (double)multisampled, 0}));
    EXPECT_STREQ(blit->s, "mask 0x4000 filter 0x2600");  // colour, nearest
    EXPECT_EQ(fake::boundFramebuffer(), multisampled);
    EXPECT_EQ(fake::boundReadFramebuffer(), multisampled);
    EXPECT_EQ(maxSamplesQueries(), 0) << "asked once, when it was made";
}

TEST_F(AntiAliasing, ANewDrawableSizeRemakesItAndTurningItOffFreesItAtTheNextFrame) {
    ofEnableAntiAliasing(4);
    runApp(new Sketch(nullptr));
    frame();
    const GLuint first = fake::boundFramebuffer();

    fake::callbacks().reshape(400, 300);
    // Cleared after the reshape, so the delete counted below has to come from the frame itself.
    fake::clearCalls();
    frame();
    // These two stop the test on failure, because the lines below dereference what fake::last()
    // returns.
    ASSERT_EQ(fake::count("glDeleteFramebuffers"), 1u);
    ASSERT_EQ(fake::count("glBlitFramebuffer"), 1u);
    EXPECT_EQ(fake::last("glDeleteFramebuffers")->a[1], first);
    EXPECT_EQ(args(fake::last("glRenderbufferStorageMultisample"), 5),
              (std::vector<double>{GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, 400, 300}));
    EXPECT_EQ(args(fake::last("glBlitFramebuffer"), 8),
              (std::vector<double>{0, 0, 400, 300, 0, 0, 400, 300}));
    // One framebuffer with its colour and depth renderbuffers: the old set went when the new one
    // was made.
    EXPECT_EQ(fake::liveFramebuffers(), 1);
    EXPECT_EQ(fake::liveRenderbuffers(), 2);

    ofDisableAntiAliasing();
    fake::clearCalls();
    frame();
    EXPECT_EQ(fake::liveFramebuffers(), 0);
    EXPECT_EQ(fake::liveRenderbuffers(), 0);
    EXPECT_EQ(fake::count("glBlitFramebuffer"), 0u);
    EXPECT_EQ(boundAtFirst("glClear"), 0u);
    EXPECT_EQ(fake::boundFramebuffer(), 0u);
    EXPECT_EQ(ofGetAntiAliasingSamples(), 0);

    // The frame that turns it off may still bind 0 to get back to the window, so the absence of
    // binds is checked one frame later.
    fake::clearCalls();
    frame();
    EXPECT_EQ(fake::count("glBindFramebuffer"), 0u);
}

TEST_F(AntiAliasing, ATargetsEndAndAReadOfTheScreenComeBackToTheMultisampledPicture) {
    ofFbo fbo;
    GLuint afterEnd = 0;
    ofImage grabbed;
    ofEnableAntiAliasing(4);
    runApp(new Sketch(
        [&] {
            fbo.begin();
            ofRect(0, 0, 4, 4);
            fbo.end();
            afterEnd = fake::boundFramebuffer();
            // Drops what the frame has recorded so far, so the stored calls begin with the grab.
            fake::clearCalls();
            grabbed.grabScreen(0, 0, 8, 8);
        },
        [&] { grabbed.grabScreen(0, 0, 8, 8); }));
    ASSERT_TRUE(fbo.allocate(16, 16));
    frame();
    const GLuint multisampled = fake::boundFramebuffer();
    // The first frame makes the framebuffer and gives its name; the second sets afterEnd again and
    // leaves the calls examined below.
    frame();
    EXPECT_EQ(afterEnd, multisampled);

    // While drawing: resolved into the window's buffer, which is read, then drawn into
    // multisampled again.
    const std::vector<std::string> inDraw =
        fake::names({"glBlitFramebuffer", "glBindFramebuffer", "glReadPixels"});
    const std::vector<std::string> resolvedThenRead = {
        "glBindFramebuffer", "glBindFramebuffer", "glBlitFramebuffer", "glBindFramebuffer",
        "glReadPixels", "glBindFramebuffer"};
    ASSERT_GE(inDraw.size(), resolvedThenRead.size());
    // Only the first six belong to the grab, since the frame's own resolve at its end is recorded
    // after them.
    EXPECT_EQ(std::vector<std::string>(inDraw.begin(), inDraw.begin() + 6), resolvedThenRead);
    EXPECT_EQ(boundAtFirst("glReadPixels"), 0u);

    // Between frames the window's buffer holds the last frame resolved: read as it is.
    fake::clearCalls();
    // Runs the update body without drawing a frame, so the grab happens between frames.
    fake::callbacks().idle();
    EXPECT_EQ(fake::count("glReadPixels"), 1u);
    EXPECT_EQ(fake::count("glBlitFramebuffer"), 0u);
    EXPECT_EQ(boundAtFirst("glReadPixels"), 0u);
    EXPECT_EQ(fake::boundFramebuffer(), multisampled);
}

TEST_F(AntiAliasing, CountsTheGlCannotGiveFallBackOrTurnItOffWithOneLineAtMost) {
    // ask is a plain function pointer, so its lambdas cannot capture. A negative count leaves the
    // earlier setting alone: 2 then -4 still draws with 2. A count of 1 or 0 means off and logs
    // nothing, while 16 against a limit of 8 draws with 8 and logs one line.
    const struct {
        const char* what;
        int maxSamples;
        GLenum status;
        GLenum storageError;
        void (*ask)();
        int samples;  // what the frames are drawn with
        const char* line;  // nullptr: none
    } cases[] = {
        {"above the most", 8, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR,
         [] { ofEnableAntiAliasing(16); }, 8, "16 samples asked, the GL offers at most 8"},
        {"the most", 8, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR, [] { ofEnableAntiAliasing(8); },
         8, nullptr},
        {"negative, on", 8, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR,
         [] { ofEnableAntiAliasing(2); ofEnableAntiAliasing(-4); }, 2, "-4 samples refused"},
        {"negative, off", 8, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR,
         [] { ofEnableAntiAliasing(-1); }, 0, "-1 samples refused"},
        {"one", 8, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR, [] { ofEnableAntiAliasing(1); }, 0,
         nullptr},
        {"zero after four", 8, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR,
         [] { ofEnableAntiAliasing(4); ofEnableAntiAliasing(0); }, 0, nullptr},
        {"no multisampling", 0, GL_FRAMEBUFFER_COMPLETE, GL_NO_ERROR,
         [] { ofEnableAntiAliasing(4); }, 0, "offers no multisampling"},
        {"incomplete", 8, GL_FRAMEBUFFER_UNSUPPORTED, GL_NO_ERROR,
         [] { ofEnableAntiAliasing(4); }, 0, "incomplete"},
        {"out of memory", 8, GL_FRAMEBUFFER_COMPLETE, GL_OUT_OF_MEMORY,
         [] { ofEnableAntiAliasing(4); }, 0, "not enough memory"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh runtime. This first TearDown matches the SetUp the test
        // framework already ran, and the framework's own TearDown matches the last SetUp here.
        TearDown();
        SetUp();
        fake::setMaxSamples(c.maxSamples);
        fake::setFramebufferStatus(c.status);
        // One failure is armed for three frames, yet the case expects 0 samples at the end, so a
        // count that failed has to stay off rather than be tried again.
        if (c.storageError != GL_NO_ERROR) fake::failNextStorage(c.storageError);
        runApp(new Sketch(nullptr));
        // Three frames: a count that cannot be had is said once, not every frame.
        const std::string log = logOf([&] {
            c.ask();
            for (int i = 0; i < 3; i++) frame();
        });
        // Counts every line logged, so an unrelated message would fail the case too.
        EXPECT_EQ(linesIn(log), c.line != nullptr ? 1 : 0) << c.what << ": " << log;
        if (c.line != nullptr) {
            EXPECT_NE(log.find(c.line), std::string::npos) << c.what << ": " << log;
        }
        EXPECT_EQ(ofGetAntiAliasingSamples(), c.samples) << c.what;
        EXPECT_EQ(fake::liveFramebuffers(), c.samples != 0 ? 1 : 0) << c.what;
        EXPECT_EQ(fake::liveRenderbuffers(), c.samples != 0 ? 2 : 0) << c.what;
        // One resolve per frame, the first included, gives 3. The exact count also relies on the
        // record starting empty for each case.
        EXPECT_EQ(fake::count("glBlitFramebuffer"), c.samples != 0 ? 3u : 0u) << c.what;
        if (c.samples == 0) {
            EXPECT_EQ(fake::boundFramebuffer(), 0u) << c.what;
        } else {
            EXPECT_EQ(args(fake::last("glRenderbufferStorageMultisample"), 2),
                      (std::vector<double>{GL_RENDERBUFFER, (double)c.samples}))
                << c.what;
        }
    }
}

}  // namespace
