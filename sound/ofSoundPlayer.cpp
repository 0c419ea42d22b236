#include "ofSoundPlayer.h"

#include <math.h>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "ofConstants.h"
#include "ofSoundMixer.h"
#include "ofUtils.h"

// A player keeps its whole sound decoded; past this a file is refused rather than filling
// memory (ten minutes of stereo floats at 48 kHz is 230 MB).
static const double maxSeconds = 600;
static const float maxSpeed = 16;

// ---------------------------------------------------------------------------------------
// Decoding: the file's first audio stream, every frame, through libswresample into
// interleaved stereo floats at `rate`.

namespace {

// FFmpeg's objects, freed however the decoding ends.
struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int nOutChannels = 2;
    ~Decoding() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Appends what swr gives for `frame` (null: what it still holds) to out.
bool convert(Decoding& d, const AVFrame* frame, std::vector<float>& out, int64_t maxFrames) {
    const int nIn = frame != nullptr ? frame->nb_samples : 0;
    const int room = swr_get_out_samples(d.swr, nIn);
    if (room < 0) return false;
    if (room == 0) return true;
    const size_t at = out.size();
    out.resize(at + (size_t)room * d.nOutChannels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
    const int n = swr_convert(d.swr, &dst, room, frame != nullptr ? (const uint8_t**)frame->extended_data : nullptr, nIn);
    if (n < 0) return false;
    out.resize(at + (size_t)n * d.nOutChannels);
    return (int64_t)(out.size() / d.nOutChannels) <= maxFrames;
}

// Sends what the decoder has finished on to the conversion. False at a decoding error or
// too long a sound, with the reason in why.
bool drain(Decoding& d, std::vector<float>& out, int64_t maxFrames, std::string& why) {
    for (;;) {
        int err = avcodec_receive_frame(d.codec, d.frame);
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
        if (err < 0) {
            why = "it cannot be decoded";
            return false;
        }
        bool ok = convert(d, d.frame, out, maxFrames);
        av_frame_unref(d.frame);
        if (!ok) {
            why = "it is longer than ten minutes, or cannot be converted";
            return false;
        }
    }
}

bool decodeFile(const std::string& path, int rate, std::vector<float>& out, std::string& why) {
    // The line below says what went wrong with the file; FFmpeg's own would be more lines.
    av_log_set_level(AV_LOG_QUIET);
    Decoding d;
    if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0) {
        why = "it cannot be opened or is not a sound file";
        return false;
    }
    if (avformat_find_stream_info(d.format, nullptr) < 0) {
        why = "its streams cannot be read";
        return false;
    }
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index == AVERROR_DECODER_NOT_FOUND) {
        why = "its codec is not one FFmpeg decodes";
        return false;
    }
    if (index < 0 || decoder == nullptr) {
        why = "it has no sound in it";
        return false;
    }
    const AVCodecParameters* par = d.format->streams[index]->codecpar;
    if (par->sample_rate < ofSoundMinSampleRate || par->sample_rate > ofSoundMaxSampleRate) {
        why = "its sample rate " + std::to_string(par->sample_rate) + " is out of bounds (8000 to 192000)";
        return false;
    }
    if (par->ch_layout.nb_channels < 1 || par->ch_layout.nb_channels > ofSoundMaxChannels) {
        why = "its channel count " + std::to_string(par->ch_layout.nb_channels) + " is out of bounds (1 to 16)";
        return false;
    }
    d.codec = avcodec_alloc_context3(decoder);
    if (d.codec == nullptr || avcodec_parameters_to_context(d.codec, par) < 0 ||
        avcodec_open2(d.codec, decoder, nullptr) < 0) {
        why = "its decoder cannot be opened";
        return false;
    }
    // The layout the decoder reports; one without an order (a raw count) is taken as the
    // default layout of that count.
    AVChannelLayout inLayout;
    if (d.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&inLayout, d.codec->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&inLayout, &d.codec->ch_layout) < 0) {
        why = "its channel layout cannot be read";
        return false;
    }
    // One channel is decoded as one and then given to both sides in full: libswresample
    // would turn it down as a centre speaker.
    const bool bMono = inLayout.nb_channels == 1;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, bMono ? 1 : 2);
    d.nOutChannels = bMono ? 1 : 2;
    int err = swr_alloc_set_opts2(&d.swr, &outLayout, AV_SAMPLE_FMT_FLT, rate, &inLayout,
                                  d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (err < 0 || swr_init(d.swr) < 0) {
        why = "its samples cannot be converted";
        return false;
    }
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (d.packet == nullptr || d.frame == nullptr) {
        why = "there is no memory to decode it";
        return false;
    }
    const int64_t maxFrames = (int64_t)(maxSeconds * rate);
    while (av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == index) {
            // A packet the decoder refuses is skipped: a damaged stretch loses only itself.
            avcodec_send_packet(d.codec, d.packet);
            if (!drain(d, out, maxFrames, why)) return false;
        }
        av_packet_unref(d.packet);
    }
    avcodec_send_packet(d.codec, nullptr);
    if (!drain(d, out, maxFrames, why) || !convert(d, nullptr, out, maxFrames)) {
        if (why.empty()) why = "it is longer than ten minutes";
        return false;
    }
    if (out.empty()) {
        why = "no sound could be decoded from it";
        return false;
    }
    if (bMono) {
        const size_t n = out.size();
        out.resize(n * 2);
        for (size_t i = n; i-- > 0;) out[2 * i] = out[2 * i + 1] = out[i];
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------

ofSoundPlayer::ofSoundPlayer() : voice(new ofSoundVoice) {
    ofSoundMixerAddVoice(voice.get());
}

ofSoundPlayer::~ofSoundPlayer() {
    ofSoundMixerRemoveVoice(voice.get());
}

bool ofSoundPlayer::load(const std::string& name) {
    unload();
    path = ofToDataPath(name);
    const int rate = ofSoundMixerSampleRate();
    auto decoded = std::make_shared<std::vector<float>>();
    std::string why;
    if (name.empty()) {
        why = "no file was named";
    } else if (!decodeFile(path, rate, *decoded, why)) {
        decoded.reset();
    }
    if (!decoded || decoded->empty()) {
        ofLog(OF_ERROR, "ofSoundPlayer::load: \"%s\" was not loaded: %s", path.c_str(), why.c_str());
        return false;
    }
    decoded->shrink_to_fit();
    ofSoundMixerLock hold;
    voice->nFrames = (int64_t)(decoded->size() / 2);
    voice->samples = std::move(decoded);
    voice->sampleRate = rate;
    voice->position = 0;
    voice->bPlaying = false;
    voice->bPaused = false;
    return true;
}

void ofSoundPlayer::unload() {
    std::shared_ptr<const std::vector<float>> old;
    {
        ofSoundMixerLock hold;
        old = std::move(voice->samples);
        voice->samples.reset();
        voice->nFrames = 0;
        voice->position = 0;
        voice->bPlaying = false;
        voice->bPaused = false;
        voice->level = 0;
    }
    // The sound is freed here, outside the lock, so the audio thread never waits on it.
}

bool ofSoundPlayer::isLoaded() const {
    ofSoundMixerLock hold;
    return voice->samples != nullptr;
}

// Whether a call that needs a sound may go on; one line for a player used before loading.
static bool needsSound(const ofSoundVoice& v, const char* call) {
    if (v.samples != nullptr) return true;
    ofLog(OF_WARNING, "ofSoundPlayer::%s: no sound is loaded; nothing was done", call);
    return false;
}

void ofSoundPlayer::play() {
    {
        ofSoundMixerLock hold;
        if (!needsSound(*voice, "play")) return;
        voice->position = 0;
        voice->bPlaying = true;
        voice->bPaused = false;
    }
    ofSoundStreamNeedOutput();
}

void ofSoundPlayer::stop() {
    ofSoundMixerLock hold;
    voice->bPlaying = false;
    voice->bPaused = false;
    voice->position = 0;
    voice->level = 0;
}

void ofSoundPlayer::setPaused(bool bPaused) {
    ofSoundMixerLock hold;
    if (!needsSound(*voice, "setPaused")) return;
    voice->bPaused = bPaused;
}

void ofSoundPlayer::setLoop(bool bLoop) {
    ofSoundMixerLock hold;
    voice->bLoop = bLoop;
}

// A setting that is not a number is refused with one line; the rest is held to bounds.
static bool isNumber(float value, const char* call) {
    if (!std::isnan(value)) return true;
    ofLog(OF_WARNING, "ofSoundPlayer::%s: the value is not a number; nothing was changed", call);
    return false;
}

void ofSoundPlayer::setVolume(float volume) {
    if (!isNumber(volume, "setVolume")) return;
    ofSoundMixerLock hold;
    voice->volume = std::min(std::max(volume, 0.0f), 1000.0f);
}

void ofSoundPlayer::setPan(float pan) {
    if (!isNumber(pan, "setPan")) return;
    ofSoundMixerLock hold;
    voice->pan = std::min(std::max(pan, -1.0f), 1.0f);
}

void ofSoundPlayer::setSpeed(float speed) {
    if (!isNumber(speed, "setSpeed")) return;
    if (speed < 0 || speed > maxSpeed) {
        ofLog(OF_WARNING, "ofSoundPlayer::setSpeed: %g is out of bounds (0 to %g); held to them",
              speed, maxSpeed);
    }
    ofSoundMixerLock hold;
    voice->speed = std::min(std::max(speed, 0.0f), maxSpeed);
}

void ofSoundPlayer::setPosition(float position) {
    if (!isNumber(position, "setPosition")) return;
    ofSoundMixerLock hold;
    if (!needsSound(*voice, "setPosition")) return;
    const double p = std::min(std::max((double)position, 0.0), 1.0);
    voice->position = p * (double)voice->nFrames;
}

float ofSoundPlayer::getPosition() const {
    ofSoundMixerLock hold;
    if (voice->nFrames == 0) return 0;
    return (float)std::min(1.0, voice->position / (double)voice->nFrames);
}

bool ofSoundPlayer::isPlaying() const {
    ofSoundMixerLock hold;
    return voice->bPlaying && !voice->bPaused;
}

bool ofSoundPlayer::isPaused() const {
    ofSoundMixerLock hold;
    return voice->bPaused;
}

float ofSoundPlayer::getVolume() const {
    ofSoundMixerLock hold;
    return voice->volume;
}

float ofSoundPlayer::getPan() const {
    ofSoundMixerLock hold;
    return voice->pan;
}

float ofSoundPlayer::getSpeed() const {
    ofSoundMixerLock hold;
    return voice->speed;
}

bool ofSoundPlayer::getLoop() const {
    ofSoundMixerLock hold;
    return voice->bLoop;
}

float ofSoundPlayer::getDuration() const {
    ofSoundMixerLock hold;
    return voice->nFrames == 0 ? 0.0f : (float)((double)voice->nFrames / voice->sampleRate);
}

float ofSoundPlayer::getLevel() const {
    ofSoundMixerLock hold;
    return voice->level;
}
