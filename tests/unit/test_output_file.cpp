// Output files in a folder another user may plant links in: the temporary file is created
// exclusively under a name of its own, nothing is written through a link, the rename
// replaces the target's name and keeps the replaced file's permission bits, and nothing
// stays behind that was not committed.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ofOutputFile.h"

namespace {

// Each test works in a fresh folder whose path SetUp stores in dir. Tests compare the whole
// listing from files() with the names they expect, so a temporary file left behind shows up as an
// extra name.
class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "output-file.XXXXXX";
        // mkdtemp overwrites the X characters in place, so it needs the string's writable buffer.
        // If it fails, dir stays empty and TearDown finds nothing to remove.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // unlink removes a link itself, not what it points to, and does not remove folders. A test
        // that makes a folder must remove it, or the rmdir below fails on a folder that is not
        // empty.
        for (const std::string& name : files()) unlink((dir + "/" + name).c_str());
        rmdir(dir.c_str());
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        DIR* d = opendir(dir.c_str());
        // A folder that cannot be opened ends the loop at once and gives an empty list. readdir
        // promises no order, hence the sort before names are compared with literal lists.
        while (dirent* e = d != nullptr ? readdir(d) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        if (d != nullptr) closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string at(const std::string& name) const { return dir + "/" + name; }

    // Opening follows links, so this reads what a link points to. A missing file reads as an empty
    // string, just like an empty one.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // lstat reports on a link itself rather than its target. The mask drops the file type and
    // keeps the permission, set-id and sticky bits; -1 on failure matches no real mode.
    static int modeOf(const std::string& path) {
        struct stat s;
        return lstat(path.c_str(), &s) == 0 ? (int)(s.st_mode & 07777) : -1;
    }

    // Writes text through a new output file for target and commits it.
    static int put(const std::string& target, const std::string& text) {
        ofOutputFile out;
        // A failed create returns before stream() is touched, so a result of 0 means that both
        // create and commit succeeded.
        int err = out.create(target.c_str());
        if (err != 0) return err;
        fputs(text.c_str(), out.stream());
        return out.commit();
    }

    std::string dir;
};

TEST_F(OutputFile, CreateExclusiveNeverFollowsALinkNorOpensAFileThere) {
    writeFile(at("victim"), "data\n");
    ASSERT_EQ(symlink(at("victim").c_str(), at("link").c_str()), 0);
    // The dangling link matters because a plain creating open would follow it and make "nowhere".
    // The listing at the end shows that this name never appeared.
    ASSERT_EQ(symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
    for (const char* name : {"link", "dangling", "victim"})
        EXPECT_EQ(ofCreateExclusive(at(name).c_str()), -EEXIST) << name;
    EXPECT_EQ(contents(at("victim")), "data\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"dangling", "link", "victim"}));
}

// Two outputs for one target at once get names of their own, made from the target's.
TEST_F(OutputFile, TemporaryNamesAreTheTargetsWithARandomPartAndDiffer) {
    ofOutputFile a, b;
    ASSERT_EQ(a.create(at("clip.mp4").c_str()), 0);
    ASSERT_EQ(b.create(at("clip.mp4").c_str()), 0);
    // Strips the folder and its slash, leaving the bare file name.
    std::string nameA = std::string(a.temporaryPath()).substr(dir.size() + 1);
    std::string nameB = std::string(b.temporaryPath()).substr(dir.size() + 1);
    EXPECT_NE(nameA, nameB);
    for (const std::string& name : {nameA, nameB}) {
        EXPECT_EQ(name.rfind("clip.mp4.", 0), 0u) << name;
        // The sizes are 9 for "clip.mp4.", 12 for the random part and 5 for ".part", 26 in all.
        EXPECT_EQ(name.size(), std::string("clip.mp4.").size() + 12 + std::string(".part").size());
        EXPECT_EQ(name.compare(name.size() - 5, 5, ".part"), 0) << name;
    }
    // Both outputs are still open and uncommitted, so the two files are their temporaries and the
    // target does not exist yet.
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(OutputFile, CommitReplacesALinkAtTheTargetAndLeavesWhatItPointsTo) {
    writeFile(at("victim"), "data\n");
    ASSERT_EQ(symlink(at("victim").c_str(), at("out.png").c_str()), 0);
    EXPECT_EQ(put(at("out.png"), "new\n"), 0);
    EXPECT_EQ(contents(at("victim")), "data\n");
    EXPECT_EQ(contents(at("out.png")), "new\n");
    struct stat s;
    // stat would follow a link and report the regular file behind it, so only lstat can show that
    // the link itself was replaced.
    ASSERT_EQ(lstat(at("out.png").c_str(), &s), 0);
    EXPECT_TRUE(S_ISREG(s.st_mode));
    EXPECT_EQ(files(), (std::vector<std::string>{"out.png", "victim"}));
}

TEST_F(OutputFile, CommitKeepsThePermissionsOfTheFileItReplaces) {
    for (int mode : {0600, 0640, 0444, 0755}) {
        writeFile(at("out.gif"), "old\n");
        // chmod sets the exact bits, whereas a mode given at creation would be reduced by the
        // umask.
        ASSERT_EQ(chmod(at("out.gif").c_str(), mode), 0);
        EXPECT_EQ(put(at("out.gif"), "new\n"), 0);
        EXPECT_EQ(modeOf(at("out.gif")), mode);
        EXPECT_EQ(contents(at("out.gif")), "new\n");
    }
    // A new file gets what the umask leaves of 0666.
    mode_t mask = umask(022);
    // The umask can only be read by setting it, so the old value is put back before the new file
    // is created. With a mask of 022 the expected mode is 0644.
    umask(mask);
    EXPECT_EQ(put(at("new.gif"), "x"), 0);
    EXPECT_EQ(modeOf(at("new.gif")), 0666 & ~(int)mask);
}

// A legal name of 255 bytes works: the temporary name is cut short to fit, not the target.
TEST_F(OutputFile, NamesUpToTheLimitWorkAndLongerOnesFailAtCreate) {
    // 251 bytes and ".mp4" make 255. The 18 bytes that a temporary name adds would bring it to 273
    // if nothing were cut.
    std::string longest(251, 'n');
    longest += ".mp4";
    EXPECT_EQ(put(at(longest), "x"), 0);
    EXPECT_EQ(files(), std::vector<std::string>{longest});
    ofOutputFile tooLong;
    // One more byte makes the name 256 long, and the next call makes the whole path too long. Both
    // must fail in create, before any file appears.
    EXPECT_EQ(tooLong.create(at("n" + longest).c_str()), ENAMETOOLONG);
    EXPECT_EQ(tooLong.create(std::string(PATH_MAX + 10, 'p').c_str()), ENAMETOOLONG);
    EXPECT_EQ(files(), std::vector<std::string>{longest});
}

TEST_F(OutputFile, BadTargetsFailAtCreateAndLeaveNothing) {
    mkdir(at("folder.mp4").c_str(), 0755);
    struct Case {
        std::string target;
        int err;
    };
    for (const Case& c : {Case{at("folder.mp4"), EISDIR}, Case{at("missing/clip.mp4"), ENOENT},
                          Case{"", ENOENT}}) {
        ofOutputFile out;
        EXPECT_EQ(out.create(c.target.c_str()), c.err) << c.target;
    }
    EXPECT_EQ(files(), std::vector<std::string>{"folder.mp4"});
    // TearDown only unlinks, so the folder has to go here.
    rmdir(at("folder.mp4").c_str());
}

TEST_F(OutputFile, WhatIsNotCommittedGoes) {
    writeFile(at("shot.png"), "old\n");
    {
        ofOutputFile dropped;
        ASSERT_EQ(dropped.create(at("shot.png").c_str()), 0);
        fputs("half", dropped.stream());
    }
    ofOutputFile discarded;
    ASSERT_EQ(discarded.create(at("shot.png").c_str()), 0);
    discarded.discard();
    EXPECT_EQ(files(), std::vector<std::string>{"shot.png"});
    EXPECT_EQ(contents(at("shot.png")), "old\n");

    // The last bytes, still in the stream's buffer, cannot be written (the file may not
    // grow past 4 bytes): the commit fails with that error, before anything is renamed.
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*wasXfsz)(int) = signal(SIGXFSZ, SIG_IGN);
    ofOutputFile unflushed;
    ASSERT_EQ(unflushed.create(at("shot.png").c_str()), 0);
    fputs("new and longer\n", unflushed.stream());
    struct rlimit small = before;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int err = unflushed.commit();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, wasXfsz);
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(files(), std::vector<std::string>{"shot.png"});
    EXPECT_EQ(contents(at("shot.png")), "old\n");
}

// The folder a set of files is staged in: the owner's alone, beside the target.
TEST_F(OutputFile, PrivateFolderIsTheOwnersAloneAndNamedAfterTheTarget) {
    char folder[PATH_MAX];
    ASSERT_EQ(ofCreatePrivateFolder(at("shot-00000.png").c_str(), folder), 0);
    EXPECT_EQ(std::string(folder).rfind(at("shot-00000.png."), 0), 0u) << folder;
    struct stat s;
    ASSERT_EQ(lstat(folder, &s), 0);
    EXPECT_TRUE(S_ISDIR(s.st_mode));
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    // The move has to work for a folder as well as for a file. The folder is then removed by its
    // new name, since TearDown cannot do it.
    EXPECT_EQ(ofMoveIntoPlace(folder, at("moved").c_str()), 0);
    rmdir(at("moved").c_str());
}

}  // namespace
