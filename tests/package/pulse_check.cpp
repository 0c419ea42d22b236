// Checks the live-pulse example built against the installed package: its record program's
// first frame is the disc of the model below (its radius at time 0, its colour before any
// click, the background round it), and the installed live host runs the example's folder
// headless, skipping its two entry points, and swaps in an edit of its colour.
//
// Usage: pulse_check PROGRAM [gtest flags], with PREFIX the installed package's prefix.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "png_read.h"
#include "xharness.h"

namespace {

std::string program;

const xh::Rgb kDisc{240, 170, 40}, kBackground{12, 14, 30};
constexpr int kWidth = 640, kHeight = 480;
constexpr double kRadiusAtZero = 120;

struct Scratch {
    std::string path;
    Scratch() {
        char name[] = "/tmp/pulse-check.XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~Scratch() {
        if (!path.empty()) xh::Child("rm", {"-rf", path}, "").waitExit();
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LivePulse, TheFirstFrameIsTheDiscAtTimeZero) {
    Scratch scratch;
    xh::Child record(program + "-record",
                     {"--out", scratch.path + "/p.png", "--frames", "1", "--size", "640x480"}, "");
    ASSERT_TRUE(record.waitExit(std::chrono::milliseconds(120000)).exitedWith(0))
        << record.stderrText();
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(readPngRgb(scratch.path + "/p-00000.png", w, h, rgb));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Away from the edge, where the polygon and the circle part, every pixel is the model's.
    for (int y = 0; y < h; y += 3) {
        for (int x = 0; x < w; x += 3) {
            const double d = std::hypot(x + 0.5 - kWidth / 2.0, y + 0.5 - kHeight / 2.0);
            if (std::fabs(d - kRadiusAtZero) < 3) continue;
            const xh::Rgb want = d < kRadiusAtZero ? kDisc : kBackground;
            const unsigned char* p = &rgb[3 * (y * w + x)];
            ASSERT_EQ((xh::Rgb{p[0], p[1], p[2]}), want) << x << ", " << y;
        }
    }
}

TEST(LivePulse, TheInstalledLiveHostRunsTheFolderAndSwapsAnEditIn) {
    const char* prefix = getenv("PREFIX");
    ASSERT_NE(prefix, nullptr);
    // The example's sources: beside the program (make) or a folder up (CMake's build).
    std::string sources = program.substr(0, program.rfind('/'));
    if (access((sources + "/pulseApp.cpp").c_str(), F_OK) != 0) {
        sources = sources.substr(0, sources.rfind('/'));
    }
    Scratch scratch;
    for (const char* name : {"pulseApp.cpp", "pulseApp.h", "main.cpp", "record.cpp"}) {
        std::ofstream(scratch.path + "/" + name) << readFile(sources + "/" + name);
    }
    xh::Child live(std::string(prefix) + "/bin/swaying-column-live",
                   {"--headless", "--size", "320x240", scratch.path}, "");
    auto said = [&](const char* words) { return live.stderrText().find(words) != std::string::npos; };
    ASSERT_TRUE(xh::waitFor([&] { return said("version 1 running"); }, std::chrono::seconds(60)))
        << live.stderrText();
    std::string source = readFile(scratch.path + "/pulseApp.cpp");
    const size_t at = source.find("kRed = 240");
    ASSERT_NE(at, std::string::npos);
    source.replace(at, 10, "kRed = 250");
    std::ofstream(scratch.path + "/pulseApp.cpp") << source;
    EXPECT_TRUE(xh::waitFor([&] { return said("version 2 running"); }, std::chrono::seconds(60)))
        << live.stderrText();
    live.kill();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: pulse_check PROGRAM [gtest flags]\n");
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
