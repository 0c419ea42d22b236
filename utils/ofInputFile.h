// Opening a file by name (a font, a picture, a part to join, a lock, a capture) so that
// whatever is planted at the name cannot stall it: a FIFO or a device opened for reading
// waits for ever for a writer. Internal to the runtime. Nothing here allocates.
#pragma once

#include <sys/stat.h>

// Opens path with flags (O_RDONLY, or O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, and so
// on; a file created gets mode 0666 less the umask) and keeps the descriptor only if it
// names a regular file. The open itself never waits; the descriptor returned blocks as
// usual. Returns it, or -1 with why set to a phrase for the error line ("it is a folder",
// "it is a link" where flags hold O_NOFOLLOW, "it is not a regular file", or strerror's);
// errno is the open's when the open itself failed. With about, what fstat said of the file
// opened (its size, for a reader) is kept there.
int ofOpenRegularFile(const char* path, int flags, const char*& why, struct stat* about = nullptr);
