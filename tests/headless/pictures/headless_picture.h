// One frame of drawing on the real stack, for pixel tests: the headless window (EGL,
// surfaceless Mesa) runs in a child process of its own, so that a test binary can draw as
// many pictures as it likes though a process holds only one headless window, and a crash
// in the drawing fails the test instead of ending it.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ofAppHeadlessWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofGraphics.h"

namespace pic {

struct Rgb {
    int r, g, b;
};

// A frame with (0, 0) at the top-left pixel, as the drawing's coordinates have it.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // bottom row first, as GL reads it
    std::string note;                 // what the drawing passed to pic::note

    Rgb at(int x, int y) const {
        const unsigned char* p = &rgba[((size_t)(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

inline bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

namespace detail {

inline std::string& noteText() {
    static std::string text;
    return text;
}

class DrawingApp : public ofBaseApp {
public:
    DrawingApp(std::function<void()> setupFn, std::function<void()> drawFn)
        : setupFn(std::move(setupFn)), drawFn(std::move(drawFn)) {}
    void setup() override {
        if (setupFn) setupFn();
    }
    void draw() override { drawFn(); }

private:
    std::function<void()> setupFn, drawFn;
};

class KeepingSink : public ofFrameSink {
public:
    explicit KeepingSink(size_t bytes) : pixels(bytes) {}
    unsigned char* acquireFrame() override { return pixels.data(); }
    void submitFrame(int) override {}
    std::vector<unsigned char> pixels;
};

inline bool writeAll(int fd, const unsigned char* bytes, size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, bytes, n);
        if (done <= 0) return false;
        bytes += done;
        n -= (size_t)done;
    }
    return true;
}

}  // namespace detail

// From inside the drawing: text to hand back with the picture, for what only the child
// can measure (with a GL context, say).
inline void note(const std::string& text) {
    detail::noteText() += text;
}

// The first frame of a width x height headless window whose setup hook runs `setup` and
// whose draw hook runs `draw`; the frame is cleared to black, or to the background that
// `setup` sets, before it. An empty
// picture, with the test failed, when the child could not draw.
inline Picture draw(int width, int height, std::function<void()> drawFn,
                    std::function<void()> setupFn = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const size_t bytes = (size_t)width * height * 4;
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        static ofAppHeadlessWindow window;
        ofSetupOpenGL(&window, width, height, OF_MODE_WINDOW);
        if (!window.isReady()) {
            std::fprintf(stderr, "headless window: %s\n", window.getError().c_str());
            _exit(2);
        }
        detail::KeepingSink sink(bytes);
        window.setFrameSink(&sink);
        ofRunApp(new detail::DrawingApp(
            [setupFn] {
                ofBackground(0, 0, 0);
                if (setupFn) setupFn();
            },
            drawFn));
        std::fflush(stdout);
        const std::string& text = detail::noteText();
        const bool bWritten = detail::writeAll(fds[1], sink.pixels.data(), bytes) &&
                              detail::writeAll(fds[1], (const unsigned char*)text.data(), text.size());
        _exit(bWritten ? 0 : 3);
    }
    close(fds[1]);
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(bytes);
    size_t got = 0;
    while (got < bytes) {
        ssize_t n = read(fds[0], picture.rgba.data() + got, bytes - got);
        if (n <= 0) break;
        got += (size_t)n;
    }
    char more[256];
    for (ssize_t n; (n = read(fds[0], more, sizeof more)) > 0;) picture.note.append(more, (size_t)n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != bytes || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the drawing child ended with status " << status << " after " << got
                      << " of " << bytes << " bytes";
        return {};
    }
    return picture;
}

}  // namespace pic
