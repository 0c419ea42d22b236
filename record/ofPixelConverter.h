// Turns a frame as the sink receives it (RGBA, bottom row first) into the pixel format
// and size an encoder takes, top row first: yuv420p at the same size through the
// runtime's own converter (ofYuvConverter.h), everything else through libswscale. Each
// worker thread owns one converter with its own destination frame, so conversions run
// side by side; a converter can also split each frame into bands that threads of its own
// convert at once.
#pragma once

#include <string>

#include "ofYuvConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

class ofPixelConverter {
public:
    ofPixelConverter() {}
    ~ofPixelConverter();
    ofPixelConverter(const ofPixelConverter&) = delete;
    ofPixelConverter& operator=(const ofPixelConverter&) = delete;

    // Prepares the conversion from width x height RGBA to outWidth x outHeight in
    // format, on nThreads threads (1: on the caller's alone). Scaling, when the sizes
    // differ, averages areas, and so does the colour of formats that keep one colour
    // sample for several pixels. A YUV format gets limited range in the matrix of
    // colorSpace (BT.709 or BT.601). False with a one-line error.
    bool setup(int width, int height, int outWidth, int outHeight, AVPixelFormat format,
               AVColorSpace colorSpace, int nThreads, std::string& error);

    // Converts one frame into frame(); allocates only if an encoder still holds the
    // previous frame's buffer, or when libswscale's threads share the work.
    bool convert(const unsigned char* rgba);

    // The converted frame, owned by the converter.
    AVFrame* frame() { return dst; }

private:
    bool convertInBands(const unsigned char* rgba);

    bool setupSws(int width, int height, int outWidth, int outHeight, AVPixelFormat format,
                  AVColorSpace colorSpace, std::string& error);
    bool allocateFrame(int outWidth, int outHeight, AVPixelFormat format, std::string& error);

    ofYuvConverter yuv;
    bool bOwnYuv = false;  // yuv converts, not sws
    SwsContext* sws = nullptr;
    AVFrame* dst = nullptr;
    AVFrame* src = nullptr;  // threads only: the sink's frame as libswscale takes it
    int srcWidth = 0;
    int srcHeight = 0;
    int nThreads = 1;
};
