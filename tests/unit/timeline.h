// One ordered record of what the fake saw and what the application and event listeners
// did in between, so a test can assert on the order of both together.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "fake_gl.h"
#include "hook_recorder.h"

// The frame loop's hooks and events (setup, update, draw, windowResized) mark it as
// "setup hook", "windowResized event 640x480" and so on.
class Timeline : public rec::Sink {
public:
    void seen(const rec::Seen& s) override {
        if (!rec::isFrameLoop(s.kind)) return;
        std::string what = std::string(rec::name(s.kind)) + (s.event ? " event" : " hook");
        if (s.kind == rec::Kind::windowResized)
            what += " " + std::to_string(s.args[0]) + "x" + std::to_string(s.args[1]);
        mark(what);
    }

    // Notes `what` as happening after the fake calls recorded so far.
    void mark(const std::string& what) { marks_.push_back({fake::callCount(), what}); }

    void clear() {
        marks_.clear();
        fake::clearCalls();
    }

    // The fake's calls, less the clock's, with the marks in their places.
    std::vector<std::string> merged() const {
        std::vector<std::string> out;
        std::size_t m = 0;
        for (std::size_t i = 0; i < fake::callCount(); ++i) {
            for (; m < marks_.size() && marks_[m].at <= i; ++m) out.push_back(marks_[m].what);
            std::string name = fake::call(i).name;
            if (name != "gettimeofday") out.push_back(name);
        }
        for (; m < marks_.size(); ++m) out.push_back(marks_[m].what);
        return out;
    }

    // merged(), keeping only the marks and the named calls.
    std::vector<std::string> merged(std::initializer_list<const char*> only) const {
        std::vector<std::string> out;
        for (const std::string& s : merged()) {
            bool isMark = std::any_of(marks_.begin(), marks_.end(),
                                      [&](const Mark& mk) { return mk.what == s; });
            bool named = std::any_of(only.begin(), only.end(),
                                     [&](const char* n) { return s == n; });
            if (isMark || named) out.push_back(s);
        }
        return out;
    }

private:
    struct Mark {
        std::size_t at;
        std::string what;
    };
    std::vector<Mark> marks_;
};

// An application whose hooks mark the timeline; `onDraw` runs inside the draw hook.
class TimelineApp : public rec::RecordingApp {
public:
    explicit TimelineApp(Timeline& t) : rec::RecordingApp(t) {}
    void draw() override {
        rec::RecordingApp::draw();
        if (onDraw) onDraw();
    }

    void (*onDraw)() = nullptr;
};

// Listens to the frame loop's core events through Poco delegates while it lives.
class TimelineListener {
public:
    explicit TimelineListener(Timeline& t) : events_(t) { events_.attach(); }

private:
    rec::EventRecorder events_;
};
