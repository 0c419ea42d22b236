// The record program's progress bar. Internal to the record library: ofRecordMain draws it.
#pragma once

#include <stddef.h>

#include <chrono>

// The progress line for nDone of nTotal frames after seconds of recording: a bar, the
// count, the rate and the time left, e.g. "[#####               ]   150/600  212 fps  2 s left".
void ofFormatProgress(char* line, size_t size, int nDone, int nTotal, double seconds);

// The progress bar on standard error, redrawn in place at most ten times a second and
// once at the end. Silent unless enabled, which by default means standard error is a
// terminal.
class ofProgressBar {
public:
    explicit ofProgressBar(int nTotal);
    ofProgressBar(int nTotal, bool bEnabled);

    // nDone frames are done.
    void update(int nDone);
    // Ends the bar's line.
    void end();

private:
    int nTotal;
    bool bEnabled;
    bool bDrawn = false;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDraw;
};
