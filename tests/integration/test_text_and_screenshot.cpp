// Text and screenshots on the real freeglut and Mesa: the text lands where it was asked in
// its colour, and both screenshots, the one taken while drawing and the one taken after,
// hold exactly the pixels the X server shows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "png_read.h"
#include "xharness.h"

namespace {

const xh::Rgb kOrange{255, 64, 0};
const xh::Rgb kBlack{0, 0, 0};

bool readPng(const std::string& path, xh::Image& picture) {
    return readPngRgb(path, picture.width, picture.height, picture.rgb);
}

std::string makeScratchDir() {
    std::string pattern = ::testing::TempDir() + "vocab_probe.XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The path the probe printed after `what` ("during", "after"), once it has.
std::string reportedPath(xh::Child& probe, const std::string& what) {
    std::string path;
    xh::waitFor([&] {
        const std::string out = "\n" + probe.stdoutText();
        const size_t at = out.find("\n" + what + " ");
        if (at == std::string::npos) return false;
        const size_t end = out.find('\n', at + 1);
        if (end == std::string::npos) return false;
        path = out.substr(at + what.size() + 2, end - at - what.size() - 2);
        return true;
    });
    return path;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

class TextAndScreenshot : public ::testing::Test {
protected:
    const std::string dir = makeScratchDir();
    xh::XServer server{"640x480x24"};
    xh::Child probe{TEST_APPS_DIR "/vocab_probe", {dir}, server.display()};
    Display* dpy = server.connection();
    Window win = xh::findTopLevelWindowOf(dpy, probe.pid());

    bool bKeepDir = false;  // a failure leaves the pictures to look at

    void TearDown() override {
        probe.kill();
        std::string rm = "rm -rf '" + dir + "'";
        if (!dir.empty() && !bKeepDir) (void)!system(rm.c_str());
    }
};

TEST_F(TextAndScreenshot, TextIsWhereAskedAndBothScreenshotsAreTheWindow) {
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(xh::waitFor([&] { return probe.stdoutText().find("ready 160 100") != std::string::npos; }))
        << probe.stderrText();
    // Fully on the screen, so that every pixel the probe reads can be grabbed too.
    xh::moveWindow(dpy, win, 0, 0);
    ASSERT_TRUE(xh::waitFor([&] { return xh::grab(dpy, win).at(40, 30) == kOrange; }))
        << probe.stderrText();

    xh::sendKey(dpy, win, "s");
    const std::string during = reportedPath(probe, "during");
    const std::string after = reportedPath(probe, "after");
    ASSERT_FALSE(during.empty()) << probe.stdoutText() << probe.stderrText();
    ASSERT_FALSE(after.empty()) << probe.stdoutText() << probe.stderrText();
    EXPECT_EQ(during.find(dir + "/during-"), 0u) << during;
    EXPECT_EQ(during.find('#'), std::string::npos) << during;

    const xh::Image shown = xh::grab(dpy, win);
    ASSERT_EQ(shown.width, 160);
    ASSERT_EQ(shown.height, 100);

    // The text: orange pixels only, and only inside the box of two characters whose
    // top-left corner is (40, 30).
    Box box;
    for (int y = 0; y < shown.height; y++)
        for (int x = 0; x < shown.width; x++) {
            const xh::Rgb c = shown.at(x, y);
            if (c == kBlack) continue;
            ASSERT_EQ(c, kOrange) << x << "," << y;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
        }
    EXPECT_EQ(box.left, 40);
    EXPECT_EQ(box.top, 30);
    EXPECT_LT(box.right, 40 + 14);
    EXPECT_LT(box.bottom, 30 + 9);
    EXPECT_GE(box.bottom, 30 + 5);

    // The picture stopped changing at the frame saved while drawing, so both files must
    // be exactly what the server shows now. Had the one taken while drawing read the
    // front buffer, it would hold the number of the frame before.
    for (const std::string& path : {during, after}) {
        xh::Image saved;
        ASSERT_TRUE(readPng(path, saved)) << path;
        EXPECT_EQ(saved.width, shown.width) << path;
        EXPECT_EQ(saved.height, shown.height) << path;
        if (saved.rgb != shown.rgb) {
            xh::savePng(shown, path + ".shown.png");
            ADD_FAILURE() << path << " differs from the window; kept with " << path << ".shown.png";
            bKeepDir = true;
        }
    }
    EXPECT_TRUE(probe.running());
}

}  // namespace
