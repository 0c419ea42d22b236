/*
 * Encodes small H.264 movies whose pictures carry their own frame number, and reads such numbers
 * back from decoded pixels. makeNumberedMovie opens the encoders, writes the header, then paints
 * and drains one picture at a time, with sound blocks in between if asked for, and ends with a
 * flush and the trailer. The painter and readFrameNumber share one pattern of eight black or white
 * bars, so a change to either must be made in both. decodeEveryFrame goes the other way, handing
 * each decoded frame of one stream to a callback.
 */
#include "movie_maker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// Eight bars hold the numbers 0 to 255; frame 256 would be painted like frame 0.
const int kBits = 8;

// Owns what one encoding run allocates, so every early return frees it. The two streams belong to
// the muxer and are not freed here. The sound pointers stay null for a silent movie, and
// nSoundDone counts the samples already sent.
struct Encoding {
    AVFormatContext* muxer = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* soundEncoder = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* soundFrame = nullptr;
    long long nSoundDone = 0;
    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&soundFrame);
        avcodec_free_context(&soundEncoder);
        avcodec_free_context(&encoder);
        // The file handle is reached through the muxer, so it has to be closed before the muxer is
        // freed.
        if (muxer != nullptr && muxer->pb != nullptr) avio_closep(&muxer->pb);
        avformat_free_context(muxer);
    }
};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

// Sends one frame and writes every packet the encoder has ready; a null frame flushes the encoder.
// Picture and sound share e.packet, which works because av_interleaved_write_frame takes over its
// contents and leaves it blank.
bool drain(Encoding& e, AVCodecContext* encoder, AVStream* stream, AVFrame* frame, std::string& error) {
    int r = avcodec_send_frame(encoder, frame);
    if (r < 0) {
        error = "encoding: " + avError(r);
        return false;
    }
    while ((r = avcodec_receive_packet(encoder, e.packet)) == 0) {
        // Every frame lasts one tick; the last one too, so the movie is nFrames / fps long.
        if (encoder == e.encoder) e.packet->duration = 1;
        // Encoder ticks become stream ticks: with 24 fps and a stream base of 1/12288 s, one frame
        // is 512 ticks. The duration above is in encoder ticks, so it must be set before this.
        av_packet_rescale_ts(e.packet, encoder->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        r = av_interleaved_write_frame(e.muxer, e.packet);
        if (r < 0) {
            error = "writing: " + avError(r);
            return false;
        }
    }
    // EAGAIN means the encoder wants more input and EOF that a flush is complete; both are normal
    // ends.
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
}

// Bar i spans columns [i * width / 8, (i + 1) * width / 8).
void paint(AVFrame* f, int n, int width, int height) {
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The lowest bit is the leftmost bar: at width 64, x = 20 gives bit 2, so n = 5 paints
            // bars 0 and 2 white. 235 and 16 are white and black in video range.
            int bit = x * kBits / width;
            f->data[0][y * f->linesize[0] + x] = ((n >> bit) & 1) ? 235 : 16;
        }
    // Chroma planes are half size each way in YUV 4:2:0, and 128 is neutral, leaving the picture
    // grey.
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
    // One tick per frame, so a frame's timestamp is simply its number.
    e.encoder->time_base = AVRational{1, spec.fps};
    e.encoder->framerate = AVRational{spec.fps, 1};
    e.encoder->gop_size = spec.keyInterval;
    e.encoder->max_b_frames = 2;
    e.encoder->thread_count = 1;
    // Containers such as MP4 keep the codec's parameter sets in their header, not in the packets;
    // the flag only works if set before the encoder is opened.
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
    // Opening the encoder produces the header data copied here, so this cannot move above
    // avcodec_open2.
    avcodec_parameters_from_context(e.stream->codecpar, e.encoder);
    e.stream->time_base = e.encoder->time_base;
    if (spec.bSound) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        e.soundStream = avformat_new_stream(e.muxer, nullptr);
        e.soundEncoder = aac != nullptr ? avcodec_alloc_context3(aac) : nullptr;
        e.soundFrame = av_frame_alloc();
        if (e.soundStream == nullptr || e.soundEncoder == nullptr || e.soundFrame == nullptr) {
            error = "no AAC encoder";
            return false;
        }
        e.soundEncoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        e.soundEncoder->sample_rate = kMovieSoundRate;
        av_channel_layout_default(&e.soundEncoder->ch_layout, 1);
        e.soundEncoder->bit_rate = 96000;
        e.soundEncoder->time_base = AVRational{1, kMovieSoundRate};
        e.soundEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((r = avcodec_open2(e.soundEncoder, aac, nullptr)) < 0) {
            error = "AAC encoder: " + avError(r);
            return false;
        }
        avcodec_parameters_from_context(e.soundStream->codecpar, e.soundEncoder);
        e.soundStream->time_base = e.soundEncoder->time_base;
        e.soundFrame->format = AV_SAMPLE_FMT_FLTP;
        e.soundFrame->sample_rate = kMovieSoundRate;
        // The encoder sets frame_size when it is opened. Format, sample count and layout must all
        // be filled in before av_frame_get_buffer, which sizes the buffer from them.
        e.soundFrame->nb_samples = e.soundEncoder->frame_size;
        av_channel_layout_copy(&e.soundFrame->ch_layout, &e.soundEncoder->ch_layout);
        if (av_frame_get_buffer(e.soundFrame, 0) < 0) {
            error = "out of memory";
            return false;
        }
    }
    // The file is created only now, so a missing or failing encoder leaves none behind.
    r = avio_open(&e.muxer->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        error = "open: " + avError(r);
        return false;
    }
    AVDictionary* options = nullptr;
    if (spec.bIndexFirst) av_dict_set(&options, "movflags", "+faststart", 0);
    // The muxer may replace the streams' time bases here, which is why drain reads them for each
    // packet. Options it did not use stay in the dictionary, which is freed before the result is
    // checked.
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
        // The encoder may still hold earlier pictures while it reorders B-frames. This gives the
        // frame a fresh buffer if the old one is shared, so painting cannot alter a queued
        // picture.
        if (av_frame_make_writable(e.frame) < 0) {
            error = "out of memory";
            return false;
        }
        paint(e.frame, n, spec.width, spec.height);
        e.frame->pts = n;
        if (!drain(e, e.encoder, e.stream, e.frame, error)) return false;
        // The sound up to the end of this frame.
        const long long soundEnd = (long long)(n + 1) * kMovieSoundRate / spec.fps;
        // Only whole blocks are sent, so the sound can stop just short of the picture. At 48000
        // samples a second, 24 fps and blocks of 1024, frame 0 ends at sample 2000 and gets one
        // block, frame 1 at 4000 and gets two. The null check comes first because a silent movie
        // has no soundFrame.
        while (e.soundEncoder != nullptr && e.nSoundDone + e.soundFrame->nb_samples <= soundEnd) {
            if (av_frame_make_writable(e.soundFrame) < 0) {
                error = "out of memory";
                return false;
            }
            float* out = reinterpret_cast<float*>(e.soundFrame->data[0]);
            // Indexing from the start of the movie keeps the tone continuous across blocks. Mono
            // planar samples need only data[0].
            for (int i = 0; i < e.soundFrame->nb_samples; i++) out[i] = movieToneSample(e.nSoundDone + i);
            e.soundFrame->pts = e.nSoundDone;
            e.nSoundDone += e.soundFrame->nb_samples;
            if (!drain(e, e.soundEncoder, e.soundStream, e.soundFrame, error)) return false;
        }
    }
    // Frames held back for reordering come out only on a flush, and both flushes must precede the
    // trailer, which completes the file.
    if (!drain(e, e.encoder, e.stream, nullptr, error)) return false;
    if (e.soundEncoder != nullptr && !drain(e, e.soundEncoder, e.soundStream, nullptr, error)) return false;
    r = av_write_trailer(e.muxer);
    if (r < 0) {
        error = "trailer: " + avError(r);
        return false;
    }
    return true;
}

// Undoes paint by sampling the middle row at the centre of each bar, away from edges blurred by
// compression. Returns -1 if a sample is neither clearly dark nor clearly bright, as in a damaged
// picture.
int readFrameNumber(const unsigned char* rgb, int width, int height, int channels, long rowBytes) {
    int n = 0;
    const unsigned char* row = rgb + (long)(height / 2) * rowBytes;
    for (int bit = 0; bit < kBits; bit++) {
        // At width 64 the samples fall at x = 4, 12, 20 and so on to 60; bright ones at 4 and 20
        // alone give 1 + 4 = 5.
        int x = (2 * bit + 1) * width / (2 * kBits);
        int grey = row[(long)x * channels + 1];
        if (grey > 200) n |= 1 << bit;
        else if (grey > 55) return -1;
    }
    return n;
}

// Returns the number of streams, or -1 if the file cannot be opened. A file without a decodable
// stream of the wanted type still returns its count, with no callback made. The frame is reused,
// so a callback must copy or reference what it keeps.
int decodeEveryFrame(const std::string& path, int mediaType,
                     const std::function<void(const AVFrame&)>& onFrame) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
    avformat_find_stream_info(format, nullptr);
    const int nStreams = (int)format->nb_streams;
    const int index = av_find_best_stream(format, (AVMediaType)mediaType, -1, -1, nullptr, 0);
    const AVCodec* codec = index < 0 ? nullptr : avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* decoder = codec == nullptr ? nullptr : avcodec_alloc_context3(codec);
    // The short-circuit order matters: a null decoder also covers a negative index, so
    // streams[index] is not reached then. A thread count of 0 lets libavcodec choose, and has to
    // be set before opening.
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
        // EAGAIN asks for another packet. Once the flush has been sent there are none left, so any
        // result but a frame ends the loop.
        if (r != AVERROR(EAGAIN) || bEnd) break;
        // A read error counts as the end of the file too; the null packet makes the decoder
        // release the frames it still holds.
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
