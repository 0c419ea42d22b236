// Reading back what the recorder wrote, for the tests: every frame of a video or GIF
// decoded to RGB through libavformat and libavcodec, and PNG files through libpng.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct DecodedVideo {
    std::string container;   // libavformat's name for it
    std::string codec;
    std::string pixelFormat;  // as coded, before the conversion to RGB
    int width = 0;
    int height = 0;
    int frameRateNum = 0;    // the stream's average frame rate
    int frameRateDen = 1;
    // The colour description in the stream itself (H.264's VUI), as libavutil names it:
    // "bt709", "smpte170m", "tv", ... and "unknown" where the stream says nothing.
    std::string colorSpace;
    std::string colorRange;
    std::string colorPrimaries;
    std::string colorTransfer;
    std::vector<double> seconds;                // presentation time of each frame
    std::vector<double> durations;              // how long each frame lasts, in seconds
    std::vector<std::vector<uint8_t>> frames;   // RGB, top row first, tightly packed
};

// Decodes every frame of path, into RGB by the matrix and range the stream names
// (BT.601 limited range where it names none); false with a message in error.
bool decodeVideo(const std::string& path, DecodedVideo& video, std::string& error);

// Reads an RGB PNG; false if it is not one.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);

// The whole file's bytes (empty if it cannot be read).
std::vector<uint8_t> readFile(const std::string& path);
