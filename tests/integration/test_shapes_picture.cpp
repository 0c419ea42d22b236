// Shapes on the real freeglut and Mesa under Xvfb: what only pixels show, outline against
// fill, line widths, alpha blending and transforms that compose, read back from the window
// of a probe that draws one fixed picture (see apps/shapes_probe.cpp for its layout).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "xharness.h"

namespace {

const xh::Rgb kBlack{0, 0, 0};
const xh::Rgb kRed{255, 0, 0};
const xh::Rgb kGreen{0, 255, 0};
const xh::Rgb kWhite{255, 255, 255};
const xh::Rgb kCyan{0, 255, 255};
const xh::Rgb kYellow{255, 255, 0};
const xh::Rgb kMagenta{255, 0, 255};
const xh::Rgb kOrange{255, 128, 0};

std::string str(const xh::Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

bool near(const xh::Rgb& a, const xh::Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Pixels of colour c among the n pixels from (x, y) on, one step (dx, dy) apart.
int countAlong(const xh::Image& image, int x, int y, int dx, int dy, int n, xh::Rgb c) {
    int found = 0;
    for (int i = 0; i < n; i++) found += image.at(x + i * dx, y + i * dy) == c;
    return found;
}

class ShapesPicture : public ::testing::Test {
protected:
    xh::XServer server;
    xh::Child probe{TEST_APPS_DIR "/shapes_probe", {}, server.display()};
    Display* dpy = server.connection();
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());

    // The picture once the probe has drawn it whole: its last shape is the ellipse.
    xh::Image picture() {
        xh::moveWindow(dpy, win, 0, 0);
        xh::Image image;
        const bool drawn = xh::waitFor([&] {
            image = xh::grab(dpy, win);
            return image.width == 640 && image.height == 480 && image.at(500, 350) == kGreen &&
                   image.at(70, 60) == kRed;
        });
        EXPECT_TRUE(drawn) << diagnostics();
        return image;
    }

    std::string diagnostics() const {
        return "stdout:\n" + probe.stdoutText() + "stderr:\n" + probe.stderrText();
    }

    void keepIfFailed(const xh::Image& image) {
        if (!HasFailure()) return;
        const std::string path = ::testing::TempDir() + "shapes_picture_" +
                                 std::to_string(probe.pid()) + ".png";
        if (xh::savePng(image, path)) ADD_FAILURE() << "picture saved as " << path;
    }
};

TEST_F(ShapesPicture, OutlinesLineWidthsBlendingAndTransformsShowAsDrawn) {
    const xh::Image image = picture();
    ASSERT_FALSE(HasFailure());

    const struct {
        const char* what;
        int x, y;
        xh::Rgb colour;
    } points[] = {
        {"filled rect", 70, 60, kRed},
        {"outlined rect is hollow", 200, 60, kBlack},
        {"outlined circle is hollow", 330, 60, kBlack},
        {"inside the circle's rim", 350, 60, kBlack},
        {"inside the wide outline", 470, 60, kBlack},
        // 40 x 10 scaled to 80 x 10, turned a quarter clockwise: 10 wide left of x = 400,
        // 80 down from y = 140.
        {"turned rect, top", 395, 145, kMagenta},
        {"turned rect, bottom", 395, 215, kMagenta},
        {"below the turned rect", 395, 225, kBlack},
        {"right of the turned rect", 405, 145, kBlack},
        {"left of the turned rect", 385, 145, kBlack},
        {"after the pop, where the projection alone puts it", 430, 150, kMagenta},
        // The inner rotation was popped: an upright square, its corners filled.
        {"square, top-right corner", 518, 142, kWhite},
        {"square, bottom-left corner", 501, 158, kWhite},
        {"left of the square", 498, 150, kBlack},
        {"half a turn about x flips it above its origin", 580, 195, kOrange},
        {"below the flipped rect", 580, 205, kBlack},
        {"blue under nothing", 45, 350, {0, 0, 255}},
        {"red without blending over blue", 295, 350, kRed},
        {"red without blending over black", 345, 350, kRed},
        {"ellipse, right end", 590, 350, kGreen},
        {"ellipse, left end", 410, 350, kGreen},
        {"ellipse, lower edge", 500, 370, kGreen},
        {"below the ellipse", 500, 380, kBlack},
    };
    for (const auto& p : points) EXPECT_EQ(str(image.at(p.x, p.y)), str(p.colour)) << p.what;

    // Edges one pixel wide at width 1, about five at width 5; lines likewise.
    EXPECT_EQ(countAlong(image, 140, 60, 1, 0, 20, kGreen), 1) << "outlined rect, left edge";
    EXPECT_EQ(countAlong(image, 200, 10, 0, 1, 20, kGreen), 1) << "outlined rect, top edge";
    const int rim = countAlong(image, 360, 60, 1, 0, 20, kWhite);
    EXPECT_GE(rim, 1);
    EXPECT_LE(rim, 2);
    const int edge = countAlong(image, 410, 60, 1, 0, 20, kCyan);
    EXPECT_GE(edge, 4);
    EXPECT_LE(edge, 6);
    EXPECT_EQ(countAlong(image, 160, 140, 0, 1, 20, kYellow), 1) << "line at width 1";
    const int wide = countAlong(image, 160, 190, 0, 1, 20, kYellow);
    EXPECT_GE(wide, 8);
    EXPECT_LE(wide, 10);

    // Red at alpha 128 blended over blue and over black.
    const xh::Rgb overBlue{128, 0, 127}, overBlack{128, 0, 0};
    EXPECT_TRUE(near(image.at(95, 350), overBlue, 1)) << str(image.at(95, 350));
    EXPECT_TRUE(near(image.at(145, 350), overBlack, 1)) << str(image.at(145, 350));

    EXPECT_EQ(countAlong(image, 20, 420, 1, 0, 100, kWhite), 0) << "a NaN transform shows";
    EXPECT_EQ(countAlong(image, 70, 420, 0, 1, 40, kWhite), 0) << "a NaN transform shows";
    keepIfFailed(image);

    // The surplus pushes and pops of the first frame never reached GL.
    const std::string out = probe.stdoutText();
    EXPECT_NE(out.find("glerror 0\n"), std::string::npos) << diagnostics();
    EXPECT_NE(out.find("OF_ERROR: ofPushMatrix: "), std::string::npos) << diagnostics();
    EXPECT_NE(out.find("OF_ERROR: ofPopMatrix: "), std::string::npos) << diagnostics();
    EXPECT_TRUE(probe.running()) << diagnostics();
}

}  // namespace
