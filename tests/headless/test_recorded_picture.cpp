// The recorded picture is exact: every frame of the sketch from the headless window is the
// column the formula gives at exactly t = k / fps, and the live program on GLUT under Xvfb,
// its clock held at the same t, shows the same pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "record_support.h"
#include "xharness.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kFps = 60;
// One period of the breathing, 2 pi s, and the frame that closes it.
constexpr int kPeriodFrames = 378;

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string savedFramePath(const std::string& what, int k) {
    return ::testing::TempDir() + "recorded_" + what + "_" + std::to_string(getpid()) + "_" +
           std::to_string(k) + ".rgba";
}

// Frame k of `mode` as the headless window hands it on: RGBA, bottom row first.
std::vector<unsigned char> recordedFrame(const std::string& mode, int k) {
    const std::string path = savedFramePath(mode, k);
    rec::Run run = rec::runHeadless({mode, std::to_string(kWidth), std::to_string(kHeight),
                                     std::to_string(kFps), std::to_string(k + 1),
                                     std::to_string(k), path});
    EXPECT_TRUE(run.status.exitedWith(0)) << run.status.describe() << "\n" << run.err;
    std::vector<unsigned char> pixels = readFile(path);
    std::remove(path.c_str());
    return pixels;
}

struct Difference {
    int pixels = 0;
    std::string firstFew;
};

// Compares two frames in the headless window's layout, pixel by pixel (red, green, blue).
Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    Difference d;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const size_t i = ((size_t)y * kWidth + x) * 4;
            if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
            if (d.pixels++ < 8) {
                std::ostringstream os;
                os << " (" << x << ", " << kHeight - 1 - y << "): " << (int)a[i] << ","
                   << (int)a[i + 1] << "," << (int)a[i + 2] << " vs " << (int)b[i] << ","
                   << (int)b[i + 1] << "," << (int)b[i + 2];
                d.firstFew += os.str();
            }
        }
    return d;
}

TEST(RecordedPicture, EveryFrameOfAPeriodIsTheFormulaAtExactlyKOverFps) {
    const std::vector<std::string> size = {std::to_string(kWidth), std::to_string(kHeight),
                                           std::to_string(kFps), std::to_string(kPeriodFrames)};
    std::vector<std::string> sketchArgs = {"sketch"}, formulaArgs = {"formula"};
    sketchArgs.insert(sketchArgs.end(), size.begin(), size.end());
    formulaArgs.insert(formulaArgs.end(), size.begin(), size.end());
    const rec::Run sketch = rec::runHeadless(sketchArgs);
    const rec::Run formula = rec::runHeadless(formulaArgs);
    ASSERT_TRUE(sketch.status.exitedWith(0)) << sketch.status.describe() << "\n" << sketch.err;
    ASSERT_TRUE(formula.status.exitedWith(0)) << formula.status.describe() << "\n" << formula.err;
    ASSERT_EQ(sketch.frames.size(), (size_t)kPeriodFrames);
    ASSERT_EQ(formula.frames.size(), (size_t)kPeriodFrames);

    int firstMismatch = -1, mismatches = 0;
    for (int k = 0; k < kPeriodFrames; k++) {
        if (sketch.frames.at(k) == formula.frames.at(k)) continue;
        if (firstMismatch < 0) firstMismatch = k;
        mismatches++;
    }
    if (firstMismatch >= 0) {
        const Difference d =
            compare(recordedFrame("sketch", firstMismatch), recordedFrame("formula", firstMismatch));
        FAIL() << mismatches << " frames differ from the formula; frame " << firstMismatch
               << " in " << d.pixels << " pixels:" << d.firstFew;
    }
    // The picture moves: a frame equal to its neighbour at every step would prove little.
    EXPECT_NE(sketch.frames.at(0), sketch.frames.at(1));
    EXPECT_NE(sketch.frames.at(100), sketch.frames.at(200));
}

// The live program's window under Xvfb, its clock held at `ms` from the first frame on,
// in the headless window's layout.
std::vector<unsigned char> liveFrame(const xh::XServer& server, int ms) {
    std::vector<std::pair<std::string, std::string>> vars = rec::preload(STILL_CLOCK_PATH);
    vars.push_back({"STILL_CLOCK_MS", std::to_string(ms)});
    std::unique_ptr<xh::Child> program;
    {
        rec::ScopedEnv env(vars);
        program = std::make_unique<xh::Child>(SWAYING_COLUMN_PATH, std::vector<std::string>{},
                                              server.display());
    }
    Display* dpy = server.connection();
    const Window win = xh::findTopLevelWindowOf(dpy, program->pid());
    xh::moveWindow(dpy, win, 0, 0);
    // Every frame is the same picture; the base dot says frames are on screen.
    EXPECT_TRUE(xh::waitFor([&] { return xh::grab(dpy, win).at(512, 672) == xh::Rgb{0, 200, 150}; }))
        << program->stderrText();
    // A little later, so the grab is of a frame drawn with the window in its place.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const xh::Image image = xh::grab(dpy, win);
    EXPECT_TRUE(program->running()) << program->stderrText();
    program->kill();

    std::vector<unsigned char> pixels((size_t)kWidth * kHeight * 4, 0);
    if (image.width != kWidth || image.height != kHeight) {
        ADD_FAILURE() << "live window is " << image.width << "x" << image.height;
        return pixels;
    }
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const xh::Rgb c = image.at(x, y);
            unsigned char* p = &pixels[((size_t)(kHeight - 1 - y) * kWidth + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    return pixels;
}

TEST(RecordedPicture, LiveProgramAtTheSameTimeShowsTheSamePixels) {
    xh::XServer server;
    for (int k : {0, 100, 285}) {
        const int ms = k * 1000 / kFps;
        const std::vector<unsigned char> recorded = recordedFrame("sketch", k);
        ASSERT_EQ(recorded.size(), (size_t)kWidth * kHeight * 4);
        const std::vector<unsigned char> live = liveFrame(server, ms);
        ASSERT_FALSE(HasFailure());
        const Difference d = compare(recorded, live);
        EXPECT_EQ(d.pixels, 0) << "frame " << k << " (t = " << ms << " ms) differs from the live "
                               << "window in " << d.pixels << " pixels (recorded vs live):"
                               << d.firstFew;
    }
}

}  // namespace
