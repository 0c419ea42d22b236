#include "ofPngSequenceWriter.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "ofPngFile.h"

// Compression is the slow part of a PNG; more workers than this gain little beside the
// renderer and the encoder of the frames' memory traffic.
static const int kMaxPngWorkers = 8;

ofPngSequenceWriter::ofPngSequenceWriter(const std::string& path_, const ofFrameFormat& format_)
    : path(path_), stem(path_.substr(0, path_.size() - 4)), format(format_) {
    int n = (int)std::thread::hardware_concurrency() - 1;
    if (format.nThreads > 0) n = format.nThreads;
    nWorkers = std::max(1, std::min(kMaxPngWorkers, n));
}

int ofPngSequenceWriter::getMaxWorkers() const {
    return nWorkers;
}

std::string ofPngSequenceWriter::framePath(const std::string& path, int frameIndex) {
    char name[PATH_MAX];
    formatName(name, path.substr(0, path.size() - 4).c_str(), frameIndex, "");
    return name;
}

// Into a fixed buffer, so that writing a frame allocates nothing.
void ofPngSequenceWriter::formatName(char (&name)[PATH_MAX], const char* stem, int frameIndex,
                                     const char* suffix) {
    snprintf(name, sizeof name, "%s-%05d.png%s", stem, frameIndex, suffix);
}

static std::string writeError(const std::string& name, int err) {
    return "cannot write '" + name + "': " + strerror(err);
}

bool ofPngSequenceWriter::open(std::string& error) {
    // Probes the folder with the first frame's partial name.
    std::string probe = ofPartialPath(framePath(path, 0));
    FILE* file = fopen(probe.c_str(), "wb");
    if (file == nullptr) {
        error = writeError(framePath(path, 0), errno);
        return false;
    }
    fclose(file);
    unlink(probe.c_str());
    converters = std::vector<ofPixelConverter>(nWorkers);
    for (ofPixelConverter& c : converters) {
        if (!c.setup(format.width, format.height, format.outWidth, format.outHeight,
                     AV_PIX_FMT_RGB24, AVCOL_SPC_RGB, 1, error))
            return false;
    }
    bWritten.assign(format.nFrames, 0);
    return true;
}

bool ofPngSequenceWriter::write(int worker, const unsigned char* rgba, int frameIndex,
                                std::string& error) {
    ofPixelConverter& converter = converters[worker];
    if (!converter.convert(rgba)) {
        error = "cannot convert a frame for PNG";
        return false;
    }
    const AVFrame* rgb = converter.frame();
    char name[PATH_MAX];
    char partial[PATH_MAX];
    formatName(name, stem.c_str(), frameIndex, "");
    formatName(partial, stem.c_str(), frameIndex, kPartialSuffix);
    int err = ofWritePngFile(name, partial, rgb->width, rgb->height, rgb->data[0],
                             rgb->linesize[0]);
    if (err != 0) {
        error = writeError(name, err);
        return false;
    }
    if (frameIndex >= 0 && frameIndex < (int)bWritten.size()) bWritten[frameIndex] = 1;
    return true;
}

bool ofPngSequenceWriter::finish(std::string& error) {
    (void)error;
    return true;
}

void ofPngSequenceWriter::discard() {
    char name[PATH_MAX];
    for (int i = 0; i < (int)bWritten.size(); i++) {
        formatName(name, stem.c_str(), i, "");
        if (bWritten[i]) unlink(name);
        bWritten[i] = 0;
    }
}
