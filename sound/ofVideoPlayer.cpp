#include "ofVideoPlayer.h"

#include <math.h>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include "ofFrameLoop.h"
#include "ofQuoted.h"
#include "ofUtils.h"

// A movie's time is counted in ticks of its video stream's time base, from the stream's
// first presentation time, so that "the latest frame at or before t" is an exact integer
// comparison with the frames' own timestamps.
struct ofVideoStream {
    std::string path;  // the full path, for the lines
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    int scalerColorspace = -1;  // the matrix and range the scaler was set to
    int scalerRange = -1;
    AVPacket* packet = nullptr;
    AVFrame* pending = nullptr;  // decoded, not yet due
    AVFrame* latest = nullptr;   // the frame the picture is to show
    int streamIndex = -1;
    AVRational timeBase = {1, 1};
    int64_t startPts = 0;
    int64_t endTicks = 0;    // the movie's length; 0 until known
    int64_t frameTicks = 1;  // one frame at the stream's average rate

    int64_t shownTicks = -1;  // the latest frame's time; -1 before the first after a seek
    int64_t pendingTicks = 0;
    bool bPending = false;
    bool bDraining = false;  // the demuxer has ended: the decoder gives what it holds
    bool bEnded = false;     // and has given it all
    bool bCutShort = false;  // a read failed, or the frames ended before the length; said once

    bool bPlaying = false;
    bool bPaused = false;
    bool bLoop = false;
    // The movie's time is anchorTicks at clock reading anchorUnits, of a clock of
    // anchorRate units a second, and runs on from there while playing.
    int64_t anchorTicks = 0;
    long long anchorUnits = 0;
    int anchorRate = 0;
    int64_t seekTicks = -1;  // where setPosition asked to go, at the next update

    ~ofVideoStream() {
        sws_freeContext(scaler);
        av_frame_free(&pending);
        av_frame_free(&latest);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

static std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

// The fixed clock's frames where the loop runs on one, else the elapsed milliseconds.
static long long clockUnits(int& rate) {
    int frame = 0, fps = 0;
    if (ofFrameLoopFixedClock(frame, fps)) {
        rate = fps;
        return frame;
    }
    rate = 1000;
    return ofGetElapsedTimeMillis();
}

static int64_t movieTicks(const ofVideoStream& s) {
    if (!s.bPlaying || s.bPaused) return s.anchorTicks;
    int rate = 0;
    long long now = clockUnits(rate);
    // The clock restarted under the movie (a new run): its time goes on from the anchor.
    if (rate != s.anchorRate || now < s.anchorUnits) return s.anchorTicks;
    // Whole ticks at or before the exact time: (now - anchor) / rate seconds.
    return s.anchorTicks + av_rescale_rnd(now - s.anchorUnits, s.timeBase.den,
                                          (int64_t)rate * s.timeBase.num, AV_ROUND_DOWN);
}

static void anchorAt(ofVideoStream& s, int64_t ticks) {
    s.anchorTicks = ticks;
    s.anchorUnits = clockUnits(s.anchorRate);
}

static void reportCutShort(ofVideoStream& s, const std::string& why) {
    if (s.bCutShort) return;
    s.bCutShort = true;
    ofLog(OF_ERROR, "ofVideoPlayer: %s is cut short: %s", ofQuoted(s.path).c_str(), why.c_str());
}

// The next frame into pending; false at the end of the movie or where it is cut short.
static bool decodeNext(ofVideoStream& s) {
    while (!s.bEnded) {
        int r = avcodec_receive_frame(s.codec, s.pending);
        if (r == 0) {
            int64_t pts = s.pending->best_effort_timestamp;
            s.pendingTicks = pts == AV_NOPTS_VALUE ? s.shownTicks + s.frameTicks : pts - s.startPts;
            s.bPending = true;
            return true;
        }
        if (r == AVERROR_EOF) {
            s.bEnded = true;
            break;
        }
        if (r != AVERROR(EAGAIN)) {
            reportCutShort(s, "cannot decode: " + avError(r));
            s.bEnded = true;
            break;
        }
        if (s.bDraining) {
            s.bEnded = true;
            break;
        }
        r = av_read_frame(s.format, s.packet);
        if (r < 0) {
            if (r != AVERROR_EOF) reportCutShort(s, "cannot read: " + avError(r));
            s.bDraining = true;
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.streamIndex) {
            // A packet the decoder refuses (damaged data) is dropped; the next key frame
            // brings the picture back.
            avcodec_send_packet(s.codec, s.packet);
        }
        av_packet_unref(s.packet);
    }
    // The frames ended a frame or more before the length the container gave.
    if (s.endTicks > 0 && s.shownTicks >= 0 && s.shownTicks + 2 * s.frameTicks <= s.endTicks) {
        reportCutShort(s, "its frames end at " + std::to_string(s.shownTicks * av_q2d(s.timeBase)) +
                          " s of " + std::to_string(s.endTicks * av_q2d(s.timeBase)) + " s");
        // The movie ends where its frames do.
        s.endTicks = s.shownTicks + s.frameTicks;
    }
    if (s.endTicks <= 0 && s.shownTicks >= 0) s.endTicks = s.shownTicks + s.frameTicks;
    return false;
}

static void seekTo(ofVideoStream& s, int64_t ticks) {
    av_seek_frame(s.format, s.streamIndex, s.startPts + ticks, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(s.codec);
    s.bPending = s.bDraining = s.bEnded = false;
    s.shownTicks = -1;
}

// Takes every frame due at ticks into latest; whether the frame to show changed.
static bool advanceTo(ofVideoStream& s, int64_t ticks) {
    bool bChanged = false;
    while (s.bPending || decodeNext(s)) {
        if (s.shownTicks >= 0 && s.pendingTicks > ticks) break;
        av_frame_unref(s.latest);
        av_frame_move_ref(s.latest, s.pending);
        s.bPending = false;
        s.shownTicks = s.pendingTicks;
        bChanged = true;
    }
    return bChanged;
}

// The latest frame into the picture, in RGB by the matrix and range the stream names.
static bool convertLatest(ofVideoStream& s, ofPixels& pixels) {
    AVFrame* f = s.latest;
    if (f->width != pixels.getWidth() || f->height != pixels.getHeight()) {
        reportCutShort(s, "a frame of another size");
        return false;
    }
    SwsContext* before = s.scaler;
    s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, (AVPixelFormat)f->format,
                                    f->width, f->height, AV_PIX_FMT_RGB24,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) return false;
    // Setting the matrix rebuilds the scaler's tables: only when it is new or the stream's
    // description changes.
    int colorspace = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    int srcRange = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    if (s.scaler != before || colorspace != s.scalerColorspace || srcRange != s.scalerRange) {
        sws_setColorspaceDetails(s.scaler, sws_getCoefficients(colorspace), srcRange,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        s.scalerColorspace = colorspace;
        s.scalerRange = srcRange;
    }
    uint8_t* dst[4] = {pixels.getData(), nullptr, nullptr, nullptr};
    int dstStride[4] = {pixels.getWidth() * 3, 0, 0, 0};
    sws_scale(s.scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    return true;
}

// The movie's sound to where its picture is: ticks of the video's time.
static void soundTo(ofSoundPlayer& sound, const ofVideoStream& s, int64_t ticks) {
    const float duration = sound.getDuration();
    if (duration <= 0) return;
    const double seconds = ticks * av_q2d(s.timeBase);
    sound.setPosition((float)std::min(1.0, seconds / duration));
}

ofVideoPlayer::ofVideoPlayer() = default;

ofVideoPlayer::~ofVideoPlayer() = default;

static bool refuse(const std::string& path, const std::string& why) {
    ofLog(OF_ERROR, "ofVideoPlayer: cannot load %s: %s", ofQuoted(path).c_str(), why.c_str());
    return false;
}

bool ofVideoPlayer::load(const std::string& name) {
    close();
    std::string path = ofToDataPath(name);
    if (path.empty()) return refuse(path, "no file named");
    // The libraries' own lines would bury the one line a failure prints.
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<ofVideoStream> s(new ofVideoStream);
    s->path = path;
    int r = avformat_open_input(&s->format, path.c_str(), nullptr, nullptr);
    if (r < 0) return refuse(path, avError(r));
    r = avformat_find_stream_info(s->format, nullptr);
    if (r < 0) return refuse(path, avError(r));
    r = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (r < 0) return refuse(path, "no video stream");
    s->streamIndex = r;
    AVStream* video = s->format->streams[r];
    const AVCodec* decoder = avcodec_find_decoder(video->codecpar->codec_id);
    if (decoder == nullptr) {
        const char* codecName = avcodec_get_name(video->codecpar->codec_id);
        return refuse(path, std::string("no decoder for its codec (") + codecName + ")");
    }
    int w = video->codecpar->width, h = video->codecpar->height;
    const char* why = "";
    if (!ofPixels::fits(w, h, 3, why))
        return refuse(path, "frames of " + std::to_string(w) + " x " + std::to_string(h) + ": " + why);
    int maxSide = ofTexture::getMaxSize();
    if (maxSide > 0 && (w > maxSide || h > maxSide))
        return refuse(path, "frames of " + std::to_string(w) + " x " + std::to_string(h) +
                            " are past the GL's texture limit of " + std::to_string(maxSide));
    s->codec = avcodec_alloc_context3(decoder);
    if (s->codec == nullptr) return refuse(path, "out of memory");
    r = avcodec_parameters_to_context(s->codec, video->codecpar);
    if (r < 0) return refuse(path, avError(r));
    s->codec->thread_count = 0;  // from the cores
    r = avcodec_open2(s->codec, decoder, nullptr);
    if (r < 0) return refuse(path, avError(r));
    s->packet = av_packet_alloc();
    s->pending = av_frame_alloc();
    s->latest = av_frame_alloc();
    if (s->packet == nullptr || s->pending == nullptr || s->latest == nullptr)
        return refuse(path, "out of memory");

    s->timeBase = video->time_base;
    s->startPts = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
    if (video->duration != AV_NOPTS_VALUE && video->duration > 0)
        s->endTicks = video->duration;
    else if (s->format->duration != AV_NOPTS_VALUE && s->format->duration > 0)
        s->endTicks = av_rescale_q(s->format->duration, AV_TIME_BASE_Q, s->timeBase);
    AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        int64_t ticks = av_rescale_q(1, av_inv_q(rate), s->timeBase);
        s->frameTicks = ticks > 0 ? ticks : 1;
    }
    if (!pixels.allocate(w, h, 3)) return refuse(path, "no room for its frames");
    if (!advanceTo(*s, 0)) {
        pixels.clear();
        return refuse(path, s->bCutShort ? "cut short before its first frame" : "no frame");
    }
    if (!convertLatest(*s, pixels)) {
        pixels.clear();
        return refuse(path, "cannot convert its frames to RGB");
    }
    // The sound, when there is some: a movie whose sound cannot be decoded plays without it,
    // with the sound player's one line.
    const bool bHasSound = av_find_best_stream(s->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    stream = std::move(s);
    if (bHasSound) sound.load(path);
    bFrameNew = true;
    bUploadPending = !texture.loadData(pixels);
    return true;
}

void ofVideoPlayer::close() {
    sound.unload();
    stream.reset();
    pixels.clear();
    texture.clear();
    bFrameNew = bUploadPending = false;
}

bool ofVideoPlayer::isLoaded() const {
    return stream != nullptr;
}

void ofVideoPlayer::play() {
    if (!stream || (stream->bPlaying && !stream->bPaused)) return;
    ofVideoStream& s = *stream;
    int64_t at = movieTicks(s);
    // A movie that has ended starts again.
    if (s.endTicks > 0 && at >= s.endTicks && !s.bLoop) {
        at = 0;
        s.seekTicks = 0;
    }
    s.bPlaying = true;
    s.bPaused = false;
    anchorAt(s, at);
    if (sound.isLoaded()) {
        sound.play();
        if (at > 0) soundTo(sound, s, at);
    }
}

void ofVideoPlayer::stop() {
    if (!stream) return;
    stream->bPlaying = stream->bPaused = false;
    stream->anchorTicks = 0;
    stream->seekTicks = 0;
    if (sound.isLoaded()) sound.stop();
}

void ofVideoPlayer::setPaused(bool bPaused) {
    if (!stream || bPaused == stream->bPaused) return;
    // Held where it is now, and taken on from there.
    anchorAt(*stream, movieTicks(*stream));
    stream->bPaused = bPaused;
    if (sound.isLoaded() && sound.isPlaying() != !bPaused) sound.setPaused(bPaused);
}

void ofVideoPlayer::setLoop(bool bLoop) {
    if (!stream) return;
    stream->bLoop = bLoop;
    if (sound.isLoaded()) sound.setLoop(bLoop);
}

bool ofVideoPlayer::isPlaying() const {
    return stream && stream->bPlaying && !stream->bPaused;
}

bool ofVideoPlayer::isPaused() const {
    return stream && stream->bPaused;
}

void ofVideoPlayer::setPosition(float pct) {
    if (!stream || isnan(pct)) return;
    ofVideoStream& s = *stream;
    double fraction = pct < 0 ? 0.0 : pct > 1 ? 1.0 : (double)pct;
    int64_t ticks = (int64_t)floor(fraction * (double)s.endTicks);
    s.seekTicks = ticks;
    anchorAt(s, ticks);
    if (sound.isLoaded()) soundTo(sound, s, ticks);
}

float ofVideoPlayer::getPosition() const {
    if (!stream || stream->endTicks <= 0) return 0;
    const ofVideoStream& s = *stream;
    int64_t at = s.seekTicks >= 0 ? s.seekTicks : movieTicks(s);
    if (s.bLoop) at %= s.endTicks;
    double fraction = (double)at / (double)s.endTicks;
    return fraction > 1 ? 1.0f : (float)fraction;
}

float ofVideoPlayer::getDuration() const {
    if (!stream) return 0;
    return (float)(stream->endTicks * av_q2d(stream->timeBase));
}

int ofVideoPlayer::getWidth() const {
    return pixels.getWidth();
}

int ofVideoPlayer::getHeight() const {
    return pixels.getHeight();
}

void ofVideoPlayer::update() {
    bFrameNew = false;
    if (!stream) return;
    ofVideoStream& s = *stream;
    bool bChanged = false;
    if (s.seekTicks >= 0) {
        seekTo(s, s.seekTicks);
        s.seekTicks = -1;
    }
    int64_t at = movieTicks(s);
    for (int pass = 0; pass < 2; pass++) {
        if (s.bLoop && s.endTicks > 0) at %= s.endTicks;
        // Behind the frame shown: a loop came round. Back to the key frame before.
        if (s.shownTicks >= 0 && at < s.shownTicks) seekTo(s, at);
        bChanged |= advanceTo(s, at);
        // The end, found only now, may put the time past it: once more, round the loop.
        if (!s.bEnded || !s.bLoop || s.endTicks <= 0 || at < s.endTicks) break;
    }
    if (s.bEnded && !s.bPending && !s.bLoop && s.endTicks > 0 && at >= s.endTicks && s.bPlaying) {
        // It stays on its last frame, at its end, and so does its sound.
        s.bPlaying = s.bPaused = false;
        s.anchorTicks = s.endTicks;
        if (sound.isLoaded()) sound.stop();
    }
    if (bChanged && convertLatest(s, pixels)) {
        bFrameNew = true;
        bUploadPending = true;
    }
    if (bUploadPending) bUploadPending = !texture.loadData(pixels);
}

bool ofVideoPlayer::isFrameNew() const {
    return bFrameNew;
}

void ofVideoPlayer::draw(float x, float y) const {
    texture.draw(x, y);
}

void ofVideoPlayer::draw(float x, float y, float w, float h) const {
    texture.draw(x, y, w, h);
}

ofTexture& ofVideoPlayer::getTexture() {
    return texture;
}

const ofPixels& ofVideoPlayer::getPixels() const {
    return pixels;
}
