#include "ofInputFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int ofOpenRegularFile(const char* path, int flags, const char*& why, struct stat* about) {
    // O_NONBLOCK: a FIFO opens at once (or fails with ENXIO for writing) and is then
    // refused by what fstat says. The type is judged on what was opened, not on a look at
    // the name, which could change between the look and the open.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ELOOP && (flags & O_NOFOLLOW) != 0) why = "it is a link";
        else if (errno == ENXIO) why = "it is not a regular file";
        else why = strerror(errno);
        return -1;
    }
    struct stat own;
    if (about == nullptr) about = &own;
    int status = -1;
    if (fstat(fd, about) != 0) {
        why = strerror(errno);
    } else if (!S_ISREG(about->st_mode)) {
        why = S_ISDIR(about->st_mode) ? "it is a folder" : "it is not a regular file";
    } else if ((status = fcntl(fd, F_GETFL)) < 0 ||
               fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        why = strerror(errno);
        status = -1;
    }
    if (status < 0) {
        close(fd);
        return -1;
    }
    return fd;
}
