/*
 * Turns capture files into ofCapture records and writes them back as text. Reading goes one
 * bounded line at a time from readLine to a Reader, which splits the line into words, treats the
 * first three lines as the header and appends one record for each later line. The reader and
 * ofReadCapture share one reason string: it stays empty while every line is accepted, and the
 * first refusal fills it, stops the loop and empties the capture. Writing shares the kind and
 * end-name tables with reading, so both directions agree on the spelling and the number of values.
 */
#include "ofCaptureFile.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "ofQuoted.h"

static const char* const formatLine = "swaying-column capture 1";
// The format line without its version, matched as a prefix so that a first line such as
// "swaying-column capture 2" is reported as another version and not as a foreign file.
static const char* const formatName = "swaying-column capture";

// Each kind's name in the file and how many values follow its frame and clock.
struct KindName {
    ofCaptureKind kind;
    const char* name;
    int nValues;
};

// OF_CAPTURE_END has no row because its line carries a word and no numbers; both directions handle
// it before they look here. A row may ask for at most three values, the a, b and c of a record.
static const KindName kindNames[] = {
    {OF_CAPTURE_START, "start", 0},
    {OF_CAPTURE_UPDATE, "update", 0},
    {OF_CAPTURE_DRAW, "draw", 0},
    {OF_CAPTURE_KEY_PRESSED, "key-pressed", 1},
    {OF_CAPTURE_KEY_RELEASED, "key-released", 1},
    {OF_CAPTURE_MOUSE_PRESSED, "mouse-pressed", 3},
    {OF_CAPTURE_MOUSE_RELEASED, "mouse-released", 3},
    {OF_CAPTURE_MOUSE_BUTTON, "mouse-button", 3},
    {OF_CAPTURE_MOUSE_DRAGGED, "mouse-dragged", 2},
    {OF_CAPTURE_MOUSE_MOVED, "mouse-moved", 2},
    {OF_CAPTURE_MOUSE_ENTERED, "mouse-entered", 0},
    {OF_CAPTURE_MOUSE_EXITED, "mouse-exited", 0},
    {OF_CAPTURE_RESIZE, "resize", 2},
};

// Indexed by ofCaptureEnd, so the order must follow that enum.
static const char* const endNames[] = {"escape", "closed", "exit"};

// The values a record may carry: keys as the dispatch numbers them (special keys have
// bit 256 set), GLUT's button numbers, and drawable sides the GL could ever take.
static const int maxKey = 511;
static const int maxButton = 31;
static const int maxSide = 65535;

// Records take under 100 bytes; a line longer than this is no capture's, and a file with
// no line end at all (a device that never ends) is refused before it fills memory.
static const size_t maxLineBytes = 4096;

// ---------------------------------------------------------------------------------------
// Reading

namespace {

// The words of one line, split at single spaces.
struct Words {
    // Never empty, even for a blank line, which gives one empty word; that is why take may read
    // w[0] unchecked. A doubled or trailing space also gives an empty word, which the word counts
    // or parseInt then refuse.
    std::vector<std::string> list;
    explicit Words(const std::string& line) {
        size_t begin = 0;
        while (begin <= line.size()) {
            size_t end = line.find(' ', begin);
            if (end == std::string::npos) end = line.size();
            list.push_back(line.substr(begin, end - begin));
            begin = end + 1;
        }
    }
};

// A decimal int with nothing around it.
bool parseInt(const std::string& text, long low, long high, int& value) {
    // The longest int, -2147483648, has 11 characters, so longer text is turned away before strtol
    // sees it.
    if (text.empty() || text.size() > 12) return false;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    // strtol alone would accept leading blanks, a plus sign or trailing letters; checking each
    // character first refuses them. On any refusal value is left as it was.
    for (size_t i = start; i < text.size(); i++) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    long parsed = strtol(text.c_str(), nullptr, 10);
    if (parsed < low || parsed > high) return false;
    value = (int)parsed;
    return true;
}

const KindName* findKind(const std::string& name) {
    for (const KindName& k : kindNames) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

// The range each value of a record may take.
void valueRange(ofCaptureKind kind, int index, long& low, long& high) {
    // Mouse positions keep this full int range, so negative coordinates are accepted.
    low = INT_MIN;
    high = INT_MAX;
    switch (kind) {
    case OF_CAPTURE_KEY_PRESSED:
    case OF_CAPTURE_KEY_RELEASED:
        low = 0, high = maxKey;
        break;
    case OF_CAPTURE_MOUSE_PRESSED:
    case OF_CAPTURE_MOUSE_RELEASED:
    case OF_CAPTURE_MOUSE_BUTTON:
        // Only the third value is the button. The comma keeps both assignments under the if, so x
        // and y stay unrestricted.
        if (index == 2) low = 0, high = maxButton;
        break;
    case OF_CAPTURE_RESIZE:
        low = 0, high = maxSide;
        break;
    default:
        break;
    }
}

// Checks lines in file order and fills the capture as it goes. It holds references to the caller's
// capture and reason, so both must outlive it, and a refusal may leave the capture half filled for
// the caller to reset.
class Reader {
public:
    Reader(ofCapture& capture_, std::string& why_) : capture(capture_), why(why_) {}

    // One line without its newline; false with why set.
    bool take(const std::string& line, int number) {
        Words words(line);
        const std::vector<std::string>& w = words.list;
        if (number == 1) return takeFormat(line);
        // Only a line from the fourth on can set bEnded, so the header is unaffected; after the
        // end record even a blank line is refused.
        if (bEnded) return refuse("a record after the end record");
        if (number == 2) return takeSeed(w);
        if (number == 3) return takeSize(w);
        if (w[0] == "end") return takeEnd(w);
        return takeRecord(w);
    }

private:
    ofCapture& capture;
    std::string& why;
    bool bEnded = false;
    int lastFrame = 0;

    bool refuse(const std::string& reason) {
        why = reason;
        return false;
    }

    bool takeFormat(const std::string& line) {
        if (line == formatLine) return true;
        if (line.compare(0, strlen(formatName), formatName) == 0)
            return refuse("a capture of another version (" + ofQuoted(line, kQuotedWordBytes) +
                          "; this program reads version 1)");
        return refuse("not a capture (its first line is not '" + std::string(formatLine) + "')");
    }

    bool takeSeed(const std::vector<std::string>& w) {
        if (w.size() != 2 || w[0] != "seed") return refuse("expected 'seed N'");
        const std::string& text = w[1];
        // Ten digits at most always fit unsigned long long, so the comparison below sees the true
        // number: 4294967296 passes here and is refused there.
        if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
            return refuse("the seed is not a number from 0 to 4294967295");
        unsigned long long seed = strtoull(text.c_str(), nullptr, 10);
        if (seed > 4294967295ull) return refuse("the seed is not a number from 0 to 4294967295");
        capture.seed = (unsigned)seed;
        return true;
    }

    bool takeSize(const std::vector<std::string>& w) {
        if (w.size() != 3 || w[0] != "size" || !parseInt(w[1], 1, maxSide, capture.width) ||
            !parseInt(w[2], 1, maxSide, capture.height))
            return refuse("expected 'size W H' with sides from 1 to 65535");
        return true;
    }

    bool takeEnd(const std::vector<std::string>& w) {
        for (int reason = 0; reason < 3 && w.size() == 2; reason++) {
            if (w[1] != endNames[reason]) continue;
            // The end line has no frame or clock of its own, so the record takes the last frame
            // read and a clock of 0; the reason goes in a.
            capture.records.push_back({OF_CAPTURE_END, lastFrame, 0, reason, 0, 0});
            bEnded = true;
            return true;
        }
        return refuse("expected 'end escape', 'end closed' or 'end exit'");
    }

    bool takeRecord(const std::vector<std::string>& w) {
        const KindName* kind = findKind(w[0]);
        if (kind == nullptr) return refuse("unknown record " + ofQuoted(w[0], kQuotedWordBytes));
        // The name, frame and clock make three words, then come the values: "mouse-pressed 1 25 10
        // 20 0" has 3 + 3 = 6.
        if ((int)w.size() != 3 + kind->nValues)
            return refuse("'" + std::string(kind->name) + "' takes " + std::to_string(2 + kind->nValues) + " numbers");
        ofCaptureRecord record = {kind->kind, 0, 0, 0, 0, 0};
        // The last frame is the lower bound, so frames may repeat but never go back, and as it
        // starts at 0 none is negative. The clock below has no such order.
        if (!parseInt(w[1], lastFrame, INT_MAX, record.frame))
            return refuse("the frame number is not a whole number at or after the last one");
        if (!parseInt(w[2], INT_MIN, INT_MAX, record.millis))
            return refuse("the clock reading is not a whole number of milliseconds");
        int* values[] = {&record.a, &record.b, &record.c};
        for (int i = 0; i < kind->nValues; i++) {
            long low, high;
            valueRange(kind->kind, i, low, high);
            if (!parseInt(w[3 + i], low, high, *values[i]))
                return refuse("value " + std::to_string(i + 1) + " of '" + kind->name + "' is out of range");
        }
        lastFrame = record.frame;
        capture.records.push_back(record);
        return true;
    }
};

}  // namespace

// How reading a line ended.
enum LineEnd { LINE_WHOLE, LINE_CUT, LINE_TOO_LONG, LINE_NONE };

// The next line of file without its newline, never longer than maxLineBytes.
static LineEnd readLine(FILE* file, std::string& line) {
    // Reuses the caller's buffer, whose reserved size covers the longest line.
    line.clear();
    for (;;) {
        // Kept as an int so that EOF stays distinct from a byte of value 255.
        int c = getc(file);
        if (c == EOF) return line.empty() ? LINE_NONE : LINE_CUT;
        if (c == '\n') return LINE_WHOLE;
        // Tested after the newline, so a line of exactly 4096 bytes is still whole; one more byte
        // makes it too long.
        if (line.size() == maxLineBytes) return LINE_TOO_LONG;
        line += (char)c;
    }
}

bool ofReadCapture(const std::string& path, ofCapture& capture, std::string& error) {
    capture = ofCapture();
    // Opened as binary, so a carriage return before the newline stays in the line and makes it
    // differ from what the reader expects.
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = ofQuoted(path) + ": " + strerror(errno);
        return false;
    }
    std::string why;
    Reader reader(capture, why);
    std::string line;
    line.reserve(maxLineBytes);
    int number = 0;
    bool bWhole = true;
    LineEnd end = LINE_NONE;
    while (bWhole && (end = readLine(file, line)) != LINE_NONE) {
        number++;
        if (end == LINE_CUT) why = "cut off in the middle of the line";
        if (end == LINE_TOO_LONG) why = "longer than " + std::to_string(maxLineBytes) + " bytes, not a record";
        // A cut or overlong line already has its reason and never reaches the reader, so a last
        // line without a newline is refused even if its words are complete.
        bWhole = why.empty() && reader.take(line, number);
    }
    bool bFailed = ferror(file) != 0;
    // Saved before fclose, which may change errno.
    int readError = errno;
    fclose(file);
    if (bWhole && bFailed) {
        error = ofQuoted(path) + ": cannot be read (" + std::string(strerror(readError)) + ")";
        capture = ofCapture();
        return false;
    }
    if (bWhole && number < 3) {
        number++;
        why = number == 1 ? "empty, not a capture" : "ends before its header is complete";
    }
    if (why.empty()) return true;
    error = ofQuoted(path) + ": line " + std::to_string(number) + ": " + why;
    capture = ofCapture();
    return false;
}

// ---------------------------------------------------------------------------------------
// Writing

bool ofWriteCaptureHeader(FILE* file, unsigned seed, int width, int height) {
    // fprintf returns a negative number on failure. Success means the stream took the text, which
    // may still sit in its buffer.
    return fprintf(file, "%s\nseed %u\nsize %d %d\n", formatLine, seed, width, height) > 0;
}

bool ofWriteCaptureRecord(FILE* file, const ofCaptureRecord& r) {
    if (r.kind == OF_CAPTURE_END) {
        // A reason outside the three known ones is written as "exit", which also keeps the index
        // inside endNames.
        int reason = r.a >= 0 && r.a < 3 ? r.a : OF_CAPTURE_END_EXIT;
        return fprintf(file, "end %s\n", endNames[reason]) > 0;
    }
    // Values are written as given, so the caller must keep them within what valueRange allows for
    // the file to be read back. A kind without a row writes nothing and returns false.
    for (const KindName& k : kindNames) {
        if (k.kind != r.kind) continue;
        switch (k.nValues) {
        case 0: return fprintf(file, "%s %d %d\n", k.name, r.frame, r.millis) > 0;
        case 1: return fprintf(file, "%s %d %d %d\n", k.name, r.frame, r.millis, r.a) > 0;
        case 2: return fprintf(file, "%s %d %d %d %d\n", k.name, r.frame, r.millis, r.a, r.b) > 0;
        default: return fprintf(file, "%s %d %d %d %d %d\n", k.name, r.frame, r.millis, r.a, r.b, r.c) > 0;
        }
    }
    return false;
}
