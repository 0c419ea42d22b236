#include "ofPngSequenceWriter.h"
#include "ofQuoted.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "ofInputFile.h"
#include "ofOutputFile.h"
#include "ofPngFile.h"

// Compression is the slow part of a PNG; more workers than this gain little beside the
// renderer and the encoder of the frames' memory traffic.
static const int kMaxPngWorkers = 8;

ofPngSequenceWriter::ofPngSequenceWriter(const std::string& path_, const ofFrameFormat& format_)
    : path(path_), stem(path_.substr(0, path_.size() - 4)), format(format_),
      lockPath(path_ + ".lock") {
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
    // snprintf returns the length the full name needs, so a result of sizeof name or more means it
    // was cut short. Five digits is a minimum: frame 123456 keeps all six.
    int n = snprintf(name, sizeof name, "%s-%05d.png", stem, frameIndex);
    return n >= 0 && n < (int)sizeof name;
}

bool ofPngSequenceWriter::stagedName(char (&name)[PATH_MAX], int frameIndex) const {
    int n = snprintf(name, sizeof name, "%s/%s-%05d.png", staging.c_str(), baseStem.c_str(),
                     frameIndex);
    return n >= 0 && n < (int)sizeof name;
}

bool ofPngSequenceWriter::asideName(char (&name)[PATH_MAX], int frameIndex) const {
    int n = snprintf(name, sizeof name, "%s/%d.old", staging.c_str(), frameIndex);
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
    // Deepest first, because rmdir refuses a folder that still holds another.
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
    // A folder at a frame's name would fail the run only once every frame is rendered.
    for (int i = std::max(0, format.firstFrame); i < format.nFrames; i++) {
        struct stat existing;
        formatName(last, stem.c_str(), i);
        if (lstat(last, &existing) == 0 && S_ISDIR(existing.st_mode)) {
            error = writeError(last, EISDIR);
            return false;
        }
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
    bMovedAside.assign(format.nFrames, 0);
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
    // The row length is passed along because linesize can exceed three bytes times the width when
    // rows are padded.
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

// Waits for the lock on the sequence. A lock file is removed by the run that held it,
// so one opened just before its removal is no lock: it is taken only when the name still
// leads to the file that was locked.
bool ofPngSequenceWriter::lockSequence(std::string& error) {
    for (;;) {
        // Open for writing where it may be: over NFS an exclusive flock is a lock on a
        // byte range, which needs that; a lock file another user left is read-only.
        const char* why = nullptr;
        lockFd = ofOpenRegularFile(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, why);
        if (lockFd < 0 && errno == EACCES)
            lockFd = ofOpenRegularFile(lockPath.c_str(), O_RDONLY | O_NOFOLLOW, why);
        if (lockFd < 0) {
            error = "cannot lock " + ofQuoted(lockPath) + ": " + why;
            return false;
        }
        int status;
        // A signal may interrupt the wait; the frames are rendered, and still go in place.
        while ((status = flock(lockFd, LOCK_EX)) != 0 && errno == EINTR) {}
        struct stat locked, named;
        if (status == 0 && fstat(lockFd, &locked) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            return true;
        int err = errno;
        close(lockFd);
        lockFd = -1;
        if (status != 0) {
            error = "cannot lock " + ofQuoted(lockPath) + ": " + strerror(err);
            return false;
        }
    }
}

void ofPngSequenceWriter::unlockSequence() {
    if (lockFd < 0) return;
    unlink(lockPath.c_str());
    close(lockFd);
    lockFd = -1;
}

void ofPngSequenceWriter::putBack(int nMoved) {
    char aside[PATH_MAX];
    char name[PATH_MAX];
    for (int i = nMoved - 1; i >= 0; i--) {
        if (!bWritten[i]) continue;
        formatName(name, stem.c_str(), i);
        if (bMovedAside[i]) {
            asideName(aside, i);
            if (rename(aside, name) == 0) bMovedAside[i] = 0;
        } else {
            unlink(name);  // a new frame where there was none
        }
    }
}

// Every frame goes into place, in order, each earlier one aside; a move that fails puts
// them all back and ends it with the frames not yet moved removed.
bool ofPngSequenceWriter::finish(std::string& error) {
    if (!lockSequence(error)) {
        discard();
        return false;
    }
    char staged[PATH_MAX];
    char name[PATH_MAX];
    char aside[PATH_MAX];
    int n = (int)bWritten.size();
    for (int i = 0; i < n; i++) {
        if (!bWritten[i]) continue;
        stagedName(staged, i);
        formatName(name, stem.c_str(), i);
        asideName(aside, i);
        bool bAside = false;
        int err = ofMoveIntoPlace(staged, name, aside, &bAside);
        bMovedAside[i] = bAside ? 1 : 0;
        if (err != 0) {
            error = writeError(name, err);
            // This frame's own earlier one is still in place unless it is aside.
            putBack(bAside ? i + 1 : i);
            discard();
            return false;
        }
    }
    for (int i = 0; i < n; i++) {
        if (!bMovedAside[i]) continue;
        asideName(aside, i);
        unlink(aside);
        bMovedAside[i] = 0;
    }
    std::fill(bWritten.begin(), bWritten.end(), 0);
    unlockSequence();
    rmdir(staging.c_str());
    staging.clear();
    createdFolders.clear();  // they hold the sequence now
    return true;
}

void ofPngSequenceWriter::discard() {
    unlockSequence();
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
