// A recording's sound track is exact: frame k's sound is the samples from k / F to
// (k + 1) / F to the sample, whatever the rates, so a pitch that update changes in frame k
// starts at floor(k * rate / F); two recordings are the same bytes, and the sound of four
// chunks put end to end is the unbroken recording's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "record_support.h"
#include "tone_formula.h"
#include "xharness.h"

namespace {

struct Track {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    std::vector<char> bytes;     // the whole file
};

uint32_t le32(const char* p) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | ((uint32_t)u[3] << 24);
}

// Reads the 32-bit float WAV the record program writes, checking its header.
bool readTrack(const std::string& path, Track& t) {
    std::ifstream in(path, std::ios::binary);
    t.bytes.assign(std::istreambuf_iterator<char>(in), {});
    const std::vector<char>& b = t.bytes;
    if (b.size() < 68 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    if (le32(b.data() + 4) != b.size() - 8) return false;
    t.channels = (unsigned char)b[22] | ((unsigned char)b[23] << 8);
    t.rate = (int)le32(b.data() + 24);
    if (std::memcmp(b.data() + 60, "data", 4) != 0 || le32(b.data() + 64) != b.size() - 68) return false;
    t.samples.resize((b.size() - 68) / 4);
    std::memcpy(t.samples.data(), b.data() + 68, t.samples.size() * 4);
    return true;
}

class SoundTrack : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "sound-track-" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Records the tone sketch with extra arguments and reads its track.
    Track record(const std::string& name, int rate, const std::vector<std::string>& extra) {
        rec::ScopedEnv env({{"TONE_SKETCH_RATE", std::to_string(rate)}});
        std::vector<std::string> args = {"--out", dir + "/" + name + ".png", "--size", "16x16",
                                         "--audio", dir + "/" + name + ".wav"};
        args.insert(args.end(), extra.begin(), extra.end());
        xh::Child child(TONE_SKETCH_PATH, args, "");
        const xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(90000));
        EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << child.stderrText();
        Track t;
        EXPECT_TRUE(readTrack(dir + "/" + name + ".wav", t)) << name;
        return t;
    }

    std::string dir;
};

TEST_F(SoundTrack, EachFramesSamplesAreTheSoundOfKOverFToTheNext) {
    const struct {
        int fps;
        int rate;
        int nFrames;
    } cases[] = {
        {60, 44100, 95},  // 735 samples a frame
        {7, 48000, 31},   // 6857.14...: the remainder carried
        {24, 44100, 45},  // 1837.5
        {1000, 8000, 70}, // 8 a frame
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.fps) + " fps at " + std::to_string(c.rate);
        const Track t = record("tone" + std::to_string(c.fps), c.rate,
                               {"--fps", std::to_string(c.fps), "--frames", std::to_string(c.nFrames)});
        ASSERT_EQ(t.rate, c.rate) << what;
        ASSERT_EQ(t.channels, 2) << what;
        const long long nSamples = (long long)c.nFrames * c.rate / c.fps;
        ASSERT_EQ((long long)t.samples.size(), nSamples * 2) << what;
        // The model: sample n lies in frame k when k * rate / F <= n < (k + 1) * rate / F,
        // whole samples on the exact scale, and sounds frame k's pitch.
        double phase = 0;
        long long k = 0;
        int wrong = 0;
        for (long long n = 0; n < nSamples; n++) {
            while ((k + 1) * c.rate / c.fps <= n) k++;
            const double f = toneFrequency(k);
            if (t.samples[n * 2 + 1] != (float)(f / 1000.0) || t.samples[n * 2] != toneSample(phase)) {
                if (wrong++ < 3)
                    ADD_FAILURE() << what << ": sample " << n << " (frame " << k << ", "
                                  << n * 1000.0 / c.rate << " ms) reads pitch "
                                  << t.samples[n * 2 + 1] * 1000 << " Hz, not " << f;
            }
            phase = advancePhase(phase, f, c.rate);
        }
        EXPECT_EQ(wrong, 0) << what;
    }
}

TEST_F(SoundTrack, TwoRecordingsAreTheSameBytesAndFourChunksEndToEndAreTheWhole) {
    const std::vector<std::string> length = {"--fps", "30", "--frames", "97"};
    const Track whole = record("whole", 48000, length);
    const Track again = record("again", 48000, length);
    ASSERT_FALSE(whole.samples.empty());
    EXPECT_TRUE(whole.bytes == again.bytes);

    std::vector<float> joined;
    for (int part = 0; part < 4; part++) {
        std::vector<std::string> args = length;
        args.insert(args.end(), {"--chunk", std::to_string(part) + "/4"});
        const Track chunk = record("chunk" + std::to_string(part), 48000, args);
        joined.insert(joined.end(), chunk.samples.begin(), chunk.samples.end());
    }
    ASSERT_EQ(joined.size(), whole.samples.size());
    EXPECT_TRUE(joined == whole.samples);
}

}  // namespace
