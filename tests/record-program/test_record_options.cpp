// The record program's command line, parsed in-process, and the progress line.
#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ofProgressBar.h"
#include "ofRecordOptions.h"

namespace {

// Runs the parser as main would. The list is taken by value, so putting the program name in the
// argv[0] slot leaves the caller's vector alone. The strings are local to this call, so anything a
// test reads from the options afterwards has to be held by the options themselves, not by pointers
// into argv.
bool parse(std::vector<std::string> args, ofRecordOptions& options, std::string& error) {
    args.insert(args.begin(), "record");
    std::vector<char*> argv;
    // The pointers go into the strings' own buffers, so args must not grow or be reordered after
    // this loop. An empty argument still works, because &a[0] then points at its terminator and
    // the parser sees "".
    for (std::string& a : args) argv.push_back(&a[0]);
    return ofParseRecordOptions((int)argv.size(), argv.data(), options, error);
}

// Gives only the two things a recording needs, an output and a length, so every other value
// checked here is a default. An output width of 0 is how the options say that no --out-size was
// given.
TEST(RecordOptions, DefaultsAreTheProgramsWindowAtSixtyFramesASecond) {
    ofRecordOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--out", "clip.mp4", "--frames", "10"}, o, error)) << error;
    EXPECT_EQ(o.outPath, "clip.mp4");
    EXPECT_EQ(o.nFrames, 10);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
    EXPECT_EQ(o.outWidth, 0);
    EXPECT_FALSE(o.bHelp);
}

// The same five settings are given once as "--name value" and once as "--name=value". Both results
// go through one set of checks, so the spellings can't drift apart. Each value differs from its
// default, so an option that was silently ignored would show up.
TEST(RecordOptions, EveryOptionInBothSpellings) {
    ofRecordOptions a, b;
    std::string error;
    ASSERT_TRUE(parse({"--out", "x.gif", "--fps", "25", "--size", "640x480", "--out-size", "320x240",
                       "--frames", "7"}, a, error)) << error;
    ASSERT_TRUE(parse({"--out=x.gif", "--fps=25", "--size=640x480", "--out-size=320x240",
                       "--frames=7"}, b, error)) << error;
    for (const ofRecordOptions* o : {&a, &b}) {
        EXPECT_EQ(o->outPath, "x.gif");
        EXPECT_EQ(o->fps, 25);
        EXPECT_EQ(o->width, 640);
        EXPECT_EQ(o->height, 480);
        EXPECT_EQ(o->outWidth, 320);
        EXPECT_EQ(o->outHeight, 240);
        EXPECT_EQ(o->nFrames, 7);
    }
}

// Seconds and fps stay as text, as typed on a command line, so the number parsing is tested along
// with the arithmetic.
struct SecondsCase {
    const char* seconds;
    const char* fps;
    int nFrames;
};

TEST(RecordOptions, SecondsBecomeWholeFramesRoundedAndAtLeastOne) {
    for (SecondsCase c : {SecondsCase{"10", "60", 600}, SecondsCase{"6.28", "25", 157},
                          SecondsCase{"0.5", "25", 13}, SecondsCase{"0.49", "25", 12},
                          SecondsCase{"0.001", "60", 1}, SecondsCase{"1e1", "1", 10}}) {
        ofRecordOptions o;
        std::string error;
        ASSERT_TRUE(parse({"--out", "a.png", "--seconds", c.seconds, "--fps", c.fps}, o, error)) << error;
        EXPECT_EQ(o.nFrames, c.nFrames) << c.seconds << " s at " << c.fps;
    }
}

// The far edge of every bound is inside it.
TEST(RecordOptions, TheLargestAllowedValuesAreAccepted) {
    // The expected fields hold the whole result, so a row also proves that the options it doesn't
    // mention keep their defaults.
    struct Case {
        std::vector<std::string> args;
        int width, height, outWidth, outHeight, fps, nFrames;
    };
    // A size has two limits, 16384 a side and 67108864 pixels in all. 8192 x 8192 and 16384 x 4096
    // both come to exactly 67108864, so these rows sit on the pixel limit, and the long ones on
    // the side limit too. The frame limit is reached directly with --frames and through 1000 s at
    // 1000 fps.
    const Case cases[] = {
        {{"--size", "8192x8192", "--frames", "1"}, 8192, 8192, 0, 0, 60, 1},
        {{"--size", "16384x4096", "--frames", "1"}, 16384, 4096, 0, 0, 60, 1},
        {{"--size", "4096x16384", "--frames", "1"}, 4096, 16384, 0, 0, 60, 1},
        {{"--out-size", "16384x4096", "--frames", "1"}, 1024, 768, 16384, 4096, 60, 1},
        {{"--frames", "1000000"}, 1024, 768, 0, 0, 60, 1000000},
        {{"--fps", "1000", "--frames", "1"}, 1024, 768, 0, 0, 1000, 1},
        {{"--seconds", "1000", "--fps", "1000"}, 1024, 768, 0, 0, 1000, 1000000},
        // 1,000,000.4 frames, rounded to the bound.
        {{"--seconds", "16666.6734", "--fps", "60"}, 1024, 768, 0, 0, 60, 1000000},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The rows leave out --out because it is the same for all of them. It goes in before the
        // joined text is built, so a failure message shows the full command line.
        args.insert(args.begin(), {"--out", "a.mp4"});
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        ofRecordOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << joined << ": " << error;
        EXPECT_EQ(o.width, c.width) << joined;
        EXPECT_EQ(o.height, c.height) << joined;
        EXPECT_EQ(o.outWidth, c.outWidth) << joined;
        EXPECT_EQ(o.outHeight, c.outHeight) << joined;
        EXPECT_EQ(o.fps, c.fps) << joined;
        EXPECT_EQ(o.nFrames, c.nFrames) << joined;
    }
}

// Help wins over every other rule: --out may be missing, "--out --help" doesn't take --help as a
// file name, and the bad frame count before -h raises no error. The parse must return true in each
// case, with bHelp set for the caller to act on.
TEST(RecordOptions, HelpNeedsNothingElse) {
    // Wherever it stands, even where a value was due or after a mistake.
    for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                          {"--out", "--help"},
                                          {"--frames", "x", "-h"},
                                          {"--out", "a.mp4", "--frames", "5", "--help"}}) {
        ofRecordOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << args[0] << ": " << error;
        EXPECT_TRUE(o.bHelp) << args[0];
    }
    std::string usage = ofRecordUsage("prog");
    // Searching backwards from position 0 can only match at the very start, so this checks a
    // prefix and not merely that the text occurs somewhere.
    EXPECT_EQ(usage.rfind("Usage: prog --out PATH", 0), 0u);
    for (const char* option : {"--seconds", "--frames", "--fps", "--size", "--out-size", "--range", "--chunk", "--join", "--replay", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// One command line that must be refused. The args leave out the program name, which parse() adds.
struct BadCase {
    std::vector<std::string> args;
    std::string message;  // the whole error line
};

// Each message is compared in full, so changing any wording or limit in the parser means changing
// the rows here. The rows also fix which complaint comes first: an empty command line is told
// about --out, not about the missing length.
TEST(RecordOptions, BadInputGetsOneLineSayingWhat) {
    // Many rows sit one step past a limit: 8193 x 8192 is 8192 pixels too many, and 16666.68 s at
    // 60 fps is 1000000.8 frames, which rounds to 1000001. A known option where a value is due
    // counts as a missing value, yet "-3" is taken as a value and fails on its range. Hex, "inf"
    // and "nan" are refused as seconds, although strtod would read them. A chunk count above the
    // frame count is refused, since some chunk would be empty.
    const std::vector<BadCase> cases = {
        {{}, "--out is required (try --help)"},
        {{"--frames", "5"}, "--out is required (try --help)"},
        {{"--out", "a.mp4"}, "--seconds or --frames is required (try --help)"},
        {{"--out", "a.mp4", "--frames", "5", "--seconds", "1"}, "give --seconds or --frames, not both"},
        {{"--out", "a.mp4", "--frames", "0"}, "--frames must be a whole number from 1 to 1000000, not '0'"},
        {{"--out", "a.mp4", "--frames", "-3"}, "--frames must be a whole number from 1 to 1000000, not '-3'"},
        {{"--out", "a.mp4", "--frames", "ten"}, "--frames must be a whole number from 1 to 1000000, not 'ten'"},
        {{"--out", "a.mp4", "--frames", "5x"}, "--frames must be a whole number from 1 to 1000000, not '5x'"},
        {{"--out", "a.mp4", "--frames", "1000001"}, "--frames must be a whole number from 1 to 1000000, not '1000001'"},
        {{"--out", "a.mp4", "--frames", "99999999999999999999"}, "--frames must be a whole number from 1 to 1000000, not '99999999999999999999'"},
        {{"--out", "a.mp4", "--fps", "0", "--frames", "5"}, "--fps must be a whole number from 1 to 1000, not '0'"},
        {{"--out", "a.mp4", "--fps", "-60", "--frames", "5"}, "--fps must be a whole number from 1 to 1000, not '-60'"},
        {{"--out", "a.mp4", "--fps", "29.97", "--frames", "5"}, "--fps must be a whole number from 1 to 1000, not '29.97'"},
        {{"--out", "a.mp4", "--fps", "1001", "--frames", "5"}, "--fps must be a whole number from 1 to 1000, not '1001'"},
        {{"--out", "a.mp4", "--fps", "", "--frames", "5"}, "--fps must be a whole number from 1 to 1000, not ''"},
        {{"--out", "a.mp4", "--seconds", "0"}, "--seconds must be a number of seconds above 0, not '0'"},
        {{"--out", "a.mp4", "--seconds", "-1"}, "--seconds must be a number of seconds above 0, not '-1'"},
        {{"--out", "a.mp4", "--seconds", "nan"}, "--seconds must be a number of seconds above 0, not 'nan'"},
        {{"--out", "a.mp4", "--seconds", "inf"}, "--seconds must be a number of seconds above 0, not 'inf'"},
        {{"--out", "a.mp4", "--seconds", "2s"}, "--seconds must be a number of seconds above 0, not '2s'"},
        {{"--out", "a.mp4", "--seconds", "0x1p-2"}, "--seconds must be a number of seconds above 0, not '0x1p-2'"},
        {{"--out", "a.mp4", "--seconds", "0x10"}, "--seconds must be a number of seconds above 0, not '0x10'"},
        {{"--out", "a.mp4", "--seconds", "infinity"}, "--seconds must be a number of seconds above 0, not 'infinity'"},
        {{"--out", "a.mp4", "--seconds", "1001", "--fps", "1000"}, "--seconds at 1000 fps makes more than 1000000 frames"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "0x0"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '0x0'"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "100000x100000"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '100000x100000'"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "16384x16384"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '16384x16384'"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "16385x1"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '16385x1'"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "8193x8192"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '8193x8192'"},
        {{"--out", "a.mp4", "--seconds", "16666.68", "--fps", "60"}, "--seconds at 60 fps makes more than 1000000 frames"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "-640x480"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '-640x480'"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "640"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '640'"},
        {{"--out", "a.mp4", "--frames", "5", "--size", "640x"}, "--size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '640x'"},
        {{"--out", "a.mp4", "--frames", "5", "--out-size", "0x10"}, "--out-size must be WxH, each side from 1 to 16384 and at most 67108864 pixels, not '0x10'"},
        {{"--out", "", "--frames", "5"}, "--out needs a file name"},
        {{"--out", "a.mp4", "--frames"}, "--frames needs a value"},
        {{"--out", "--frames", "5"}, "--out needs a value"},
        {{"--out", "a.mp4", "--frames", "--fps", "30"}, "--frames needs a value"},
        {{"--out", "a.mp4", "--frames", "5", "--speed", "2"}, "unknown option '--speed' (try --help)"},
        {{"--out", "a.mp4", "--frames", "5", "extra"}, "unexpected argument 'extra' (try --help)"},
        // An argument quoted back comes out printable and short, whatever it holds.
        {{"--out", "a.mp4", "--frames", "\x1b]0;owned\a\r"}, "--frames must be a whole number from 1 to 1000000, not '\\x1b]0;owned\\x07\\x0d'"},
        {{"--out", "a.mp4", "--frames", "5", std::string(100000, 'x')}, "unexpected argument '" + std::string(64, 'x') + "...' (try --help)"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "5:3"}, "--range A:B needs 0 <= A < B <= the timeline's 10 frames, not 5:3"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "4:4"}, "--range A:B needs 0 <= A < B <= the timeline's 10 frames, not 4:4"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "0:11"}, "--range A:B needs 0 <= A < B <= the timeline's 10 frames, not 0:11"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "-1:5"}, "--range must be A:B, whole numbers, not '-1:5'"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "3"}, "--range must be A:B, whole numbers, not '3'"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "3:"}, "--range must be A:B, whole numbers, not '3:'"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "1:2:3"}, "--range must be A:B, whole numbers, not '1:2:3'"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "0:99999999999"}, "--range must be A:B, whole numbers, not '0:99999999999'"},
        {{"--out", "a.mp4", "--frames", "10", "--chunk", "4/4"}, "--chunk K/N needs 0 <= K < N <= the timeline's 10 frames, not 4/4"},
        {{"--out", "a.mp4", "--replay", "s.txt", "--chunk", "0/4"}, "--replay renders its whole capture: give --range or --chunk without it"},
        {{"--out", "a.mp4", "--replay", ""}, "--replay needs a capture file"},
        {{"--out", "a.mp4", "--frames", "10", "--chunk", "0/0"}, "--chunk K/N needs 0 <= K < N <= the timeline's 10 frames, not 0/0"},
        {{"--out", "a.mp4", "--frames", "10", "--chunk", "0/11"}, "--chunk K/N needs 0 <= K < N <= the timeline's 10 frames, not 0/11"},
        {{"--out", "a.mp4", "--frames", "10", "--chunk", "1:4"}, "--chunk must be K/N, whole numbers, not '1:4'"},
        {{"--out", "a.mp4", "--frames", "10", "--chunk", " 1/4"}, "--chunk must be K/N, whole numbers, not ' 1/4'"},
        {{"--out", "a.mp4", "--frames", "10", "--chunk", "1/4", "--range", "0:2"}, "give one --range or --chunk, not --chunk and --range"},
        {{"--out", "a.mp4", "--frames", "10", "--range", "0:2", "--range", "2:4"}, "give one --range or --chunk, not --range and --range"},
        {{"--join"}, "--join needs the output and at least one part: --join OUT.mp4 PART.mp4..."},
        {{"--join", "out.mp4"}, "--join needs the output and at least one part: --join OUT.mp4 PART.mp4..."},
        {{"--join", "--out", "a.mp4"}, "--join needs the output's name first, not '--out'"},
        {{"--join", "out.mp4", "a.mp4", ""}, "--join: a part's name is empty"},
    };
    for (const BadCase& c : cases) {
        // Fresh options for each row keep a setting parsed before one row's error from affecting
        // the next.
        ofRecordOptions o;
        std::string error;
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        // These are EXPECT checks and not ASSERT, so one wrong row doesn't hide the results of the
        // rows after it.
        EXPECT_FALSE(parse(c.args, o, error)) << joined;
        EXPECT_EQ(error, c.message) << joined;
    }
}

// Without --threads the field stays 0. Since 0 is refused as a typed value, a 0 in the options can
// only mean that no number was given.
TEST(RecordOptions, ThreadsFromOneToSixtyFourOrChosenFromTheCores) {
    struct Accepted {
        std::vector<std::string> args;
        int nThreads;
    };
    for (const Accepted& c : {Accepted{{}, 0}, Accepted{{"--threads", "1"}, 1},
                              Accepted{{"--threads=4"}, 4}, Accepted{{"--threads", "64"}, 64}}) {
        // A valid base command, so the thread option is the only thing that can make the parse
        // fail.
        std::vector<std::string> args = {"--out", "a.mp4", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ofRecordOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << error;
        EXPECT_EQ(o.nThreads, c.nThreads);
    }
    // Both sides of the range, a negative, a word, a fraction and an empty value. The " 3" row
    // matters because strtol skips leading spaces, so a parser that relied on it alone would
    // accept this.
    for (const char* bad : {"0", "65", "-2", "two", "2.5", "", " 3"}) {
        ofRecordOptions o;
        std::string error;
        EXPECT_FALSE(parse({"--out", "a.mp4", "--frames", "5", "--threads", bad}, o, error)) << bad;
        EXPECT_EQ(error, std::string("--threads must be a whole number from 1 to 64, not '") + bad + "'");
    }
    EXPECT_NE(ofRecordUsage("prog").find("--threads N"), std::string::npos);
}

// The end frame is one past the last frame, so 3:7 is the four frames 3 to 6.
struct RangeCase {
    std::vector<std::string> args;  // after --out a.png --frames 10
    int firstFrame;
    int endFrame;
};

// A chunk's frames are K * T / N to (K + 1) * T / N: together the chunks cover the
// timeline once, and their lengths differ by a frame at most.
TEST(RecordOptions, RangeAndChunkPickFramesOfTheTimeline) {
    // With 10 frames in 3 chunks, chunk 1 runs from 1 * 10 / 3 = 3 to 2 * 10 / 3 = 6, and chunk 2
    // from 6 to 10. The integer division leaves the spare frame to the last chunk here. With no
    // option the range is the whole timeline.
    for (const RangeCase& c : {
             RangeCase{{}, 0, 10},
             RangeCase{{"--range", "0:10"}, 0, 10},
             RangeCase{{"--range", "3:7"}, 3, 7},
             RangeCase{{"--range=9:10"}, 9, 10},
             RangeCase{{"--chunk", "0/1"}, 0, 10},
             RangeCase{{"--chunk", "0/3"}, 0, 3},
             RangeCase{{"--chunk", "1/3"}, 3, 6},
             RangeCase{{"--chunk", "2/3"}, 6, 10},
             RangeCase{{"--chunk=9/10"}, 9, 10},
         }) {
        std::vector<std::string> args = {"--out", "a.png", "--frames", "10"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ofRecordOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << error;
        // The check for an empty list has to come first, because back() on an empty vector is
        // undefined.
        std::string what = c.args.empty() ? "no range" : c.args.back();
        // Picking a range must not shorten the timeline: nFrames stays 10 and only the first and
        // end frames move.
        EXPECT_EQ(o.nFrames, 10) << what;
        EXPECT_EQ(o.firstFrame, c.firstFrame) << what;
        EXPECT_EQ(o.endFrame, c.endFrame) << what;
        // The flag records that a range or chunk was asked for, not that it leaves frames out:
        // "0:10" and "0/1" cover all ten frames and still set it.
        EXPECT_EQ(o.bRange, !c.args.empty()) << what;
    }
}

// Walks the chunks in order and checks the rule as a whole instead of single values. For example,
// 7 frames in 3 chunks gives 0 to 2, 2 to 4 and 4 to 7, with lengths 2, 2 and 3.
TEST(RecordOptions, ChunksCoverTheTimelineOnceInNearEqualParts) {
    for (int nTimeline : {1, 7, 2400, 36000})
        for (int n : {1, 2, 3, 4, 7, 8}) {
            // The parser refuses more chunks than frames, so the one-frame timeline is tried with
            // one chunk only.
            if (n > nTimeline) continue;
            // shortest starts at the largest possible length and longest at 0, so the first chunk
            // replaces both.
            int expected = 0, shortest = nTimeline, longest = 0;
            for (int k = 0; k < n; k++) {
                ofRecordOptions o;
                std::string error;
                ASSERT_TRUE(parse({"--out", "a.png", "--frames", std::to_string(nTimeline), "--chunk",
                                   std::to_string(k) + "/" + std::to_string(n)}, o, error)) << error;
                // Each chunk must start exactly where the one before ended. A later start would
                // lose frames and an earlier one would record some twice.
                EXPECT_EQ(o.firstFrame, expected) << k << "/" << n << " of " << nTimeline;
                expected = o.endFrame;
                shortest = std::min(shortest, o.endFrame - o.firstFrame);
                longest = std::max(longest, o.endFrame - o.firstFrame);
            }
            // Together with the start at 0 and the matching edges, ending on the last frame proves
            // the whole timeline is covered.
            EXPECT_EQ(expected, nTimeline) << n << " chunks";
            EXPECT_LE(longest - shortest, 1) << n << " chunks of " << nTimeline;
        }
}

// The parts are named out of alphabetical order on purpose, so sorting them would fail the test. A
// join needs neither --out nor a length.
TEST(RecordOptions, JoinTakesTheOutputThenThePartsInTheirOrder) {
    ofRecordOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--join", "all.mp4", "c.mp4", "a.mp4", "b.mp4"}, o, error)) << error;
    EXPECT_EQ(o.joinPath, "all.mp4");
    EXPECT_EQ(o.joinParts, (std::vector<std::string>{"c.mp4", "a.mp4", "b.mp4"}));
}

struct ProgressCase {
    int nDone;
    int nTotal;
    double seconds;
    const char* line;
};

// The bar has 20 cells, filled by whole cells only: 150 of 600 fills 5, and 599 of 600 fills 19,
// so a full bar means finished. The count is padded to the width of the total. 150 frames in 0.5 s
// is 300 fps, and the remaining 450 need 1.5 s, shown as 2. A single frame left still shows 1 s,
// so 0 s appears only at the end. With nothing done there is no rate to divide by, so rate and
// time are left out.
TEST(RecordProgress, BarCountRateAndTimeLeft) {
    for (ProgressCase c : {
             ProgressCase{0, 600, 0.0, "[                    ]   0/600"},
             ProgressCase{150, 600, 0.5, "[#####               ] 150/600  300 fps  2 s left"},
             ProgressCase{599, 600, 2.0, "[################### ] 599/600  300 fps  1 s left"},
             ProgressCase{600, 600, 2.0, "[####################] 600/600  300 fps  0 s left"},
             ProgressCase{1, 1, 0.01, "[####################] 1/1  100 fps  0 s left"},
         }) {
        char line[160];
        ofFormatProgress(line, sizeof line, c.nDone, c.nTotal, c.seconds);
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(line, c.line);
    }
}

// The capture starts before the bar is built, so output from its constructor would count too.
// end() must also stay silent, without even a newline.
TEST(RecordProgress, DisabledBarWritesNothing) {
    testing::internal::CaptureStderr();
    ofProgressBar bar(10, false);
    for (int i = 1; i <= 10; i++) bar.update(i);
    bar.end();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Each redraw starts with a carriage return, so the bar overwrites one terminal line, and counting
// those characters counts the draws.
TEST(RecordProgress, EnabledBarRedrawsInPlaceAndEndsItsLine) {
    testing::internal::CaptureStderr();
    ofProgressBar bar(1000, true);
    for (int i = 1; i <= 1000; i++) bar.update(i);  // far faster than ten a second
    bar.end();
    std::string out = testing::internal::GetCapturedStderr();
    // The first frame and the last are drawn; the rest fall within the redraw interval.
    size_t nDraws = 0;
    for (size_t at = out.find('\r'); at != std::string::npos; at = out.find('\r', at + 1)) nDraws++;
    EXPECT_GE(nDraws, 2u);
    // A bar that drew on every update would give about 1000 draws. The limit of 20 leaves room for
    // a slow machine: at ten redraws a second, the loop would have to run for nearly two seconds
    // to reach it.
    EXPECT_LT(nDraws, 20u);
    // The last update comes well within the redraw interval, so this holds only if the final frame
    // is drawn regardless of the time passed.
    EXPECT_NE(out.find("1000/1000"), std::string::npos);
    EXPECT_EQ(out.back(), '\n');
    // The first newline found is also the last character, so there is exactly one, written when
    // the bar ends and never between redraws.
    EXPECT_EQ(out.find('\n'), out.size() - 1);
}

}  // namespace
