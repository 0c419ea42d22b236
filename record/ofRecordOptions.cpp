/*
 * Turns a recorder's argument list into one settled set of options, or into one line of error
 * text. The work has two passes: the loop over the arguments checks each value for its own form
 * and bounds and notes what has to wait, and only after the last argument are the values combined.
 * The wait is needed because options come in any order, while a frame count in seconds depends on
 * the rate and a range depends on the frame count. Help and joining leave this path early and skip
 * the second pass. The first error ends the parsing, with the options left partly filled.
 */
#include "ofRecordOptions.h"

#include "ofFrameWriter.h"
#include "ofQuoted.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>


// A whole number in [lo, hi], all of text and nothing else.
static bool parseInt(const char* text, long lo, long hi, long& value) {
    // strtol would skip leading blanks and accept a plus sign, so " 5" and "+5" are refused before
    // it runs.
    if (*text == '\0' || strchr(" \t\n+", *text) != nullptr) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    value = strtol(text, &end, 10);
    // The end test refuses "12x", where strtol stops at the x, and a lone "-", where it converts
    // nothing. The value is stored even when the result is false, so callers use it only after
    // true.
    return errno == 0 && *end == '\0' && value >= lo && value <= hi;
}

// The sides are tested before the product, and && stops at the first failure, so huge arguments
// are never multiplied. Both tests are needed: 16384 x 4096 is exactly the 67108864 pixels
// allowed, while 16384 x 4097 has two valid sides and is refused.
bool ofRecordSizeFits(long width, long height) {
    return width >= 1 && width <= kRecordMaxSide && height >= 1 && height <= kRecordMaxSide &&
           width * height <= kRecordMaxPixels;
}

// Worded as the middle of a sentence, without a capital or a full stop, because the size options'
// error puts it between "must be WxH, " and the rejected value.
std::string ofRecordSizeLimits() {
    return "each side from 1 to " + std::to_string(kRecordMaxSide) + " and at most " +
           std::to_string(kRecordMaxPixels) + " pixels";
}

// "WxH" within the bounds of a window.
static bool parseSize(const char* text, int& w, int& h) {
    // The split is at the first x. "640x480" gives 640 and 480, while "640x480x2" leaves "480x2"
    // for the second number, which parseInt refuses.
    const char* x = strchr(text, 'x');
    if (x == nullptr) return false;
    std::string first(text, x - text);
    long lw, lh;
    if (!parseInt(first.c_str(), 1, kRecordMaxSide, lw) || !parseInt(x + 1, 1, kRecordMaxSide, lh))
        return false;
    if (!ofRecordSizeFits(lw, lh)) return false;
    // Width and height are written together and only here, so a refused size leaves the caller's
    // earlier values as they were.
    w = (int)lw;
    h = (int)lh;
    return true;
}

// A decimal number, as --frames and --fps take only decimal: strtod alone would also
// take hexadecimal ("0x1p-2"), "inf" and "nan".
static bool parseSeconds(const char* text, double& seconds) {
    if (*text == '\0' || strchr(" \t\n+", *text) != nullptr) return false;
    // This lets through only the characters of a decimal number, in any arrangement; strtod and
    // the end test below then refuse a misplaced one, such as "1e" or "1.2.3".
    if (text[strspn(text, "0123456789.eE+-")] != '\0') return false;
    char* end = nullptr;
    seconds = strtod(text, &end);
    // "1e999" passes the character test but overflows to infinity, and "1e-999" comes out as zero,
    // so the result's range is checked as well. Since zero is refused, a seconds value of 0 can
    // stand for "not given" elsewhere.
    return *end == '\0' && isfinite(seconds) && seconds > 0;
}

// An argument as a message quotes it: it may hold anything, of any length.
static std::string quoted(const char* text) {
    return ofQuoted(text, kQuotedWordBytes);
}

namespace {

// What the loop over the arguments has seen so far.
struct Seen {
    bool bOut = false;
    bool bFrames = false;
    double seconds = 0;  // 0: not given
    // --range A:B or --chunk K/N as given; checked against the timeline once it is known.
    std::string rangeOption;
    // The two numbers mean A and B or K and N depending on rangeOption, and count only when
    // rangeOption is not empty.
    long rangeFirst = 0, rangeSecond = 0;
};

}  // namespace

// The value of option `name`, a whole number from 1 to max, or its one-line error.
static bool parseCount(const std::string& name, const char* value, long max, long& n,
                       std::string& error) {
    if (parseInt(value, 1, max, n)) return true;
    error = name + " must be a whole number from 1 to " + std::to_string(max) + ", not " +
            quoted(value);
    return false;
}

// "A:B" or "K/N", each side a whole number from 0 to kRecordMaxFrames.
static bool parsePair(const char* text, char separator, long& first, long& second) {
    const char* at = strchr(text, separator);
    if (at == nullptr) return false;
    std::string left(text, at - text);
    // Only form and outer bounds are checked here, so "9:3" passes. The order of the two numbers
    // is judged in settleRange, where the frame count is known too.
    return parseInt(left.c_str(), 0, kRecordMaxFrames, first) &&
           parseInt(at + 1, 0, kRecordMaxFrames, second);
}

// Accepts one range option per command line. A second one is an error even if it repeats the same
// name, unlike options such as --fps, where the last value given wins.
static bool takeRange(const std::string& name, const char* value, Seen& seen, std::string& error) {
    if (!seen.rangeOption.empty()) {
        error = "give one --range or --chunk, not " + seen.rangeOption + " and " + name;
        return false;
    }
    bool bChunk = name == "--chunk";
    if (!parsePair(value, bChunk ? '/' : ':', seen.rangeFirst, seen.rangeSecond)) {
        error = name + (bChunk ? " must be K/N" : " must be A:B") + ", whole numbers, not " +
                quoted(value);
        return false;
    }
    seen.rangeOption = name;
    return true;
}

// Turns --range or --chunk into the frames written, now that the timeline is known.
static bool settleRange(ofRecordOptions& o, const Seen& seen, std::string& error) {
    o.firstFrame = 0;
    o.endFrame = o.nFrames;
    // Without a range option the whole timeline is written and bRange stays false, which tells
    // this case apart from an explicit range over all the frames.
    if (seen.rangeOption.empty()) return true;
    long a = seen.rangeFirst, b = seen.rangeSecond;
    std::string timeline = std::to_string(o.nFrames) + " frames";
    if (seen.rangeOption == "--chunk") {
        // N may not exceed the frame count, so every chunk gets at least one frame.
        if (b < 1 || a >= b || b > o.nFrames) {
            error = "--chunk K/N needs 0 <= K < N <= the timeline's " + timeline + ", not " +
                    std::to_string(a) + "/" + std::to_string(b);
            return false;
        }
        // Near-equal: the chunks' lengths differ by one frame at most.
        long k = a, n = b;
        // Multiplying before dividing spreads the remainder over the chunks. With 100 frames, 0/3,
        // 1/3 and 2/3 give 0 to 33, 33 to 66 and 66 to 100, the end not included. Each chunk's end
        // is the same expression as the next one's start, so the parts meet without gap or
        // overlap. The products reach at most 10^12, which needs a 64-bit long.
        a = k * o.nFrames / n;
        b = (k + 1) * o.nFrames / n;
    } else if (a >= b || b > o.nFrames) {
        error = "--range A:B needs 0 <= A < B <= the timeline's " + timeline + ", not " +
                std::to_string(a) + ":" + std::to_string(b);
        return false;
    }
    o.firstFrame = (int)a;
    o.endFrame = (int)b;
    o.bRange = true;
    return true;
}

// Takes one option and its value; false with error.
static bool takeOption(const std::string& name, const char* value, ofRecordOptions& o, Seen& seen,
                       std::string& error) {
    // Each case stores into the options or sets an error and returns false. Checks that involve a
    // second option belong in settle, because that option may not have been read yet.
    long n = 0;
    if (name == "--out") {
        if (*value == '\0') { error = "--out needs a file name"; return false; }
        o.outPath = value;
        seen.bOut = true;
    } else if (name == "--audio") {
        const std::string path = value;
        // At least one character must stand before the extension. The length test also comes first
        // because size() - 4 would wrap around for a shorter path. The match is case-sensitive.
        if (path.size() < 5 || path.compare(path.size() - 4, 4, ".wav") != 0) {
            error = "--audio needs a .wav file, not " + quoted(value);
            return false;
        }
        o.audioPath = path;
    } else if (name == "--replay") {
        if (*value == '\0') { error = "--replay needs a capture file"; return false; }
        o.replayPath = value;
    } else if (name == "--frames") {
        if (!parseCount(name, value, kRecordMaxFrames, n, error)) return false;
        o.nFrames = (int)n;
        seen.bFrames = true;
    } else if (name == "--seconds") {
        if (!parseSeconds(value, seen.seconds)) {
            error = "--seconds must be a number of seconds above 0, not " + quoted(value);
            return false;
        }
    } else if (name == "--fps") {
        if (!parseCount(name, value, kRecordMaxFps, n, error)) return false;
        o.fps = (int)n;
        o.bFpsGiven = true;
    } else if (name == "--threads") {
        if (!parseCount(name, value, kRecordMaxThreads, n, error)) return false;
        o.nThreads = (int)n;
    } else if (name == "--size" || name == "--out-size") {
        // References pick the pair of fields to fill, so both size options share one parser and
        // one error text. Only --size sets a flag, since an outWidth of 0 already means not given.
        int& w = name == "--size" ? o.width : o.outWidth;
        int& h = name == "--size" ? o.height : o.outHeight;
        if (!parseSize(value, w, h)) {
            error = name + " must be WxH, " + ofRecordSizeLimits() + ", not " + quoted(value);
            return false;
        }
        if (name == "--size") o.bSizeGiven = true;
    } else if (name == "--range" || name == "--chunk") {
        return takeRange(name, value, seen, error);
    } else {
        error = "unknown option " + quoted(name.c_str()) + " (try --help)";
        return false;
    }
    return true;
}

// The frame count the options ask for, once all are read.
static bool settle(ofRecordOptions& o, const Seen& seen, std::string& error) {
    if (!seen.bOut) { error = "--out is required (try --help)"; return false; }
    // Seconds above zero serve as the "given" flag, as parseSeconds accepts nothing else.
    if (seen.bFrames && seen.seconds > 0) {
        error = "give --seconds or --frames, not both";
        return false;
    }
    o.bFramesGiven = seen.bFrames;
    // The raw seconds are kept beside the count worked out below, which for a replay without --fps
    // rests on the default rate of 60.
    o.seconds = seen.seconds;
    // A replay lasts as long as its capture unless told otherwise.
    if (!seen.bFrames && seen.seconds <= 0 && o.replayPath.empty()) {
        error = "--seconds or --frames is required (try --help)";
        return false;
    }
    if (seen.seconds > 0) {
        // Rounds to the nearest frame, halves upward: 2.5 seconds at 25 fps is 62.5 and gives 63.
        // The count stays a double until it has passed the limit, because a huge value would not
        // fit an int.
        double frames = floor(seen.seconds * o.fps + 0.5);
        if (frames > kRecordMaxFrames) {
            error = "--seconds at " + std::to_string(o.fps) + " fps makes more than " +
                    std::to_string(kRecordMaxFrames) + " frames";
            return false;
        }
        // A very short time still records something: 0.001 seconds at 60 fps rounds to 0 and
        // becomes 1.
        o.nFrames = frames < 1 ? 1 : (int)frames;
    }
    // A replay's frames are its capture's, known once the capture is read.
    if (!o.replayPath.empty()) {
        // This return skips settleRange, so firstFrame and endFrame are still 0 for a replay and
        // do not yet describe what is written.
        if (seen.rangeOption.empty()) return true;
        error = "--replay renders its whole capture: give --range or --chunk without it";
        return false;
    }
    return settleRange(o, seen, error);
}

// --join OUT.mp4 PART.mp4...: the names only; the parts are read by the join.
static bool parseJoin(int argc, char** argv, ofRecordOptions& o, std::string& error) {
    if (argc < 4) {
        error = "--join needs the output and at least one part: --join OUT.mp4 PART.mp4...";
        return false;
    }
    o.joinPath = argv[2];
    // A leading "--" here most likely means the output's name was left out, so it is refused
    // rather than used as a file name.
    if (o.joinPath.empty() || o.joinPath.compare(0, 2, "--") == 0) {
        error = "--join needs the output's name first, not " + quoted(argv[2]);
        return false;
    }
    for (int i = 3; i < argc; i++) {
        if (*argv[i] == '\0') {
            error = "--join: a part's name is empty";
            return false;
        }
        // No options are read in this form: each word from the third on is taken as a part's name.
        o.joinParts.push_back(argv[i]);
    }
    return true;
}

static bool isHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

bool ofParseRecordOptions(int argc, char** argv, ofRecordOptions& o, std::string& error) {
    // Asked for anywhere, even where a value was due, help is what the user wants.
    for (int i = 1; i < argc; i++) {
        if (isHelp(argv[i])) {
            // Returns true with nothing else parsed, so a caller has to look at bHelp before it
            // uses outPath or the frame counts.
            o.bHelp = true;
            return true;
        }
    }
    // Joining is recognised only as the first argument; later on, --join ends as an unknown
    // option. This path does not reach settle, so neither --out nor a length is required.
    if (argc > 1 && strcmp(argv[1], "--join") == 0) return parseJoin(argc, argv, o, error);
    Seen seen;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::string name = arg;
        const char* value = nullptr;
        size_t equals = arg.find('=');
        // An option in the place of a value means the value is missing.
        bool bValueNext = i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0;
        // The one option that takes no value.
        if (arg == "--no-audio") {
            o.bNoAudio = true;
            continue;
        }
        // The name ends at the first equals sign, so "--out=a=b.png" gives the value "a=b.png".
        // This form also allows a value that itself begins with "--", which the spaced form takes
        // for the next option.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = argv[i] + equals + 1;
        } else if (arg.compare(0, 2, "--") == 0 && bValueNext) {
            // Advancing i consumes the value, so the loop does not read it again as an argument. A
            // single dash is let through: "--frames -5" arrives here and is refused by the number
            // check.
            value = argv[++i];
        } else if (arg.compare(0, 2, "--") == 0) {
            error = name + " needs a value";
            return false;
        } else {
            error = "unexpected argument " + quoted(argv[i]) + " (try --help)";
            return false;
        }
        if (!takeOption(name, value, o, seen, error)) return false;
    }
    return settle(o, seen, error);
}

// The width and height only fill in the default shown for --size. The limits on frames, rate and
// threads come from the same constants the parser checks, so they follow a change there. The
// default rate of 60 is plain text, and has to be edited together with the field's initial value
// in ofRecordOptions.
std::string ofRecordUsage(const std::string& program, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return "Usage: " + program + " --out PATH (--seconds S | --frames N) [--fps F] [--size WxH]\n"
           "       [--out-size WxH] [--threads N] [--range A:B | --chunk K/N] [--replay FILE]\n"
           "       [--audio PATH.wav] [--no-audio]\n"
           "       " + program + " --join OUT.mp4 PART.mp4...\n"
           "Renders the sketch without a display on a fixed clock and records it: frame k\n"
           "reads ofGetElapsedTimeMillis() as 1000 k / F rounded down and ofGetElapsedTimef()\n"
           "as those milliseconds / 1000 (at 30 fps frame 1 reads 33 and 0.033).\n"
           "The files the sketch loads by relative names come from its data folder: data/\n"
           "beside this program when there is one, else the working directory.\n"
           "  --out PATH       frames/shot.png writes frames/shot-00000.png, shot-00001.png, ...;\n"
           "                   clip.mp4 writes H.264; loop.gif writes a looping GIF (--fps 50\n"
           "                   at most: a GIF's frames last whole hundredths of a second)\n"
           "  --seconds S      S * F frames, rounded, at least one\n"
           "  --frames N       N frames, 1 to " + std::to_string(kRecordMaxFrames) + "\n"
           "  --fps F          frames per second, 1 to " + std::to_string(kRecordMaxFps) + " (default 60)\n"
           "  --size WxH       the window's size while rendering (default " + size + ")\n"
           "  --out-size WxH   the size of the written frames, scaled from --size (default: the same)\n"
           "  --threads N      threads in each of the recording's pools, 1 to " + std::to_string(kRecordMaxThreads) + ": the\n"
           "                   renderer's (unless LP_NUM_THREADS is set), the colour\n"
           "                   conversion's and the encoder's, or how many PNG files are\n"
           "                   written at once (at most 8); default: one a core up to " + std::to_string(kRecordPoolThreads) + "\n"
           "                   (PNG: one a core but one, up to 8)\n"
           "  --range A:B      only frames A to B-1 of the timeline; frames before A are run\n"
           "                   but not written, so the sketch reaches A as in a whole run.\n"
           "                   PNG frames keep their timeline numbers; an MP4 starts on a key\n"
           "                   frame and notes its range for --join\n"
           "  --chunk K/N      the K-th (from 0) of N near-equal ranges of the timeline\n"
           "  --replay FILE    a session captured with OF_CAPTURE=FILE: its input, clock and seed.\n"
           "                   Frame k is what the window showed at its frame k; with --fps the\n"
           "                   input is resampled onto frame k at k / F seconds instead. Lasts\n"
           "                   as long as the capture; --size defaults to the captured size;\n"
           "                   not with --range or --chunk\n"
           "  --audio PATH.wav the sound of the frames written (the sketch's audioRequested, on\n"
           "                   the fixed clock: exactly the samples of k / F to (k + 1) / F\n"
           "                   for frame k) as 32-bit float WAV; a ranged part's sound is the\n"
           "                   same samples as in the whole run\n"
           "  --no-audio       an MP4 without its sound track (by default the MP4 of a sketch\n"
           "                   that sounds by its first frame, a stream open or a player\n"
           "                   playing, carries the sound as AAC beside the video: 1 or 2\n"
           "                   channels, up to 96000 Hz; a ranged part carries its range's\n"
           "                   sound as FLAC, and --join encodes the whole track once)\n"
           "  --join OUT.mp4 PART.mp4...\n"
           "                   joins the MP4 parts of one timeline, in any order, into OUT.mp4\n"
           "                   without re-encoding the video (their sound becomes one AAC\n"
           "                   track); refuses parts that overlap, leave a gap or differ in\n"
           "                   size, rate, encoding or sound\n"
           "  --help           this text\n"
           "Nothing half-written appears under PATH: the output is written beside it under a\n"
           "name of its own (NAME.<random>.part) and renamed over PATH once complete, so a\n"
           "link at PATH is replaced and a file there keeps its permissions. A sequence's\n"
           "frames are written into a private folder beside them and all put in place at the\n"
           "end, replacing frames of the same names; a missing folder is created. A run that\n"
           "fails or is interrupted leaves every file that was there before as it was.\n"
           "SIGINT, SIGTERM or SIGHUP before the last frame is rendered removes the partial\n"
           "output (a second one ends the program at once); after it, the output completes.\n"
           "A signal ignored when the program starts stays ignored.\n"
           "Exit status: 0 done, 1 failed (including an output the format cannot take, a full\n"
           "disk, a file-size or memory limit), 2 malformed command line, 129, 130 or 143\n"
           "interrupted.\n";
}
