// The recorder on synthetic frames, read back with libavformat, libavcodec and libpng:
// what each format holds, frame by frame, and what is left on disk when things fail.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "decode.h"
#include "ofMuxerFile.h"
#include "ofRecorder.h"
#include "ofVideoJoin.h"
#include "scratch.h"

namespace {

// Fills the whole w x h RGBA buffer for frame k, bottom row first. A painter must depend on its
// arguments alone: recordWith calls it to feed the recorder, and expectedRgb calls it again to
// work out what a decoder should give back.
typedef std::function<void(unsigned char* rgba, int w, int h, int k)> FramePainter;

// Black, with a teal block that moves two pixels a frame and a white bar whose height
// follows the frame number: a handful of colours, each frame different, every edge on
// even pixels so that yuv420p's shared colour samples do not blur it.
void paintBlocks(unsigned char* rgba, int w, int h, int k) {
    // The loop writes colour only inside the two shapes, so the rest must be cleared first,
    // whatever the buffer held before.
    std::fill(rgba, rgba + (size_t)w * h * 4, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // y counts from the top of the picture while the buffer starts at the bottom: with h =
            // 48, y = 0 lands in buffer row 47.
            unsigned char* p = rgba + ((size_t)(h - 1 - y) * w + x) * 4;  // bottom row first
            p[3] = 255;
            // The two shapes never meet: the bar first reaches row 8 at k = 4 (height 10), when
            // the block already starts at x = 8. At a width of 64 the block stays whole up to k =
            // 24.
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
            // Dividing by w - 1 makes the last column reach 255, and likewise h - 1 for the top
            // row in the line below, so both sides must be at least 2.
            p[0] = (unsigned char)(x * 255 / (w - 1));
            p[1] = (unsigned char)(y * 255 / (h - 1));
            // Stays within a byte up to k = 6 (240); from k = 7 the value would wrap.
            p[2] = (unsigned char)(k * 40);
            p[3] = 255;
        }
}

// Pixels no encoder can squeeze: a fixed pseudo-random sequence.
void paintNoise(unsigned char* rgba, int w, int h, int k) {
    // Each frame gets its own seed, so frames differ but come out the same on every run. The state
    // must not be 0, since the shifts and xors below would keep it 0 for good.
    uint32_t state = 2463534242u + (uint32_t)k;
    for (size_t i = 0; i < (size_t)w * h * 4; i++) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Takes the low byte of the state, for alpha as well as for the three colours.
        rgba[i] = (unsigned char)state;
    }
}

// The frame as a decoder gives it: RGB, top row first.
std::vector<uint8_t> expectedRgb(const FramePainter& paint, int w, int h, int k) {
    std::vector<unsigned char> rgba((size_t)w * h * 4);
    paint(rgba.data(), w, h, k);
    std::vector<uint8_t> rgb;
    // Walks the buffer from its last row to its first, which turns the bottom-up picture top-down,
    // and drops alpha.
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) rgb.push_back(rgba[((size_t)y * w + x) * 4 + c]);
    return rgb;
}

// What one recording is made of. Tests change just the fields they are about; the default size is
// even so that the same recording also suits MP4.
struct Recording {
    int width = 64;
    int height = 48;
    int fps = 25;
    int nFrames = 12;
    // Both left at 0 means no scaling: the tests that do so expect frames of the drawn size.
    int outWidth = 0;
    int outHeight = 0;
    FramePainter paint = paintBlocks;
    // A range of the timeline of nFrames: frames firstFrame to endFrame - 1 (endFrame 0:
    // no range, the whole timeline).
    int firstFrame = 0;
    int endFrame = 0;
};

// Runs the recorder the way the headless window drives it; the recorder's error, or "".
std::string recordWith(ofRecorder& recorder, const std::string& path, const Recording& r) {
    recorder.setOutputSize(r.outWidth, r.outHeight);
    // With the range 5 to 8 the loop paints frames 5, 6 and 7 and open gets 8; without a range it
    // gets nFrames. The loop starts at firstFrame in either case, so firstFrame has to stay 0 when
    // there is no range.
    int end = r.endFrame > 0 ? r.endFrame : r.nFrames;
    if (r.endFrame > 0) recorder.setRange(r.firstFrame, r.endFrame, r.nFrames);
    if (!recorder.open(path, r.width, r.height, r.fps, end)) return recorder.getError();
    for (int k = r.firstFrame; k < end; k++) {
        unsigned char* pixels = recorder.acquireFrame();
        // Null means that the recorder takes no more frames. The loop just ends, and finish below
        // fails and leaves the reason in getError.
        if (pixels == nullptr) break;
        // k is the number in the whole timeline, not in the range, so a part holds the same
        // pictures as the full recording does at those places.
        r.paint(pixels, r.width, r.height, k);
        recorder.submitFrame(k);
    }
    if (!recorder.finish()) return recorder.getError();
    return "";
}

// Uses a new recorder with its default threads, which is gone by the time this returns: callers
// look at the files after its destructor has run.
std::string record(const std::string& path, const Recording& r) {
    ofRecorder recorder;
    return recordWith(recorder, path, r);
}

int maxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Two bytes differ by 255 at most, so 256 fails any bound a test can sensibly set, and a frame
    // of the wrong size is reported as a mismatch.
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); i++) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Reads b at each index of a without comparing sizes, so b must be at least as long as a, and a
// must not be empty.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++) sum += std::abs(a[i] - b[i]);
    return sum / a.size();
}

// Offset of the first occurrence of text in the raw bytes, or npos. It knows nothing of the file's
// structure, so it suits markers that are unlikely to turn up by chance.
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
        // PNG is lossless, so the pixels must match exactly, not just closely.
        EXPECT_EQ(rgb, expectedRgb(r.paint, r.width, r.height, k)) << name;
    }
    // Comparing the whole listing, not just looking for the names, also catches a leftover
    // temporary file or an extra frame.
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
    // The rate is read as a fraction, so any form of 25/1 passes.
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
    // "moov" is the box with the index and "mdat" the one with the frame data.
    EXPECT_LT(find(bytes, "moov"), find(bytes, "mdat"));
}

// paintBlocks uses three colours (black, teal and white), far fewer than the 256 a GIF palette
// holds, so nothing needs to be approximated and frames are compared exactly.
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
    // This application extension is what tells players to repeat the animation.
    EXPECT_NE(find(readFile(dir / "loop.gif"), "NETSCAPE2.0"), std::string::npos);
}

TEST(Recorder, GifOfManyColoursKeepsThemClose) {
    ScratchDir dir;
    Recording r;
    r.width = 128;
    r.height = 128;
    r.nFrames = 4;
    // At 128 x 128 each pixel of a frame has its own mix of red and green, which makes 16384
    // colours, while blue is constant within the frame.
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
        // The bound on the mean is much tighter than the one on the worst pixel, so a few far-off
        // colours pass but a palette that is poor all over does not.
        EXPECT_LT(meanDifference(video.frames[k], expected), 4.0) << "frame " << k;
    }
}

// The GIF keeps few colours exactly, so what is measured here is the scaling. Edges of paintBlocks
// lie on even pixels: each 2 x 2 square holds one colour, and a filter that reached into the
// neighbouring squares would blur the edges and fail.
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
    // Frame 1 is taken at full size and averaged by hand, to be compared with frame 1 of the
    // halved file.
    std::vector<uint8_t> full = expectedRgb(r.paint, r.width, r.height, 1);
    int worst = 0;
    for (int y = 0; y < r.outHeight; y++)
        for (int x = 0; x < r.outWidth; x++)
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                // Output pixel (x, y) covers source columns 2x and 2x + 1 and rows 2y and 2y + 1.
                for (int dy = 0; dy < 2; dy++)
                    for (int dx = 0; dx < 2; dx++)
                        sum += full[((2 * y + dy) * r.width + 2 * x + dx) * 3 + c];
                int got = video.frames[1][(y * r.outWidth + x) * 3 + c];
                worst = std::max(worst, std::abs(got - sum / 4));
            }
    // sum / 4 drops the fraction, so a recorder that rounds to nearest may differ by one.
    EXPECT_LE(worst, 1);
}

// Records the same frames twice in each format and compares bytes. Nothing that changes from run
// to run, such as the time or the output's name, may get into a file.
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

// Flat teal, the column's colour.
void paintTeal(unsigned char* rgba, int w, int h, int) {
    for (size_t i = 0; i < (size_t)w * h; i++) {
        unsigned char* p = rgba + i * 4;
        p[0] = 0; p[1] = 200; p[2] = 150; p[3] = 255;
    }
}

struct ColorCase {
    int width;
    int height;
    const char* matrix;  // as libavutil names it
    int nclxMatrix;      // its number in the container's colour box
    int outWidth = 0;    // scaled to this size (0: not scaled)
    int outHeight = 0;
};

void PrintTo(const ColorCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height;
    if (c.outWidth > 0) *out << " to " << c.outWidth << "x" << c.outHeight;
}

// The MP4 container's own colour description ("colr" box of type "nclx"): primaries,
// transfer and matrix in 16 bits each, then the full-range flag in the top bit.
struct Nclx {
    // The starting values match nothing the test expects, so a file without the box fails instead
    // of passing by accident.
    int primaries = -1, transfer = -1, matrix = -1;
    bool bFullRange = true;
};

Nclx readNclx(const std::vector<uint8_t>& bytes) {
    Nclx n;
    size_t at = find(bytes, "colrnclx");
    // 15 is the 8 letters of "colrnclx" plus the 7 bytes read below, so a box cut off by the end
    // of the data counts as missing.
    if (at == std::string::npos || at + 15 > bytes.size()) return n;
    const uint8_t* p = &bytes[at + 8];
    // The numbers are big-endian: the bytes 0 and 6 make 6.
    n.primaries = p[0] << 8 | p[1];
    n.transfer = p[2] << 8 | p[3];
    n.matrix = p[4] << 8 | p[5];
    n.bFullRange = (p[6] & 0x80) != 0;
    return n;
}

class RecorderColors : public ::testing::TestWithParam<ColorCase> {};

// Players that honour the description show the colours drawn; those that guess by the
// size guess what the frames hold.
TEST_P(RecorderColors, Mp4SaysWhichColoursItHoldsAndTheyDecodeAsDrawn) {
    const ColorCase& c = GetParam();
    ScratchDir dir;
    Recording r;
    r.width = c.width;
    r.height = c.height;
    r.outWidth = c.outWidth;
    r.outHeight = c.outHeight;
    r.nFrames = 2;
    r.paint = paintTeal;
    ASSERT_EQ(record(dir / "teal.mp4", r), "");
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "teal.mp4", video, error)) << error;
    EXPECT_EQ(video.colorSpace, c.matrix);
    EXPECT_EQ(video.colorRange, "tv");
    EXPECT_EQ(video.colorPrimaries, "bt709");
    EXPECT_EQ(video.colorTransfer, "bt709");
    Nclx box = readNclx(readFile(dir / "teal.mp4"));
    EXPECT_EQ(box.primaries, 1);
    EXPECT_EQ(box.transfer, 1);
    EXPECT_EQ(box.matrix, c.nclxMatrix);
    EXPECT_FALSE(box.bFullRange);
    ASSERT_EQ((int)video.frames.size(), r.nFrames);
    // Flat, so scaled or not every pixel is the colour drawn.
    const int w = c.outWidth > 0 ? c.outWidth : c.width, h = c.outWidth > 0 ? c.outHeight : c.height;
    ASSERT_EQ(video.width, w);
    EXPECT_LE(maxDifference(video.frames[1], expectedRgb(r.paint, w, h, 1)), 3);
}

INSTANTIATE_TEST_SUITE_P(Table, RecorderColors, ::testing::Values(
    ColorCase{640, 480, "smpte170m", 6},
    ColorCase{720, 576, "smpte170m", 6},
    ColorCase{1024, 768, "bt709", 1},
    ColorCase{1280, 720, "bt709", 1},
    // Scaled: the size that says which matrix is the output's, and the range stays video's.
    ColorCase{1280, 960, "smpte170m", 6, 640, 480},
    ColorCase{640, 360, "bt709", 1, 1280, 720}));

struct GifTiming {
    int nFrames;
    int fps;
    int centiseconds;  // the nominal length, rounded
};

void PrintTo(const GifTiming& t, std::ostream* out) {
    *out << t.nFrames << " frames at " << t.fps << " fps";
}

class RecorderGifTiming : public ::testing::TestWithParam<GifTiming> {};

// Delays are whole centiseconds: each frame starts at its own time rounded, and the last
// one ends on the nominal length rounded.
TEST_P(RecorderGifTiming, DelaysAddUpToTheNominalLength) {
    const GifTiming& t = GetParam();
    ScratchDir dir;
    Recording r;
    // At 16 x 16 the painted picture stops changing from frame 8 on: the block has left it and the
    // bar is at full height. The rows with 10, 13 and 60 frames therefore also need repeated
    // pictures to stay separate frames.
    r.width = 16;
    r.height = 16;
    r.nFrames = t.nFrames;
    r.fps = t.fps;
    ASSERT_EQ(record(dir / "timed.gif", r), "");
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "timed.gif", video, error)) << error;
    ASSERT_EQ((int)video.durations.size(), t.nFrames);
    int total = 0;
    for (int k = 0; k < t.nFrames; k++) {
        // The decoder gives seconds as floating point; rounding brings back the whole centiseconds
        // of the file.
        int delay = (int)std::lround(video.durations[k] * 100);
        int start = (int)std::lround(video.seconds[k] * 100);
        // At 30 fps the starts are 0, 3, 7 and 10, so the delays run 3, 4, 3. Rounding each delay
        // by itself would give 3 every time, and 60 frames would last 180 instead of 200.
        EXPECT_EQ(start, (int)std::lround(100.0 * k / t.fps)) << "frame " << k;
        // total is the sum of the delays so far, so a frame has to start just where the one before
        // it ends.
        EXPECT_EQ(start, total) << "frame " << k;
        total += delay;
    }
    EXPECT_EQ(total, t.centiseconds);
}

INSTANTIATE_TEST_SUITE_P(Table, RecorderGifTiming, ::testing::Values(
    GifTiming{60, 30, 200},
    GifTiming{10, 24, 42},
    GifTiming{1, 24, 4},
    GifTiming{3, 50, 6},
    GifTiming{7, 7, 100},
    GifTiming{13, 30, 43},
    // The last delay is not one frame's time rounded (3 and 4) but what is left to the end.
    GifTiming{2, 30, 7},
    GifTiming{3, 24, 13}));

// The threads share each frame's conversion out in bands: what is written is the same
// whatever their number.
TEST(Recorder, ThreadCountChangesNoPngOrGifByte) {
    ScratchDir dir;
    Recording r;
    r.width = 96;
    r.height = 64;
    r.nFrames = 3;
    r.paint = paintGradient;
    for (int nThreads : {1, 3}) {
        for (const char* kind : {"png", "gif"}) {
            for (bool bScaled : {false, true}) {
                Recording s = r;
                // 96 x 64 to 40 x 30 is a ratio of 2.4 by 2.13, so the averaged areas cut through
                // source pixels, which is harder to split among threads than a whole ratio.
                s.outWidth = bScaled ? 40 : 0;
                s.outHeight = bScaled ? 30 : 0;
                // Gives names such as scaled-3.gif. For PNG the frame number follows the stem, as
                // in scaled-3-00000.png, which is how the comparison below rebuilds them.
                std::string name = std::string(bScaled ? "scaled" : "full") + "-" +
                                   std::to_string(nThreads) + "." + kind;
                ofRecorder recorder;
                // Set before recordWith opens the file, as the size and the range are.
                recorder.setThreads(nThreads);
                ASSERT_EQ(recordWith(recorder, dir / name, s), "") << name;
            }
        }
    }
    for (const char* stem : {"full", "scaled"}) {
        std::string one = std::string(stem) + "-1", three = std::string(stem) + "-3";
        EXPECT_EQ(readFile(dir / (one + ".gif")), readFile(dir / (three + ".gif"))) << stem;
        for (int k = 0; k < r.nFrames; k++) {
            char a[40], b[40];
            snprintf(a, sizeof a, "%s-%05d.png", one.c_str(), k);
            snprintf(b, sizeof b, "%s-%05d.png", three.c_str(), k);
            EXPECT_EQ(readFile(dir / a), readFile(dir / b)) << a;
        }
    }
}

// The name is a std::string because some rows build theirs from a repeated letter.
struct BadPath {
    std::string name;     // inside the scratch folder
    const char* message;  // the error contains this
};

void PrintTo(const BadPath& bad, std::ostream* out) {
    *out << bad.name;
}

class RecorderBadPath : public ::testing::TestWithParam<BadPath> {};

// The failure has to come from open itself, before any frame is asked for, with an error of one
// line that can be shown as it is.
TEST_P(RecorderBadPath, FailsAtOpenAndLeavesNothing) {
    ScratchDir dir;
    ofRecorder recorder;
    ASSERT_FALSE(recorder.open(dir / GetParam().name, 64, 48, 25, 10));
    EXPECT_NE(recorder.getError().find(GetParam().message), std::string::npos) << recorder.getError();
    EXPECT_EQ(recorder.getError().find('\n'), std::string::npos);
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

// The long names straddle the usual limit of 255 bytes. 252 letters plus ".mp4" make 256, one too
// many. 251 letters plus ".png" make just 255, but the frame number adds six characters
// ("-00000"), so the sequence's files would not fit.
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
    // open may already have made a file, so it is discarded before the listing at the end, which
    // must be empty.
    fifty.discard();
    // 51 is the first rate refused. At 50 each delay is 2 centiseconds; at 51 some would shrink to
    // 1, for example frame 12 at 24 and frame 13 at 25.
    ASSERT_FALSE(sixty.open(dir / "sixty.gif", 64, 48, 51, 2));
    EXPECT_EQ(sixty.getError(), "a GIF plays at most 50 frames a second, not 51 (try --fps 25)");
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

// yuv420p keeps one colour sample for each 2 x 2 pixels, so the size must be even. An odd width is
// enough for the refusal, which must come at open.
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
    // Mode 0555 is enough to stop an ordinary user, who is ready at once. Root needs the mount,
    // and if that fails bReady stays false and the test skips itself.
    explicit ReadOnlyDir(const ScratchDir& scratch) : path(scratch / "ro") {
        mkdir(path.c_str(), 0555);
        if (geteuid() != 0) bReady = true;
        else bMounted = bReady = mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    // Unmounts before the scratch folder goes. This relies on the ScratchDir being declared first
    // in the test, since locals are destroyed in reverse order.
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
    // The names start with a slash because they are appended straight to the folder's path.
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
    // Falls back to the file size limit whenever the mount fails, and changes message to match, so
    // a test can look for one text without knowing which way was taken.
    explicit FullDisk(const ScratchDir& scratch) : path(scratch / "disk") {
        mkdir(path.c_str(), 0755);
        bMounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
        if (bMounted) return;
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without special rights.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        // By default SIGXFSZ ends the process. With the signal ignored, the write returns an error
        // that the recorder can report.
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        message = "File too large";
    }
    ~FullDisk() {
        if (bMounted) {
            umount(path.c_str());
            return;
        }
        // The limit and the signal handler belong to the whole process, so they must be put back
        // or later tests would fail on their own larger files.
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
        // Made anew for each format and torn down at the end of each pass. The second pass finds
        // the folder already there, so its mkdir fails without harm and the folder is used again.
        FullDisk disk(dir);
        Recording r;
        r.width = 256;
        r.height = 256;
        // 200 frames of 65536 random pixels come to far more than 256 KiB, so the write fails long
        // before the last frame.
        r.nFrames = 200;
        r.paint = paintNoise;  // too much for the disk in any format
        // The failure may show at any stage, since record returns the error whether open or finish
        // reports it.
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
    // Declared after disk, so it is destroyed first and holds no file on the small disk when that
    // is unmounted.
    ofRecorder recorder;
    ASSERT_TRUE(recorder.open(disk.prepare("shot.png"), r.width, r.height, r.fps, r.nFrames));
    int nAcquired = 0;
    // The loop is written out here instead of using recordWith, because the test has to count the
    // frames handed out before acquireFrame returns null.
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

// What a muxer wrote last may still be in its I/O buffer when the file is committed: it is
// in the file by the time the file has its name.
TEST(Recorder, AMuxersBufferedBytesAreInItsFileWhenTheFileTakesItsName) {
    ScratchDir dir;
    AVFormatContext* muxer = avformat_alloc_context();
    ASSERT_NE(muxer, nullptr);
    ofMuxerFile file;
    ASSERT_EQ(file.create(dir / "clip.mp4"), 0);
    ASSERT_TRUE(file.attach(muxer));
    const char bytes[] = "the last bytes of a trailer";
    avio_write(muxer->pb, (const unsigned char*)bytes, (int)sizeof bytes);
    EXPECT_EQ(file.commit(muxer), 0);
    EXPECT_EQ(muxer->pb, nullptr);
    avformat_free_context(muxer);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"clip.mp4"});
    EXPECT_EQ(readFile(dir / "clip.mp4"), std::vector<uint8_t>(bytes, bytes + sizeof bytes));
}

TEST(Recorder, DiscardRemovesWhatWasWritten) {
    ScratchDir dir;
    for (const char* name : {"shot.png", "clip.mp4", "loop.gif"}) {
        Recording r;
        ofRecorder recorder;
        ASSERT_TRUE(recorder.open(dir / name, r.width, r.height, r.fps, r.nFrames));
        // Stops after 5 of the 12 frames announced to open, so each format is dropped in the
        // middle of its work.
        for (int k = 0; k < 5; k++) {
            r.paint(recorder.acquireFrame(), r.width, r.height, k);
            recorder.submitFrame(k);
        }
        recorder.discard();
        // Checked while the recorder still exists, so it is discard that must have removed the
        // files, not the destructor.
        EXPECT_EQ(dir.list(), std::vector<std::string>{}) << name;
    }
}

TEST(Recorder, DestroyedUnfinishedLeavesNothing) {
    ScratchDir dir;
    {
        // The inner scope ends the recorder without finish or discard, so its destructor alone has
        // to remove the unfinished file before the listing below.
        ofRecorder recorder;
        ASSERT_TRUE(recorder.open(dir / "clip.mp4", 64, 48, 25, 10));
        paintBlocks(recorder.acquireFrame(), 64, 48, 0);
        recorder.submitFrame(0);
    }
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

}  // namespace

namespace {

// The parts of one timeline: frames [first, end) of r's nFrames each, as part-FIRST.mp4.
std::vector<std::string> recordParts(const ScratchDir& dir, Recording r,
                                     const std::vector<std::pair<int, int>>& ranges) {
    std::vector<std::string> paths;
    // The paths come back in the order of the ranges, not of the frames; callers pick parts by
    // that position.
    for (auto [first, end] : ranges) {
        // r is a copy, so the caller's recording is not changed. Its nFrames remains the length of
        // the whole timeline, which every part notes.
        r.firstFrame = first;
        r.endFrame = end;
        // Named by its first frame alone, so two ranges with the same start in one folder would
        // use the same file.
        paths.push_back(dir / ("part-" + std::to_string(first) + ".mp4"));
        std::string error = record(paths.back(), r);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(error, "") << paths.back();
    }
    return paths;
}

}  // namespace

// A PNG range keeps the timeline's numbers; an MP4 range starts at 0 on a key frame and
// carries its range.
TEST(Recorder, RangeNumbersPngsInTheTimelineAndTagsAnMp4) {
    ScratchDir dir;
    Recording r;
    r.firstFrame = 5;
    r.endFrame = 8;
    ASSERT_EQ(record(dir / "shot.png", r), "");
    // The extra parentheses keep the preprocessor from splitting the list at its commas into
    // several macro arguments.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"shot-00005.png", "shot-00006.png", "shot-00007.png"}));
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(readPng(dir / "shot-00006.png", w, h, rgb));
    EXPECT_EQ(rgb, expectedRgb(r.paint, r.width, r.height, 6));

    ASSERT_EQ(record(dir / "part.mp4", r), "");
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "part.mp4", video, error)) << error;
    ASSERT_EQ(video.frames.size(), 3u);
    EXPECT_EQ(video.seconds, (std::vector<double>{0, 1 / 25.0, 2 / 25.0}));
    // The first picture in the part is frame 5 of the timeline, although its timestamp is 0.
    EXPECT_LE(maxDifference(video.frames[0], expectedRgb(r.paint, r.width, r.height, 5)), 16);
    std::vector<uint8_t> bytes = readFile(dir / "part.mp4");
    EXPECT_NE(find(bytes, "swaying-column frames 5:8 of 12 at 25 fps"), std::string::npos);
}

TEST(RangeTag, ReadsBackWhatItWritesAndNothingElse) {
    int a, b, n, fps;
    EXPECT_TRUE(ofParseRangeTag(ofFormatRangeTag(600, 1200, 2400, 60).c_str(), a, b, n, fps));
    EXPECT_EQ(std::vector<int>({a, b, n, fps}), std::vector<int>({600, 1200, 2400, 60}));
    // In turn: nothing, an end before the start, an end past the timeline, a negative start, a
    // rate of zero, trailing text, and the kind of tag libavformat writes by itself.
    for (const char* bad : {"", "swaying-column frames 5:3 of 10 at 60 fps",
                            "swaying-column frames 0:11 of 10 at 60 fps",
                            "swaying-column frames -1:3 of 10 at 60 fps",
                            "swaying-column frames 0:3 of 10 at 0 fps",
                            "swaying-column frames 0:3 of 10 at 60 fps and more",
                            "Lavf59.27.100"})
        EXPECT_FALSE(ofParseRangeTag(bad, a, b, n, fps)) << bad;
    // Null stands for a file that has no such tag at all.
    EXPECT_FALSE(ofParseRangeTag(nullptr, a, b, n, fps));
}

// Parts in any order make one file of the whole timeline, stream-copied: the same
// decoded frames as the parts, at continuous timestamps from 0. The parts are far larger
// than what the join reads at once, so each is read from its own file all through.
TEST(VideoJoin, PartsInAnyOrderMakeTheWholeTimeline) {
    ScratchDir dir;
    Recording r;
    r.nFrames = 20;
    r.width = 320;
    r.height = 240;
    r.paint = paintNoise;
    std::vector<std::string> parts = recordParts(dir, r, {{10, 15}, {0, 4}, {15, 20}, {4, 10}});
    for (const std::string& part : parts) ASSERT_GT(readFile(part).size(), 4u << 16) << part;
    std::string error;
    ASSERT_TRUE(ofJoinVideoParts(dir / "all.mp4", parts, error)) << error;
    DecodedVideo all;
    ASSERT_TRUE(decodeVideo(dir / "all.mp4", all, error)) << error;
    ASSERT_EQ(all.frames.size(), 20u);
    EXPECT_EQ(all.codec, "h264");
    EXPECT_EQ(all.frameRateNum, 25);
    EXPECT_EQ(all.frameRateDen, 1);
    for (int k = 0; k < 20; k++) EXPECT_DOUBLE_EQ(all.seconds[k], k / 25.0) << k;
    int k = 0;
    for (const std::string& part : {parts[1], parts[3], parts[0], parts[2]}) {
        DecodedVideo p;
        ASSERT_TRUE(decodeVideo(part, p, error)) << error;
        for (const std::vector<uint8_t>& frame : p.frames) EXPECT_TRUE(frame == all.frames[k++]) << k;
    }
    EXPECT_EQ(k, 20);
    EXPECT_NE(find(readFile(dir / "all.mp4"), "swaying-column frames 0:20 of 20 at 25 fps"),
              std::string::npos);
}

struct JoinRefusal {
    const char* what;
    // Makes the parts in dir; returns their paths.
    std::function<std::vector<std::string>(const ScratchDir& dir)> make;
    const char* message;  // the error holds this, with "@" for the scratch folder
};

void PrintTo(const JoinRefusal& c, std::ostream* out) {
    *out << c.what;
}

// The timeline shared by the refusal cases, so that parts made in separate calls agree in all but
// what a case changes.
Recording twentyFrames() {
    Recording r;
    r.nFrames = 20;
    return r;
}

// Makes part 0:10 from the usual timeline and part 10:20 from one altered by change. The ranges
// still meet, so the altered property is the only reason to refuse them.
std::vector<std::string> withDifferent(const ScratchDir& dir, std::function<void(Recording&)> change) {
    std::vector<std::string> parts = recordParts(dir, twentyFrames(), {{0, 10}});
    Recording other = twentyFrames();
    change(other);
    std::vector<std::string> second = recordParts(dir, other, {{10, 20}});
    parts.insert(parts.end(), second.begin(), second.end());
    return parts;
}

// Frames 10:20 of the same timeline, tagged as a part but encoded by the ffmpeg program
// with encoder options given (a file this program would never write).
std::vector<std::string> withForeignSecondPart(const ScratchDir& dir, const std::string& encoder) {
    std::vector<std::string> parts = recordParts(dir, twentyFrames(), {{0, 10}});
    std::string second = dir / "foreign.mp4";
    // Size, rate, frame count and tag all fit the first part, so just the encoding differs. The
    // path is quoted for the shell, and the ffmpeg program must be installed for these cases.
    std::string command = "ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 10 " +
                          encoder + " -metadata comment='swaying-column frames 10:20 of 20 at 25 fps' '" +
                          second + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    parts.push_back(second);
    return parts;
}

// Bytes near the end of a part's frame data (the mdat box's payload: its later frames,
// past the key frame it starts on) replaced by random ones, as a disk or a copy that goes
// wrong would leave them; the container around them stays whole.
void damageInsideFrames(const std::string& path) {
    std::vector<uint8_t> bytes = readFile(path);
    size_t at = find(bytes, "mdat");
    ASSERT_NE(at, std::string::npos);
    size_t begin = at + 4;
    size_t size = ((size_t)bytes[at - 4] << 24) | ((size_t)bytes[at - 3] << 16) |
                  ((size_t)bytes[at - 2] << 8) | bytes[at - 1];
    ASSERT_GT(size, 64u);
    std::mt19937 random(7);
    for (size_t i = begin + size * 3 / 4; i < begin + size * 19 / 20 && i < bytes.size(); i++)
        bytes[i] = (uint8_t)random();
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

class VideoJoinRefuses : public ::testing::TestWithParam<JoinRefusal> {};

TEST_P(VideoJoinRefuses, WithOneLineNamingThePartAndWritesNothing) {
    ScratchDir dir;
    std::vector<std::string> parts = GetParam().make(dir);
    // Taken after the parts are made, so the comparison at the end shows that the refused join
    // added neither an output nor a temporary file.
    std::vector<std::string> before = dir.list();
    std::string error;
    EXPECT_FALSE(ofJoinVideoParts(dir / "all.mp4", parts, error));
    std::string message = GetParam().message;
    // Each pass searches from the start again, so the loop ends only if the scratch path itself
    // holds no "@".
    for (size_t at = message.find('@'); at != std::string::npos; at = message.find('@'))
        message.replace(at, 1, dir.path);
    EXPECT_NE(error.find(message), std::string::npos) << error << "\nwanted: " << message;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(dir.list(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, VideoJoinRefuses, ::testing::Values(
    JoinRefusal{"overlap", [](const ScratchDir& d) {
        return recordParts(d, twentyFrames(), {{0, 10}, {8, 20}});
    }, "'@/part-8.mp4' (frames 8:20) overlaps '@/part-0.mp4' (frames 0:10)"},
    JoinRefusal{"overlap by one frame", [](const ScratchDir& d) {
        return recordParts(d, twentyFrames(), {{0, 10}, {9, 20}});
    }, "'@/part-9.mp4' (frames 9:20) overlaps '@/part-0.mp4' (frames 0:10)"},
    JoinRefusal{"the same part twice", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}, {10, 20}});
        p.push_back(p[1]);
        return p;
    }, "'@/part-10.mp4' (frames 10:20) overlaps '@/part-10.mp4' (frames 10:20)"},
    JoinRefusal{"gap inside", [](const ScratchDir& d) {
        return recordParts(d, twentyFrames(), {{0, 9}, {10, 20}});
    }, "frames 9:10 are in no part: a gap before '@/part-10.mp4' (frames 10:20)"},
    JoinRefusal{"gap at the start", [](const ScratchDir& d) {
        return recordParts(d, twentyFrames(), {{2, 20}});
    }, "frames 0:2 are in no part: a gap before '@/part-2.mp4' (frames 2:20)"},
    JoinRefusal{"gap at the end", [](const ScratchDir& d) {
        return recordParts(d, twentyFrames(), {{0, 10}, {10, 19}});
    }, "frames 19:20 are in no part: a gap after '@/part-10.mp4' (frames 10:19)"},
    JoinRefusal{"different size", [](const ScratchDir& d) {
        return withDifferent(d, [](Recording& r) { r.width = 80; });
    }, "'@/part-10.mp4' is 80x48, not 64x48 as '@/part-0.mp4'"},
    JoinRefusal{"different height", [](const ScratchDir& d) {
        return withDifferent(d, [](Recording& r) { r.height = 40; });
    }, "'@/part-10.mp4' is 64x40, not 64x48 as '@/part-0.mp4'"},
    JoinRefusal{"different rate", [](const ScratchDir& d) {
        return withDifferent(d, [](Recording& r) { r.fps = 30; });
    }, "'@/part-10.mp4' runs at 30 fps, not 25 as '@/part-0.mp4'"},
    JoinRefusal{"different timeline", [](const ScratchDir& d) {
        return withDifferent(d, [](Recording& r) { r.nFrames = 30; });
    }, "'@/part-10.mp4' is from a timeline of 30 frames, not 20 as '@/part-0.mp4'"},
    JoinRefusal{"different codec", [](const ScratchDir& d) {
        return withForeignSecondPart(d, "-c:v mpeg4");
    }, "'@/foreign.mp4' is encoded differently from '@/part-0.mp4' (mpeg4 against h264)"},
    JoinRefusal{"different encoder settings", [](const ScratchDir& d) {
        return withForeignSecondPart(d, "-c:v libx264 -pix_fmt yuv420p -profile:v high");
    }, "'@/foreign.mp4' is encoded differently from '@/part-0.mp4' (h264 with other settings)"},
    JoinRefusal{"not an MP4", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}});
        FILE* f = fopen((d / "text.mp4").c_str(), "w");
        fputs("not a video\n", f);
        fclose(f);
        p.push_back(d / "text.mp4");
        return p;
    }, "'@/text.mp4' is not an MP4 part"},
    JoinRefusal{"a GIF", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}});
        Recording r = twentyFrames();
        record(d / "loop.gif", r);
        p.push_back(d / "loop.gif");
        return p;
    }, "'@/loop.gif' is not an MP4 part"},
    JoinRefusal{"a missing part", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}});
        p.push_back(d / "none.mp4");
        return p;
    }, "'@/none.mp4' is not an MP4 part: No such file or directory"},
    JoinRefusal{"a whole recording, not a part", [](const ScratchDir& d) {
        Recording r = twentyFrames();
        record(d / "whole.mp4", r);
        return std::vector<std::string>{d / "whole.mp4"};
    }, "'@/whole.mp4' notes no range of a timeline"},
    JoinRefusal{"truncated", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}, {10, 20}});
        std::vector<uint8_t> bytes = readFile(p[1]);
        truncate(p[1].c_str(), (off_t)(bytes.size() * 3 / 4));
        return p;
    }, "'@/part-10.mp4' is truncated"},
    JoinRefusal{"damaged inside its frames", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}, {10, 20}});
        damageInsideFrames(p[1]);
        return p;
    }, "'@/part-10.mp4' is damaged: frame "},
    JoinRefusal{"a FIFO", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}});
        EXPECT_EQ(mkfifo((d / "fifo.mp4").c_str(), 0600), 0);
        p.push_back(d / "fifo.mp4");
        return p;
    }, "'@/fifo.mp4' is not an MP4 part: it is not a regular file"},
    JoinRefusal{"a folder", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}});
        std::filesystem::create_directory(d / "folder.mp4");
        p.push_back(d / "folder.mp4");
        return p;
    }, "'@/folder.mp4' is not an MP4 part: it is a folder"},
    JoinRefusal{"cut inside its header", [](const ScratchDir& d) {
        std::vector<std::string> p = recordParts(d, twentyFrames(), {{0, 10}, {10, 20}});
        truncate(p[0].c_str(), 200);
        return p;
    }, "'@/part-0.mp4' is not an MP4 part"}));

TEST(VideoJoin, RefusesAnOutputThatIsNotAnMp4OrCannotBeWritten) {
    ScratchDir dir;
    // One part covers the whole timeline, so the parts give no reason to refuse and any error must
    // be about the output.
    std::vector<std::string> parts = recordParts(dir, twentyFrames(), {{0, 20}});
    std::string error;
    EXPECT_FALSE(ofJoinVideoParts(dir / "all.gif", parts, error));
    EXPECT_NE(error.find("the joined output must end in .mp4"), std::string::npos) << error;
    EXPECT_FALSE(ofJoinVideoParts(dir / "missing/all.mp4", parts, error));
    EXPECT_NE(error.find("cannot write '" + dir.path + "/missing/all.mp4': No such file"), std::string::npos) << error;
    // The folder "missing" must not appear either: unlike a PNG sequence, a join does not make the
    // folders of its output.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"part-0.mp4"});
}
