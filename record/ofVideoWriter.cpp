#include "ofVideoWriter.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "ofQuoted.h"
#include "ofVideoJoin.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

// The fastest preset: the renderer, not the encoder, should set the pace of a recording,
// also on two cores; at this quality the dots' edges stay
// sharp. libx264 is deterministic at a given thread count.
static const char* const kX264Preset = "ultrafast";
static const char* const kX264Quality = "18";  // constant rate factor
// GIF delays are counted in hundredths of a second.
static const AVRational kGifTick = {1, 100};

// Players that find no colour description guess it from the size: BT.709 from HD up,
// BT.601 below. The frames are converted in the matrix they would guess, and say so.
static AVColorSpace videoColorSpace(int width, int height) {
    return width >= 1280 || height > 576 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
}

// The colours come from sRGB, whose primaries are BT.709's, in the limited range of video.
static void describeColors(AVCodecContext* encoder) {
    encoder->colorspace = videoColorSpace(encoder->width, encoder->height);
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
}

static std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(code, text, sizeof text);
    return text;
}

ofVideoWriter::ofVideoWriter(const std::string& path_, const ofFrameFormat& format_, Kind kind_)
    : path(path_), format(format_), kind(kind_) {}

ofVideoWriter::~ofVideoWriter() {
    close();
}

int ofVideoWriter::getMaxWorkers() const {
    return 1;
}

bool ofVideoWriter::open(std::string& error) {
    // The folder first: it is the mistake a user makes, and needs no encoder to show.
    int err = output.create(path);
    if (err != 0) {
        error = "cannot write " + ofQuoted(path) + ": " + strerror(err);
        return false;
    }
    AVPixelFormat pixels = kind == MP4 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_RGB24;
    packet = av_packet_alloc();
    bool bOk = packet != nullptr &&
               converter.setup(format.width, format.height, format.outWidth, format.outHeight,
                               pixels, videoColorSpace(format.outWidth, format.outHeight),
                               ofRecordThreads(format.nThreads), error) &&
               openEncoder(error) && openMuxer(error);
    if (!bOk) discard();
    return bOk;
}

bool ofVideoWriter::openEncoder(std::string& error) {
    const AVCodec* codec = kind == MP4 ? avcodec_find_encoder_by_name("libx264")
                                       : avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (codec == nullptr) {
        error = kind == MP4 ? "this FFmpeg has no libx264 encoder for MP4"
                            : "this FFmpeg has no GIF encoder";
        return false;
    }
    encoder = avcodec_alloc_context3(codec);
    if (encoder == nullptr) return false;
    encoder->width = format.outWidth;
    encoder->height = format.outHeight;
    encoder->time_base = AVRational{1, format.fps};
    encoder->framerate = AVRational{format.fps, 1};
    encoder->pix_fmt = kind == MP4 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_PAL8;
    AVDictionary* options = nullptr;
    if (kind == MP4) {
        describeColors(encoder);
        // libx264 would run one and a half frame threads a core, each holding frames of
        // its own, for no gain in speed over a few.
        encoder->thread_count = ofRecordThreads(format.nThreads);
        av_dict_set(&options, "preset", kX264Preset, 0);
        av_dict_set(&options, "crf", kX264Quality, 0);
        // Browsers want the parameter sets in the file's header.
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // No picture refers across a key frame, so that the ranges of one timeline,
        // each starting on one, join by copying their streams end to end.
        encoder->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    } else {
        if (!palette.setup(format.outWidth, format.outHeight)) return false;
    }
    heldStderr.hold();
    int status = avcodec_open2(encoder, codec, &options);
    heldStderr.release();
    av_dict_free(&options);
    if (status < 0) {
        error = "cannot start the encoder: " +
                (heldStderr.takeAllocationFailed() ? std::string("out of memory") : avError(status));
        return false;
    }
    return true;
}

bool ofVideoWriter::openMuxer(std::string& error) {
    const char* name = kind == MP4 ? "mp4" : "gif";
    if (avformat_alloc_output_context2(&muxer, nullptr, name, output.temporaryPath()) < 0)
        return false;
    stream = avformat_new_stream(muxer, nullptr);
    if (stream == nullptr) return false;
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    if (!output.attach(muxer)) return false;
    if (kind == MP4 && format.nTimelineFrames > 0) {
        std::string range = ofFormatRangeTag(format.firstFrame, format.endFrame,
                                             format.nTimelineFrames, format.fps);
        av_dict_set(&muxer->metadata, kRangeTagKey, range.c_str(), 0);
    }
    // A track of sound is added once the sketch's setup has opened its stream.
    if (hasSoundTrack()) {
        bHeaderDue = true;
        return true;
    }
    return writeHeader(error);
}

bool ofVideoWriter::writeHeader(std::string& error) {
    bHeaderDue = false;
    AVDictionary* options = nullptr;
    if (kind == MP4) av_dict_set(&options, "movflags", "+faststart", 0);
    else av_dict_set(&options, "loop", "0", 0);  // for ever
    int status = avformat_write_header(muxer, &options);
    av_dict_free(&options);
    bHeaderWritten = status >= 0;
    if (status < 0) {
        error = "cannot write " + ofQuoted(path) + ": " + avError(status);
        return false;
    }
    return true;
}

bool ofVideoWriter::hasSoundTrack() const {
    return kind == MP4;
}

bool ofVideoWriter::startSound(int sampleRate, int nChannels, std::string& error) {
    std::lock_guard<std::mutex> hold(muxerLock);
    if (!bHeaderDue) return true;
    if (nChannels > 2) {
        error = "the MP4's sound track takes 1 or 2 channels, not " + std::to_string(nChannels) +
                ": record them with --audio PATH.wav, or leave them out with --no-audio";
        return false;
    }
    if (sampleRate > 96000) {
        error = "the MP4's sound track takes rates up to 96000 Hz, not " + std::to_string(sampleRate) +
                ": record it with --audio PATH.wav, or leave it out with --no-audio";
        return false;
    }
    ofSoundEncoder::Kind codec = format.nTimelineFrames > 0 ? ofSoundEncoder::FLAC : ofSoundEncoder::AAC;
    return sound.open(muxer, codec, sampleRate, nChannels, path, error) && writeHeader(error);
}

bool ofVideoWriter::writeSound(const float* samples, long long nFrames, std::string& error) {
    std::lock_guard<std::mutex> hold(muxerLock);
    return sound.write(samples, nFrames, error);
}

int ofVideoWriter::writePacket(AVPacket* p, AVCodecContext* from, AVStream* to) {
    av_packet_rescale_ts(p, from->time_base, to->time_base);
    p->stream_index = to->index;
    return av_interleaved_write_frame(muxer, p);
}

bool ofVideoWriter::write(int worker, const unsigned char* rgba, int frameIndex,
                          std::string& error) {
    (void)worker;
    {
        // No sound came before the first frame: the header without it.
        std::lock_guard<std::mutex> hold(muxerLock);
        if (bHeaderDue && !writeHeader(error)) return false;
    }
    if (!converter.convert(rgba)) {
        error = "cannot convert a frame for the encoder";
        return false;
    }
    AVFrame* frame = converter.frame();
    if (kind == GIF) {
        if (!palette.reduce(frame)) return false;
        frame = palette.frame();
    }
    // A range's file starts at 0 like any other; its place in the timeline is in its tags.
    frame->pts = frameIndex - format.firstFrame;
    nFramesEncoded = std::max(nFramesEncoded, (int)frame->pts + 1);
    return encode(frame, error);
}

bool ofVideoWriter::encode(AVFrame* frame, std::string& error) {
    // libx264 makes frames as its pipeline fills, well into the recording.
    heldStderr.hold();
    int status = avcodec_send_frame(encoder, frame);
    while (status >= 0) {
        status = avcodec_receive_packet(encoder, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) break;
        if (status < 0) break;
        // Constant frame rate: every frame lasts one step.
        if (packet->duration == 0) packet->duration = 1;
        std::lock_guard<std::mutex> hold(muxerLock);
        status = writePacket(packet, encoder, stream);
        if (status >= 0 && muxer->pb->error < 0) break;
    }
    heldStderr.release();
    std::lock_guard<std::mutex> hold(muxerLock);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (outputFailed(error)) return false;
    std::string why = heldStderr.takeAllocationFailed() ? "out of memory" : avError(status);
    error = "cannot encode " + ofQuoted(path) + ": " + why;
    return false;
}

// Writes go through a buffer, so a full disk shows on the buffer, not on the call.
bool ofVideoWriter::outputFailed(std::string& error) {
    if (muxer->pb->error >= 0) return false;
    error = "cannot write " + ofQuoted(path) + ": " + avError(muxer->pb->error);
    return true;
}

bool ofVideoWriter::finish(std::string& error) {
    if (bHeaderDue && !writeHeader(error)) {
        discard();
        return false;
    }
    if (!encode(nullptr, error)) {
        discard();
        return false;
    }
    if (!sound.finish(error)) {
        discard();
        return false;
    }
    if (kind == GIF) endGifOnTime();
    int status = av_write_trailer(muxer);
    bHeaderWritten = false;
    avio_flush(muxer->pb);
    bool bOk = !outputFailed(error);
    if (bOk && status < 0) {
        error = "cannot write " + ofQuoted(path) + ": " + avError(status);
        bOk = false;
    }
    int err = bOk ? output.commit(muxer) : 0;
    if (err != 0) {
        error = "cannot write " + ofQuoted(path) + ": " + strerror(err);
        bOk = false;
    }
    close();
    return bOk;
}

// Each frame's delay is its start's distance from the next one's, both rounded to a tick,
// so the delays add up to the start of the last frame; the last one's delay makes the
// whole last the video's length rounded to a tick, where the muxer would repeat the one
// before it.
void ofVideoWriter::endGifOnTime() {
    const AVRational frameTime = {1, format.fps};
    int64_t end = av_rescale_q(nFramesEncoded, frameTime, kGifTick);
    int64_t lastStart = av_rescale_q(nFramesEncoded - 1, frameTime, kGifTick);
    av_opt_set_int(muxer->priv_data, "final_delay", end - lastStart, 0);
}

void ofVideoWriter::discard() {
    // Some muxers free what they keep between packets only in the trailer; it goes into
    // the temporary file, which goes anyway.
    if (bHeaderWritten) av_write_trailer(muxer);
    bHeaderWritten = false;
    close();
}

// Frees everything; a file not committed by now goes.
void ofVideoWriter::close() {
    output.discard(muxer);
    avformat_free_context(muxer);
    muxer = nullptr;
    avcodec_free_context(&encoder);
    av_packet_free(&packet);
    sound.close();
    palette.release();
}
