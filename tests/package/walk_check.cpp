// Drives the random-walk example built against the installed package, through its record
// program (PROGRAM-record): its frames are pale walkers blended over the dark background
// and nothing else, they move from frame to frame, and three chunks of a timeline, run
// one after another in reverse order, are byte for byte the frames of an unbroken run.
//
// Usage: walk_check PROGRAM [gtest flags]
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "png_read.h"
#include "xharness.h"

namespace {

std::string program;

struct Rgb {
    int r, g, b;
};
const Rgb kBackground{8, 10, 18};
const Rgb kWalker{210, 235, 255};

class ScratchFolder {
public:
    ScratchFolder() {
        char name[] = "/tmp/walk-check.XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~ScratchFolder() {
        if (!path.empty()) xh::Child("rm", {"-rf", path}, "").waitExit();
    }
    std::string path;
};

std::string frameName(const std::string& folder, int k) {
    char name[32];
    snprintf(name, sizeof name, "/f-%05d.png", k);
    return folder + name;
}

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void record(const std::vector<std::string>& args) {
    xh::Child child(program + "-record", args, "");
    xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(120000));
    ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << child.stderrText();
}

// The share of a pixel the walkers cover, from the channel that changes most, or -1 if
// the pixel is no blend of the walker's colour over the background.
double coverOf(const unsigned char* p) {
    double cover = (p[2] - kBackground.b) / (double)(kWalker.b - kBackground.b);
    if (cover < -0.02 || cover > 1.02) return -1;
    const int under[3] = {kBackground.r, kBackground.g, kBackground.b};
    const int over[3] = {kWalker.r, kWalker.g, kWalker.b};
    for (int c = 0; c < 3; c++)
        if (std::abs(p[c] - (under[c] + (over[c] - under[c]) * cover)) > 4) return -1;
    return cover;
}

TEST(RandomWalk, FramesAreWalkersOverTheBackgroundAndChunksMatchAnUnbrokenRun) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const std::vector<std::string> timeline = {"--frames", "12", "--size", "320x240"};
    std::vector<std::string> args = timeline;
    args.insert(args.end(), {"--out", dir.path + "/whole/f.png"});
    mkdir((dir.path + "/whole").c_str(), 0755);
    mkdir((dir.path + "/chunks").c_str(), 0755);
    record(args);
    for (const char* chunk : {"2/3", "1/3", "0/3"}) {
        args = timeline;
        args.insert(args.end(), {"--out", dir.path + "/chunks/f.png", "--chunk", chunk});
        record(args);
    }
    for (int k = 0; k < 12; k++) {
        std::vector<char> whole = bytesOf(frameName(dir.path + "/whole", k));
        ASSERT_FALSE(whole.empty()) << k;
        EXPECT_TRUE(whole == bytesOf(frameName(dir.path + "/chunks", k))) << "frame " << k;
    }

    std::vector<unsigned char> first, last;
    int w = 0, h = 0;
    ASSERT_TRUE(readPngRgb(frameName(dir.path + "/whole", 0), w, h, first));
    ASSERT_TRUE(readPngRgb(frameName(dir.path + "/whole", 11), w, h, last));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_NE(first, last) << "the walkers did not move";
    int nCovered = 0, nUnexplained = 0;
    for (size_t i = 0; i < last.size(); i += 3) {
        double cover = coverOf(&last[i]);
        if (cover < 0) nUnexplained++;
        else if (cover > 0.05) nCovered++;
    }
    EXPECT_EQ(nUnexplained, 0) << "pixels that are no blend of a walker over the background";
    EXPECT_GT(nCovered, w * h / 100) << "hardly any walkers";
    EXPECT_LT(nCovered, w * h / 2) << "walkers everywhere";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: walk_check PROGRAM [gtest flags]\n");
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
