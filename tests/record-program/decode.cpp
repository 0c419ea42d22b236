/*
 * Turns recorded files back into plain pixels and facts that tests can compare. For a video,
 * packets read from the container go to the decoder, and drain passes each finished frame to
 * keepFrame, which stores its time and its RGB copy. A Decoder owns the libav objects throughout,
 * so an early return on failure still releases them. PNG files and raw bytes take separate,
 * simpler paths that share no state with the video one.
 */
#include "decode.h"

#include <string.h>

#include <fstream>
#include <iterator>

#include <png.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

struct Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = nullptr;
    int stream = -1;
    // These calls accept null, so a Decoder abandoned halfway through setup can be destroyed too.
    ~Decoder() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::string nameOr(const char* name) {
    return name != nullptr ? name : "unknown";
}

void describeColors(const AVFrame* f, DecodedVideo& video) {
    video.colorSpace = nameOr(av_color_space_name(f->colorspace));
    video.colorRange = nameOr(av_color_range_name(f->color_range));
    video.colorPrimaries = nameOr(av_color_primaries_name(f->color_primaries));
    video.colorTransfer = nameOr(av_color_transfer_name(f->color_trc));
}

// As a player that honours the stream's colour description converts it.
void honourColors(Decoder& d) {
    const AVFrame* f = d.frame;
    // Frames already in RGB or with a palette have no YUV matrix to choose, so they keep the
    // scaler's defaults.
    bool bYuv = !(av_pix_fmt_desc_get((AVPixelFormat)f->format)->flags &
                  (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
    if (!bYuv) return;
    int matrix = f->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : f->colorspace;
    int bFullRange = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // The last three numbers are brightness, contrast and saturation in 16.16 fixed point: 0 and 1
    // << 16 (1.0) leave the picture unadjusted. The 1 before them asks for full-range output.
    sws_setColorspaceDetails(d.sws, sws_getCoefficients(matrix), bFullRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
}

void keepFrame(Decoder& d, DecodedVideo& video) {
    const AVStream* s = d.format->streams[d.stream];
    int64_t pts = d.frame->best_effort_timestamp;
    // Ticks times the stream's time base: 512 ticks of 1/15360 s give 1/30 s.
    video.seconds.push_back(pts * av_q2d(s->time_base));
    if (video.frames.empty()) describeColors(d.frame, video);
    // The context is reused while size and format stay the same. Source and target sizes are
    // equal, so only the pixel format changes.
    d.sws = sws_getCachedContext(d.sws, d.frame->width, d.frame->height,
                                 (AVPixelFormat)d.frame->format, d.frame->width, d.frame->height,
                                 AV_PIX_FMT_RGB24, SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND,
                                 nullptr, nullptr, nullptr);
    honourColors(d);
    std::vector<uint8_t> rgb((size_t)d.frame->width * d.frame->height * 3);
    uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {d.frame->width * 3, 0, 0, 0};
    sws_scale(d.sws, d.frame->data, d.frame->linesize, 0, d.frame->height, dst, dstStride);
    video.frames.push_back(std::move(rgb));
}

// Needing another packet (EAGAIN) and having been flushed to the end (EOF) both count as success;
// other negative statuses are decoding errors.
bool drain(Decoder& d, DecodedVideo& video) {
    for (;;) {
        int status = avcodec_receive_frame(d.codec, d.frame);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0) return false;
        keepFrame(d, video);
    }
}

}  // namespace

bool decodeVideo(const std::string& path, DecodedVideo& video, std::string& error) {
    Decoder d;
    if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(d.format, nullptr) < 0) {
        error = "cannot open " + path;
        return false;
    }
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d.stream < 0) {
        error = "no video stream in " + path;
        return false;
    }
    const AVStream* s = d.format->streams[d.stream];
    d.codec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(d.codec, s->codecpar);
    if (avcodec_open2(d.codec, codec, nullptr) < 0) {
        error = "cannot decode " + path;
        return false;
    }
    video.container = d.format->iformat->name;
    video.codec = codec->name;
    const char* pixels = av_get_pix_fmt_name((AVPixelFormat)s->codecpar->format);
    video.pixelFormat = pixels ? pixels : "";
    video.width = s->codecpar->width;
    video.height = s->codecpar->height;
    video.frameRateNum = s->avg_frame_rate.num;
    video.frameRateDen = s->avg_frame_rate.den;
    while (av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == d.stream)
            video.durations.push_back(d.packet->duration * av_q2d(s->time_base));
        // Packets of other streams are skipped as successes. The result is kept in bOk so that the
        // packet is released before a failure returns.
        bool bOk = d.packet->stream_index != d.stream ||
                   (avcodec_send_packet(d.codec, d.packet) >= 0 && drain(d, video));
        av_packet_unref(d.packet);
        if (!bOk) {
            error = "decoding failed in " + path;
            return false;
        }
    }
    // A null packet starts the flush: a decoder that reorders frames may still hold some after the
    // last packet.
    avcodec_send_packet(d.codec, nullptr);
    return drain(d, video);
}

bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Noted before the format is overwritten to request RGB: a grey, palette or alpha PNG still
    // decodes into rgb, but the function returns false.
    bool bRgb = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    width = image.width;
    height = image.height;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    bool bOk = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return bOk && bRgb;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
