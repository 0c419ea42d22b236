// The sketch on the recording fake: what setup leaves behind, and where each frame puts
// its dots for a given clock and window size, read back from the recorded circles.
#include <cmath>
#include <vector>

#include <GL/glut.h>

#include "fixture.h"
#include "testApp.h"

namespace {

struct Centre {
    int x, y;
    bool operator==(const Centre& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Centre& c) {
    return os << "(" << c.x << ", " << c.y << ")";
}

// Dot i of a w x h window when the first clock read gave ta and the second tb: the sway
// in double precision from a single-precision phase, the climb in single precision, both
// truncated toward zero.
Centre predicted(int i, float ta, float tb, int w, int h) {
    float breath = (float)(2.0 * std::sin((double)ta));
    float phase = (float)i + tb;
    double x = (double)i * std::cos(0.23 * (double)phase) + (double)(w / 2);
    float y = (float)((h * 7) / 8) - (4.0f + breath) * (float)i;
    return {(int)x, (int)y};
}

// A circle's vertex 0 is its rim point at angle 0, (X + 3, Y).
std::vector<Centre> drawnCentres() {
    std::vector<Centre> centres;
    for (std::size_t i = 0; i < fake::drawCount(); i++) {
        const fake::Draw& d = fake::draw(i);
        centres.push_back({(int)(d.v[0] - 3.0f), (int)d.v[1]});
    }
    return centres;
}

class Sketch : public RuntimeTest {
protected:
    // As main does it, on the fake: the clock is reset when the app starts, at startMs.
    testApp* start(int w = 1024, int h = 768) {
        openWindow(w, h);
        app = new testApp;
        runApp(app);
        return app;
    }

    // One frame with every clock read at `ms` after the start.
    std::vector<Centre> frameAt(long long ms) {
        fake::setTimeMs(startMs + ms);
        fake::clearCalls();
        frame();
        return drawnCentres();
    }

    testApp* app = nullptr;
};

// A window whose every size query moves the fake clock on by `stepMs`, so that the reads
// of one dot, and the dots of one frame, see different times.
class ClockAdvancingWindow : public ofAppBaseWindow {
public:
    ofPoint getWindowSize() override {
        sizeReads++;
        fake::advanceMs(stepMs);
        return ofPoint(1024, 768, 0);
    }
    long long stepMs = 0;
    int sizeReads = 0;
};

}  // namespace

TEST_F(Sketch, SetupRequestsVsyncStoresBlackAndPicks100PointCircles) {
    fake::setGlxExtensions("GLX_EXT_swap_control");
    fake::setContextOnCreateWindow(true);
    openWindow();
    ofSetCircleResolution(7);  // so that setup's 100 is a change whatever ran before
    fake::clearCalls();

    start();
    ASSERT_EQ(fake::count("glXSwapIntervalEXT"), 1u);
    EXPECT_EQ(fake::last("glXSwapIntervalEXT")->a[1], 1);
    EXPECT_EQ(std::vector<float>(ofBgColorPtr(), ofBgColorPtr() + 4),
              (std::vector<float>{0, 0, 0, 1}));
    // Automatic clearing is on, so the colour is only stored; each frame clears with it.
    EXPECT_EQ(fake::count("glClear"), 0u);
    EXPECT_EQ(fake::count("glClearColor"), 0u);
    EXPECT_EQ(ofGetStyle().circleResolution, 100);
    EXPECT_EQ(app->numDots, 150);
}

TEST_F(Sketch, WorkedCentres) {
    const struct {
        int w, h;
        long long ms;
        int dot;
        Centre centre;
    } table[] = {
        {1024, 768, 0, 0, {512, 672}},
        {1024, 768, 0, 1, {512, 668}},
        {1024, 768, 0, 2, {513, 664}},
        {1024, 768, 0, 149, {369, 76}},
        {1024, 768, 1000, 0, {512, 672}},
        {1024, 768, 1000, 1, {512, 666}},
        {1024, 768, 1000, 149, {363, -174}},  // -174.758 truncates toward zero
        {1024, 768, 10000, 0, {512, 672}},
        {1024, 768, 10000, 149, {575, 238}},
        {1023, 767, 0, 0, {511, 671}},  // the odd width is halved first
        {1023, 767, 0, 149, {368, 75}},
    };
    start();
    for (const auto& row : table) {
        SCOPED_TRACE(::testing::Message() << row.w << "x" << row.h << " at " << row.ms
                                          << " ms, dot " << row.dot);
        fake::callbacks().reshape(row.w, row.h);
        std::vector<Centre> centres = frameAt(row.ms);
        ASSERT_EQ(centres.size(), 150u);
        EXPECT_EQ(centres[row.dot], row.centre);
        // The arithmetic the test predicts the picture with agrees with the table.
        float t = (float)row.ms / 1000.0f;
        EXPECT_EQ(predicted(row.dot, t, t, row.w, row.h), row.centre);
    }
}

TEST_F(Sketch, AFrameIs150TealFansEachAfterItsColour) {
    start();
    frameAt(2500);

    std::vector<std::string> order = fake::names({"glColor4f", "glDrawArrays"});
    ASSERT_EQ(order.size(), 300u);
    for (std::size_t i = 0; i < order.size(); i++)
        ASSERT_EQ(order[i], i % 2 == 0 ? "glColor4f" : "glDrawArrays") << i;

    ASSERT_EQ(fake::drawCount(), 150u);
    for (std::size_t i = 0; i < 150; i++) {
        const fake::Draw& d = fake::draw(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(d.mode, (GLenum)GL_TRIANGLE_FAN);
        ASSERT_EQ(d.count, 100);
        EXPECT_EQ(std::vector<float>(d.color, d.color + 4),
                  (std::vector<float>{0.0f, 200 / 255.0f, 150 / 255.0f, 1.0f}));
        // Radius 3: the point a quarter turn on is (X, Y + 3).
        EXPECT_NEAR(d.v[50], d.v[0] - 3.0f, 1e-5);
        EXPECT_NEAR(d.v[51], d.v[1] + 3.0f, 1e-5);
    }
}

TEST_F(Sketch, TheFrameAfterAReshapeStandsOnTheNewSize) {
    start();
    std::vector<Centre> before = frameAt(0);
    EXPECT_EQ(before[0], (Centre{512, 672}));

    fake::callbacks().reshape(801, 601);
    std::vector<Centre> after = frameAt(0);
    ASSERT_EQ(after.size(), 150u);
    EXPECT_EQ(after[0], (Centre{400, 525}));
    EXPECT_EQ(after[149], (Centre{257, -71}));
}

TEST_F(Sketch, EachDotReadsTheClockTwiceAndTheSizeOnce) {
    ClockAdvancingWindow clockWindow;
    runnerWindow() = &clockWindow;
    testApp sketch;
    sketch.setup();

    // Steps of 500 ms make dot i read i s first and i + 1 s second. The other steps spread
    // 300,000 dots over the first ten minutes: enough for the precision of every step of
    // the arithmetic to decide some pixel (the single-precision phase does so only about
    // once in 25,000 dots).
    std::vector<long long> steps{500};
    for (long long ms = 1; ms <= 2000; ms++) steps.push_back(ms);
    int swayDiffers = 0, climbDiffers = 0;
    for (long long step : steps) {
        SCOPED_TRACE(::testing::Message() << "clock step " << step << " ms");
        clockWindow.stepMs = step;
        clockWindow.sizeReads = 0;
        ofResetElapsedTimeCounter();
        fake::clearCalls();

        sketch.draw();
        ASSERT_EQ(fake::count("gettimeofday"), 300u);
        ASSERT_EQ(clockWindow.sizeReads, 300);  // width and height, once each per dot

        std::vector<Centre> centres = drawnCentres();
        ASSERT_EQ(centres.size(), 150u);
        for (int i = 0; i < 150; i++) {
            float first = (float)(2 * step * i) / 1000.0f;
            float second = (float)(2 * step * (i + 1)) / 1000.0f;
            ASSERT_EQ(centres[i], predicted(i, first, second, 1024, 768)) << "dot " << i;
            if (step == 500) {
                swayDiffers += !(predicted(i, first, first, 1024, 768) == centres[i]);
                climbDiffers += !(predicted(i, second, second, 1024, 768) == centres[i]);
            }
        }
    }
    // Either read alone would place many dots elsewhere: the first feeds y, the second x.
    EXPECT_GT(swayDiffers, 100);
    EXPECT_GT(climbDiffers, 100);
}

TEST_F(Sketch, InputOtherThanEscapeLeavesThePictureAsItWas) {
    start();
    const std::vector<Centre> before = frameAt(2500);
    ASSERT_EQ(before.size(), 150u);

    const fake::Callbacks& glut = fake::callbacks();
    glut.keyboard('a', 10, 10);
    glut.keyboardUp('a', 10, 10);
    glut.special(GLUT_KEY_LEFT, 10, 10);
    glut.specialUp(GLUT_KEY_LEFT, 10, 10);
    glut.passiveMotion(100, 200);
    glut.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 200);
    glut.motion(300, 400);
    glut.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 300, 400);

    EXPECT_EQ(frameAt(2500), before);
}

