#include "movie_maker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

const int kBits = 8;

struct Encoding {
    AVFormatContext* muxer = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;
    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (muxer != nullptr && muxer->pb != nullptr) avio_closep(&muxer->pb);
        avformat_free_context(muxer);
    }
};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

bool drain(Encoding& e, AVFrame* frame, std::string& error) {
    int r = avcodec_send_frame(e.encoder, frame);
    if (r < 0) {
        error = "encoding: " + avError(r);
        return false;
    }
    while ((r = avcodec_receive_packet(e.encoder, e.packet)) == 0) {
        // Every frame lasts one tick; the last one too, so the movie is nFrames / fps long.
        e.packet->duration = 1;
        av_packet_rescale_ts(e.packet, e.encoder->time_base, e.stream->time_base);
        e.packet->stream_index = e.stream->index;
        r = av_interleaved_write_frame(e.muxer, e.packet);
        if (r < 0) {
            error = "writing: " + avError(r);
            return false;
        }
    }
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
}

// Bar i spans columns [i * width / 8, (i + 1) * width / 8).
void paint(AVFrame* f, int n, int width, int height) {
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int bit = x * kBits / width;
            f->data[0][y * f->linesize[0] + x] = ((n >> bit) & 1) ? 235 : 16;
        }
    for (int p = 1; p < 3; p++)
        for (int y = 0; y < height / 2; y++)
            for (int x = 0; x < width / 2; x++) f->data[p][y * f->linesize[p] + x] = 128;
}

}  // namespace

bool makeNumberedMovie(const std::string& path, const MovieSpec& spec, std::string& error) {
    // libx264's statistics at the end would fill the test's output.
    av_log_set_level(AV_LOG_ERROR);
    Encoding e;
    int r = avformat_alloc_output_context2(&e.muxer, nullptr, nullptr, path.c_str());
    if (r < 0) {
        error = "muxer: " + avError(r);
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        error = "no libx264";
        return false;
    }
    e.stream = avformat_new_stream(e.muxer, nullptr);
    e.encoder = avcodec_alloc_context3(codec);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (e.stream == nullptr || e.encoder == nullptr || e.frame == nullptr || e.packet == nullptr) {
        error = "out of memory";
        return false;
    }
    e.encoder->width = spec.width;
    e.encoder->height = spec.height;
    e.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    e.encoder->time_base = AVRational{1, spec.fps};
    e.encoder->framerate = AVRational{spec.fps, 1};
    e.encoder->gop_size = spec.keyInterval;
    e.encoder->max_b_frames = 2;
    e.encoder->thread_count = 1;
    if (e.muxer->oformat->flags & AVFMT_GLOBALHEADER) e.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(e.encoder->priv_data, "preset", "ultrafast", 0);
    av_opt_set(e.encoder->priv_data, "crf", "18", 0);
    // ultrafast turns B-frames off; they are the reordering a player must undo.
    av_opt_set(e.encoder->priv_data, "x264-params", "bframes=2:keyint=12:min-keyint=12:scenecut=0", 0);
    r = avcodec_open2(e.encoder, codec, nullptr);
    if (r < 0) {
        error = "encoder: " + avError(r);
        return false;
    }
    avcodec_parameters_from_context(e.stream->codecpar, e.encoder);
    e.stream->time_base = e.encoder->time_base;
    r = avio_open(&e.muxer->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        error = "open: " + avError(r);
        return false;
    }
    AVDictionary* options = nullptr;
    if (spec.bIndexFirst) av_dict_set(&options, "movflags", "+faststart", 0);
    r = avformat_write_header(e.muxer, &options);
    av_dict_free(&options);
    if (r < 0) {
        error = "header: " + avError(r);
        return false;
    }
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = spec.width;
    e.frame->height = spec.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    for (int n = 0; n < spec.nFrames; n++) {
        if (av_frame_make_writable(e.frame) < 0) {
            error = "out of memory";
            return false;
        }
        paint(e.frame, n, spec.width, spec.height);
        e.frame->pts = n;
        if (!drain(e, e.frame, error)) return false;
    }
    if (!drain(e, nullptr, error)) return false;
    r = av_write_trailer(e.muxer);
    if (r < 0) {
        error = "trailer: " + avError(r);
        return false;
    }
    return true;
}

int readFrameNumber(const unsigned char* rgb, int width, int height, int channels, long rowBytes) {
    int n = 0;
    const unsigned char* row = rgb + (long)(height / 2) * rowBytes;
    for (int bit = 0; bit < kBits; bit++) {
        int x = (2 * bit + 1) * width / (2 * kBits);
        int grey = row[(long)x * channels + 1];
        if (grey > 200) n |= 1 << bit;
        else if (grey > 55) return -1;
    }
    return n;
}

int decodeEveryFrame(const std::string& path, int mediaType,
                     const std::function<void(const AVFrame&)>& onFrame) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
    avformat_find_stream_info(format, nullptr);
    const int nStreams = (int)format->nb_streams;
    const int index = av_find_best_stream(format, (AVMediaType)mediaType, -1, -1, nullptr, 0);
    const AVCodec* codec = index < 0 ? nullptr : avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* decoder = codec == nullptr ? nullptr : avcodec_alloc_context3(codec);
    if (decoder == nullptr || avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) < 0 ||
        (decoder->thread_count = 0, avcodec_open2(decoder, codec, nullptr)) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        return nStreams;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool bEnd = false;
    while (true) {
        int r = avcodec_receive_frame(decoder, frame);
        if (r == 0) {
            onFrame(*frame);
            continue;
        }
        if (r != AVERROR(EAGAIN) || bEnd) break;
        if (av_read_frame(format, packet) < 0) {
            bEnd = true;
            avcodec_send_packet(decoder, nullptr);
            continue;
        }
        if (packet->stream_index == index) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return nStreams;
}
