// The audio device on ALSA's libasound: the "default" device as the system's (or the
// user's, ALSA_CONFIG_PATH's) configuration defines it.
#include <alsa/asoundlib.h>

#include "ofPlatform.h"

struct ofPlatformAudioDevice {
    snd_pcm_t* pcm;
    int nChannels;
};

ofPlatformAudioDevice* ofPlatformAudioOpen(bool bCapture, int nChannels, int sampleRate,
                                           int bufferSize, const char** why) {
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, "default", bCapture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0) {
        *why = snd_strerror(err);
        return nullptr;
    }
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    unsigned int rate = (unsigned int)sampleRate;
    // Two periods of the sketch's buffer: one plays while the next is filled.
    snd_pcm_uframes_t period = (snd_pcm_uframes_t)bufferSize;
    snd_pcm_uframes_t buffer = period * 2;
    int dir = 0;
    if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
        (err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_FLOAT_LE)) < 0 ||
        (err = snd_pcm_hw_params_set_channels(pcm, hw, (unsigned int)nChannels)) < 0 ||
        (err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1)) < 0 ||
        (err = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0)) < 0 ||
        (err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir)) < 0 ||
        (err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0 ||
        (err = snd_pcm_hw_params(pcm, hw)) < 0) {
        *why = snd_strerror(err);
        snd_pcm_close(pcm);
        return nullptr;
    }
    return new ofPlatformAudioDevice{pcm, nChannels};
}

// An xrun or a suspend is recovered from in place; what is left is a lost device.
template <class Transfer>
static bool transfer(ofPlatformAudioDevice* d, int nFrames, const char** why, Transfer move) {
    int done = 0;
    // A blocking transfer that moves nothing again and again is a device that has stopped.
    int nIdle = 0;
    while (done < nFrames) {
        snd_pcm_sframes_t n = move(done, nFrames - done);
        if (n == 0 && ++nIdle > 1000) {
            *why = "the device takes no more samples";
            return false;
        }
        if (n < 0) {
            int err = snd_pcm_recover(d->pcm, (int)n, 1);
            if (err < 0) {
                *why = snd_strerror(err);
                return false;
            }
            continue;
        }
        done += (int)n;
    }
    return true;
}

bool ofPlatformAudioWrite(ofPlatformAudioDevice* d, const float* samples, int nFrames,
                          const char** why) {
    return transfer(d, nFrames, why, [&](int done, int left) {
        return snd_pcm_writei(d->pcm, samples + (size_t)done * d->nChannels, (snd_pcm_uframes_t)left);
    });
}

bool ofPlatformAudioRead(ofPlatformAudioDevice* d, float* samples, int nFrames, const char** why) {
    return transfer(d, nFrames, why, [&](int done, int left) {
        return snd_pcm_readi(d->pcm, samples + (size_t)done * d->nChannels, (snd_pcm_uframes_t)left);
    });
}

void ofPlatformAudioClose(ofPlatformAudioDevice* d) {
    if (d == nullptr) return;
    snd_pcm_drop(d->pcm);
    snd_pcm_close(d->pcm);
    delete d;
}
