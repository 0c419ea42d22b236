// A movie played in a recorded sketch is exact: frame k of the recording shows the movie's
// frame at exactly k / fps, whatever the two rates, looped or not, and a ranged part shows
// what the unbroken recording shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "decode.h"
#include "movie_maker.h"
#include "record_support.h"
#include "xharness.h"

namespace {

std::string framePath(const std::string& dir, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "/f-%05d.png", k);
    return dir + name;
}

class MovieRecording : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "movie-recording-" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        std::string error;
        MovieSpec spec;  // 64 x 48, 48 frames at 24 fps
        ASSERT_TRUE(makeNumberedMovie(dir + "/numbered.mp4", spec, error)) << error;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Records args into dir/FOLDER/f-*.png and answers the number each frame shows.
    std::vector<int> record(const std::string& folder, const std::vector<std::string>& extra,
                            bool bLoop, int firstFrame, int endFrame) {
        std::vector<std::pair<std::string, std::string>> env = {{"MOVIE_SKETCH_PATH", dir + "/numbered.mp4"}};
        if (bLoop) env.push_back({"MOVIE_SKETCH_LOOP", "1"});
        rec::ScopedEnv scoped(env);
        const std::string out = dir + "/" + folder;
        std::vector<std::string> args = {"--out", out + "/f.png", "--size", "64x48"};
        args.insert(args.end(), extra.begin(), extra.end());
        xh::Child child(MOVIE_SKETCH_PATH, args, "");
        const xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(90000));
        EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << child.stderrText();
        std::vector<int> numbers;
        for (int k = firstFrame; k < endFrame; k++) {
            int w = 0, h = 0;
            std::vector<uint8_t> rgb;
            if (!readPng(framePath(out, k), w, h, rgb)) {
                ADD_FAILURE() << "no frame " << k;
                break;
            }
            numbers.push_back(readFrameNumber(rgb.data(), w, h, 3, (long)w * 3));
        }
        return numbers;
    }

    std::string dir;
};

TEST_F(MovieRecording, FrameKShowsTheMoviesFrameAtKOverFps) {
    const struct {
        int fps;
        int nFrames;
        bool bLoop;
    } cases[] = {
        {60, 130, false},  // 2.5 frames of the recording a movie frame; past the end
        {25, 60, true},    // nearly one each, drifting a frame a second; round the loop
        {7, 20, true},     // several movie frames a recorded one
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.fps) + " fps";
        const std::vector<int> shown = record(std::to_string(c.fps),
            {"--fps", std::to_string(c.fps), "--frames", std::to_string(c.nFrames)}, c.bLoop, 0, c.nFrames);
        ASSERT_EQ(shown.size(), (size_t)c.nFrames) << what;
        for (int k = 0; k < c.nFrames; k++) {
            int due = movieFrameAt(k, c.fps, 24);
            due = c.bLoop ? due % 48 : std::min(due, 47);
            EXPECT_EQ(shown[k], due) << what << ", frame " << k;
        }
    }
}

TEST_F(MovieRecording, ARangedPartShowsWhatTheUnbrokenRecordingShows) {
    const std::vector<int> whole = record("whole", {"--fps", "30", "--frames", "90"}, true, 0, 90);
    const std::vector<int> part = record("part", {"--fps", "30", "--frames", "90", "--range", "53:71"}, true, 53, 71);
    ASSERT_EQ(whole.size(), 90u);
    ASSERT_EQ(part.size(), 18u);
    for (int k = 53; k < 71; k++) EXPECT_EQ(part[k - 53], whole[k]) << "frame " << k;
}

// The movie's sound plays through the mixer from the frame the movie starts in: in the
// recording's WAV its tone, half a second into the movie, starts within a millisecond of
// K / F + 0.5 s, and the picture is the movie's from frame K on.
TEST_F(MovieRecording, TheMoviesSoundStartsWithItsPicture) {
    std::string error;
    MovieSpec spec;
    spec.bSound = true;
    ASSERT_TRUE(makeNumberedMovie(dir + "/sounding.mp4", spec, error)) << error;
    const int fps = 30, start = 6, nFrames = 40;
    rec::ScopedEnv env({{std::string("MOVIE_SKETCH_PATH"), dir + "/sounding.mp4"},
                        {std::string("MOVIE_SKETCH_START"), std::to_string(start)}});
    xh::Child child(MOVIE_SKETCH_PATH, {"--out", dir + "/s/f.png", "--size", "64x48", "--fps",
                                        std::to_string(fps), "--frames", std::to_string(nFrames),
                                        "--audio", dir + "/s.wav"}, "");
    const xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(90000));
    ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << child.stderrText();
    for (int k = start; k < nFrames; k += 5) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(readPng(framePath(dir + "/s", k), w, h, rgb)) << k;
        EXPECT_EQ(readFrameNumber(rgb.data(), w, h, 3, (long)w * 3), movieFrameAt(k - start, fps, 24)) << k;
    }
    // The WAV: 32-bit floats, stereo at the mixer's 44100 Hz, after a 68-byte header.
    const std::vector<uint8_t> wav = readFile(dir + "/s.wav");
    ASSERT_GT(wav.size(), 68u);
    std::vector<float> samples((wav.size() - 68) / 4);
    std::memcpy(samples.data(), wav.data() + 68, samples.size() * 4);
    const long long due = (long long)start * 44100 / fps + 44100 / 2;
    long long onset = -1;
    for (size_t n = 0; n < samples.size() / 2 && onset < 0; n++)
        if (std::fabs(samples[2 * n]) > 0.25f) onset = (long long)n;
    EXPECT_NEAR(onset, due, 44) << "the tone's start, in samples";
    // Before it, silence: nothing of the movie's sound before its picture starts.
    float before = 0;
    for (long long n = 0; n < due - 44 * 3; n++) before = std::max(before, std::fabs(samples[2 * n]));
    EXPECT_LT(before, 0.05f);
}

}  // namespace
