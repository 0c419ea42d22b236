// One ordered record of what the fake saw and what the application and event listeners
// did in between, so a test can assert on the order of both together.
#pragma once

#include <Poco/Delegate.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "fake_gl.h"
#include "ofBaseApp.h"
#include "ofEvents.h"

class Timeline {
public:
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
class TimelineApp : public ofBaseApp {
public:
    explicit TimelineApp(Timeline& t) : t_(t) {}
    void setup() override { t_.mark("setup hook"); }
    void update() override { t_.mark("update hook"); }
    void draw() override {
        t_.mark("draw hook");
        if (onDraw) onDraw();
    }
    void windowResized(int w, int h) override {
        t_.mark("windowResized hook " + std::to_string(w) + "x" + std::to_string(h));
    }

    void (*onDraw)() = nullptr;

private:
    Timeline& t_;
};

// Listens to the frame loop's core events through Poco delegates while it lives.
class TimelineListener {
public:
    explicit TimelineListener(Timeline& t) : t_(t) {
        ofEvents.setup += Poco::delegate(this, &TimelineListener::onSetup);
        ofEvents.update += Poco::delegate(this, &TimelineListener::onUpdate);
        ofEvents.draw += Poco::delegate(this, &TimelineListener::onDraw);
        ofEvents.windowResized += Poco::delegate(this, &TimelineListener::onResize);
    }
    ~TimelineListener() {
        ofEvents.setup -= Poco::delegate(this, &TimelineListener::onSetup);
        ofEvents.update -= Poco::delegate(this, &TimelineListener::onUpdate);
        ofEvents.draw -= Poco::delegate(this, &TimelineListener::onDraw);
        ofEvents.windowResized -= Poco::delegate(this, &TimelineListener::onResize);
    }
    TimelineListener(const TimelineListener&) = delete;
    TimelineListener& operator=(const TimelineListener&) = delete;

private:
    void onSetup(ofEventArgs&) { t_.mark("setup event"); }
    void onUpdate(ofEventArgs&) { t_.mark("update event"); }
    void onDraw(ofEventArgs&) { t_.mark("draw event"); }
    void onResize(ofResizeEventArgs& a) {
        t_.mark("windowResized event " + std::to_string(a.width) + "x" +
                std::to_string(a.height));
    }
    Timeline& t_;
};
