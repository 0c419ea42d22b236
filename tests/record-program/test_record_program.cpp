// swaying-column-record from the outside: what each bad input prints, the status it
// ends with and that nothing is left behind; Ctrl-C; and that two recordings are the
// same. No display: the program renders on EGL's surfaceless platform.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "decode.h"
#include "record_run.h"
#include "scratch.h"
#include "xharness.h"

namespace {

// One row of the table: a command line, the exit status it must end with and text to find in the
// one line it prints on standard error.
struct BadInput {
    std::vector<std::string> args;  // "@" stands for the scratch folder
    // 2 goes with an option that is missing or has an unusable value, such as --fps 0; 1 goes with
    // a run that fails later, such as a folder that cannot be made.
    int status;
    const char* message;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside BadInput; without it a
// failing row would be shown as raw bytes. The "@" is printed unreplaced.
void PrintTo(const BadInput& bad, std::ostream* out) {
    for (const std::string& a : bad.args) *out << a << ' ';
}

class RecordBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(RecordBadInput, OneLineStatusAndNothingLeft) {
    ScratchDir dir;
    std::vector<std::string> args;
    // Only a leading "@" is replaced: "@/clip.avi" becomes the scratch path plus "/clip.avi",
    // while "--out" passes unchanged. An empty argument is fine too, as a[0] of an empty string is
    // the null character.
    for (const std::string& a : GetParam().args)
        args.push_back(a[0] == '@' ? dir.path + a.substr(1) : a);
    Result r = runRecord(args);
    EXPECT_TRUE(r.status.exitedWith(GetParam().status)) << r.status.describe() << "\n" << r.err;
    expectOneLine(r.err, GetParam().message);
    EXPECT_EQ(r.out, "");
    // The listing covers the sound track and folders as well as the video, so a row with
    // "@/missing/" also fails if that folder gets created.
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

// /dev/null is not a folder, so a path below it fails with "Not a directory" even for root, whom
// permission bits would not stop.
INSTANTIATE_TEST_SUITE_P(Table, RecordBadInput, ::testing::Values(
    BadInput{{"--out", "@/clip.avi", "--frames", "3"}, 1, "must end in .png, .mp4 or .gif"},
    BadInput{{"--out", "@/missing/clip.mp4", "--frames", "3"}, 1, "No such file or directory"},
    BadInput{{"--out", "@/shot.png", "--frames", "3", "--audio", "@/sound.mp3"}, 2, "--audio needs a .wav file, not"},
    BadInput{{"--out", "@/shot.png", "--frames", "3", "--audio", ".wav"}, 2, "--audio needs a .wav file, not '.wav'"},
    BadInput{{"--out", "@/shot.png", "--frames", "3", "--audio", "@/missing/sound.wav"}, 1, "cannot write the sound track '"},
    BadInput{{"--out", "@/clip.mp4", "--frames", "3", "--audio", "/dev/null/sound.wav"}, 1, "sound.wav': Not a directory"},
    BadInput{{"--out", "/dev/null/frames/shot.png", "--frames", "3"}, 1, "cannot create the folder '/dev/null/frames': Not a directory"},
    BadInput{{"--out", "@/clip.mp4", "--frames", "3", "--size", "1023x767"}, 1, "MP4 needs an even width and height, not 1023x767"},
    BadInput{{"--out", "@/loop.gif", "--frames", "3"}, 1, "a GIF plays at most 50 frames a second, not 60 (try --fps 25)"},
    BadInput{{"--out", "@/clip.mp4", "--fps", "0", "--frames", "3"}, 2, "--fps must be a whole number from 1 to 1000, not '0'"},
    BadInput{{"--out", "@/clip.mp4", "--frames", "-1"}, 2, "--frames must be a whole number"},
    BadInput{{"--out", "@/clip.mp4", "--seconds", "abc"}, 2, "--seconds must be a number of seconds above 0, not 'abc'"},
    BadInput{{"--out", "@/clip.mp4", "--frames", "3", "--size", "0x0"}, 2, "--size must be WxH"},
    BadInput{{"--out", "@/clip.mp4", "--frames", "3", "--size", "100000x100000"}, 2, "--size must be WxH"},
    BadInput{{"--out", "@/shot.png", "--frames", "1", "--size", "1x1", "--out-size", "8192x8192"}, 1, "cannot scale the frames from 1x1 to 8192x8192"},
    BadInput{{"--frames", "3"}, 2, "--out is required"}));

TEST(RecordProgram, WithoutEglSaysSoAndLeavesNothing) {
    ScratchDir dir;
    // The preloaded library's symbols are found before those of the system's EGL. AddressSanitizer
    // normally insists on being loaded first, hence verify_asan_link_order=0; a leak report would
    // add lines to standard error and change the status, hence detect_leaks=0.
    Result r = runRecord({"--out", dir / "clip.mp4", "--frames", "3"},
                         {std::string("LD_PRELOAD=") + NO_EGL_PATH,
                          "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"});
    EXPECT_TRUE(r.status.exitedWith(1)) << r.status.describe() << "\n" << r.err;
    expectOneLine(r.err, "EGL");
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

TEST(RecordProgram, UnwritableFolderSaysSoAndLeavesNothing) {
    ScratchDir dir;
    std::string ro = dir / "ro";
    mkdir(ro.c_str(), 0555);
    // Mode 0555 stops an ordinary user but not root, so root gets a read-only mount instead. The
    // uid is tested first, so no one else tries to mount; root without the right to mount, as in
    // many containers, skips the test.
    bool bMounted = geteuid() == 0 && mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    if (geteuid() == 0 && !bMounted) GTEST_SKIP() << "root writes anywhere, and no read-only tmpfs here";
    Result r = runRecord({"--out", ro + "/clip.gif", "--fps", "25", "--frames", "3"});
    if (bMounted) umount(ro.c_str());
    EXPECT_TRUE(r.status.exitedWith(1)) << r.status.describe();
    expectOneLine(r.err, "cannot write '" + ro + "/clip.gif'");
    EXPECT_TRUE(std::filesystem::is_empty(ro));
}

// A 64 KiB tmpfs where the test may mount one; otherwise a file-size limit of 64 KiB,
// which fails the write past it with EFBIG.
TEST(RecordProgram, FullDiskSaysSoAndLeavesNothing) {
    ScratchDir dir;
    std::string disk = dir / "disk";
    mkdir(disk.c_str(), 0755);
    bool bMounted = mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0;
    // The frames must encode to more than 64 KiB, or the recording would fit and succeed; keep
    // that in mind when changing the count.
    std::vector<std::string> args = {"--out", disk + "/clip.mp4", "--frames", "120"};
    // With ulimit counting 512-byte blocks, 128 of them make 65536 bytes. The limit is set in the
    // shell that starts the program, so this process keeps its own. Passing it also raises
    // SIGXFSZ, which would kill the program before it could report anything unless it ignores or
    // handles that signal.
    Result r = bMounted ? runRecord(args) : runUnderShell("ulimit -f 128", args);
    // Looked at before unmounting: afterwards the path shows the folder underneath the mount,
    // which is empty whatever the program left.
    bool bEmpty = std::filesystem::is_empty(disk);
    if (bMounted) umount(disk.c_str());
    EXPECT_TRUE(r.status.exitedWith(1)) << r.status.describe() << "\n" << r.err;
    expectOneLine(r.err, bMounted ? "No space left on device" : "File too large");
    EXPECT_TRUE(bEmpty);
}

// Stopped while it records: the partial output goes, the status says which signal.
TEST(RecordProgram, InterruptRemovesThePartialOutput) {
    for (int signo : {SIGINT, SIGTERM}) {
        ScratchDir dir;
        // Far more frames than can be done before the signal arrives, so the program is still
        // recording when it is stopped.
        xh::Child child(RECORD_PATH, {"--out", dir / "clip.mp4", "--frames", "100000"}, "");
        // Waits until the one file in the folder has passed 4096 bytes, so that the signal finds
        // real partial output to remove. The name comes from the listing, not from --out.
        bool bStarted = xh::waitFor([&] {
            std::vector<std::string> names = dir.list();
            std::error_code ignored;
            // The file may vanish between the listing and this call; with an error_code the call
            // then returns (uintmax_t)-1 and does not throw.
            uintmax_t size = names.size() == 1 ? std::filesystem::file_size(dir / names[0], ignored)
                                               : 0;
            // (uintmax_t)-1 is the largest value there is, so the first comparison alone would
            // take a failed call for a big file.
            return size > 4096 && size != (uintmax_t)-1;
        }, std::chrono::milliseconds(60000));
        ASSERT_TRUE(bStarted) << child.stderrText();
        ::kill(child.pid(), signo);
        xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(30000));
        // An ordinary exit with the shell's number for the signal, not a death by it: 130 for
        // SIGINT (2), 143 for SIGTERM (15).
        EXPECT_TRUE(status.exitedWith(128 + signo)) << status.describe();
        expectOneLine(child.stderrText(), "interrupted after");
        EXPECT_NE(child.stderrText().find("the partial output was removed"), std::string::npos);
        EXPECT_EQ(dir.list(), std::vector<std::string>{});
    }
}

// The signals a process ignores ("SigIgn") or catches ("SigCgt"), as the kernel reports
// them: bit n - 1 for signal n.
unsigned long long signalMask(pid_t pid, const std::string& which) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(which + ":", 0) == 0) return std::stoull(line.substr(which.size() + 1), nullptr, 16);
    return 0;
}

// SIGTERM is 15, so its bit is 14: a mask of 0x4002 holds SIGTERM and SIGINT (bit 1). signo must
// be at least 1, or the shift count would be negative.
bool inMask(unsigned long long mask, int signo) {
    return (mask >> (signo - 1)) & 1;
}

// Started with SIGINT ignored, as a shell starts a background job or `trap '' INT` leaves
// it: SIGINT stays ignored, and the run goes on until SIGTERM stops it.
TEST(RecordProgram, ASignalIgnoredAtStartStaysIgnored) {
    ScratchDir dir;
    // exec puts the recorder in the shell's place, so child.pid() is the recorder's own. An
    // ignored signal stays ignored across exec, which is how the trap reaches it.
    xh::Child child("/bin/sh",
                    shellArgs("trap '' INT && exec \"$0\" \"$@\"",
                              {"--out", dir / "clip.mp4", "--frames", "100000"}),
                    "");
    bool bStarted = xh::waitFor([&] {
        std::vector<std::string> names = dir.list();
        std::error_code ignored;
        uintmax_t size = names.size() == 1 ? std::filesystem::file_size(dir / names[0], ignored) : 0;
        return size > 4096 && size != (uintmax_t)-1;
    }, std::chrono::milliseconds(60000));
    ASSERT_TRUE(bStarted) << child.stderrText();
    EXPECT_TRUE(inMask(signalMask(child.pid(), "SigIgn"), SIGINT));
    EXPECT_FALSE(inMask(signalMask(child.pid(), "SigCgt"), SIGINT));
    // Shows that the handlers were in place when the mask was read; otherwise SIGINT missing from
    // it could just mean the check came too early.
    EXPECT_TRUE(inMask(signalMask(child.pid(), "SigCgt"), SIGTERM));
    ::kill(child.pid(), SIGINT);
    ::kill(child.pid(), SIGTERM);
    xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(30000));
    // SIGINT was sent first, so a recorder that had acted on it would end with 130 and not 143.
    EXPECT_TRUE(status.exitedWith(128 + SIGTERM)) << status.describe() << "\n" << child.stderrText();
    expectOneLine(child.stderrText(), "interrupted after");
    EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

// A sketch that never returns cannot be stopped by the first signal; the second ends the
// program at once, by the signal's own default action.
TEST(RecordProgram, ASecondSignalEndsAProgramTheFirstCouldNotStop) {
    for (int signo : {SIGINT, SIGTERM}) {
        ScratchDir dir;
        xh::Child child(STUCK_RECORD_PATH, {"--out", dir / "clip.mp4", "--frames", "10"}, "");
        // "ready" must be out before the first signal. The second is sent only once the first has
        // left the caught mask: sent sooner, it could merge with the pending one or run the
        // handler again.
        ASSERT_TRUE(xh::waitFor([&] { return child.stdoutText() == "ready\n"; })) << child.stderrText();
        ::kill(child.pid(), signo);
        // Handled once, the signal is no longer caught.
        ASSERT_TRUE(xh::waitFor([&] { return !inMask(signalMask(child.pid(), "SigCgt"), signo); }))
            << strsignal(signo);
        // A dead process has an empty mask as well, so the wait above would also pass if the first
        // signal had ended the program.
        EXPECT_TRUE(child.running());
        ::kill(child.pid(), signo);
        xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(30000));
        // Here the signal itself must be the cause of death, unlike the 128 + signo exit of an
        // orderly stop.
        EXPECT_TRUE(status.signaled && status.code == signo) << status.describe();
    }
}

TEST(RecordProgram, HelpGoesToStandardOutput) {
    Result r = runRecord({"--help"});
    EXPECT_TRUE(r.status.exitedWith(0)) << r.status.describe();
    // rfind from position 0 can match only at the start, so this tests that the text begins with
    // the usage line.
    EXPECT_EQ(r.out.rfind("Usage: swaying-column-record --out PATH", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

// Without --size, the size the sketch gave ofRecordMain; --size and a replay's captured size
// still come first, and a sketch's size the command line would refuse is refused the same way.
TEST(RecordProgram, TheWindowIsTheSketchsOwnSizeUnlessTheCommandLineSaysOtherwise) {
    ScratchDir dir;
    // The temporary stream closes at the end of the statement, so the session is on disk before a
    // program reads it. Its 96x64 differs from the sketch's 320x200, so the result shows which one
    // won.
    std::ofstream(dir / "session.txt") << "swaying-column capture 1\nseed 1\nsize 96 64\nstart 0 0\n"
                                          "draw 0 0\nend escape\n";
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int width, height;
    };
    // The last row shows that a sketch size out of range does no harm once --size replaces it; the
    // refusal further down is the same program without --size.
    const Case cases[] = {
        {SIZED_RECORD_PATH, {}, 320, 200},
        {SIZED_RECORD_PATH, {"--size", "64x48"}, 64, 48},
        {SIZED_RECORD_PATH, {"--replay", dir / "session.txt"}, 96, 64},
        {RECORD_PATH, {}, 1024, 768},  // a record program that gives no size
        {OVERSIZED_RECORD_PATH, {"--size", "64x48"}, 64, 48},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string out = dir / ("f" + std::to_string(n++) + ".png");
        std::vector<std::string> args = {"--out", out};
        // Rows without --replay record one frame, enough to read a size from. empty() has to come
        // first, since args[0] of an empty vector is undefined.
        if (c.args.empty() || c.args[0] != "--replay") args.insert(args.end(), {"--frames", "1"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = farm::run(c.program, args);
        ASSERT_TRUE(r.status.exitedWith(0)) << c.program << ": " << r.status.describe() << "\n" << r.err;
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        // Frames are numbered before the extension: cutting the 4 characters of ".png" turns
        // f0.png into f0-00000.png.
        ASSERT_TRUE(readPng(out.substr(0, out.size() - 4) + "-00000.png", w, h, rgb)) << c.program;
        EXPECT_EQ(w, c.width) << c.program;
        EXPECT_EQ(h, c.height) << c.program;
    }
    Result help = farm::run(SIZED_RECORD_PATH, {"--help"});
    EXPECT_NE(help.out.find("(default 320x200)"), std::string::npos) << help.out;
    EXPECT_NE(runRecord({"--help"}).out.find("(default 1024x768)"), std::string::npos);

    Result refused = farm::run(OVERSIZED_RECORD_PATH, {"--out", dir / "no.png", "--frames", "1"});
    EXPECT_TRUE(refused.status.exitedWith(2)) << refused.status.describe();
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_NE(refused.err.find("the sketch's size 0x480 is past what --size takes"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "no-00000.png"));
}

// Not a terminal: no progress bar, nothing at all on standard error.
TEST(RecordProgram, TwoRecordingsAreTheSameAndSilent) {
    ScratchDir dir;
    mkdir((dir / "a").c_str(), 0755);
    mkdir((dir / "b").c_str(), 0755);
    for (const char* run : {"a", "b"}) {
        // The names start with a slash because / binds tighter than +: dir / run is built first
        // and the name is appended as plain text.
        for (const char* name : {"/shot.png", "/clip.mp4"}) {
            Result r = runRecord({"--out", dir / run + name, "--frames", "20", "--fps", "30"});
            ASSERT_TRUE(r.status.exitedWith(0)) << r.status.describe() << "\n" << r.err;
            EXPECT_EQ(r.err, "");
        }
    }
    for (int k = 0; k < 20; k++) {
        char name[32];
        snprintf(name, sizeof name, "/shot-%05d.png", k);
        std::vector<uint8_t> a = readFile(dir / "a" + name), b = readFile(dir / "b" + name);
        // Two empty results would compare equal, so each file must have content before the bytes
        // are compared.
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, b) << name;
    }
    // The PNGs are compared byte by byte, the MP4s by their decoded frames.
    DecodedVideo a, b;
    std::string error;
    ASSERT_TRUE(decodeVideo(dir / "a/clip.mp4", a, error)) << error;
    ASSERT_TRUE(decodeVideo(dir / "b/clip.mp4", b, error)) << error;
    // ASSERT, because the loop and the last check index up to frame 19 of both videos.
    ASSERT_EQ(a.frames.size(), 20u);
    ASSERT_EQ(b.frames.size(), 20u);
    // Comparing inside EXPECT_TRUE keeps a mismatch down to the frame number; EXPECT_EQ would
    // print pixel values as well.
    for (int k = 0; k < 20; k++) EXPECT_TRUE(a.frames[k] == b.frames[k]) << "frame " << k;
    // The frames move: a recording of one frame twenty times would pass the above too.
    EXPECT_NE(a.frames[0], a.frames[19]);
}

}  // namespace
