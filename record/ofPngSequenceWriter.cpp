#include "ofPngSequenceWriter.h"
#include "ofQuoted.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "ofOutputFile.h"
#include "ofPngFile.h"

// Compression is the slow part of a PNG; more workers than this gain little beside the
// renderer and the encoder of the frames' memory traffic.
static const int kMaxPngWorkers = 8;

ofPngSequenceWriter::ofPngSequenceWriter(const std::string& path_, const ofFrameFormat& format_)
    : path(path_), stem(path_.substr(0, path_.size() - 4)), format(format_) {
    size_t slash = stem.rfind('/');
    baseStem = slash == std::string::npos ? stem : stem.substr(slash + 1);
    int n = (int)std::thread::hardware_concurrency() - 1;
    if (format.nThreads > 0) n = format.nThreads;
    nWorkers = std::max(1, std::min(kMaxPngWorkers, n));
}

ofPngSequenceWriter::~ofPngSequenceWriter() {
    discard();
}

int ofPngSequenceWriter::getMaxWorkers() const {
    return nWorkers;
}

std::string ofPngSequenceWriter::framePath(const std::string& path, int frameIndex) {
    char name[PATH_MAX];
    formatName(name, path.substr(0, path.size() - 4).c_str(), frameIndex);
    return name;
}

// Into a fixed buffer, so that writing a frame allocates nothing.
bool ofPngSequenceWriter::formatName(char (&name)[PATH_MAX], const char* stem, int frameIndex) {
    int n = snprintf(name, sizeof name, "%s-%05d.png", stem, frameIndex);
    return n >= 0 && n < (int)sizeof name;
}

bool ofPngSequenceWriter::stagedName(char (&name)[PATH_MAX], int frameIndex) const {
    int n = snprintf(name, sizeof name, "%s/%s-%05d.png", staging.c_str(), baseStem.c_str(),
                     frameIndex);
    return n >= 0 && n < (int)sizeof name;
}

static std::string writeError(const std::string& name, int err) {
    return "cannot write " + ofQuoted(name) + ": " + strerror(err);
}

// Creates each missing folder on the way to the sequence, remembering which it made.
bool ofPngSequenceWriter::createFolders(std::string& error) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (folder.empty() || folder.back() == '/') continue;
        if (mkdir(folder.c_str(), 0777) == 0) {
            createdFolders.push_back(folder);
        } else if (errno != EEXIST) {
            error = "cannot create the folder " + ofQuoted(folder) + ": " + strerror(errno);
            removeFolders();
            return false;
        }
    }
    return true;
}

// The folders this run created go again, if nothing else has been put in them.
void ofPngSequenceWriter::removeFolders() {
    for (auto folder = createdFolders.rbegin(); folder != createdFolders.rend(); ++folder)
        rmdir(folder->c_str());
    createdFolders.clear();
}

bool ofPngSequenceWriter::open(std::string& error) {
    // The longest frame name must fit, or the run would fail at that frame.
    char last[PATH_MAX];
    bool bFits = formatName(last, stem.c_str(), std::max(0, format.nFrames - 1));
    const char* lastName = strrchr(last, '/') != nullptr ? strrchr(last, '/') + 1 : last;
    if (!bFits || strlen(lastName) > NAME_MAX) {
        error = writeError(last, ENAMETOOLONG);
        return false;
    }
    if (!createFolders(error)) return false;
    char folder[PATH_MAX];
    int err = ofCreatePrivateFolder(framePath(path, 0).c_str(), folder);
    if (err == 0) staging = folder;
    char staged[PATH_MAX];
    if (err == 0 && !stagedName(staged, std::max(0, format.nFrames - 1))) err = ENAMETOOLONG;
    if (err != 0) {
        error = writeError(framePath(path, 0), err);
        discard();
        removeFolders();
        return false;
    }
    converters = std::vector<ofPixelConverter>(nWorkers);
    for (ofPixelConverter& c : converters) {
        if (!c.setup(format.width, format.height, format.outWidth, format.outHeight,
                     AV_PIX_FMT_RGB24, AVCOL_SPC_RGB, 1, error)) {
            discard();
            return false;
        }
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
    char staged[PATH_MAX];
    stagedName(staged, frameIndex);
    int err = ofWritePngFile(staged, rgb->width, rgb->height, rgb->data[0], rgb->linesize[0]);
    if (err != 0) {
        char name[PATH_MAX];
        formatName(name, stem.c_str(), frameIndex);
        error = writeError(name, err);
        return false;
    }
    if (frameIndex >= 0 && frameIndex < (int)bWritten.size()) bWritten[frameIndex] = 1;
    return true;
}

// Every frame goes into place, in order; a move that fails ends it with the frames not
// yet moved removed.
bool ofPngSequenceWriter::finish(std::string& error) {
    char staged[PATH_MAX];
    char name[PATH_MAX];
    for (int i = 0; i < (int)bWritten.size(); i++) {
        if (!bWritten[i]) continue;
        stagedName(staged, i);
        formatName(name, stem.c_str(), i);
        int err = ofMoveIntoPlace(staged, name);
        if (err != 0) {
            error = writeError(name, err);
            discard();
            return false;
        }
        bWritten[i] = 0;
    }
    rmdir(staging.c_str());
    staging.clear();
    createdFolders.clear();  // they hold the sequence now
    return true;
}

void ofPngSequenceWriter::discard() {
    if (staging.empty()) return;
    char staged[PATH_MAX];
    for (int i = 0; i < (int)bWritten.size(); i++) {
        if (!bWritten[i]) continue;
        stagedName(staged, i);
        unlink(staged);
        bWritten[i] = 0;
    }
    rmdir(staging.c_str());
    staging.clear();
    removeFolders();
}
