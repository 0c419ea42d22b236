// The capture file: what drove one session of a sketch, as text, one record a line.
//
//     swaying-column capture 1        the format and its version
//     seed 2868331042                 the seed the runner gave rand() at start
//     size 1024 768                   the window's size at start
//     start 0 0                       the start pass (setup and first update): frame, ms
//     draw 0 16                       a display pass: the frame it draws, the clock in ms
//     update 1 17                     an idle pass's update
//     key-pressed 1 20 97             input: frame and clock when it arrived, then its values
//     mouse-pressed 1 25 10 20 0      x, y, button
//     resize 3 70 640 480             a new drawable size
//     end escape                      how the session ended: escape, closed or exit
//
// The clock readings are the elapsed milliseconds since the runner's reset. A file cut
// short by a crash has no end record and is still whole; a line cut in its middle is not.
//
// Internal to the runtime.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

enum ofCaptureKind {
    OF_CAPTURE_START,
    OF_CAPTURE_UPDATE,
    OF_CAPTURE_DRAW,
    OF_CAPTURE_KEY_PRESSED,
    OF_CAPTURE_KEY_RELEASED,
    OF_CAPTURE_MOUSE_PRESSED,
    OF_CAPTURE_MOUSE_RELEASED,
    OF_CAPTURE_MOUSE_BUTTON,  // a button action that is neither press nor release
    OF_CAPTURE_MOUSE_DRAGGED,
    OF_CAPTURE_MOUSE_MOVED,
    OF_CAPTURE_MOUSE_ENTERED,
    OF_CAPTURE_MOUSE_EXITED,
    OF_CAPTURE_RESIZE,
    OF_CAPTURE_END,
};

// How a session ended, as its end record says.
enum ofCaptureEnd { OF_CAPTURE_END_ESCAPE, OF_CAPTURE_END_CLOSED, OF_CAPTURE_END_EXIT };

struct ofCaptureRecord {
    ofCaptureKind kind;
    int frame;   // frames displayed when it happened
    int millis;  // the clock then
    int a, b, c; // key; x, y, button; x, y; w, h; or the end's ofCaptureEnd in a
};

struct ofCapture {
    unsigned seed = 0;
    int width = 0;
    int height = 0;
    std::vector<ofCaptureRecord> records;
};

// Reads a whole capture. False with one line ("FILE: line N: why", or "FILE: why") on a
// file that is missing, of another format or version, cut in the middle of a line, or
// with a line it does not take; capture is then left empty.
bool ofReadCapture(const std::string& path, ofCapture& capture, std::string& error);

// Writes the header, and one record, as ofReadCapture reads them. False where the stream
// refused the write.
bool ofWriteCaptureHeader(FILE* file, unsigned seed, int width, int height);
bool ofWriteCaptureRecord(FILE* file, const ofCaptureRecord& record);
