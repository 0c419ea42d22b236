#include "ofFrameWriter.h"
#include "ofQuoted.h"

#include <sched.h>
#include <string.h>

#include <algorithm>
#include <thread>

#include "ofPngSequenceWriter.h"
#include "ofThreadPlacement.h"
#include "ofVideoWriter.h"

// The cores this process may run on, which under taskset or a cgroup's CPU limit are
// fewer than the machine's.
static int usableCores() {
    int n = (int)ofProcessCores().size();
    int limit = ofCgroupCpuLimit();
    return limit > 0 && limit < n ? limit : n;
}

int ofRecordThreads(int nRequested) {
    if (nRequested > 0) return nRequested;
    return std::max(1, std::min(kRecordPoolThreads, usableCores()));
}

static const int kGifMaxFps = 50;

bool ofHasExtension(const std::string& path, const char* extension) {
    size_t n = strlen(extension);
    size_t slash = path.rfind('/');
    size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    return nameLength > n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

std::unique_ptr<ofFrameWriter> ofMakeFrameWriter(const std::string& path,
                                                 const ofFrameFormat& format,
                                                 std::string& error) {
    if (ofHasExtension(path, ".png")) return std::make_unique<ofPngSequenceWriter>(path, format);
    if (ofHasExtension(path, ".gif")) {
        // A GIF's frames last whole hundredths of a second, and players show frames of one
        // hundredth or less for a tenth: above 50 frames a second some frames would get 1.
        if (format.fps > kGifMaxFps) {
            error = "a GIF plays at most " + std::to_string(kGifMaxFps) +
                    " frames a second, not " + std::to_string(format.fps) + " (try --fps 25)";
            return nullptr;
        }
        return std::make_unique<ofVideoWriter>(path, format, ofVideoWriter::GIF);
    }
    if (ofHasExtension(path, ".mp4")) {
        // yuv420p keeps one colour sample for every two by two pixels.
        if (format.outWidth % 2 != 0 || format.outHeight % 2 != 0) {
            error = "MP4 needs an even width and height, not " + std::to_string(format.outWidth) +
                    "x" + std::to_string(format.outHeight);
            return nullptr;
        }
        return std::make_unique<ofVideoWriter>(path, format, ofVideoWriter::MP4);
    }
    error = ofQuoted(path) + ": the output must end in .png, .mp4 or .gif";
    return nullptr;
}
