#include "ofPixelConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

ofPixelConverter::~ofPixelConverter() {
    sws_freeContext(sws);
    av_frame_free(&dst);
}

// Whether the scaler takes the pixel format at the source's size: when it does, and
// refuses the scaled conversion, the sizes are too far apart for it.
static bool canConvertUnscaled(int width, int height, AVPixelFormat format) {
    SwsContext* plain = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, format,
                                       SWS_POINT, nullptr, nullptr, nullptr);
    sws_freeContext(plain);
    return plain != nullptr;
}

bool ofPixelConverter::setup(int width, int height, int outWidth, int outHeight,
                             AVPixelFormat format, std::string& error) {
    srcWidth = width;
    srcHeight = height;
    // Same size: no filter at all, so the pixels pass unchanged.
    int flags = (width == outWidth && height == outHeight) ? SWS_POINT : SWS_AREA;
    flags |= SWS_ACCURATE_RND;
    sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, outWidth, outHeight, format, flags,
                         nullptr, nullptr, nullptr);
    dst = av_frame_alloc();
    if (sws == nullptr && (width != outWidth || height != outHeight) &&
        canConvertUnscaled(width, height, format)) {
        error = "cannot scale the frames from " + std::to_string(width) + "x" +
                std::to_string(height) + " to " + std::to_string(outWidth) + "x" +
                std::to_string(outHeight) + " (try an --out-size nearer --size)";
        return false;
    }
    if (sws == nullptr || dst == nullptr) {
        error = "cannot convert the frames to the output's pixel format";
        return false;
    }
    dst->format = format;
    dst->width = outWidth;
    dst->height = outHeight;
    if (av_frame_get_buffer(dst, 0) < 0) {
        error = "out of memory for the output frames";
        return false;
    }
    return true;
}

bool ofPixelConverter::convert(const unsigned char* rgba) {
    if (av_frame_make_writable(dst) < 0) return false;
    // The sink's frames start with the bottom row: reading from the last row upwards
    // with a negative stride turns them the right way up for free.
    const int stride = srcWidth * 4;
    const uint8_t* src[4] = {rgba + (size_t)stride * (srcHeight - 1), nullptr, nullptr, nullptr};
    const int srcStride[4] = {-stride, 0, 0, 0};
    return sws_scale(sws, src, srcStride, 0, srcHeight, dst->data, dst->linesize) == dst->height;
}
