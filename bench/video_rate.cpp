// What a movie costs a frame: a 1920 x 1080 H.264 movie made here (TIME frames at 30 fps),
// played by ofVideoPlayer in the headless window on a fixed clock of 30 fps, so that every
// frame decodes, converts and uploads one movie frame; beside it, FFmpeg decoding the same
// file alone with the same threads. Prints milliseconds a frame for each.
//   video_rate [FRAMES]
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

extern "C" {
#include <libavutil/avutil.h>
}

#include "movie_maker.h"
#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofMain.h"

namespace {

std::string moviePath;

class playApp : public ofBaseApp {
public:
    void setup() override {
        if (!player.load(moviePath)) std::exit(1);
        player.play();
    }
    void update() override { player.update(); }
    void draw() override { player.draw(0, 0, 64, 36); }

private:
    ofVideoPlayer player;
};

// Decodes every frame of path; the number decoded.
int decodeAlone(const std::string& path) {
    int n = 0;
    decodeEveryFrame(path, AVMEDIA_TYPE_VIDEO, [&](const AVFrame&) { n++; });
    return n;
}

double msSince(std::chrono::steady_clock::time_point start, int n) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / n;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 240;
    std::string pattern = (std::filesystem::temp_directory_path() / "video-rate.XXXXXX").string();
    char* dir = mkdtemp(pattern.data());
    if (dir == nullptr) return 1;
    moviePath = std::string(dir) + "/1080p.mp4";
    MovieSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.fps = 30;
    spec.nFrames = frames;
    std::string error;
    if (!makeNumberedMovie(moviePath, spec, error)) {
        std::fprintf(stderr, "video_rate: %s\n", error.c_str());
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    const int decoded = decodeAlone(moviePath);
    const double aloneMs = msSince(start, decoded > 0 ? decoded : 1);

    static ofAppHeadlessWindow window;
    window.setFrames(frames);
    window.setFixedRate(30);
    ofSetupOpenGL(&window, 64, 36, OF_MODE_WINDOW);
    if (!window.isReady()) {
        std::fprintf(stderr, "video_rate: %s\n", window.getError().c_str());
        return 1;
    }
    start = std::chrono::steady_clock::now();
    ofRunApp(new playApp());
    const double playedMs = msSince(start, frames);
    std::printf("1920x1080 H.264, %d frames: FFmpeg decoding alone %.2f ms a frame; "
                "ofVideoPlayer decode + RGB + upload, headless %.2f ms a frame\n",
                decoded, aloneMs, playedMs);
    unlink(moviePath.c_str());
    rmdir(dir);
    return 0;
}
