// Pictures on the real stack, in the headless window and in the GLUT window under Xvfb:
// each scene of apps/pictures_probe.cpp is read back and compared, pixel by pixel, with
// where the test itself expects the known test pictures to land.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "picture_pattern.h"
#include "xharness.h"

namespace {

constexpr int kW = pattern::kWindowW, kH = pattern::kWindowH;

struct Rgb {
    int r, g, b;
};

std::string text(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

struct Frame {
    std::vector<unsigned char> rgba;  // bottom row first, as GL reads it
    std::string out;                  // the probe's lines
    bool bOk = false;
    Rgb at(int x, int y) const {  // y from the top
        const unsigned char* p = &rgba[((size_t)(kH - 1 - y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Runs the probe in one window (headless, or glut on a private Xvfb) on one scene and
// reads the frame it wrote.
Frame runProbe(const std::string& kind, const std::string& scene) {
    const std::string path = ::testing::TempDir() + "pictures_" + kind + "_" + scene + "_" +
                             std::to_string(getpid()) + ".rgba";
    std::unique_ptr<xh::XServer> server;
    if (kind == "glut") server = std::make_unique<xh::XServer>();
    xh::Child probe(PICTURES_PROBE_PATH, {kind, scene, path}, server ? server->display() : "");
    const xh::ExitStatus status = probe.waitExit(std::chrono::milliseconds(90000));
    Frame frame;
    EXPECT_TRUE(status.exitedWith(0))
        << status.describe() << "\n" << probe.stdoutText() << probe.stderrText();
    std::ifstream in(path, std::ios::binary);
    frame.rgba.assign(std::istreambuf_iterator<char>(in), {});
    frame.out = probe.stdoutText();
    std::remove(path.c_str());
    frame.bOk = frame.rgba.size() == (size_t)kW * kH * 4;
    EXPECT_TRUE(frame.bOk) << "the probe wrote " << frame.rgba.size() << " bytes";
    return frame;
}

class Pictures : public ::testing::TestWithParam<const char*> {
protected:
    Frame run(const std::string& scene) { return runProbe(GetParam(), scene); }

    // Expects the pixel at (x, y) to be `want` within `tolerance` in each channel.
    void expectAt(const Frame& frame, int x, int y, Rgb want, int tolerance, const char* what) {
        const Rgb got = frame.at(x, y);
        const bool bNear = std::abs(got.r - want.r) <= tolerance &&
                           std::abs(got.g - want.g) <= tolerance &&
                           std::abs(got.b - want.b) <= tolerance;
        EXPECT_TRUE(bNear) << what << " at (" << x << ", " << y << "): " << text(got)
                           << ", expected " << text(want);
    }
};

Rgb patternRgb(int x, int y, int n) {
    return {pattern::channel(x, y, 0, n), pattern::channel(x, y, 1, n),
            pattern::channel(x, y, 2, n)};
}

TEST_P(Pictures, ImagesLandWhereTheyAreDrawnTintedScaledAndTurned) {
    const Frame frame = run("image");
    ASSERT_TRUE(frame.bOk);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            const Rgb p = patternRgb(x, y, 4);
            expectAt(frame, 13 + x, 7 + y, p, 0, "as it is");
            // Opaque white leaves the picture alone; another colour multiplies it.
            expectAt(frame, 60 + x, 7 + y, {p.r, (int)std::lround(p.g * 128 / 255.0), 0}, 1,
                     "tinted");
            // A quarter turn clockwise about (150, 100): x runs down, y runs left.
            expectAt(frame, 149 - y, 100 + x, patternRgb(x, y, 3), 1, "turned");
        }
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 12; x++) {
            const int v = pattern::channel(x / 4, y / 4, 0, 1);
            expectAt(frame, 100 + x, 20 + y, {v, v, v}, 0, "grey, each texel 4 x 4");
        }
    // Nothing around them.
    for (auto [x, y] : {std::pair{12, 7}, {19, 7}, {13, 6}, {13, 11}, {112, 20}, {100, 28},
                        {150, 100}, {145, 100}, {149, 106}})
        expectAt(frame, x, y, {0, 0, 0}, 0, "background");
}

TEST_P(Pictures, ATargetDrawnIntoLandsTheRightWayUpAndOneLargerThanTheWindowReadsBack) {
    const Frame frame = run("target");
    ASSERT_TRUE(frame.bOk);
    // The small target at (20, 30): blue, red at its top-left, green at its bottom-right.
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            Rgb want{0, 0, 255};
            if (x < 16 && y < 12) want = {255, 0, 0};
            if (x >= 48 && y >= 36) want = {0, 255, 0};
            expectAt(frame, 20 + x, 30 + y, want, 0, "target");
        }
    for (auto [x, y] : {std::pair{19, 30}, {84, 30}, {20, 29}, {20, 78}})
        expectAt(frame, x, y, {0, 0, 0}, 0, "around the target");
    EXPECT_NE(frame.out.find("inside 64 48\ninside 800 600\nafter 200 150\n"), std::string::npos)
        << frame.out;
    EXPECT_NE(frame.out.find("big 255 255 0 255\n"), std::string::npos) << frame.out;
    EXPECT_NE(frame.out.find("corner 0 0 0 0\n"), std::string::npos) << frame.out;
}

TEST_P(Pictures, AShadersUniformColourAndSampledTextureReadBackAndAFailedOneDrawsAsNone) {
    const Frame frame = run("shader");
    ASSERT_TRUE(frame.bOk);
    for (auto [x, y] : {std::pair{10, 10}, {39, 29}, {25, 20}})
        expectAt(frame, x, y, {51, 102, 153}, 1, "the uniform's colour");
    for (auto [x, y] : {std::pair{50, 10}, {79, 29}})
        expectAt(frame, x, y, {255, 255, 255}, 0, "no shader: the drawing colour");
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            const Rgb p = patternRgb(x, y, 4);
            expectAt(frame, 100 + x, 10 + y, {p.b, p.g, p.r}, 0, "sampled, red and blue swapped");
        }
    expectAt(frame, 41, 20, {0, 0, 0}, 0, "background");
    // The GL's own message for the broken shader, and the missing uniform said once in three
    // frames.
    EXPECT_NE(frame.out.find("OF_ERROR: ofShader: cannot compile fragment source: "),
              std::string::npos) << frame.out;
    size_t missing = 0;
    for (size_t at = frame.out.find("no uniform \"missing\""); at != std::string::npos;
         at = frame.out.find("no uniform \"missing\"", at + 1))
        missing++;
    EXPECT_EQ(missing, 1u) << frame.out;
}

// The bounds a source is held to lie within what Mesa's compiler survives: sources at
// them compile and draw what they compute, and the two that crashed it or took gigabytes
// are refused with their lines, the program going on. What the GL's log repeats of a
// source reaches the terminal escaped.
TEST_P(Pictures, ShadersAtTheSourceBoundsCompileAndThosePastThemAreRefused) {
    const Frame frame = run("bounds");
    ASSERT_TRUE(frame.bOk);
    for (auto [x, y] : {std::pair{10, 10}, {90, 140}}) expectAt(frame, x, y, {128, 0, 0}, 1, "the long sum");
    for (auto [x, y] : {std::pair{110, 10}, {190, 140}}) expectAt(frame, x, y, {0, 128, 0}, 1, "the macros");
    EXPECT_NE(frame.out.find("OF_ERROR: ofShader: cannot compile fragment source: a statement "
                             "chains more than 4096 operators"), std::string::npos) << frame.out;
    EXPECT_NE(frame.out.find("OF_ERROR: ofShader: cannot compile fragment source: its macros "
                             "expand to more than 1000000 tokens"), std::string::npos) << frame.out;
    // The GL's log repeats the #error line; what the terminal would act on comes out escaped.
    EXPECT_NE(frame.out.find("\\x1b]0;owned\\x07\\x1b[2J"), std::string::npos) << frame.out;
    EXPECT_EQ(frame.out.find('\x1b'), std::string::npos) << frame.out;
    EXPECT_EQ(std::count(frame.out.begin(), frame.out.end(), '\n'), 4) << frame.out;
}

struct ColourChange {
    int r, g, b, ms, previousMs;
};

TEST_P(Pictures, AnEditedShaderFileIsPickedUpAtTheNextCheckAndABrokenEditChangesNothing) {
    const Frame frame = run("reload");
    ASSERT_TRUE(frame.bOk);
    std::map<std::string, int> wrote;
    std::vector<ColourChange> changes;
    std::istringstream lines(frame.out);
    for (std::string line; std::getline(lines, line);) {
        char what[32];
        int ms = 0;
        ColourChange c{};
        if (std::sscanf(line.c_str(), "wrote %31s at %d", what, &ms) == 2) wrote[what] = ms;
        if (std::sscanf(line.c_str(), "colour %d %d %d at %d after %d", &c.r, &c.g, &c.b, &c.ms,
                        &c.previousMs) == 5)
            changes.push_back(c);
    }
    ASSERT_EQ(changes.size(), 3u) << frame.out;
    ASSERT_EQ(wrote.size(), 4u) << frame.out;
    EXPECT_EQ(changes[0].r, 255);
    const struct {
        const char* what;
        const ColourChange& seen;
        Rgb colour;
    } edits[] = {{"green", changes[1], {0, 255, 0}}, {"blue", changes[2], {0, 0, 255}}};
    for (const auto& e : edits) {
        EXPECT_EQ(text({e.seen.r, e.seen.g, e.seen.b}), text(e.colour)) << e.what;
        // Seen at the first look at the files after the edit: they are looked at every
        // quarter of a second of the clock, at the first frame past it.
        const int after = e.seen.ms - wrote[e.what];
        EXPECT_GE(after, 0) << e.what << "\n" << frame.out;
        EXPECT_LE(after, 250 + (e.seen.ms - e.seen.previousMs)) << e.what << "\n" << frame.out;
    }
    // The broken edit changed nothing until the fixed one, and was said once.
    EXPECT_LT(wrote["broken"], changes[2].ms);
    EXPECT_EQ(frame.out.find("cannot compile"), frame.out.rfind("cannot compile")) << frame.out;
    EXPECT_NE(frame.out.find("OF_ERROR: ofShader: cannot compile "), std::string::npos)
        << frame.out;
    // At the end the whole window is the last colour.
    for (auto [x, y] : {std::pair{0, 0}, {199, 149}}) expectAt(frame, x, y, {0, 0, 255}, 0, "blue");
}

// A recording is anti-aliased exactly as the live window: the same smooth edges, pixel for
// pixel, from the same Mesa rasteriser behind GLX and behind EGL.
TEST(SmoothPictures, TheLiveWindowAndTheHeadlessOneGiveTheSameAntiAliasedPixels) {
    const Frame live = runProbe("glut", "smooth");
    const Frame recorded = runProbe("headless", "smooth");
    ASSERT_TRUE(live.bOk && recorded.bOk);
    int nBetween = 0, nDiffer = 0;
    std::string firstDiffer;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const Rgb a = live.at(x, y), b = recorded.at(x, y);
            if (a.r > 0 && a.r < 255) nBetween++;
            if (a.r != b.r || a.g != b.g || a.b != b.b) {
                if (nDiffer++ == 0)
                    firstDiffer = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                                  text(a) + " live, " + text(b) + " recorded";
            }
        }
    EXPECT_EQ(nDiffer, 0) << firstDiffer;
    // Smooth indeed: the disc's rim and the line's two edges are mostly grey.
    EXPECT_GT(nBetween, 200);
    // Away from the shapes, black and white.
    EXPECT_EQ(text(live.at(100, 75)), "255,255,255");
    EXPECT_EQ(text(live.at(190, 10)), "0,0,0");
}

INSTANTIATE_TEST_SUITE_P(BothWindows, Pictures, ::testing::Values("headless", "glut"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
