#include "ofOutputFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

static const char kTemporarySuffix[] = ".part";
// 62 symbols to the character: 71 bits nobody can guess.
static const int kRandomLength = 12;
static const char kRandomSymbols[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Names taken by someone else are skipped; this many in a row means something is wrong.
static const int kCreateAttempts = 100;

int ofCreateExclusive(const char* path) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : -errno;
}

int ofMoveIntoPlace(const char* from, const char* target, const char* aside, bool* bMovedAside) {
    if (bMovedAside != nullptr) *bMovedAside = false;
    struct stat replaced;
    bool bExists = lstat(target, &replaced) == 0;
    if (bExists && S_ISREG(replaced.st_mode) && chmod(from, replaced.st_mode & 07777) != 0)
        return errno;
    if (aside != nullptr && bExists) {
        if (S_ISDIR(replaced.st_mode)) return EISDIR;
        if (rename(target, aside) != 0) return errno;
        if (bMovedAside != nullptr) *bMovedAside = true;
    }
    if (rename(from, target) == 0) return 0;
    int err = errno;
    if (aside != nullptr && bExists && rename(aside, target) == 0 && bMovedAside != nullptr)
        *bMovedAside = false;
    return err;
}

static void fillRandom(char* out) {
    unsigned char bytes[kRandomLength];
    size_t n = 0;
    while (n < sizeof bytes) {
        ssize_t got = getrandom(bytes + n, sizeof bytes - n, 0);
        if (got > 0) n += (size_t)got;
        // Interrupted by a signal: the handlers only note it, so try again.
    }
    for (int i = 0; i < kRandomLength; i++) out[i] = kRandomSymbols[bytes[i] % 62];
}

// folder/name.RANDOM.part, with name cut so that the entry fits NAME_MAX; false when
// the whole does not fit PATH_MAX.
static bool makeTemporaryName(char (&out)[PATH_MAX], const char* folder, size_t folderLength,
                              const char* name) {
    size_t room = NAME_MAX - 1 - kRandomLength - (sizeof kTemporarySuffix - 1);
    size_t nameLength = strnlen(name, room);
    size_t total = folderLength + 1 + nameLength + 1 + kRandomLength + sizeof kTemporarySuffix;
    if (total > sizeof out) return false;
    char* p = out;
    memcpy(p, folder, folderLength);
    p += folderLength;
    *p++ = '/';
    memcpy(p, name, nameLength);
    p += nameLength;
    *p++ = '.';
    fillRandom(p);
    p += kRandomLength;
    memcpy(p, kTemporarySuffix, sizeof kTemporarySuffix);
    return true;
}

ofOutputFile::~ofOutputFile() {
    discard();
}

// Makes temporary names for target in out and creates each with tryName (0 or an errno)
// until one is not taken.
template <typename Create>
static int createBeside(const char* target, char (&out)[PATH_MAX], Create tryName) {
    const char* slash = strrchr(target, '/');
    const char* name = slash != nullptr ? slash + 1 : target;
    const char* folder = slash != nullptr ? target : ".";
    // "/name" lies in the root, whose name is empty before the slash.
    size_t folderLength = slash != nullptr ? (size_t)(slash - target) : 1;
    for (int attempt = 0; attempt < kCreateAttempts; attempt++) {
        if (!makeTemporaryName(out, folder, folderLength, name)) return ENAMETOOLONG;
        int err = tryName(out);
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

int ofCreatePrivateFolder(const char* target, char (&folder)[PATH_MAX]) {
    if (strlen(target) >= PATH_MAX) return ENAMETOOLONG;
    return createBeside(target, folder, [](const char* name) {
        return mkdir(name, 0700) == 0 ? 0 : errno;
    });
}

int ofOutputFile::create(const char* target_) {
    discard();
    size_t targetLength = strlen(target_);
    if (targetLength == 0) return ENOENT;
    if (targetLength >= sizeof target) return ENAMETOOLONG;
    memcpy(target, target_, targetLength + 1);
    // Found now, not at the rename once everything is written.
    const char* slash = strrchr(target, '/');
    if (strlen(slash != nullptr ? slash + 1 : target) > NAME_MAX) return ENAMETOOLONG;
    struct stat existing;
    if (lstat(target, &existing) == 0 && S_ISDIR(existing.st_mode)) return EISDIR;
    int err = createBeside(target, temporary, [this](const char* name) {
        int result = ofCreateExclusive(name);
        if (result < 0) return -result;
        fd = result;
        return 0;
    });
    bCreated = err == 0;
    return err;
}

FILE* ofOutputFile::stream() {
    if (file == nullptr && fd >= 0) file = fdopen(fd, "wb");
    return file;
}

int ofOutputFile::close() {
    int err = 0;
    if (file != nullptr) {
        if (fflush(file) != 0) err = errno;
        if (fclose(file) != 0 && err == 0) err = errno;
    } else if (fd >= 0 && ::close(fd) != 0) {
        err = errno;
    }
    file = nullptr;
    fd = -1;
    return err;
}

int ofOutputFile::commit() {
    if (!bCreated) return EBADF;
    int err = close();
    if (err == 0) err = ofMoveIntoPlace(temporary, target);
    if (err != 0) unlink(temporary);
    bCreated = false;
    return err;
}

void ofOutputFile::discard() {
    close();
    if (bCreated) unlink(temporary);
    bCreated = false;
}
