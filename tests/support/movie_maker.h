// Movies the tests make themselves, and every frame of a file decoded: frame n of a numbered movie carries n in its pixels,
// bit i of n as the i-th of eight vertical bars, white for 1 and black for 0, wide enough
// that H.264's losses never flip one. Encoded through libavcodec (libx264 in MP4 by
// default, with B-frames and a short key-frame interval, so that a player has to reorder
// and to seek).
#pragma once

#include <cmath>
#include <functional>
#include <string>

struct AVFrame;

struct MovieSpec {
    int width = 64;
    int height = 48;
    int fps = 24;
    int nFrames = 48;
    int keyInterval = 12;
    // The index before the frames, as a player streaming it would want; a cut through the
    // frames then leaves an index that promises more than there is.
    bool bIndexFirst = false;
    // A sound track beside the frames: AAC, mono at 44100 Hz, silent for the first half
    // second, then a 1 kHz tone at half level (movieToneSample).
    bool bSound = false;
};

const int kMovieSoundRate = 44100;
inline float movieToneSample(long long n) {
    if (n < kMovieSoundRate / 2) return 0.0f;
    return 0.5f * (float)std::sin(2 * M_PI * 1000.0 * (double)n / kMovieSoundRate);
}

// Writes the numbered movie to path (an .mp4); false with a message in error.
bool makeNumberedMovie(const std::string& path, const MovieSpec& spec, std::string& error);

// Decodes every frame of the first stream of mediaType (AVMEDIA_TYPE_VIDEO or _AUDIO) in
// path, on the decoder's own threads, handing each to onFrame. Returns the number of
// streams the file holds, or -1 when it cannot be opened; 0 frames when it has no such
// stream.
int decodeEveryFrame(const std::string& path, int mediaType,
                     const std::function<void(const AVFrame&)>& onFrame);

// The number a frame of the movie shows, read from rgb (channels 3 or 4, rows top first,
// rowBytes apart) scaled to width x height; -1 where a bar is neither clearly white nor
// clearly black.
int readFrameNumber(const unsigned char* rgb, int width, int height, int channels, long rowBytes);

// The frame a movie of movieFps shows at exactly k / fps: floor(k * movieFps / fps).
inline int movieFrameAt(long long k, int fps, int movieFps) {
    return (int)(k * movieFps / fps);
}
