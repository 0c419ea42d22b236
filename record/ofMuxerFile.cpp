/*
 * Lets libavformat write, read and seek a file through a descriptor that is already open: the
 * callbacks get a pointer to the int holding it and turn errno into AVERROR codes. A muxer's file
 * goes through create, attach, the muxing, then commit or discard, which both detach first so that
 * buffered bytes are flushed before the output is renamed or removed.
 */
#include "ofMuxerFile.h"
#include "ofFfmpeg.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

static const int kIoBufferSize = 1 << 16;

static int writeToFile(void* opaque, uint8_t* data, int size) {
    int fd = *(const int*)opaque;
    for (int done = 0; done < size;) {
        // A write may take less than asked: if 40000 of 65536 bytes go, the next starts at data +
        // 40000 with 25536 left.
        ssize_t n = ::write(fd, data + done, (size_t)(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return AVERROR(errno);
        done += (int)n;
    }
    return size;
}

static int readFromFile(void* opaque, uint8_t* data, int size) {
    ssize_t n;
    do n = ::read(*(const int*)opaque, data, (size_t)size);
    while (n < 0 && errno == EINTR);
    if (n < 0) return AVERROR(errno);
    return n == 0 ? AVERROR_EOF : (int)n;
}

static int64_t seekInFile(void* opaque, int64_t offset, int whence) {
    int fd = *(const int*)opaque;
    // FFmpeg asks for the size this way, and the file position must not move.
    if (whence == AVSEEK_SIZE) {
        struct stat about;
        return fstat(fd, &about) == 0 ? (int64_t)about.st_size : AVERROR(errno);
    }
    // lseek does not know FFmpeg's AVSEEK_FORCE flag, so it is masked out.
    off_t at = lseek(fd, (off_t)offset, whence & ~AVSEEK_FORCE);
    return at >= 0 ? (int64_t)at : AVERROR(errno);
}

int ofMuxerFile::create(const std::string& path) {
    int err = output.create(path.c_str());
    fd = output.descriptor();
    return err;
}

AVIOContext* ofMakeFileIo(int* fd, bool bWritable) {
    unsigned char* buffer = (unsigned char*)av_malloc(kIoBufferSize);
    if (buffer == nullptr) return nullptr;
    AVIOContext* io = ofFfmpeg().avio_alloc_context(buffer, kIoBufferSize, bWritable ? 1 : 0, fd,
                                         readFromFile, bWritable ? writeToFile : nullptr,
                                         seekInFile);
    if (io == nullptr) av_free(buffer);
    return io;
}

void ofFreeFileIo(AVIOContext** io) {
    if (*io == nullptr) return;
    // Freed through the context, since libavformat may have replaced the buffer it was given.
    av_freep(&(*io)->buffer);
    ofFfmpeg().avio_context_free(io);
}

bool ofMuxerFile::attach(AVFormatContext* muxer) {
    muxer->pb = ofMakeFileIo(&fd, true);
    if (muxer->pb == nullptr) return false;
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

void ofMuxerFile::detach(AVFormatContext* muxer) {
    // The opaque pointer tells this file's context from another's, which is left alone.
    if (muxer == nullptr || muxer->pb == nullptr || muxer->pb->opaque != &fd) return;
    ofFfmpeg().avio_flush(muxer->pb);
    ofFreeFileIo(&muxer->pb);
}

int ofMuxerFile::commit(AVFormatContext* muxer) {
    detach(muxer);
    fd = -1;
    return output.commit();
}

void ofMuxerFile::discard(AVFormatContext* muxer) {
    detach(muxer);
    fd = -1;
    output.discard();
}
