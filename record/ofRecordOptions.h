// The record program's command line. Every sketch's record program
// takes the same options:
//   --out PATH            .png (a numbered sequence), .mp4 or .gif
//   --seconds S | --frames N
//   --fps F               frames per second of the fixed clock (default 60)
//   --size WxH            the window's size while rendering (default: the sketch's, or 1024x768)
//   --out-size WxH        the written frames' size, scaled by area (default: --size)
//   --threads N           threads in each of the recording's pools (default: from the cores)
//   --range A:B | --chunk K/N   only frames A to B-1 of the timeline, or the K-th of N
//                         near-equal ranges; the frames before run without being written
//   --replay FILE         the input, clock and seed of a captured session
//   --audio PATH.wav      the mixed sound of the frames written, as a WAV file
//   --no-audio            an MP4 without its sound track
//   --help
// or, to put the MP4 parts of a ranged render back together,
//   --join OUT.mp4 PART.mp4...
#pragma once

#include <string>
#include <vector>

struct ofRecordOptions {
    std::string outPath;
    int width = 1024;
    int height = 768;
    int outWidth = 0;   // 0: as rendered
    int outHeight = 0;
    int fps = 60;
    int nFrames = 0;     // the whole timeline
    int firstFrame = 0;  // the range written: frames firstFrame to endFrame - 1
    int endFrame = 0;
    bool bRange = false;  // --range or --chunk was given
    int nThreads = 0;   // 0: chosen from the cores
    std::string audioPath;  // --audio: where the sound track goes; "" for none
    bool bNoAudio = false;  // --no-audio: an MP4 without its AAC track
    bool bHelp = false;

    // A replay: the capture to play, and which of the above were given (a replay takes
    // the others from the capture).
    std::string replayPath;
    bool bFpsGiven = false;
    bool bSizeGiven = false;
    bool bFramesGiven = false;
    double seconds = 0;  // --seconds as given; 0 without
    // --join: the output and its parts, in the order given.
    std::string joinPath;
    std::vector<std::string> joinParts;
};

// The bounds the command line accepts, so that a run is finite and its buffers fit in
// memory: each side up to the largest renderbuffer Mesa offers, at most 64 million pixels
// a frame (a ring of buffers then stays near 2 GB), up to 1000 frames a second, a
// million frames and 64 threads a pool.
const int kRecordMaxSide = 16384;
const long kRecordMaxPixels = 8192L * 8192L;
const int kRecordMaxFps = 1000;
const int kRecordMaxFrames = 1000000;
const int kRecordMaxThreads = 64;

// Whether a window of width x height is within those bounds, and the bounds in words.
bool ofRecordSizeFits(long width, long height);
std::string ofRecordSizeLimits();

// Parses argv[1..argc-1] into options. False with a one-line error (without the
// program's name) on anything it does not accept; --help sets bHelp and skips the checks
// of what is required.
bool ofParseRecordOptions(int argc, char** argv, ofRecordOptions& options, std::string& error);

// The --help text for the program named program, whose window is width x height without
// --size.
std::string ofRecordUsage(const std::string& program, int width = 1024, int height = 768);

