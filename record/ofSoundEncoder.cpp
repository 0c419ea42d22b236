/*
 * Turns interleaved samples into packets of a track in the caller's muxer. Both write functions
 * bring samples to 24-bit integers and give them one by one to put, which fills a single reused
 * frame and hands it to encode when full. finish sends the short rest and then drains the encoder.
 * While no encoder exists, before open or after close, the writes and finish succeed and do
 * nothing.
 */
#include "ofSoundEncoder.h"

#include <math.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "ofQuoted.h"

// 8388607, the largest signed 24-bit value. Scaling by it both ways keeps the range symmetric: -1
// becomes -8388607.
static const int kStep24 = (1 << 23) - 1;

int ofSoundSampleTo24(float sample) {
    // NaN becomes silence.
    if (!(sample == sample)) return 0;
    float clamped = sample < -1.0f ? -1.0f : sample > 1.0f ? 1.0f : sample;
    // Rounds to the nearest step: 0.5 gives 4194303.5, which the default rounding mode takes to
    // the even 4194304.
    return (int)lrintf(clamped * kStep24);
}

float ofSoundSampleFrom24(int value) {
    return (float)value / kStep24;
}

static std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(code, text, sizeof text);
    return text;
}

ofSoundEncoder::~ofSoundEncoder() {
    close();
}

bool ofSoundEncoder::open(AVFormatContext* muxer_, Kind kind_, int sampleRate, int nChannels,
                          const std::string& path_, std::string& error) {
    path = path_;
    kind = kind_;
    muxer = muxer_;
    const char* name = kind == AAC ? "AAC" : "FLAC";
    const AVCodec* codec = avcodec_find_encoder(kind == AAC ? AV_CODEC_ID_AAC : AV_CODEC_ID_FLAC);
    if (codec == nullptr) {
        error = std::string("this FFmpeg has no ") + name + " encoder for the sound";
        return false;
    }
    encoder = avcodec_alloc_context3(codec);
    stream = avformat_new_stream(muxer, nullptr);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (encoder == nullptr || stream == nullptr || frame == nullptr || packet == nullptr) {
        error = "out of memory";
        return false;
    }
    encoder->sample_rate = sampleRate;
    av_channel_layout_default(&encoder->ch_layout, nChannels);
    encoder->time_base = AVRational{1, sampleRate};
    // Puts the codec's setup data in the context instead of the packets, as MP4 wants it.
    // avcodec_open2 fills it in, so the parameters are copied to the stream only after that call.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (kind == AAC) {
        encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder->bit_rate = 96000L * nChannels;
    } else {
        encoder->sample_fmt = AV_SAMPLE_FMT_S32;
        encoder->bits_per_raw_sample = 24;
        // FFmpeg's MP4 muxer takes FLAC only when asked to.
        muxer->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    }
    int status = avcodec_open2(encoder, codec, nullptr);
    if (status < 0) {
        error = std::string("cannot start the ") + name + " encoder for the sound: " + avError(status);
        return false;
    }
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = sampleRate;
    // A frame_size of 0 means the encoder takes frames of any length.
    frame->nb_samples = encoder->frame_size > 0 ? encoder->frame_size : 4096;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    return true;
}

bool ofSoundEncoder::put(int c, int value, std::string& error) {
    const int nChannels = encoder->ch_layout.nb_channels;
    // The encoder may still hold a reference to the last frame's buffer. Without this check at
    // each frame's first sample, new samples could overwrite ones not yet encoded.
    if (nFill == 0 && c == 0 && av_frame_make_writable(frame) < 0) {
        error = "out of memory";
        return false;
    }
    // AAC takes one plane per channel, FLAC a single interleaved plane. The factor 256 moves the
    // 24 bits to the top of the 32: 8388607 becomes 2147483392.
    if (kind == AAC)
        reinterpret_cast<float*>(frame->data[c])[nFill] = ofSoundSampleFrom24(value);
    else
        reinterpret_cast<int32_t*>(frame->data[0])[nFill * nChannels + c] = value * 256;
    // nFill counts samples per channel: the test on c returns early for every channel but the
    // last, so it grows once per interleaved frame.
    if (c + 1 < nChannels || ++nFill < frame->nb_samples) return true;
    frame->pts = pts;
    pts += nFill;
    nFill = 0;
    return encode(frame, error);
}

bool ofSoundEncoder::write(const float* samples, long long nFrames, std::string& error) {
    if (encoder == nullptr) return true;
    const int nChannels = encoder->ch_layout.nb_channels;
    for (long long i = 0; i < nFrames * nChannels; i++)
        if (!put((int)(i % nChannels), ofSoundSampleTo24(samples[i]), error)) return false;
    return true;
}

bool ofSoundEncoder::write24(const int* values, long long nFrames, std::string& error) {
    if (encoder == nullptr) return true;
    const int nChannels = encoder->ch_layout.nb_channels;
    for (long long i = 0; i < nFrames * nChannels; i++)
        if (!put((int)(i % nChannels), values[i], error)) return false;
    return true;
}

bool ofSoundEncoder::finish(std::string& error) {
    if (encoder == nullptr) return true;
    if (nFill > 0) {
        frame->nb_samples = nFill;
        frame->pts = pts;
        pts += nFill;
        nFill = 0;
        if (!encode(frame, error)) return false;
    }
    // A null frame marks the end and makes the encoder release what it holds; it takes no more
    // frames after that.
    return encode(nullptr, error);
}

bool ofSoundEncoder::encode(AVFrame* f, std::string& error) {
    int status = avcodec_send_frame(encoder, f);
    while (status >= 0) {
        status = avcodec_receive_packet(encoder, packet);
        // EAGAIN asks for more input and EOF says the drain is done; both are success. Another
        // error leaves the loop for the message below.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0) break;
        // The muxer may change the stream's time base when it writes the header, so times counted
        // in samples are converted.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(muxer, packet);
        // Buffered output can fail after the muxer has reported success; the I/O context remembers
        // that error.
        if (status >= 0 && muxer->pb->error < 0) status = muxer->pb->error;
    }
    error = "cannot write the sound of " + ofQuoted(path) + ": " + avError(status);
    return false;
}

// The free functions accept null and reset the pointers, so this also serves after an open that
// failed halfway. The stream belongs to the muxer and is only forgotten.
void ofSoundEncoder::close() {
    avcodec_free_context(&encoder);
    av_frame_free(&frame);
    av_packet_free(&packet);
    stream = nullptr;
    muxer = nullptr;
}
