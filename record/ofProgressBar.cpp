/*
 * Turns a frame count and the time since construction into one line of text, which update redraws
 * in place at a limited rate and end closes with a newline.
 */
#include "ofProgressBar.h"

#include <math.h>
#include <stdio.h>
#include <unistd.h>

static const int kBarWidth = 20;
static const std::chrono::milliseconds kRedrawInterval{100};

void ofFormatProgress(char* line, size_t size, int nDone, int nTotal, double seconds) {
    char bar[kBarWidth + 1];
    int nFilled = nTotal > 0 ? (int)((long)nDone * kBarWidth / nTotal) : kBarWidth;
    for (int i = 0; i < kBarWidth; i++) bar[i] = i < nFilled ? '#' : ' ';
    bar[kBarWidth] = '\0';
    double rate = seconds > 0 ? nDone / seconds : 0;
    // With no frame done or no time passed there is no rate to divide by, so the estimate is left
    // out.
    if (rate <= 0) {
        snprintf(line, size, "[%s] %*d/%d", bar, (int)snprintf(nullptr, 0, "%d", nTotal), nDone, nTotal);
        return;
    }
    // 150 of 600 frames after 3 s is 50 fps, so 450 / 50 = 9 s are left.
    double left = (nTotal - nDone) / rate;
    snprintf(line, size, "[%s] %*d/%d  %.0f fps  %.0f s left", bar,
             (int)snprintf(nullptr, 0, "%d", nTotal), nDone, nTotal, rate, ceil(left));
}

ofProgressBar::ofProgressBar(int nTotal_) : ofProgressBar(nTotal_, isatty(STDERR_FILENO) == 1) {}

ofProgressBar::ofProgressBar(int nTotal_, bool bEnabled_)
    : nTotal(nTotal_), bEnabled(bEnabled_), start(std::chrono::steady_clock::now()), lastDraw(start) {}

void ofProgressBar::update(int nDone) {
    if (!bEnabled) return;
    auto now = std::chrono::steady_clock::now();
    // The first call and the final count are drawn whatever the interval, so the bar ends on its
    // full count.
    if (nDone < nTotal && bDrawn && now - lastDraw < kRedrawInterval) return;
    lastDraw = now;
    bDrawn = true;
    char line[160];
    ofFormatProgress(line, sizeof line, nDone, nTotal, std::chrono::duration<double>(now - start).count());
    // Back to the line's start, the line, and the rest of the old line cleared.
    fprintf(stderr, "\r%s\033[K", line);
    fflush(stderr);
}

void ofProgressBar::end() {
    if (bEnabled && bDrawn) fputc('\n', stderr);
    bDrawn = false;
}
