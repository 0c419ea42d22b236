// A recording's sound track is exact: frame k's sound is the samples from k / F to
// (k + 1) / F to the sample, whatever the rates, so a pitch that update changes in frame k
// starts at floor(k * rate / F), and a click played from a file in frame 30 at
// floor(30 * rate / F); two recordings are the same bytes, the sound of four chunks put end
// to end is the unbroken recording's, and so is the sound of four MP4 parts joined. A
// session captured live in which a key plays the click, replayed, has the click from the
// first sample of the frame the capture gives the key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "decode.h"
#include "movie_maker.h"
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

// The MP4's sound decoded by libavcodec, interleaved floats; the number of its streams.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    int nStreams = 0;
    std::vector<float> samples;
};

bool decodeSound(const std::string& path, DecodedSound& d) {
    d.nStreams = decodeEveryFrame(path, AVMEDIA_TYPE_AUDIO, [&](const AVFrame& frame) {
        d.rate = frame.sample_rate;
        d.channels = frame.ch_layout.nb_channels;
        for (int i = 0; i < frame.nb_samples; i++)
            for (int c = 0; c < d.channels; c++)
                d.samples.push_back(reinterpret_cast<const float*>(frame.data[c])[i]);
    });
    return d.nStreams >= 0;
}

// The click: 5 ms of a 2 kHz square wave at 0.8, from its first sample, as 16-bit mono.
const int kClickSamples = 240;
float clickSample(int i) {
    return (i / 12) % 2 == 0 ? 0.8f : -0.8f;
}

void writeClick(const std::string& path, int rate) {
    std::vector<char> b;
    auto put = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) b.push_back((char)(v >> (8 * i))); };
    auto put16 = [&](uint32_t v) { for (int i = 0; i < 2; i++) b.push_back((char)(v >> (8 * i))); };
    put("RIFF"); put32(36 + kClickSamples * 2); put("WAVE"); put("fmt "); put32(16); put16(1); put16(1);
    put32((uint32_t)rate); put32((uint32_t)rate * 2); put16(2); put16(16); put("data"); put32(kClickSamples * 2);
    for (int i = 0; i < kClickSamples; i++) put16((uint32_t)(uint16_t)(int16_t)lrintf(clickSample(i) * 32767));
    std::ofstream(path, std::ios::binary).write(b.data(), (std::streamsize)b.size());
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

    // Runs the tone sketch's record program with args.
    void run(int rate, const std::vector<std::string>& args, const std::string& click = "") {
        std::vector<std::pair<std::string, std::string>> vars = {{"TONE_SKETCH_RATE", std::to_string(rate)}};
        if (!click.empty()) vars.push_back({"TONE_SKETCH_CLICK", click});
        rec::ScopedEnv env(vars);
        xh::Child child(TONE_SKETCH_PATH, args, "");
        const xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(90000));
        EXPECT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << child.stderrText();
    }

    // Records the tone sketch with extra arguments and reads its WAV.
    Track record(const std::string& name, int rate, const std::vector<std::string>& extra,
                 const std::string& click = "") {
        std::vector<std::string> args = {"--out", dir + "/" + name + ".png", "--size", "16x16",
                                         "--audio", dir + "/" + name + ".wav"};
        args.insert(args.end(), extra.begin(), extra.end());
        run(rate, args, click);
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
        const std::string click = dir + "/click" + std::to_string(c.fps) + ".wav";
        writeClick(click, c.rate);
        const Track t = record("tone" + std::to_string(c.fps), c.rate,
                               {"--fps", std::to_string(c.fps), "--frames", std::to_string(c.nFrames)}, click);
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
            // The click, from the first sample of frame 30, on the right.
            const long long fromClick = n - 30LL * c.rate / c.fps;
            const float right = (float)(f / 2000.0) +
                                (fromClick >= 0 && fromClick < kClickSamples ? clickSample((int)fromClick) : 0.0f);
            if (std::fabs(t.samples[n * 2 + 1] - right) > 1e-4f || t.samples[n * 2] != toneSample(phase)) {
                if (wrong++ < 3)
                    ADD_FAILURE() << what << ": sample " << n << " (frame " << k << ", "
                                  << n * 1000.0 / c.rate << " ms) reads " << t.samples[n * 2 + 1]
                                  << " on the right, not " << right << " (" << f << " Hz)";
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

// AAC is lossy: the test finds each step of the right channel's level (the pitch over
// 2000) where it crosses the middle between the two levels, and the left channel's tone
// near the model between the steps.
TEST_F(SoundTrack, TheMp4CarriesTheSoundAsAacWithEachPitchChangeWithinAMillisecondOfKOverF) {
    const int rate = 48000, fps = 30, nFrames = 75;
    const std::string mp4 = dir + "/tone.mp4", click = dir + "/click.wav";
    writeClick(click, rate);
    run(rate, {"--out", mp4, "--size", "16x16", "--fps", std::to_string(fps), "--frames",
               std::to_string(nFrames)}, click);
    DecodedSound d;
    ASSERT_TRUE(decodeSound(mp4, d));
    EXPECT_EQ(d.nStreams, 2);
    ASSERT_EQ(d.rate, rate);
    ASSERT_EQ(d.channels, 2);
    const long long nSamples = (long long)nFrames * rate / fps;
    // At most one AAC frame of padding at the end.
    ASSERT_GE((long long)d.samples.size() / 2, nSamples);
    ASSERT_LE((long long)d.samples.size() / 2, nSamples + 1024);
    const long long oneMs = rate / 1000;
    for (int k = 10; k < nFrames; k += 10) {
        // Frame 30's step is under the click, whose own start is checked below.
        if (k == 30) continue;
        const double middle = (toneFrequency(k - 1) + toneFrequency(k)) / 4000.0;
        const long long due = (long long)k * rate / fps;
        long long crossing = -1;
        for (long long n = due - 20 * oneMs; n < due + 20 * oneMs; n++)
            if (crossing < 0 && d.samples[(n - 1) * 2 + 1] < middle && d.samples[n * 2 + 1] >= middle)
                crossing = n;
        EXPECT_NEAR(crossing, due, oneMs) << "the step to frame " << k << "'s pitch";
    }
    // The click, played from update in frame 30, on the right over the level of frame 30's
    // pitch: where it first stands out, within a millisecond of 30 / F.
    const long long clickDue = 30LL * rate / fps;
    const double level = toneFrequency(30) / 2000.0;
    long long clickAt = -1;
    for (long long n = clickDue - 20 * oneMs; n < clickDue + 20 * oneMs && clickAt < 0; n++)
        if (std::fabs(d.samples[n * 2 + 1] - level) > 0.4) clickAt = n;
    EXPECT_NEAR(clickAt, clickDue, oneMs) << "the click";

    // The tone itself, away from the steps: within a small level of the model.
    double phase = 0, worst = 0;
    long long k = 0;
    for (long long n = 0; n < nSamples; n++) {
        while ((k + 1) * rate / fps <= n) k++;
        const long long fromStep = n - (k / 10) * 10 * rate / fps;
        if (n > 2048 && fromStep > 2048 && n < nSamples - 2048)
            worst = std::max(worst, (double)std::fabs(d.samples[n * 2] - toneSample(phase)));
        phase = advancePhase(phase, toneFrequency(k), rate);
    }
    EXPECT_LT(worst, 0.05);

    // Again: the same bytes. Without its sound: the picture alone.
    const std::string again = dir + "/again.mp4", silent = dir + "/silent.mp4";
    run(rate, {"--out", again, "--size", "16x16", "--fps", std::to_string(fps), "--frames",
               std::to_string(nFrames)}, click);
    run(rate, {"--out", silent, "--size", "16x16", "--fps", std::to_string(fps), "--frames",
               std::to_string(nFrames), "--no-audio"}, click);
    EXPECT_TRUE(readFile(mp4) == readFile(again));
    DecodedSound none;
    ASSERT_TRUE(decodeSound(silent, none));
    EXPECT_EQ(none.nStreams, 1);
    EXPECT_TRUE(none.samples.empty());
}

// Each part carries its range's sound losslessly (FLAC) and the join encodes the whole
// track once: the joined sound decodes to the unbroken recording's, sample for sample, so
// nothing marks the seams. Parts with and without sound do not join.
TEST_F(SoundTrack, FourPartsJoinedSoundAsTheUnbrokenRecordingSampleForSample) {
    const std::vector<std::string> length = {"--size", "16x16", "--fps", "30", "--frames", "97"};
    auto args = [&](const std::string& out, std::vector<std::string> more) {
        std::vector<std::string> all = {"--out", dir + "/" + out};
        all.insert(all.end(), length.begin(), length.end());
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    run(48000, args("whole.mp4", {}));
    std::vector<std::string> join = {"--join", dir + "/joined.mp4"};
    for (int k : {2, 0, 3, 1}) {
        const std::string part = "part" + std::to_string(k) + ".mp4";
        run(48000, args(part, {"--chunk", std::to_string(k) + "/4"}));
        join.push_back(dir + "/" + part);
    }
    run(48000, join);
    DecodedSound whole, joined;
    ASSERT_TRUE(decodeSound(dir + "/whole.mp4", whole));
    ASSERT_TRUE(decodeSound(dir + "/joined.mp4", joined));
    EXPECT_EQ(joined.nStreams, 2);
    ASSERT_EQ(joined.rate, 48000);
    ASSERT_GE(whole.samples.size(), (size_t)97 * 48000 / 30 * 2);
    ASSERT_EQ(joined.samples.size(), whole.samples.size());
    long long nDiffer = 0;
    for (size_t i = 0; i < whole.samples.size(); i++) nDiffer += whole.samples[i] != joined.samples[i];
    EXPECT_EQ(nDiffer, 0);

    // A part without its sound.
    run(48000, args("silent1.mp4", {"--chunk", "1/4", "--no-audio"}));
    rec::ScopedEnv env({{std::string("TONE_SKETCH_RATE"), std::string("48000")}});
    xh::Child refused(TONE_SKETCH_PATH, {"--join", dir + "/mixed.mp4", dir + "/part0.mp4",
                                         dir + "/silent1.mp4", dir + "/part2.mp4", dir + "/part3.mp4"}, "");
    const xh::ExitStatus status = refused.waitExit(std::chrono::milliseconds(90000));
    EXPECT_TRUE(status.exitedWith(1)) << status.describe();
    const std::string err = refused.stderrText();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("silent1.mp4' has no sound, not sound of 2 channels at 48000 Hz"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/mixed.mp4"));
}

// The first key-pressed record of `key` in a capture: the frame and clock it arrived at.
struct CapturedKey {
    int frame = -1;
    int millis = -1;
};
CapturedKey capturedKey(const std::string& capture, int key) {
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name;
        CapturedKey found;
        int value = 0;
        if (fields >> name >> found.frame >> found.millis >> value && fields.eof() && name == "key-pressed" &&
            value == key)
            return found;
    }
    return {};
}

// The highest frame a capture says was drawn, or -1.
int lastDrawn(const std::string& capture) {
    std::istringstream lines(capture);
    int last = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 5, "draw ") == 0) last = std::max(last, std::atoi(line.c_str() + 5));
    }
    return last;
}

std::string textOf(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Live on a private Xvfb, 'p' plays the click, and the capture's key-pressed record says
// when. Replayed on the captured clock, the key is frame k's, so the WAV is silent up to
// floor(k * rate / 60) and holds the click from its first sample there, to the sample;
// resampled with --fps F, it is the first frame j with j / F at or after the key's time,
// and the click starts at floor(j * rate / F). With the click gone, the replay says so in
// one line of its log and is still recorded, silent.
TEST_F(SoundTrack, AReplayedSessionPlaysItsClickFromTheFirstSampleOfTheCapturedFrame) {
    const int rate = 44100;  // the players' rate with no stream open
    const std::string click = dir + "/click.wav", capture = dir + "/session.txt";
    writeClick(click, rate);
    {
        xh::XServer server;
        rec::ScopedEnv env({{"OF_CAPTURE", capture}, {"PAINT_CLICK", click}, {"SHOT_DIR", dir}});
        xh::Child live(PAINT_LIVE_PATH, {}, server.display());
        Display* dpy = server.connection();
        const Window win = xh::findTopLevelWindowOf(dpy, live.pid());
        ASSERT_TRUE(xh::waitFor([&] { return live.stdoutText().find("ready\n") != std::string::npos; }))
            << live.stderrText();
        xh::sendKey(dpy, win, "p");
        // Some frames drawn after the key, so that the replay sounds past the click.
        ASSERT_TRUE(xh::waitFor([&] {
            const std::string text = textOf(capture);
            const int k = capturedKey(text, 'p').frame;
            return k >= 0 && lastDrawn(text) > k + 8;
        })) << textOf(capture);
        xh::sendKey(dpy, win, "Escape");
        const xh::ExitStatus status = live.waitExit();
        ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << live.stderrText();
    }
    const std::string session = textOf(capture);
    const CapturedKey key = capturedKey(session, 'p');
    ASSERT_GT(key.frame, 0) << session;
    ASSERT_GE(key.millis, 0) << session;

    struct Replayed {
        xh::ExitStatus status;
        std::string out, err;
        Track track;
    };
    auto replay = [&](const std::string& name, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--replay", capture, "--out", dir + "/" + name + ".png", "--size", "64x48",
                                         "--audio", dir + "/" + name + ".wav"};
        args.insert(args.end(), extra.begin(), extra.end());
        rec::ScopedEnv env({{"PAINT_CLICK", click}, {"SHOT_DIR", dir}});
        xh::Child record(PAINT_RECORD_PATH, args, "");
        Replayed r;
        r.status = record.waitExit(std::chrono::milliseconds(90000));
        r.out = record.stdoutText();
        r.err = record.stderrText();
        EXPECT_TRUE(readTrack(dir + "/" + name + ".wav", r.track)) << name;
        return r;
    };

    const struct {
        const char* what;
        int fps;  // 0: the captured clock, at the video's 60 fps
    } cases[] = {{"captured clock", 0}, {"resampled at 24 fps", 24}, {"resampled at 50 fps", 50}};
    size_t silentSize = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int fps = c.fps != 0 ? c.fps : 60;
        // Frame j's time j / F is at or after the key's when j * 1000 >= millis * F.
        const long long frame = c.fps != 0 ? ((long long)key.millis * fps + 999) / 1000 : key.frame;
        const Replayed r = replay("replay" + std::to_string(fps),
                                  c.fps != 0 ? std::vector<std::string>{"--fps", std::to_string(fps)}
                                             : std::vector<std::string>{});
        ASSERT_TRUE(r.status.exitedWith(0)) << r.status.describe() << "\n" << r.err;
        const Track& t = r.track;
        ASSERT_EQ(t.rate, rate);
        ASSERT_EQ(t.channels, 2);
        if (c.fps == 0) {
            ASSERT_EQ((long long)t.samples.size(), (long long)(lastDrawn(session) + 1) * rate / 60 * 2);
            silentSize = t.samples.size();
        }
        const long long nSamples = (long long)t.samples.size() / 2;
        const long long due = frame * rate / fps;
        ASSERT_LT(due + kClickSamples, nSamples);
        long long onset = -1;
        for (long long n = 0; n < nSamples && onset < 0; n++)
            if (t.samples[n * 2] != 0 || t.samples[n * 2 + 1] != 0) onset = n;
        EXPECT_EQ(onset, due) << "the key was captured in frame " << key.frame << " at " << key.millis
                              << " ms; expected in frame " << frame;
        ASSERT_GE(onset, 0);
        // The click itself from its first sample: one gain over its whole length on both
        // sides, and silence after.
        const float gain = t.samples[onset * 2] / clickSample(0);
        EXPECT_GT(gain, 0.1f);
        int wrong = 0;
        for (long long n = onset; n < nSamples; n++) {
            const float want = n - onset < kClickSamples ? gain * clickSample((int)(n - onset)) : 0.0f;
            wrong += std::fabs(t.samples[n * 2] - want) > 1e-4f || std::fabs(t.samples[n * 2 + 1] - want) > 1e-4f;
        }
        EXPECT_EQ(wrong, 0);
    }

    // The click gone: one line of the log naming it, and the replay recorded all the same.
    std::filesystem::remove(click);
    const Replayed gone = replay("gone", {});
    EXPECT_TRUE(gone.status.exitedWith(0)) << gone.status.describe() << "\n" << gone.err;
    EXPECT_EQ(gone.err, "");
    EXPECT_EQ(gone.out.find("OF_ERROR: ofSoundPlayer::load: \"" + click + "\" was not loaded"), 0u) << gone.out;
    EXPECT_EQ(gone.out.find("OF_", 1), std::string::npos) << gone.out;
    EXPECT_EQ(gone.track.samples.size(), silentSize);
    EXPECT_TRUE(std::all_of(gone.track.samples.begin(), gone.track.samples.end(), [](float x) { return x == 0; }));
}

}  // namespace
