// The video player on the recording fake, with movies the tests make: which frame shows
// at which time of the clock (reordered B-frames, seeking, pausing, looping, the end), the
// upload of each new frame, and the files it refuses with one line.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "log_capture.h"
#include "movie_maker.h"
#include "ofVideoPlayer.h"

namespace {

using Bytes = std::vector<char>;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
}

// The movies are made once for the whole suite: encoding is the slow part.
class VideoPlayer : public RuntimeTest {
protected:
    static void SetUpTestSuite() {
        std::string pattern = ::testing::TempDir() + "video.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::string error;
        MovieSpec spec;  // 64 x 48, 48 frames at 24 fps: two seconds
        ASSERT_TRUE(makeNumberedMovie(dir + "/numbered.mp4", spec, error)) << error;
        spec.bIndexFirst = true;
        ASSERT_TRUE(makeNumberedMovie(dir + "/index-first.mp4", spec, error)) << error;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static std::string movie() { return dir + "/numbered.mp4"; }

    // The frame number the player's picture shows.
    static int shown(const ofVideoPlayer& player) {
        const ofPixels& p = player.getPixels();
        return readFrameNumber(p.getData(), p.getWidth(), p.getHeight(), 3, (long)p.getWidth() * 3);
    }

    // The clock at ms after the test's start.
    static void at(long long ms) { fake::setTimeMs(startMs + ms); }

    static std::string dir;
};

std::string VideoPlayer::dir;

TEST_F(VideoPlayer, EachUpdateShowsTheLatestFrameAtOrBeforeTheMoviesTime) {
    openWindow(64, 48);
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    EXPECT_EQ(player.getWidth(), 64);
    EXPECT_EQ(player.getHeight(), 48);
    EXPECT_FLOAT_EQ(player.getDuration(), 2.0f);
    EXPECT_EQ(shown(player), 0);  // loaded: the first frame, stopped at the start
    EXPECT_FALSE(player.isPlaying());

    at(1000);
    player.play();
    // Every millisecond of the first half second, then steps that skip frames: the frame
    // due at t is floor(t * 24), each change seen once by isFrameNew, skipped ones never.
    int before = 0;
    std::vector<long long> times;
    for (long long ms = 0; ms <= 500; ms++) times.push_back(ms);
    for (long long ms = 537; ms < 2000; ms += 137) times.push_back(ms);
    for (long long ms : times) {
        at(1000 + ms);
        player.update();
        const int due = movieFrameAt(ms, 1000, 24);
        ASSERT_EQ(shown(player), due) << "at " << ms << " ms";
        ASSERT_EQ(player.isFrameNew(), due != before) << "at " << ms << " ms";
        before = due;
    }
    EXPECT_TRUE(player.isPlaying());
    // Whole ticks of the stream's time base (1/12288 s) at or before the time.
    EXPECT_NEAR(player.getPosition(), 1907 / 2000.0f, 1e-4);
}

TEST_F(VideoPlayer, PausingHoldsTheTimeAndSettingThePositionGoesThere) {
    openWindow(64, 48);
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    at(0);
    player.play();
    at(500);
    player.update();
    EXPECT_EQ(shown(player), 12);
    player.setPaused(true);
    at(1500);
    player.update();
    EXPECT_EQ(shown(player), 12);
    EXPECT_FALSE(player.isFrameNew());
    EXPECT_TRUE(player.isPaused());
    player.setPaused(false);
    at(1750);  // a quarter of a second on from the pause: 0.75 s
    player.update();
    EXPECT_EQ(shown(player), 18);

    // Back to a frame before the key frame the decoder is past, and forward past several.
    const struct {
        float pct;
        int frame;
    } positions[] = {{0.1f, 4}, {0.0f, 0}, {0.9f, 43}, {0.26f, 12}, {-3.0f, 0}};
    for (const auto& p : positions) {
        player.setPosition(p.pct);
        player.update();
        EXPECT_EQ(shown(player), p.frame) << p.pct;
    }
    // And it plays on from the position.
    player.setPosition(0.5f);
    player.update();
    at(1750 + 250);
    player.update();
    EXPECT_EQ(shown(player), 30);
    // Past the end: the last frame, and the movie has ended.
    player.setPosition(7.0f);
    player.update();
    EXPECT_EQ(shown(player), 47);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayer, AtTheEndItStaysOnTheLastFrameOrLoopsRound) {
    openWindow(64, 48);
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    at(0);
    player.play();
    at(2600);
    player.update();
    EXPECT_EQ(shown(player), 47);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FLOAT_EQ(player.getPosition(), 1.0f);
    // Played again once ended, it starts from the start.
    at(3000);
    player.play();
    at(3250);
    player.update();
    EXPECT_EQ(shown(player), 6);

    player.setLoop(true);
    // Round the loop and into the second time through, and a long way on.
    for (long long ms : {4900LL, 5100LL, 5500LL, 3000LL + 2000 * 20 + 1500}) {
        at(ms);
        player.update();
        EXPECT_EQ(shown(player), movieFrameAt((ms - 3000) % 2000, 1000, 24)) << ms;
        EXPECT_TRUE(player.isPlaying());
    }

    player.stop();
    player.update();
    EXPECT_EQ(shown(player), 0);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayer, EachNewFrameIsUploadedIntoTheSameTextureAndDrawnAsIt) {
    openWindow(64, 48);
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    const unsigned int id = player.getTexture().getTextureId();
    ASSERT_NE(id, 0u);
    at(0);
    player.play();
    fake::clearCalls();
    at(100);  // frame 2
    player.update();
    EXPECT_EQ((int)fake::count("glTexSubImage2D"), 1);
    EXPECT_EQ((int)fake::count("glTexImage2D"), 0);
    at(101);  // the same frame: nothing to upload
    fake::clearCalls();
    player.update();
    EXPECT_EQ((int)fake::count("glTexSubImage2D"), 0);
    EXPECT_EQ(player.getTexture().getTextureId(), id);
    player.draw(0, 0, 32, 24);
    ofFlush();
    EXPECT_GE((int)fake::count("glBindTexture"), 1);
}

// libavcodec's references to each frame are small blocks of its own heap, made and freed
// a frame at a time; the picture and the texture are made once, at load.
TEST_F(VideoPlayer, ThePictureAndTheTextureMadeAtLoadServeEveryFrameAndLoop) {
    openWindow(64, 48);
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(movie()));
    const unsigned char* picture = player.getPixels().getData();
    const unsigned int texture = player.getTexture().getTextureId();
    player.setLoop(true);
    at(0);
    player.play();
    fake::clearCalls();
    int nNew = 0;
    for (int ms = 0; ms <= 4100; ms += 41) {
        at(ms);
        player.update();
        nNew += player.isFrameNew() ? 1 : 0;
        ASSERT_EQ(player.getPixels().getData(), picture) << ms;
    }
    EXPECT_EQ(player.getTexture().getTextureId(), texture);
    EXPECT_EQ((int)fake::count("glTexImage2D"), 0);
    EXPECT_EQ((int)fake::count("glTexSubImage2D"), nNew);
    EXPECT_GT(nNew, 90);
}

TEST_F(VideoPlayer, APlayerWithoutAMovieDoesNothing) {
    openWindow(64, 48);
    ofVideoPlayer player;
    const std::string log = logOf([&] {
        player.play();
        player.setPaused(true);
        player.setPosition(0.5f);
        player.setLoop(true);
        player.update();
        player.draw(0, 0);
        player.stop();
    });
    EXPECT_EQ(log, "");
    EXPECT_FALSE(player.isLoaded());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isFrameNew());
    EXPECT_EQ(player.getDuration(), 0.0f);
    EXPECT_EQ(player.getPosition(), 0.0f);
    EXPECT_FALSE(player.getPixels().isAllocated());
    EXPECT_FALSE(player.getTexture().isAllocated());
}

TEST_F(VideoPlayer, BadFilesAreRefusedWithOneLineNamingTheFile) {
    const Bytes good = readAll(movie());
    ASSERT_GT(good.size(), 1000u);
    // A codec no decoder reads: the sample description's four-character code changed.
    Bytes unknownCodec = good;
    const std::string stsd = "stsd", avc1 = "avc1";
    auto where = std::search(unknownCodec.begin(), unknownCodec.end(), stsd.begin(), stsd.end());
    where = std::search(where, unknownCodec.end(), avc1.begin(), avc1.end());
    ASSERT_NE(where, unknownCodec.end());
    std::copy_n("zzzz", 4, where);
    // A WAV file: sound, no picture.
    Bytes wav;
    auto put = [&](const std::string& s) { wav.insert(wav.end(), s.begin(), s.end()); };
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) wav.push_back((char)(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; i++) wav.push_back((char)(v >> (8 * i))); };
    put("RIFF"); put32(36 + 800); put("WAVEfmt "); put32(16); put16(1); put16(1);
    put32(8000); put32(16000); put16(2); put16(16); put("data"); put32(800);
    wav.resize(wav.size() + 800, 0);

    const struct {
        const char* name;
        Bytes bytes;
        bool bWrite;
        int maxTexture;
        const char* reason;
    } cases[] = {
        {"missing.mp4", {}, false, 16384, "No such file"},
        {"empty.mp4", {}, true, 16384, "cannot load"},
        {"text.mp4", Bytes(200, 'x'), true, 16384, "cannot load"},
        {"header-only.mp4", Bytes(good.begin(), good.begin() + 40), true, 16384, "cannot load"},
        {"sound.wav", wav, true, 16384, "no video stream"},
        {"unknown-codec.mp4", unknownCodec, true, 16384, "no decoder"},
        {"too-wide.mp4", good, true, 32, "texture limit of 32"},
    };
    for (const auto& c : cases) {
        SetUp();
        openWindow(64, 48);
        fake::setMaxTextureSize(c.maxTexture);
        const std::string path = dir + "/" + c.name;
        if (c.bWrite) writeAll(path, c.bytes);
        ofVideoPlayer player;
        bool bLoaded = true;
        const std::string log = logOf([&] { bLoaded = player.load(path); });
        EXPECT_FALSE(bLoaded) << c.name;
        EXPECT_EQ(linesIn(log), 1) << c.name << ": " << log;
        EXPECT_EQ(log.rfind("OF_ERROR: ofVideoPlayer: cannot load ", 0), 0u) << log;
        EXPECT_NE(log.find(path), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ": " << log;
        EXPECT_FALSE(player.isLoaded()) << c.name;
        EXPECT_FALSE(player.getTexture().isAllocated()) << c.name;
        const std::string after = logOf([&] {
            player.play();
            player.update();
            player.draw(0, 0);
        });
        EXPECT_EQ(after, "") << c.name;
        TearDown();
        unlink(path.c_str());
    }
}

TEST_F(VideoPlayer, AStreamCutShortEndsTheMovieWhereItsFramesEndWithOneLine) {
    // The index first, then the frames cut at two thirds: the index promises two seconds.
    const Bytes whole = readAll(dir + "/index-first.mp4");
    const std::string path = dir + "/cut.mp4";
    writeAll(path, Bytes(whole.begin(), whole.begin() + (long)(whole.size() * 2 / 3)));
    openWindow(64, 48);
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(path));
    at(0);
    player.play();
    int last = -1;
    const std::string log = logOf([&] {
        for (int ms = 0; ms <= 3000; ms += 10) {
            at(ms);
            player.update();
            const int n = shown(player);
            ASSERT_GE(n, last) << ms;  // never backwards, never garbage
            last = n;
        }
    });
    EXPECT_EQ(linesIn(log), 1) << log;
    EXPECT_NE(log.find("is cut short"), std::string::npos) << log;
    EXPECT_NE(log.find(path), std::string::npos) << log;
    EXPECT_GT(last, 10);
    EXPECT_LT(last, 47);
    EXPECT_FALSE(player.isPlaying());
    unlink(path.c_str());
}

}  // namespace
