#include "ofPixelConverter.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

ofPixelConverter::~ofPixelConverter() {
    sws_freeContext(sws);
    av_frame_free(&dst);
    av_frame_free(&src);
}

// Same size and every pixel its own colour: no filter at all, so the pixels pass
// unchanged. Anything scaled, and the colour of a subsampled format, is averaged over
// the pixels it stands for.
static int filterFlags(int width, int height, int outWidth, int outHeight, AVPixelFormat format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    bool bSubsampled = d != nullptr && (d->log2_chroma_w > 0 || d->log2_chroma_h > 0);
    bool bSameSize = width == outWidth && height == outHeight;
    return ((bSameSize && !bSubsampled) ? SWS_POINT : SWS_AREA) | SWS_ACCURATE_RND;
}

static SwsContext* makeContext(int width, int height, int outWidth, int outHeight,
                               AVPixelFormat format, int nThreads) {
    SwsContext* sws = sws_alloc_context();
    if (sws == nullptr) return nullptr;
    bool bOk = av_opt_set_int(sws, "srcw", width, 0) >= 0 &&
               av_opt_set_int(sws, "srch", height, 0) >= 0 &&
               av_opt_set_pixel_fmt(sws, "src_format", AV_PIX_FMT_RGBA, 0) >= 0 &&
               av_opt_set_int(sws, "dstw", outWidth, 0) >= 0 &&
               av_opt_set_int(sws, "dsth", outHeight, 0) >= 0 &&
               av_opt_set_pixel_fmt(sws, "dst_format", format, 0) >= 0 &&
               av_opt_set_int(sws, "sws_flags",
                              filterFlags(width, height, outWidth, outHeight, format), 0) >= 0 &&
               av_opt_set_int(sws, "threads", nThreads, 0) >= 0 &&
               sws_init_context(sws, nullptr, nullptr) >= 0;
    if (!bOk) sws_freeContext(sws);
    return bOk ? sws : nullptr;
}

// RGB is full range; YUV gets the limited range that players expect of video.
static bool setMatrix(SwsContext* sws, AVPixelFormat format, AVColorSpace colorSpace) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (d == nullptr || (d->flags & AV_PIX_FMT_FLAG_RGB) || (d->flags & AV_PIX_FMT_FLAG_PAL))
        return true;
    const int* rgb = sws_getCoefficients(SWS_CS_DEFAULT);
    const int* yuv = sws_getCoefficients(colorSpace);
    return sws_setColorspaceDetails(sws, rgb, 1, yuv, 0, 0, 1 << 16, 1 << 16) >= 0;
}

// Whether the scaler takes the pixel format at the source's size: when it does, and
// refuses the scaled conversion, the sizes are too far apart for it.
static bool canConvertUnscaled(int width, int height, AVPixelFormat format) {
    SwsContext* plain = makeContext(width, height, width, height, format, 1);
    sws_freeContext(plain);
    return plain != nullptr;
}

bool ofPixelConverter::setup(int width, int height, int outWidth, int outHeight,
                             AVPixelFormat format, AVColorSpace colorSpace, int nThreads_,
                             std::string& error) {
    srcWidth = width;
    srcHeight = height;
    nThreads = nThreads_ < 1 ? 1 : nThreads_;
    bOwnYuv = format == AV_PIX_FMT_YUV420P && width == outWidth && height == outHeight &&
              yuv.setup(width, height, colorSpace == AVCOL_SPC_BT709, nThreads);
    if (!bOwnYuv && !setupSws(width, height, outWidth, outHeight, format, colorSpace, error))
        return false;
    return allocateFrame(outWidth, outHeight, format, error);
}

bool ofPixelConverter::setupSws(int width, int height, int outWidth, int outHeight,
                                AVPixelFormat format, AVColorSpace colorSpace,
                                std::string& error) {
    sws = makeContext(width, height, outWidth, outHeight, format, nThreads);
    dst = av_frame_alloc();
    if (nThreads > 1) src = av_frame_alloc();
    if (sws == nullptr && (width != outWidth || height != outHeight) &&
        canConvertUnscaled(width, height, format)) {
        error = "cannot scale the frames from " + std::to_string(width) + "x" +
                std::to_string(height) + " to " + std::to_string(outWidth) + "x" +
                std::to_string(outHeight) + " (try an --out-size nearer --size)";
        return false;
    }
    if (sws == nullptr || dst == nullptr || (nThreads > 1 && src == nullptr) ||
        !setMatrix(sws, format, colorSpace)) {
        error = "cannot convert the frames to the output's pixel format";
        return false;
    }
    return true;
}

bool ofPixelConverter::allocateFrame(int outWidth, int outHeight, AVPixelFormat format,
                                     std::string& error) {
    if (dst == nullptr) dst = av_frame_alloc();
    if (dst == nullptr) {
        error = "out of memory for the output frames";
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
    if (bOwnYuv) {
        yuv.convert(rgba, dst->data, dst->linesize);
        return true;
    }
    if (nThreads > 1) return convertInBands(rgba);
    // The sink's frames start with the bottom row: reading from the last row upwards
    // with a negative stride turns them the right way up for free.
    const int stride = srcWidth * 4;
    const uint8_t* rows[4] = {rgba + (size_t)stride * (srcHeight - 1), nullptr, nullptr, nullptr};
    const int strides[4] = {-stride, 0, 0, 0};
    return sws_scale(sws, rows, strides, 0, srcHeight, dst->data, dst->linesize) == dst->height;
}

static void keepPixels(void*, uint8_t*) {}

// libswscale shares a frame out among its threads only when it holds the frame by
// reference; the reference to the sink's buffer frees nothing, as the ring owns it.
bool ofPixelConverter::convertInBands(const unsigned char* rgba) {
    const int stride = srcWidth * 4;
    const size_t bytes = (size_t)stride * srcHeight;
    src->buf[0] = av_buffer_create((uint8_t*)rgba, bytes, keepPixels, nullptr, 0);
    if (src->buf[0] == nullptr) return false;
    src->format = AV_PIX_FMT_RGBA;
    src->width = srcWidth;
    src->height = srcHeight;
    src->data[0] = (uint8_t*)rgba + (size_t)stride * (srcHeight - 1);
    src->linesize[0] = -stride;
    bool bOk = sws_scale_frame(sws, dst, src) >= 0;
    av_frame_unref(src);
    return bOk;
}
