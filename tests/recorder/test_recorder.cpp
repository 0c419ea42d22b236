// The recorder on synthetic frames, read back with libavformat, libavcodec and libpng:
// what each format holds, frame by frame, and what is left on disk when things fail.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "decode.h"
#include "ofRecorder.h"
#include "scratch.h"

namespace {

typedef std::function<void(unsigned char* rgba, int w, int h, int k)> FramePainter;

// Black, with a teal block that moves two pixels a frame and a white bar whose height
// follows the frame number: a handful of colours, each frame different, every edge on
// even pixels so that yuv420p's shared colour samples do not blur it.
void paintBlocks(unsigned char* rgba, int w, int h, int k) {
    std::fill(rgba, rgba + (size_t)w * h * 4, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned char* p = rgba + ((size_t)(h - 1 - y) * w + x) * 4;  // bottom row first
            p[3] = 255;
            if (x >= 2 * k && x < 2 * k + 16 && y >= 8 && y < 24) {
                p[0] = 0; p[1] = 200; p[2] = 150;
            } else if (x < 4 && y < 2 * (k + 1)) {
                p[0] = p[1] = p[2] = 255;
            }
        }
}

// Far more than 256 colours: red along x, green along y, blue with the frame.
void paintGradient(unsigned char* rgba, int w, int h, int k) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned char* p = rgba + ((size_t)(h - 1 - y) * w + x) * 4;
            p[0] = (unsigned char)(x * 255 / (w - 1));
            p[1] = (unsigned char)(y * 255 / (h - 1));
            p[2] = (unsigned char)(k * 40);
            p[3] = 255;
        }
}

// Pixels no encoder can squeeze: a fixed pseudo-random sequence.
void paintNoise(unsigned char* rgba, int w, int h, int k) {
    uint32_t state = 2463534242u + (uint32_t)k;
    for (size_t i = 0; i < (size_t)w * h * 4; i++) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        rgba[i] = (unsigned char)state;
    }
}

// The frame as a decoder gives it: RGB, top row first.
std::vector<uint8_t> expectedRgb(const FramePainter& paint, int w, int h, int k) {
    std::vector<unsigned char> rgba((size_t)w * h * 4);
    paint(rgba.data(), w, h, k);
    std::vector<uint8_t> rgb;
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) rgb.push_back(rgba[((size_t)y * w + x) * 4 + c]);
    return rgb;
}

struct Recording {
    int width = 64;
    int height = 48;
    int fps = 25;
    int nFrames = 12;
    int outWidth = 0;
    int outHeight = 0;
    FramePainter paint = paintBlocks;
};

// Runs the recorder the way the headless window drives it; the recorder's error, or "".
std::string record(const std::string& path, const Recording& r) {
    ofRecorder recorder;
    recorder.setOutputSize(r.outWidth, r.outHeight);
    if (!recorder.open(path, r.width, r.height, r.fps, r.nFrames)) return recorder.getError();
    for (int k = 0; k < r.nFrames; k++) {
        unsigned char* pixels = recorder.acquireFrame();
        if (pixels == nullptr) break;
        r.paint(pixels, r.width, r.height, k);
        recorder.submitFrame(k);
    }
    if (!recorder.finish()) return recorder.getError();
    return "";
}

int maxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); i++) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++) sum += std::abs(a[i] - b[i]);
    return sum / a.size();
}

size_t find(const std::vector<uint8_t>& bytes, const std::string& text) {
    auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return at == bytes.end() ? std::string::npos : (size_t)(at - bytes.begin());
}

TEST(Recorder, PngSequenceHoldsEveryFrameExactlyUnderNumberedNames) {
    ScratchDir dir;
    Recording r;
    ASSERT_EQ(record(dir / "shot.png", r), "");
    std::vector<std::string> expected;
    for (int k = 0; k < r.nFrames; k++) {
        char name[32];
        snprintf(name, sizeof name, "shot-%05d.png", k);
        expected.push_back(name);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(readPng(dir / name, w, h, rgb)) << name;
        EXPECT_EQ(w, r.width);
        EXPECT_EQ(h, r.height);
        EXPECT_EQ(rgb, expectedRgb(r.paint, r.width, r.height, k)) << name;
    }
    EXPECT_EQ(dir.list(), expected);
}

TEST(Recorder, Mp4IsConstantRateH264InYuv420pWithTheIndexFirst) {
    ScratchDir dir;
    Recording r;
    ASSERT_EQ(record(dir / "clip.mp4", r), "");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"clip.mp4"});
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "clip.mp4", video, error)) << error;
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.width, r.width);
    EXPECT_EQ(video.height, r.height);
    EXPECT_EQ(video.frameRateNum * 1.0 / video.frameRateDen, r.fps);
    ASSERT_EQ((int)video.frames.size(), r.nFrames);
    for (int k = 0; k < r.nFrames; k++) {
        EXPECT_NEAR(video.seconds[k], k * 1.0 / r.fps, 1e-6) << "frame " << k;
        // Lossy, but the flat blocks come back close; a frame out of order would not.
        EXPECT_LT(meanDifference(video.frames[k], expectedRgb(r.paint, r.width, r.height, k)), 2.0)
            << "frame " << k;
    }
    // Browsers start playing before the whole file is loaded only with the index first.
    std::vector<uint8_t> bytes = readFile(dir / "clip.mp4");
    ASSERT_NE(find(bytes, "moov"), std::string::npos);
    EXPECT_LT(find(bytes, "moov"), find(bytes, "mdat"));
}

TEST(Recorder, GifLoopsWithFramesOfFewColoursExact) {
    ScratchDir dir;
    Recording r;
    ASSERT_EQ(record(dir / "loop.gif", r), "");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"loop.gif"});
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "loop.gif", video, error)) << error;
    EXPECT_EQ(video.codec, "gif");
    ASSERT_EQ((int)video.frames.size(), r.nFrames);
    for (int k = 0; k < r.nFrames; k++) {
        EXPECT_NEAR(video.seconds[k], k * 0.04, 1e-6) << "frame " << k;  // 4 cs at 25 fps
        EXPECT_EQ(video.frames[k], expectedRgb(r.paint, r.width, r.height, k)) << "frame " << k;
    }
    EXPECT_NE(find(readFile(dir / "loop.gif"), "NETSCAPE2.0"), std::string::npos);
}

TEST(Recorder, GifOfManyColoursKeepsThemClose) {
    ScratchDir dir;
    Recording r;
    r.width = 128;
    r.height = 128;
    r.nFrames = 4;
    r.paint = paintGradient;
    ASSERT_EQ(record(dir / "gradient.gif", r), "");
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "gradient.gif", video, error)) << error;
    ASSERT_EQ((int)video.frames.size(), r.nFrames);
    for (int k = 0; k < r.nFrames; k++) {
        std::vector<uint8_t> expected = expectedRgb(r.paint, r.width, r.height, k);
        // 16384 colours in 256 boxes: each box about 16 x 16 levels of red and green.
        EXPECT_LE(maxDifference(video.frames[k], expected), 16) << "frame " << k;
        EXPECT_LT(meanDifference(video.frames[k], expected), 4.0) << "frame " << k;
    }
}

TEST(Recorder, OutputSizeAveragesAreas) {
    ScratchDir dir;
    Recording r;
    r.outWidth = r.width / 2;
    r.outHeight = r.height / 2;
    r.nFrames = 2;
    ASSERT_EQ(record(dir / "half.gif", r), "");
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "half.gif", video, error)) << error;
    ASSERT_EQ(video.width, r.outWidth);
    ASSERT_EQ(video.height, r.outHeight);
    ASSERT_EQ((int)video.frames.size(), r.nFrames);
    std::vector<uint8_t> full = expectedRgb(r.paint, r.width, r.height, 1);
    int worst = 0;
    for (int y = 0; y < r.outHeight; y++)
        for (int x = 0; x < r.outWidth; x++)
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int dy = 0; dy < 2; dy++)
                    for (int dx = 0; dx < 2; dx++)
                        sum += full[((2 * y + dy) * r.width + 2 * x + dx) * 3 + c];
                int got = video.frames[1][(y * r.outWidth + x) * 3 + c];
                worst = std::max(worst, std::abs(got - sum / 4));
            }
    EXPECT_LE(worst, 1);
}

TEST(Recorder, SameFramesGiveTheSameFiles) {
    ScratchDir dir;
    Recording r;
    for (const char* name : {"a.png", "b.png", "a.mp4", "b.mp4", "a.gif", "b.gif"})
        ASSERT_EQ(record(dir / name, r), "") << name;
    for (int k = 0; k < r.nFrames; k++) {
        char a[32], b[32];
        snprintf(a, sizeof a, "a-%05d.png", k);
        snprintf(b, sizeof b, "b-%05d.png", k);
        EXPECT_EQ(readFile(dir / a), readFile(dir / b)) << a;
    }
    EXPECT_EQ(readFile(dir / "a.mp4"), readFile(dir / "b.mp4"));
    EXPECT_EQ(readFile(dir / "a.gif"), readFile(dir / "b.gif"));
}

struct BadPath {
    std::string name;     // inside the scratch folder
    const char* message;  // the error contains this
};

void PrintTo(const BadPath& bad, std::ostream* out) {
    *out << bad.name;
}

class RecorderBadPath : public ::testing::TestWithParam<BadPath> {};

TEST_P(RecorderBadPath, FailsAtOpenAndLeavesNothing) {
    ScratchDir dir;
    ofRecorder recorder;
    ASSERT_FALSE(recorder.open(dir / GetParam().name, 64, 48, 25, 10));
    EXPECT_NE(recorder.getError().find(GetParam().message), std::string::npos) << recorder.getError();
    EXPECT_EQ(recorder.getError().find('\n'), std::string::npos);
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, RecorderBadPath, ::testing::Values(
    BadPath{"clip.avi", "must end in .png, .mp4 or .gif"},
    BadPath{"clip", "must end in .png, .mp4 or .gif"},
    BadPath{".mp4", "must end in .png, .mp4 or .gif"},
    BadPath{"missing/clip.mp4", "No such file or directory"},
    BadPath{"missing/clip.gif", "No such file or directory"},
    BadPath{std::string(252, 'x') + ".mp4", "File name too long"},
    // A sequence's missing folders are made, but not one with a name past the limit,
    // and those made before it go again.
    BadPath{"missing/" + std::string(256, 'x') + "/shot.png",
            "cannot create the folder '"},
    BadPath{std::string(251, 'x') + ".png", "File name too long"}));

// Frames of a hundredth of a second would play at a tenth.
TEST(Recorder, GifTakesAtMostFiftyFramesASecond) {
    ScratchDir dir;
    ofRecorder fifty, sixty;
    ASSERT_TRUE(fifty.open(dir / "fifty.gif", 64, 48, 50, 2)) << fifty.getError();
    fifty.discard();
    ASSERT_FALSE(sixty.open(dir / "sixty.gif", 64, 48, 51, 2));
    EXPECT_EQ(sixty.getError(), "a GIF plays at most 50 frames a second, not 51 (try --fps 25)");
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

TEST(Recorder, Mp4NeedsAnEvenSize) {
    ScratchDir dir;
    ofRecorder recorder;
    ASSERT_FALSE(recorder.open(dir / "clip.mp4", 63, 48, 25, 10));
    EXPECT_EQ(recorder.getError(), "MP4 needs an even width and height, not 63x48");
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

// A folder nobody may write to. Root writes anywhere, so for root it is a read-only
// tmpfs; without the right to mount one the test is skipped.
class ReadOnlyDir {
public:
    explicit ReadOnlyDir(const ScratchDir& scratch) : path(scratch / "ro") {
        mkdir(path.c_str(), 0555);
        if (geteuid() != 0) bReady = true;
        else bMounted = bReady = mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    ~ReadOnlyDir() {
        if (bMounted) umount(path.c_str());
    }
    std::string path;
    bool bReady = false;
    bool bMounted = false;
};

TEST(Recorder, UnwritableFolderFailsAtOpen) {
    ScratchDir dir;
    ReadOnlyDir ro(dir);
    if (!ro.bReady) GTEST_SKIP() << "cannot make a read-only folder here";
    for (const char* name : {"/clip.mp4", "/loop.gif", "/shot.png"}) {
        ofRecorder recorder;
        EXPECT_FALSE(recorder.open(ro.path + name, 64, 48, 25, 10)) << name;
        EXPECT_NE(recorder.getError().find("cannot write"), std::string::npos) << recorder.getError();
        EXPECT_TRUE(std::filesystem::is_empty(ro.path)) << name;
    }
}

// A small full disk: a tmpfs of 256 KiB when the test may mount one, otherwise a limit
// of this process's file size small enough for any one frame of noise to pass, which
// fails the write with EFBIG.
class FullDisk {
public:
    explicit FullDisk(const ScratchDir& scratch) : path(scratch / "disk") {
        mkdir(path.c_str(), 0755);
        bMounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
        if (bMounted) return;
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        message = "File too large";
    }
    ~FullDisk() {
        if (bMounted) {
            umount(path.c_str());
            return;
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previousHandler);
    }
    std::string prepare(const std::string& name) { return path + "/" + name; }
    std::string path;
    bool bMounted = false;
    const char* message = "No space left on device";  // what a write fails with

private:
    struct rlimit saved = {};
    void (*previousHandler)(int) = SIG_DFL;
};

TEST(Recorder, FullDiskFailsAndLeavesNothing) {
    ScratchDir dir;
    for (const char* name : {"clip.mp4", "loop.gif"}) {
        FullDisk disk(dir);
        Recording r;
        r.width = 256;
        r.height = 256;
        r.nFrames = 200;
        r.paint = paintNoise;  // too much for the disk in any format
        std::string error = record(disk.prepare(name), r);
        EXPECT_NE(error.find(disk.message), std::string::npos) << name << ": " << error;
        EXPECT_TRUE(std::filesystem::is_empty(disk.path)) << name;
    }
}

TEST(Recorder, PngSequenceOnAFullDiskStopsTheWindowAndLeavesNothing) {
    ScratchDir dir;
    FullDisk disk(dir);
    Recording r;
    r.width = 256;
    r.height = 256;
    r.nFrames = 200;
    r.paint = paintNoise;
    ofRecorder recorder;
    ASSERT_TRUE(recorder.open(disk.prepare("shot.png"), r.width, r.height, r.fps, r.nFrames));
    int nAcquired = 0;
    for (int k = 0; k < r.nFrames; k++) {
        unsigned char* pixels = recorder.acquireFrame();
        if (pixels == nullptr) break;
        nAcquired++;
        r.paint(pixels, r.width, r.height, k);
        recorder.submitFrame(k);
    }
    EXPECT_FALSE(recorder.finish());
    EXPECT_LT(nAcquired, r.nFrames);  // the window was told to stop
    EXPECT_NE(recorder.getError().find(disk.message), std::string::npos) << recorder.getError();
    EXPECT_TRUE(std::filesystem::is_empty(disk.path));
}

TEST(Recorder, DiscardRemovesWhatWasWritten) {
    ScratchDir dir;
    for (const char* name : {"shot.png", "clip.mp4", "loop.gif"}) {
        Recording r;
        ofRecorder recorder;
        ASSERT_TRUE(recorder.open(dir / name, r.width, r.height, r.fps, r.nFrames));
        for (int k = 0; k < 5; k++) {
            r.paint(recorder.acquireFrame(), r.width, r.height, k);
            recorder.submitFrame(k);
        }
        recorder.discard();
        EXPECT_EQ(dir.list(), std::vector<std::string>{}) << name;
    }
}

TEST(Recorder, DestroyedUnfinishedLeavesNothing) {
    ScratchDir dir;
    {
        ofRecorder recorder;
        ASSERT_TRUE(recorder.open(dir / "clip.mp4", 64, 48, 25, 10));
        paintBlocks(recorder.acquireFrame(), 64, 48, 0);
        recorder.submitFrame(0);
    }
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

}  // namespace
