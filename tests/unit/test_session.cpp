// Capture and replay of a session on the recording fake: what a capture file says, that a
// replay gives the sketch the same hooks with the same clock and random numbers as the
// captured session while real input is dropped, the resampled replay's timing, and the
// capture files a replay refuses.
#include <GL/glut.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "ofCaptureFile.h"
#include "ofMath.h"
#include "ofSession.h"

namespace {

using Lines = std::vector<std::string>;

// Every hook with the frame, the clock and, for the passes, a random number drawn then.
struct JournalApp : ofBaseApp {
    Lines& out;
    explicit JournalApp(Lines& out_) : out(out_) {}
    void note(const std::string& what) {
        out.push_back(what + " f" + std::to_string(ofGetFrameNum()) + " t" +
                      std::to_string(ofGetElapsedTimeMillis()));
    }
    void setup() override { note("setup " + std::to_string((int)ofRandom(1000))); }
    void update() override { note("update " + std::to_string((int)ofRandom(1000))); }
    void draw() override {
        // Two reads of one pass agree while a session is captured or replayed.
        int first = ofGetElapsedTimeMillis();
        fake::advanceMs(3);
        note("draw " + std::to_string(ofGetElapsedTimeMillis() - first));
    }
    void keyPressed(int key) override { note("key " + std::to_string(key)); }
    void mousePressed(int x, int y, int b) override {
        note("press " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b));
    }
    // From where the mouse was at the last frame: a replay moves that the same way.
    void mouseDragged(int x, int y, int b) override {
        note("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b) +
             " from " + std::to_string(ofGetPreviousMouseX()) + " " +
             std::to_string(ofGetPreviousMouseY()));
    }
    void mouseReleased(int x, int y, int b) override {
        note("release " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b));
    }
    void windowResized(int w, int h) override { note("resized " + std::to_string(w) + "x" + std::to_string(h)); }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Session : public RuntimeTest {
protected:
    std::string path = ::testing::TempDir() + "session-" + std::to_string(getpid()) + ".txt";

    void TearDown() override {
        unsetenv("OF_CAPTURE");
        unsetenv("OF_REPLAY");
        ofSessionReadEnvironment();  // back to no session
        std::remove(path.c_str());
        RuntimeTest::TearDown();
    }

    // A session: frames with input between them, each callback a few milliseconds after
    // the last, the real clock moving on inside every pass.
    void drive() {
        const fake::Callbacks& glut = fake::callbacks();
        auto later = [] { fake::advanceMs(7); };
        glut.reshape(1024, 768);
        later();
        glut.display();
        later();
        glut.idle();
        later();
        glut.keyboard('k', 0, 0);
        later();
        glut.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 20);
        later();
        glut.display();
        later();
        glut.motion(30, 40);
        later();
        glut.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 30, 40);
        later();
        glut.idle();
        // An idle pass with no display pass after it, as while the window is hidden.
        later();
        glut.idle();
        later();
        glut.reshape(640, 480);
        later();
        glut.display();
    }

    // Runs a new application writing to journal; returns what it wrote by then.
    Lines run(bool bDrive) {
        journal.clear();
        openWindow();
        runApp(new JournalApp(journal));
        if (bDrive) drive();
        return journal;
    }

    Lines journal;
};

// Twice: on a clock that stands still between readings, where the file's every reading is
// known, and on one that moves on at each reading, as a real one does, where an input
// stamped with another reading than the one its hooks see would replay differently.
TEST_F(Session, ACaptureHoldsWhatDroveTheSessionAndAReplayGivesTheSketchTheSame) {
    for (long long stepUs : {0LL, 1000LL}) {
        SCOPED_TRACE("the clock moving on by " + std::to_string(stepUs) + " us at each reading");
        delete runnerApp();
        runnerApp() = nullptr;
        ofResetWindowState();
        unsetenv("OF_REPLAY");
        fake::setTimeMs(startMs);
        fake::stepAtEachReadingUs(stepUs);
        setenv("OF_CAPTURE", path.c_str(), 1);
        Lines captured = run(true);
        ofSessionEnd(OF_CAPTURE_END_ESCAPE);
        unsetenv("OF_CAPTURE");

        const std::string file = readFile(path);
        std::istringstream lines(file);
        std::string first, seed, size;
        std::getline(lines, first);
        std::getline(lines, seed);
        std::getline(lines, size);
        EXPECT_EQ(first, "swaying-column capture 1");
        EXPECT_EQ(seed, "seed " + std::to_string(ofGetRandomSeed()));
        EXPECT_EQ(size, "size 1024 768");
        if (stepUs == 0) {
            // Each callback came 7 ms after the last, and each display pass took 3 ms more.
            EXPECT_NE(file.find("\nstart 0 0\nresize 0 0 1024 768\ndraw 0 7\nupdate 1 17\n"
                                "key-pressed 1 24 107\nmouse-pressed 1 31 10 20 0\ndraw 1 38\n"
                                "mouse-dragged 2 48 30 40\nmouse-released 2 55 30 40 0\n"
                                "update 2 62\nupdate 2 69\nresize 2 76 640 480\ndraw 2 83\n"
                                "end escape\n"),
                      std::string::npos)
                << file;
            // Inside a captured pass the clock stood still although the real one moved on.
            EXPECT_EQ(captured.back(), "draw 0 f2 t83");
            // The drag started where the frame before it had the mouse: at the press.
            EXPECT_NE(std::find(captured.begin(), captured.end(), "drag 30 40 0 from 10 20 f2 t48"),
                      captured.end());
        }

        // The replay: the same seed, the same clock, the captured input; real input is
        // dropped.
        setenv("OF_REPLAY", path.c_str(), 1);
        journal.clear();
        delete runnerApp();
        ofResetWindowState();
        fake::advanceMs(12345);  // a seed from the clock would differ now
        openWindow();
        runApp(new JournalApp(journal));
        const fake::Callbacks& glut = fake::callbacks();
        for (int i = 0; i < 3; i++) {
            glut.keyboard('x', 0, 0);
            glut.mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 1, 1);
            glut.mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 1, 1);
            glut.reshape(10, 10);
            fake::advanceMs(1000);
            glut.idle();
            glut.display();
        }
        EXPECT_EQ(journal, captured);
        EXPECT_EQ(ofGetWidth(), 640);
    }
}

TEST_F(Session, AReplayThatRunsOutEndsAsTheSessionEnded) {
    setenv("OF_CAPTURE", path.c_str(), 1);
    run(false);
    fake::callbacks().display();
    ofSessionEnd(OF_CAPTURE_END_CLOSED);
    unsetenv("OF_CAPTURE");

    setenv("OF_REPLAY", path.c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            run(false);
            fake::callbacks().idle();
            fake::callbacks().display();
            fake::callbacks().idle();
            fake::callbacks().display();
            _exit(3);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(Session, ResampledEachInputArrivesAtTheFirstFrameAtOrAfterIt) {
    ofCapture capture;
    capture.width = 1024;
    capture.height = 768;
    capture.seed = 7;
    capture.records = {{OF_CAPTURE_KEY_PRESSED, 0, 0, 'a', 0, 0},
                       {OF_CAPTURE_KEY_PRESSED, 0, 10, 'b', 0, 0},
                       {OF_CAPTURE_DRAW, 0, 20, 0, 0, 0},
                       {OF_CAPTURE_KEY_PRESSED, 1, 40, 'c', 0, 0},
                       {OF_CAPTURE_KEY_PRESSED, 2, 41, 'd', 0, 0}};
    openWindow();
    ofSessionReplay(capture, 25);  // a frame every 40 ms
    runApp(new JournalApp(journal));
    for (int i = 0; i < 3; i++) {
        fake::callbacks().display();
        fake::callbacks().idle();
    }
    Lines keys;
    for (const std::string& line : journal) {
        if (line.compare(0, 3, "key") == 0) keys.push_back(line.substr(0, line.find(" t")));
        if (line.compare(0, 6, "update") == 0) keys.push_back("update" + line.substr(line.find(" f"), 3));
    }
    // Frame k is at 40 k ms: 10 ms is due at frame 1, 40 ms at frame 1 too, 41 at frame 2.
    EXPECT_EQ(keys, (Lines{"key 97 f0", "update f0", "key 98 f1", "key 99 f1", "update f1",
                           "key 100 f2", "update f2", "update f3"}));
}

// ---- capture files a replay refuses -----------------------------------------------------

struct BadCapture {
    const char* what;
    std::string text;
    std::string error;  // what the line says after the file's name
};

const std::string header = "swaying-column capture 1\nseed 1\nsize 64 48\n";

TEST_F(Session, BrokenCaptureFilesAreRefusedWithTheLineAndNothingIsLoaded) {
    const BadCapture cases[] = {
        {"empty", "", "line 1: empty, not a capture"},
        {"another format", "P6\n64 48\n", "line 1: not a capture"},
        {"another version", "swaying-column capture 2\nseed 1\n", "line 1: a capture of another version"},
        {"no size", "swaying-column capture 1\nseed 1\n", "line 3: ends before its header is complete"},
        {"a bad seed", "swaying-column capture 1\nseed -1\nsize 64 48\n", "line 2: the seed is not"},
        {"a seed too large", "swaying-column capture 1\nseed 4294967296\nsize 64 48\n", "line 2:"},
        {"a size of 0", "swaying-column capture 1\nseed 1\nsize 0 48\n", "line 3: expected 'size W H'"},
        {"cut mid-line", header + "start 0 0\ndraw 0 1", "line 5: cut off in the middle of the line"},
        {"an unknown record", header + "start 0 0\njump 0 1\n", "line 5: unknown record 'jump'"},
        {"an empty line", header + "\n", "line 4: unknown record ''"},
        {"too few numbers", header + "key-pressed 0 1\n", "line 4: 'key-pressed' takes 3 numbers"},
        {"too many numbers", header + "draw 0 1 2\n", "line 4: 'draw' takes 2 numbers"},
        {"two spaces", header + "draw  0 1\n", "line 4: 'draw' takes 2 numbers"},
        {"a word for a number", header + "draw 0 soon\n", "line 4: the clock reading is not"},
        {"a frame going back", header + "draw 2 1\ndraw 1 2\n", "line 5: the frame number is not"},
        {"a negative frame", header + "draw -1 1\n", "line 4: the frame number is not"},
        {"a key past the last", header + "key-pressed 0 1 512\n", "line 4: value 1 of 'key-pressed' is out of range"},
        {"a negative button", header + "mouse-pressed 0 1 5 5 -1\n", "line 4: value 3 of 'mouse-pressed'"},
        {"a huge resize", header + "resize 0 1 70000 10\n", "line 4: value 1 of 'resize'"},
        {"a number past int", header + "draw 0 99999999999\n", "line 4: the clock reading is not"},
        {"an unknown end", header + "end crash\n", "line 4: expected 'end escape'"},
        {"after the end", header + "end exit\ndraw 0 1\n", "line 5: a record after the end record"},
        {"a line past the cap", header + std::string(4097, 'd') + "\n", "line 4: longer than 4096 bytes"},
        {"a first line with no end", std::string(100000, '\0'), "line 1: longer than 4096 bytes"},
        // What the terminal would act on comes out escaped, and a long word cut.
        {"a name of escapes", header + "\x1b[2J\x1b]0;owned\x07\r\\x 0 1\n",
         "line 4: unknown record '\\x1b[2J\\x1b]0;owned\\x07\\x0d\\x5cx'"},
        {"a long name", header + std::string(4000, 'n') + " 0 1\n",
         "line 4: unknown record '" + std::string(64, 'n') + "...'"},
        {"a version in escapes", "swaying-column capture \x1b[2J\n", "line 1: a capture of another version ('swaying-column capture \\x1b[2J'"},
    };
    for (const BadCapture& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(path, std::ios::binary);
            out << c.text;
        }
        ofCapture capture;
        capture.width = 99;
        std::string error;
        EXPECT_FALSE(ofReadCapture(path, capture, error));
        EXPECT_EQ(error.find("'" + path + "': " + c.error), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_LT(error.size(), 300u) << error;
        for (unsigned char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << (int)c << " in " << error;
        EXPECT_TRUE(capture.records.empty());
        EXPECT_EQ(capture.width, 0);
    }
    ofCapture capture;
    std::string error;
    EXPECT_FALSE(ofReadCapture(path + ".missing", capture, error));
    EXPECT_EQ(error, "'" + path + ".missing': No such file or directory");
    EXPECT_FALSE(ofReadCapture(::testing::TempDir(), capture, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // A file that never ends is refused within its first line.
    EXPECT_FALSE(ofReadCapture("/dev/zero", capture, error));
    EXPECT_EQ(error, "'/dev/zero': line 1: longer than 4096 bytes, not a record");
    // Its name is outside input too.
    EXPECT_FALSE(ofReadCapture(::testing::TempDir() + "\x1b[2J\a", capture, error));
    EXPECT_EQ(error, "'" + ::testing::TempDir() + "\\x1b[2J\\x07': No such file or directory");
}

TEST_F(Session, AFileCutShortAtALineIsWholeAndEveryRecordReadsBackAsWritten) {
    const std::string text = header +
                             "start 0 0\nresize 0 0 64 48\nmouse-entered 0 1\ndraw 0 2\nupdate 1 3\n"
                             "key-pressed 1 4 368\nkey-released 1 5 511\nmouse-moved 1 6 -5 70000\n"
                             "mouse-pressed 1 7 1 2 31\nmouse-released 1 8 1 2 0\nmouse-button 1 9 1 2 3\n"
                             "mouse-dragged 1 10 3 4\nmouse-exited 1 11\ndraw 1 -2147483648\n";
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    ofCapture capture;
    std::string error;
    ASSERT_TRUE(ofReadCapture(path, capture, error)) << error;
    EXPECT_EQ(capture.seed, 1u);
    EXPECT_EQ(capture.records.size(), 14u);

    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ofWriteCaptureHeader(out, capture.seed, capture.width, capture.height);
    for (const ofCaptureRecord& r : capture.records) ofWriteCaptureRecord(out, r);
    std::fclose(out);
    EXPECT_EQ(readFile(path), text);
}

// What is at the capture's name when the window opens; the case plants it at `planted`.
struct CaptureRefusal {
    const char* what;
    void (*plant)(const std::string& planted, const std::string& victim);
    bool bPlanted;    // the capture goes to `planted`; else into a folder that is not there
    const char* why;  // after "cannot capture to 'NAME': "
};

void PrintTo(const CaptureRefusal& c, std::ostream* out) {
    *out << c.what;
}

class CaptureRefused : public Session, public ::testing::WithParamInterface<CaptureRefusal> {};

// Whatever is at the capture's name stays as it was: a link there is not written through,
// a FIFO is not waited on.
TEST_P(CaptureRefused, WithOneLineAndTheSketchRunsUncaptured) {
    const CaptureRefusal& c = GetParam();
    const std::string victim = path + ".victim", planted = path + ".planted";
    std::ofstream(victim, std::ios::binary) << "the user's own file\n";
    c.plant(planted, victim);
    const std::string target = c.bPlanted ? planted : ::testing::TempDir() + "no-such-folder/capture.txt";
    setenv("OF_CAPTURE", target.c_str(), 1);
    testing::internal::CaptureStdout();
    run(false);
    fake::callbacks().display();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ofSessionCapturing());
    EXPECT_EQ(printed.find("OF_ERROR: cannot capture to '" + target + "': " + c.why +
                           "; running without a capture"),
              0u)
        << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(readFile(victim), "the user's own file\n");
    EXPECT_FALSE(std::ifstream(victim + ".nothing").good());
    unlink(planted.c_str());
    rmdir(planted.c_str());
    std::remove(victim.c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, CaptureRefused, ::testing::Values(
    CaptureRefusal{"a missing folder", [](const std::string&, const std::string&) {}, false,
                   "No such file or directory"},
    CaptureRefusal{"a link to a file of the user's", [](const std::string& planted, const std::string& victim) {
        ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    }, true, "it is a link"},
    CaptureRefusal{"a link to where nothing is", [](const std::string& planted, const std::string& victim) {
        ASSERT_EQ(symlink((victim + ".nothing").c_str(), planted.c_str()), 0);
    }, true, "it is a link"},
    CaptureRefusal{"a FIFO", [](const std::string& planted, const std::string&) {
        ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    }, true, "it is not a regular file"},
    CaptureRefusal{"a folder", [](const std::string& planted, const std::string&) {
        ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
    }, true, "Is a directory"}));

}  // namespace
