// Output files that no reader sees half-written and nobody can redirect: screenshots,
// recordings and every other file the runtime and the record program write go through
// here. Internal to the runtime.
//
// A file is written under a temporary name beside its target, created exclusively (never
// through a link or over a file already there) and unpredictable, so that another user
// of a shared folder can neither plant a link at it nor guess it; when complete it is
// renamed over the target. The rename replaces the target's name itself: a link at the
// target is replaced, what it pointed to is left alone, and a file that was there keeps
// its permission bits. Nothing here allocates.
#pragma once

#include <limits.h>
#include <stdio.h>

// Creates path as a new, empty file open for writing (mode 0666 less the umask), failing
// with EEXIST if anything, a link included, is already there. Returns the descriptor, or
// minus the errno.
int ofCreateExclusive(const char* path);

// Renames from over target, after giving from the permission bits of the regular file
// target names, if it names one. Returns 0 or the errno of what failed.
//
// With aside, what target names is first renamed to aside (a name in the same folder
// tree that nothing holds), so that it can be put back, and *bMovedAside says whether
// there was anything to move; a folder at target is never moved (EISDIR). A failed
// rename of from puts it back at once.
int ofMoveIntoPlace(const char* from, const char* target, const char* aside = nullptr,
                    bool* bMovedAside = nullptr);

// Creates a folder only this user may enter (0700) beside target, under a name made as
// for a temporary file, to hold files that go into place together. Returns 0 or the
// errno of what failed.
int ofCreatePrivateFolder(const char* target, char (&folder)[PATH_MAX]);

class ofOutputFile {
public:
    ofOutputFile() = default;
    // Removes the temporary file unless it was committed.
    ~ofOutputFile();
    ofOutputFile(const ofOutputFile&) = delete;
    ofOutputFile& operator=(const ofOutputFile&) = delete;

    // Creates the temporary file for target in target's folder. Its name is target's file
    // name, cut short where the whole would not fit a folder entry, a random part and
    // ".part". Returns 0 or the errno of what failed (ENOENT or EACCES for the folder,
    // ENAMETOOLONG for a path past PATH_MAX).
    int create(const char* target);

    // The temporary file's descriptor (-1 when none), and the same as a stream, made on
    // first use; either may be written, not both.
    int descriptor() const { return fd; }
    FILE* stream();
    const char* temporaryPath() const { return temporary; }
    const char* targetPath() const { return target; }

    // Closes the temporary file, reporting a write that failed on the way (a full disk
    // shows at the last flush). Returns 0 or the errno.
    int close();
    // Closes the file and moves it into place. Returns 0 or the errno of what failed;
    // the temporary file is removed then.
    int commit();
    // Closes the file and removes it.
    void discard();

private:
    int fd = -1;
    FILE* file = nullptr;
    bool bCreated = false;
    char target[PATH_MAX] = "";
    char temporary[PATH_MAX] = "";
};
