// The file a libavformat muxer writes (a recording's MP4 or GIF, a joined MP4): an
// ofOutputFile, created exclusively beside its name and renamed into place when complete,
// that the muxer writes, seeks and reads through the file's own descriptor, never by its
// name, so nothing can be put between the creation and the writes.
#pragma once

#include <string>

#include "ofOutputFile.h"

struct AVFormatContext;
struct AVIOContext;

// An I/O context on the open descriptor *fd (which outlives it), for a muxer (bWritable)
// or a demuxer: libavformat then reads and seeks the file that was opened and checked,
// not whatever its name leads to later. nullptr when out of memory.
AVIOContext* ofMakeFileIo(int* fd, bool bWritable);
// Frees one made above, and its buffer; *io becomes nullptr.
void ofFreeFileIo(AVIOContext** io);

class ofMuxerFile {
public:
    ofMuxerFile() = default;
    // Frees nothing of a muxer; a file not committed is removed.
    ~ofMuxerFile() = default;
    ofMuxerFile(const ofMuxerFile&) = delete;
    ofMuxerFile& operator=(const ofMuxerFile&) = delete;

    // Creates the temporary file for path. Returns 0 or the errno of what failed.
    int create(const std::string& path);
    // The name to give the muxer: the MP4 muxer reads its own file back by name to move
    // the index to the front.
    const char* temporaryPath() const { return output.temporaryPath(); }

    // Gives muxer an I/O context on the file; false when out of memory.
    bool attach(AVFormatContext* muxer);
    // Flushes and frees the muxer's I/O context, if it has one of this file's.
    void detach(AVFormatContext* muxer);
    // Detaches and moves the file into place. Returns 0 or the errno of what failed; the
    // file is removed then.
    int commit(AVFormatContext* muxer);
    // Detaches and removes the file, unless it was committed.
    void discard(AVFormatContext* muxer);

private:
    ofOutputFile output;
    int fd = -1;  // the output's, for the I/O context's callbacks
};
