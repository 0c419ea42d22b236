// swaying-column-record in a hostile folder: links planted at the names it once used for
// its temporary files and at its output, two runs on one output, earlier frames under a
// run that fails or is interrupted, signals at every moment, file-size and memory limits,
// the longest names, a folder as the output. Each case checks the status, the one line,
// what is left in the folder, and that every file there before is byte for byte as it was.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "decode.h"
#include "record_run.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Everything under a folder, by path relative to it: a file's mode and bytes, a link's
// target, a folder's mode.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const std::string& dir) {
    Snapshot all;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string name = fs::relative(entry.path(), dir).string();
        struct stat s;
        lstat(entry.path().c_str(), &s);
        std::string mode = std::to_string(s.st_mode & 07777);
        if (entry.is_symlink()) {
            all[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            all[name] = "folder " + mode;
        } else {
            std::vector<uint8_t> bytes = readFile(entry.path().string());
            all[name] = "file " + mode + " " + std::string(bytes.begin(), bytes.end());
        }
    }
    return all;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The bytes of the files under dir that are not in the snapshot `before`. A run is under
// way meanwhile, making and removing files of its own, so an entry may go between being
// listed and being looked at: it counts for nothing, and the walk goes on.
uintmax_t newBytes(const std::string& dir, const Snapshot& before) {
    uintmax_t n = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        std::string name = it->path().lexically_relative(dir).string();
        uintmax_t size = it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
        if (before.count(name) == 0 && size != (uintmax_t)-1) n += size;
    }
    return n;
}

// The names in a snapshot, for messages.
std::string namesOf(const Snapshot& s) {
    std::string names;
    for (const auto& [name, what] : s) names += name + " ";
    return names;
}

// The variables that preload the faulty disk (see file_faults.c) with the faults asked
// for; the sanitizers' runtime, loaded after it, is told that this is meant.
std::vector<std::string> withFaults(std::vector<std::string> faults) {
    faults.push_back(std::string("LD_PRELOAD=") + FILE_FAULTS_PATH);
    const char* asan = getenv("ASAN_OPTIONS");
    faults.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                     "verify_asan_link_order=0");
    return faults;
}

// Variables ("NAME=value") set while it lives, for a child started then.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::string>& variables) {
        for (const std::string& v : variables) {
            std::string name = v.substr(0, v.find('='));
            const char* old = getenv(name.c_str());
            saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
            setenv(name.c_str(), v.substr(v.find('=') + 1).c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const Saved& s : saved) {
            if (s.bSet) setenv(s.name.c_str(), s.value.c_str(), 1);
            else unsetenv(s.name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        bool bSet;
        std::string value;
    };
    std::vector<Saved> saved;
};

// The outputs each format is asked for, with what records a small, quick run of it.
struct Format {
    const char* name;  // the --out file name
    std::vector<std::string> args;
};

const Format kFormats[] = {
    {"clip.mp4", {"--size", "160x120"}},
    {"loop.gif", {"--size", "160x120", "--fps", "25"}},
    {"shot.png", {"--size", "160x120"}},
};

std::vector<std::string> recordArgs(const Format& f, const std::string& out, int nFrames) {
    std::vector<std::string> args = {"--out", out, "--frames", std::to_string(nFrames)};
    args.insert(args.end(), f.args.begin(), f.args.end());
    return args;
}

std::vector<std::string> withSize(std::vector<std::string> args, const std::string& size) {
    auto at = std::find(args.begin(), args.end(), "--size");
    if (at != args.end() && at + 1 != args.end()) *(at + 1) = size;
    return args;
}

bool isPng(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

std::string frameName(const std::string& pngName, int k) {
    char digits[16];
    snprintf(digits, sizeof digits, "-%05d.png", k);
    return pngName.substr(0, pngName.size() - 4) + digits;
}

// The names a complete recording of nFrames leaves for the format.
Names outputNames(const Format& f, int nFrames) {
    if (!isPng(f.name)) return {f.name};
    Names names;
    for (int k = 0; k < nFrames; k++) names.push_back(frameName(f.name, k));
    return names;
}

// Whether what is under the names in dir is a complete recording of nFrames frames of
// width x height.
bool isCompleteRecording(const std::string& dir, const Format& f, int nFrames, int width,
                         int height, std::string& why) {
    if (isPng(f.name)) {
        for (const std::string& name : outputNames(f, nFrames)) {
            int w = 0, h = 0;
            std::vector<uint8_t> rgb;
            if (!readPng(dir + "/" + name, w, h, rgb) || w != width || h != height) {
                why = name + " is not a complete frame";
                return false;
            }
        }
        return true;
    }
    DecodedVideo video;
    if (!decodeVideo(dir + "/" + f.name, video, why)) return false;
    if ((int)video.frames.size() != nFrames || video.width != width || video.height != height) {
        why = std::to_string(video.frames.size()) + " frames of " + std::to_string(video.width) +
              "x" + std::to_string(video.height);
        return false;
    }
    return true;
}

// ---- links -----------------------------------------------------------------------------

// Links to files of the test at the output's name and at the temporary names earlier
// versions used (NAME.part, a frame's NAME.part): the run replaces the link at the output
// name with its recording and leaves every other link and what each points to alone.
TEST(RecordHostile, LinksBesideTheOutputAreNeverWrittenThrough) {
    for (const Format& f : kFormats) {
        ScratchDir dir, victims;
        std::string first = isPng(f.name) ? frameName(f.name, 0) : f.name;
        writeText(victims / "at-output", "output's victim\n");
        writeText(victims / "at-part", "part's victim\n");
        fs::create_symlink(victims / "at-output", dir / first);
        fs::create_symlink(victims / "at-part", dir / (first + ".part"));
        Snapshot victimsBefore = snapshot(victims.path);
        Result r = runRecord(recordArgs(f, dir / f.name, 3));
        EXPECT_TRUE(r.status.exitedWith(0)) << f.name << ": " << r.status.describe() << "\n" << r.err;
        EXPECT_EQ(snapshot(victims.path), victimsBefore) << f.name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / first))) << f.name;
        EXPECT_TRUE(fs::is_symlink(dir / (first + ".part"))) << f.name;
        Names expected = outputNames(f, 3);
        expected.push_back(first + ".part");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.list(), expected) << f.name;
    }
}

// ---- two runs on one output ------------------------------------------------------------

// Each run completes its own recording, and the last to finish gives the name (a
// sequence: frame by frame) its file; both end well, and nothing else is left.
TEST(RecordHostile, TwoRecordersOnOneOutputEachCompleteTheirOwn) {
    for (const Format& f : kFormats) {
        ScratchDir dir;
        std::vector<std::string> big = withSize(recordArgs(f, dir / f.name, 60), "320x240");
        std::vector<std::string> small = recordArgs(f, dir / f.name, 40);
        xh::Child a(RECORD_PATH, big, ""), b(RECORD_PATH, small, "");
        Result ra = collect(a), rb = collect(b);
        for (const Result* r : {&ra, &rb}) {
            EXPECT_TRUE(r->status.exitedWith(0)) << f.name << ": " << r->status.describe() << "\n"
                                                 << r->err;
            EXPECT_EQ(r->err, "") << f.name;
        }
        std::string whyBig, whySmall;
        if (isPng(f.name)) {
            // The frames both made are all of one run's, those only the longer run made
            // its own.
            int firstWidth = 0;
            for (int k = 0; k < 60; k++) {
                std::string name = frameName(f.name, k);
                int w = 0, h = 0;
                std::vector<uint8_t> rgb;
                ASSERT_TRUE(readPng(dir / name, w, h, rgb)) << name;
                if (k == 0) firstWidth = w;
                EXPECT_TRUE((w == 320 && h == 240) || (k < 40 && w == 160 && h == 120)) << name;
                if (k < 40) {
                    EXPECT_EQ(w, firstWidth) << name << ": a mix of the two runs";
                }
            }
            EXPECT_EQ(dir.list(), outputNames(f, 60));
        } else {
            EXPECT_TRUE(isCompleteRecording(dir.path, f, 60, 320, 240, whyBig) ||
                        isCompleteRecording(dir.path, f, 40, 160, 120, whySmall))
                << f.name << ": " << whyBig << "; " << whySmall;
            EXPECT_EQ(dir.list(), outputNames(f, 1));
        }
    }
}

// Renames onto the frames' names slowed, as on a slow disk, for the run that starts
// putting its frames in place first: the second, which completes while the first is still
// at it, waits its turn, and the sequence ends all of the one that came last. Without
// the turns it would be the second's up to where the first had got, then the first's.
TEST(RecordHostile, TwoRunsOnOneSequenceEndWithTheFramesOfOneRun) {
    ScratchDir dir;
    const Format& f = kFormats[2];
    const int nFrames = 20;
    std::unique_ptr<xh::Child> slow;
    {
        ScopedEnvironment faults(withFaults({"FILE_FAULTS_RENAME_DELAY_MS=100"}));
        slow = std::make_unique<xh::Child>(
            RECORD_PATH, withSize(recordArgs(f, dir / f.name, nFrames), "320x240"), "");
    }
    bool bPutting = xh::waitFor([&] {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        return readPng(dir / frameName(f.name, 0), w, h, rgb) && w == 320;
    }, std::chrono::milliseconds(120000));
    ASSERT_TRUE(bPutting) << slow->stderrText();
    Result second = runRecord(recordArgs(f, dir / f.name, nFrames));
    Result first = collect(*slow);
    for (const Result* r : {&first, &second}) {
        EXPECT_TRUE(r->status.exitedWith(0)) << r->status.describe() << "\n" << r->err;
        EXPECT_EQ(r->err, "");
    }
    std::string why;
    EXPECT_TRUE(isCompleteRecording(dir.path, f, nFrames, 160, 120, why)) << why;
    EXPECT_EQ(dir.list(), outputNames(f, nFrames));
}

// ---- what was there before -------------------------------------------------------------

// A folder holding an earlier recording of every format (and a sequence longer than any
// run here), whose snapshot a run that does not complete must leave as it was.
class EarlierRecording : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Format& f : kFormats) {
            Result r = runRecord(recordArgs(f, dir / f.name, 10));
            ASSERT_TRUE(r.status.exitedWith(0)) << r.err;
        }
        ASSERT_EQ(chmod((dir / "clip.mp4").c_str(), 0600), 0);
        before = snapshot(dir.path);
    }

    // The run's status, its line and the folder as it was.
    void expectUntouched(const Result& r, int status, const std::string& message,
                         const std::string& what) {
        EXPECT_TRUE(r.status.exitedWith(status)) << what << ": " << r.status.describe() << "\n"
                                                 << r.err;
        expectOneLine(r.err, message);
        Snapshot after = snapshot(dir.path);
        EXPECT_TRUE(after == before) << what << ": now " << namesOf(after);
    }

    ScratchDir dir;
    Snapshot before;
};

// Past a file-size limit the write fails with EFBIG instead of the program dying of
// SIGXFSZ: one line, and what was there stays.
TEST_F(EarlierRecording, AFileSizeLimitFailsTheRunAndLeavesItAsItWas) {
    for (const Format& f : kFormats) {
        Result r = runUnderShell("ulimit -f 8",
                                 withSize(recordArgs(f, dir / f.name, 60), "1024x768"));
        expectUntouched(r, 1, "File too large", f.name);
    }
}

// A rename of a frame into place that fails, at the first frame, in the middle and at the
// last: the frames already in place go back to the earlier sequence's.
TEST_F(EarlierRecording, ARunThatFailsPuttingItsFramesInPlaceLeavesItAsItWas) {
    const Format& f = kFormats[2];
    for (int failAt : {1, 4, 10}) {
        Result r = runRecord(withSize(recordArgs(f, dir / f.name, 10), "320x240"),
                             withFaults({"FILE_FAULTS_RENAME_FAIL_AT=" + std::to_string(failAt)}));
        expectUntouched(r, 1, "cannot write '" + dir / frameName(f.name, failAt - 1) +
                                  "': Input/output error",
                        "rename " + std::to_string(failAt) + " failing");
    }
}

// A folder at one frame's name is found before anything is rendered.
TEST_F(EarlierRecording, AFolderAtAFramesNameIsRefusedAtStart) {
    const Format& f = kFormats[2];
    std::string frame = dir / frameName(f.name, 5);
    ASSERT_EQ(unlink(frame.c_str()), 0);
    ASSERT_EQ(mkdir(frame.c_str(), 0700), 0);
    before = snapshot(dir.path);
    Result r = runRecord(withSize(recordArgs(f, dir / f.name, 1000000), "320x240"));
    expectUntouched(r, 1, "cannot write '" + frame + "': Is a directory", "a folder at frame 5");
}

// Interrupted with frames already written beside the earlier ones.
TEST_F(EarlierRecording, AnInterruptedRunLeavesItAsItWas) {
    for (const Format& f : kFormats) {
        for (int signo : {SIGINT, SIGTERM}) {
            xh::Child child(RECORD_PATH, withSize(recordArgs(f, dir / f.name, 100000), "320x240"), "");
            // Under way: frames of this run's written beside the earlier recording.
            bool bStarted = xh::waitFor([&] { return newBytes(dir.path, before) > 4096; },
                                        std::chrono::milliseconds(60000));
            ASSERT_TRUE(bStarted) << child.stderrText();
            ::kill(child.pid(), signo);
            Result r = collect(child);
            expectUntouched(r, 128 + signo, "interrupted after",
                            std::string(f.name) + " " + strsignal(signo));
        }
    }
}

// A memory limit: one line of the program's own wherever the allocation fails (the
// renderer, the ring of frames, the encoder), and what was there stays; a limit that
// leaves enough would give a whole recording, and is let through. Limits in the narrow
// band where Mesa itself fails an allocation it does not check are left out (see the
// README's known limits), and so are those that leave enough: a whole recording of
// this size takes longer than the test may on a busy machine. AddressSanitizer reserves more address space at
// start than any such limit leaves, so only the plain build can run this.
TEST_F(EarlierRecording, AMemoryLimitFailsTheRunAndLeavesItAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start under a memory limit";
#endif
    for (const Format& f : kFormats) {
        for (const char* limit : {"1000000", "1500000"}) {
            std::string what = std::string(f.name) + " under ulimit -v " + limit;
            Result r = runUnderShell(std::string("ulimit -v ") + limit,
                                     withSize(recordArgs(f, dir / f.name, 3), "8192x8192"));
            std::string why;
            if (r.status.exitedWith(0) && r.err.empty() &&
                isCompleteRecording(dir.path, f, 3, 8192, 8192, why)) {
                before = snapshot(dir.path);  // the next run must leave this one
                continue;
            }
            EXPECT_TRUE(r.status.exitedWith(1)) << what << ": " << r.status.describe() << "\n"
                                                << r.err << why;
            EXPECT_EQ(r.err.rfind("swaying-column-record: ", 0), 0u) << what << ": " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
            EXPECT_TRUE(snapshot(dir.path) == before) << what;
        }
    }
}

// Limits that leave less than the whole run needs (its frames, the ring, the encoder, the
// renderer) end before the renderer starts, which short of room can crash instead of
// failing: every time the same line, whatever the threads.
TEST_F(EarlierRecording, AMemoryLimitBelowWhatTheRunNeedsIsOutOfMemoryBeforeItStarts) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start under a memory limit";
#endif
    const struct {
        const char* limit;
        Format format;
        const char* size;
    } cases[] = {
        {"1500000", kFormats[0], "4096x4096"},
        {"2300000", kFormats[1], "8192x8192"},
        {"1500000", kFormats[2], "4096x4096"},
    };
    for (const auto& c : cases) {
        for (const char* threads : {"1", "4"}) {
            std::string what = std::string(c.format.name) + " " + c.size + " with " + threads +
                               " threads under ulimit -v " + c.limit;
            std::vector<std::string> args = withSize(recordArgs(c.format, dir / c.format.name, 3), c.size);
            args.insert(args.end(), {"--threads", threads});
            Result r = runUnderShell(std::string("ulimit -v ") + c.limit, args);
            expectUntouched(r, 1, "swaying-column-record: out of memory: the recording needs about ", what);
        }
    }
}

// ---- signals ---------------------------------------------------------------------------

// What a run a signal reached may end with: interrupted, with its line and the folder as
// it was; done, silent, with a complete recording, when the last frame was rendered
// first; or ended by the signal itself, before the program had started to run, and then
// with the folder as it was too.
enum class Ending { Interrupted, Completed, KilledBeforeStart, Other };

const char* describe(Ending e) {
    switch (e) {
        case Ending::Interrupted: return "interrupted";
        case Ending::Completed: return "completed";
        case Ending::KilledBeforeStart: return "killed before start";
        default: return "OTHER";
    }
}

// One run of f into a folder holding an earlier recording, signalled after delay.
Ending signalledRun(const Format& f, int signo, std::chrono::microseconds delay, std::string& why) {
    const int nFrames = 20;
    ScratchDir dir;
    Result first = runRecord(recordArgs(f, dir / f.name, 5));
    if (!first.status.exitedWith(0)) {
        why = "the earlier recording failed: " + first.err;
        return Ending::Other;
    }
    Snapshot before = snapshot(dir.path);
    xh::Child child(RECORD_PATH, recordArgs(f, dir / f.name, nFrames), "");
    std::this_thread::sleep_for(delay);
    ::kill(child.pid(), signo);
    Result r = collect(child);
    Snapshot after = snapshot(dir.path);
    why = r.status.describe() + ", " + r.err + ", left " + namesOf(after);
    if (r.status.exitedWith(128 + signo) && after == before &&
        r.err.rfind("swaying-column-record: interrupted after ", 0) == 0 &&
        std::count(r.err.begin(), r.err.end(), '\n') == 1)
        return Ending::Interrupted;
    std::string incomplete;
    if (r.status.exitedWith(0) && r.err.empty() && dir.list() == outputNames(f, nFrames) &&
        isCompleteRecording(dir.path, f, nFrames, 160, 120, incomplete))
        return Ending::Completed;
    if (r.status.signaled && r.status.code == signo && after == before && r.err.empty())
        return Ending::KilledBeforeStart;
    why += incomplete;
    return Ending::Other;
}

struct SignalCase {
    Format format;
    int signo;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.format.name << " " << strsignal(c.signo);
}

class SignalAtAnyMoment : public ::testing::TestWithParam<SignalCase> {};

// SIGINT and SIGTERM from the moment the program starts to after its end: each run ends
// in one of the three ways above. The moments spread over a run of this size on a quiet
// machine; on a busy one they bunch towards its start, and every ending is still one of
// the three.
TEST_P(SignalAtAnyMoment, EndsWithTheOutputWholeOrTheFolderAsItWas) {
    const SignalCase& c = GetParam();
    const int delaysMs[] = {0, 1, 3, 10, 30, 60, 100, 150, 200, 300, 450, 600, 800, 1100, 1500};
    for (int ms : delaysMs) {
        std::string why;
        Ending e = signalledRun(c.format, c.signo, std::chrono::milliseconds(ms), why);
        EXPECT_NE(e, Ending::Other) << c.format.name << " " << strsignal(c.signo) << " at " << ms
                                    << " ms: " << why;
        printf("%s %s at %d ms: %s\n", c.format.name, strsignal(c.signo), ms, describe(e));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SignalAtAnyMoment, ::testing::Values(
    SignalCase{kFormats[0], SIGINT}, SignalCase{kFormats[0], SIGTERM},
    SignalCase{kFormats[1], SIGINT}, SignalCase{kFormats[1], SIGTERM},
    SignalCase{kFormats[2], SIGINT}, SignalCase{kFormats[2], SIGTERM}));

// A signal while the join reads a part (held there until it comes): it stops as a
// recording does, and leaves the folder as it was.
TEST(RecordHostile, ASignalStopsAJoinWithItsStatusAndLeavesNothing) {
    ScratchDir dir;
    for (const char* range : {"0:6", "6:12"}) {
        std::string name = std::string("part-") + range[0] + ".mp4";
        Result r = runRecord({"--out", dir / name, "--frames", "12", "--range", range,
                              "--size", "160x120"});
        ASSERT_TRUE(r.status.exitedWith(0)) << r.err;
    }
    Snapshot before = snapshot(dir.path);
    for (int signo : {SIGINT, SIGTERM}) {
        ScratchDir marks;
        std::string reached = marks / "reached";
        std::unique_ptr<xh::Child> join;
        {
            ScopedEnvironment faults(withFaults({"FILE_FAULTS_HOLD_READ=/part-6.mp4",
                                                 "FILE_FAULTS_REACHED=" + reached}));
            join = std::make_unique<xh::Child>(
                RECORD_PATH,
                std::vector<std::string>{"--join", dir / "all.mp4", dir / "part-0.mp4", dir / "part-6.mp4"},
                "");
        }
        ASSERT_TRUE(xh::waitFor([&] { return access(reached.c_str(), F_OK) == 0; },
                                std::chrono::milliseconds(60000)))
            << join->stderrText();
        ::kill(join->pid(), signo);
        Result r = collect(*join);
        EXPECT_TRUE(r.status.exitedWith(128 + signo)) << strsignal(signo) << ": " << r.status.describe()
                                                      << "\n" << r.err;
        expectOneLine(r.err, "interrupted");
        EXPECT_TRUE(snapshot(dir.path) == before) << strsignal(signo) << ": now " << namesOf(snapshot(dir.path));
    }
}

// ---- names and places ------------------------------------------------------------------

// A legal name of 255 bytes, and a sequence whose frame names reach 255: the temporary
// names are cut to fit, so they work; one frame name past it is refused at start.
TEST(RecordHostile, TheLongestLegalNamesWork) {
    ScratchDir dir;
    for (const Format& f : kFormats) {
        std::string ext = fs::path(f.name).extension().string();
        // A frame's name adds "-00000" to the sequence's.
        std::string name = std::string(isPng(f.name) ? 255 - 4 - 6 : 255 - ext.size(), 'n') + ext;
        Result r = runRecord(recordArgs(f, dir / name, 2));
        EXPECT_TRUE(r.status.exitedWith(0)) << f.name << ": " << r.status.describe() << "\n" << r.err;
        std::string why;
        EXPECT_TRUE(isCompleteRecording(dir.path, {name.c_str(), {}}, 2, 160, 120, why)) << why;
    }
    std::string tooLong = std::string(255 - 4 - 5, 'n') + ".png";
    Result r = runRecord(recordArgs(kFormats[2], dir / tooLong, 2));
    EXPECT_TRUE(r.status.exitedWith(1)) << r.status.describe();
    expectOneLine(r.err, "File name too long");
}

// Refused before a frame is rendered: a million frames would outlast the test.
TEST(RecordHostile, AFolderAsTheOutputIsRefusedAtStart) {
    ScratchDir dir;
    for (const Format& f : {kFormats[0], kFormats[1]}) {
        fs::create_directory(dir / f.name);
        Result r = runRecord(recordArgs(f, dir / f.name, 1000000));
        EXPECT_TRUE(r.status.exitedWith(1)) << f.name << ": " << r.status.describe();
        expectOneLine(r.err, "cannot write '" + dir / f.name + "': Is a directory");
    }
    EXPECT_EQ(dir.list(), (Names{"clip.mp4", "loop.gif"}));
}

TEST(RecordHostile, HelpIntoAFullDiskFails) {
    xh::Child child("/bin/sh", shellArgs("exec \"$0\" \"$@\" >/dev/full", {"--help"}), "");
    Result r = collect(child);
    EXPECT_TRUE(r.status.exitedWith(1)) << r.status.describe();
    expectOneLine(r.err, "cannot write the help: No space left on device");
}

// A file replaced keeps its permissions: a private recording stays private.
TEST_F(EarlierRecording, AReplacedFileKeepsItsPermissions) {
    for (const Format& f : kFormats) {
        std::string first = isPng(f.name) ? frameName(f.name, 0) : f.name;
        ASSERT_EQ(chmod((dir / first).c_str(), 0600), 0);
        Result r = runRecord(recordArgs(f, dir / f.name, 3));
        EXPECT_TRUE(r.status.exitedWith(0)) << r.err;
        struct stat s;
        ASSERT_EQ(stat((dir / first).c_str(), &s), 0);
        EXPECT_EQ(s.st_mode & 07777, 0600u) << f.name;
        EXPECT_NE(snapshot(dir.path)[first], before[first]) << f.name << " was not replaced";
    }
}

}  // namespace
