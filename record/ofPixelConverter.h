// Turns a frame as the sink receives it (RGBA, bottom row first) into the pixel format
// and size an encoder takes, top row first, through libswscale. Each worker thread owns
// one converter with its own destination frame, so conversions run side by side.
#pragma once

#include <string>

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
    // format. Scaling, when the sizes differ, averages areas. False with a one-line error.
    bool setup(int width, int height, int outWidth, int outHeight, AVPixelFormat format,
               std::string& error);

    // Converts one frame into frame(); allocates only if an encoder still holds the
    // previous frame's buffer.
    bool convert(const unsigned char* rgba);

    // The converted frame, owned by the converter.
    AVFrame* frame() { return dst; }

private:
    SwsContext* sws = nullptr;
    AVFrame* dst = nullptr;
    int srcWidth = 0;
    int srcHeight = 0;
};
