#include "ofFfmpeg.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The loaded entry points, and the outcome of the one attempt to load them.
struct FfmpegState {
    std::once_flag once;
    ofFfmpegCalls calls = {};
    bool bLoaded = false;
    std::string error;
};

FfmpegState ffmpeg;

#define OF_STRING(x) #x
#define OF_SONAME(library, major) ("lib" #library ".so." OF_STRING(major))

// The libraries as built against: the same major version, as the dynamic linker would have
// asked for.
struct Library {
    const char* name;
    void* handle;
};

void load() {
    Library avcodec = {OF_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), nullptr};
    Library avformat = {OF_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), nullptr};
    for (Library* library : {&avcodec, &avformat}) {
        library->handle = dlopen(library->name, RTLD_NOW | RTLD_LOCAL);
        if (library->handle == nullptr) {
            const char* reason = dlerror();
            ffmpeg.error = std::string("FFmpeg is not available: ") + (reason ? reason : library->name);
            return;
        }
    }
    // The libraries stay loaded to the end: encoders and muxers made from them may live as
    // long as the program.
#define OF_FFMPEG_LOOK_UP(lib, fn)                                                   \
    ffmpeg.calls.fn = reinterpret_cast<decltype(&::fn)>(dlsym(lib.handle, #fn));      \
    if (ffmpeg.calls.fn == nullptr) {                                                 \
        ffmpeg.error = std::string("FFmpeg is not available: ") + lib.name + " lacks " #fn; \
        return;                                                                       \
    }
    OF_FFMPEG_CALLS(OF_FFMPEG_LOOK_UP)
#undef OF_FFMPEG_LOOK_UP
    ffmpeg.bLoaded = true;
}

}  // namespace

bool ofLoadFfmpeg(std::string& error) {
    std::call_once(ffmpeg.once, load);
    if (!ffmpeg.bLoaded) error = ffmpeg.error;
    return ffmpeg.bLoaded;
}

const ofFfmpegCalls& ofFfmpeg() {
    std::string ignored;
    ofLoadFfmpeg(ignored);
    return ffmpeg.calls;
}
