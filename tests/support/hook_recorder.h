// The tests' one recorder of what the runtime calls: an application whose hooks, and a
// listener whose core events, each hand what they saw to a sink, in the order it happened.
// A sink keeps what its test needs (lines of text, marks on a timeline, counts); the
// recorder itself allocates nothing per call, so a sink that only counts can watch the
// frame loop of an allocation test. Works on the real runtime and on the recording fake.
#pragma once

#include <Poco/Delegate.h>

#include <string>

#include "ofBaseApp.h"
#include "ofEvents.h"

namespace rec {

enum class Kind {
    setup, update, draw, exit, windowResized, keyPressed, keyReleased,
    mouseMoved, mouseDragged, mousePressed, mouseReleased,
    mouseReleasedNoArgs,  // the hook without arguments, which has no event
    mouseScrolled, mouseEntered, mouseExited,
    deleted,              // the application's destructor ran
};

// One hook or one notification. `args` are the hook's arguments or the record's fields in
// declaration order (width height; key; x y button; the scroll hook's x y scrollX scrollY,
// its event's x y button scrollX scrollY, as whole numbers).
struct Seen {
    bool event;
    Kind kind;
    int nArgs;
    int args[5];
    const ofBaseApp* app;  // the recording application, for hooks
    const void* sender;    // for events
    const void* record;    // for events: the argument record notified
};

class Sink {
public:
    virtual void seen(const Seen& s) = 0;

protected:
    ~Sink() = default;
};

// The hook's or event's name: "keyPressed"; "mouseReleased" for both forms of release.
inline const char* name(Kind kind) {
    switch (kind) {
        case Kind::setup: return "setup";
        case Kind::update: return "update";
        case Kind::draw: return "draw";
        case Kind::exit: return "exit";
        case Kind::windowResized: return "windowResized";
        case Kind::keyPressed: return "keyPressed";
        case Kind::keyReleased: return "keyReleased";
        case Kind::mouseMoved: return "mouseMoved";
        case Kind::mouseDragged: return "mouseDragged";
        case Kind::mousePressed: return "mousePressed";
        case Kind::mouseReleased:
        case Kind::mouseReleasedNoArgs: return "mouseReleased";
        case Kind::mouseScrolled: return "mouseScrolled";
        case Kind::mouseEntered: return "mouseEntered";
        case Kind::mouseExited: return "mouseExited";
        case Kind::deleted: return "deleted";
    }
    return "?";
}

// The hooks and events of the frame loop itself, as opposed to input and the exit path.
inline bool isFrameLoop(Kind kind) {
    switch (kind) {
        case Kind::setup:
        case Kind::update:
        case Kind::draw:
        case Kind::windowResized: return true;
        default: return false;
    }
}

inline bool isMouse(Kind kind) {
    switch (kind) {
        case Kind::mouseMoved:
        case Kind::mouseDragged:
        case Kind::mousePressed:
        case Kind::mouseReleased:
        case Kind::mouseReleasedNoArgs:
        case Kind::mouseScrolled:
        case Kind::mouseEntered:
        case Kind::mouseExited: return true;
        default: return false;
    }
}

// "keyPressed 97", "mouseReleased", "event mouseMoved 3 4 0", "event windowResized 640 480".
inline std::string line(const Seen& s) {
    std::string out = s.event ? "event " : "";
    out += name(s.kind);
    for (int i = 0; i < s.nArgs; i++) out += " " + std::to_string(s.args[i]);
    return out;
}

// Hands every hook, and its own destruction, to the sink. Derive to add behaviour; call
// the base hook to keep it recorded.
class RecordingApp : public ofBaseApp {
public:
    explicit RecordingApp(Sink& sink) : sink_(sink) {}
    ~RecordingApp() override { hook(Kind::deleted); }
    void setup() override { hook(Kind::setup); }
    void update() override { hook(Kind::update); }
    void draw() override { hook(Kind::draw); }
    void exit() override { hook(Kind::exit); }
    void windowResized(int w, int h) override { hook(Kind::windowResized, 2, w, h); }
    void keyPressed(int key) override { hook(Kind::keyPressed, 1, key); }
    void keyReleased(int key) override { hook(Kind::keyReleased, 1, key); }
    void mouseMoved(int x, int y) override { hook(Kind::mouseMoved, 2, x, y); }
    void mouseDragged(int x, int y, int b) override { hook(Kind::mouseDragged, 3, x, y, b); }
    void mousePressed(int x, int y, int b) override { hook(Kind::mousePressed, 3, x, y, b); }
    void mouseReleased(int x, int y, int b) override { hook(Kind::mouseReleased, 3, x, y, b); }
    void mouseReleased() override { hook(Kind::mouseReleasedNoArgs); }
    void mouseScrolled(int x, int y, float sx, float sy) override {
        hook(Kind::mouseScrolled, 4, x, y, (int)sx, (int)sy);
    }
    void mouseEntered(int x, int y) override { hook(Kind::mouseEntered, 2, x, y); }
    void mouseExited(int x, int y) override { hook(Kind::mouseExited, 2, x, y); }

private:
    void hook(Kind kind, int n = 0, int a = 0, int b = 0, int c = 0, int d = 0) {
        sink_.seen(Seen{false, kind, n, {a, b, c, d}, this, nullptr, nullptr});
    }
    Sink& sink_;
};

// Listens to every core event but the audio ones from attach() to detach() (or its end).
class EventRecorder {
public:
    explicit EventRecorder(Sink& sink) : sink_(sink) {}
    ~EventRecorder() { detach(); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void attach() {
        if (attached_) return;
        attached_ = true;
        ofEvents.setup += Poco::delegate(this, &EventRecorder::onSetup);
        ofEvents.update += Poco::delegate(this, &EventRecorder::onUpdate);
        ofEvents.draw += Poco::delegate(this, &EventRecorder::onDraw);
        ofEvents.exit += Poco::delegate(this, &EventRecorder::onExit);
        ofEvents.windowResized += Poco::delegate(this, &EventRecorder::onResized);
        ofEvents.keyPressed += Poco::delegate(this, &EventRecorder::onKeyPressed);
        ofEvents.keyReleased += Poco::delegate(this, &EventRecorder::onKeyReleased);
        ofEvents.mouseMoved += Poco::delegate(this, &EventRecorder::onMouseMoved);
        ofEvents.mouseDragged += Poco::delegate(this, &EventRecorder::onMouseDragged);
        ofEvents.mousePressed += Poco::delegate(this, &EventRecorder::onMousePressed);
        ofEvents.mouseReleased += Poco::delegate(this, &EventRecorder::onMouseReleased);
        ofEvents.mouseScrolled += Poco::delegate(this, &EventRecorder::onMouseScrolled);
        ofEvents.mouseEntered += Poco::delegate(this, &EventRecorder::onMouseEntered);
        ofEvents.mouseExited += Poco::delegate(this, &EventRecorder::onMouseExited);
    }

    void detach() {
        if (!attached_) return;
        attached_ = false;
        ofEvents.setup -= Poco::delegate(this, &EventRecorder::onSetup);
        ofEvents.update -= Poco::delegate(this, &EventRecorder::onUpdate);
        ofEvents.draw -= Poco::delegate(this, &EventRecorder::onDraw);
        ofEvents.exit -= Poco::delegate(this, &EventRecorder::onExit);
        ofEvents.windowResized -= Poco::delegate(this, &EventRecorder::onResized);
        ofEvents.keyPressed -= Poco::delegate(this, &EventRecorder::onKeyPressed);
        ofEvents.keyReleased -= Poco::delegate(this, &EventRecorder::onKeyReleased);
        ofEvents.mouseMoved -= Poco::delegate(this, &EventRecorder::onMouseMoved);
        ofEvents.mouseDragged -= Poco::delegate(this, &EventRecorder::onMouseDragged);
        ofEvents.mousePressed -= Poco::delegate(this, &EventRecorder::onMousePressed);
        ofEvents.mouseReleased -= Poco::delegate(this, &EventRecorder::onMouseReleased);
        ofEvents.mouseScrolled -= Poco::delegate(this, &EventRecorder::onMouseScrolled);
        ofEvents.mouseEntered -= Poco::delegate(this, &EventRecorder::onMouseEntered);
        ofEvents.mouseExited -= Poco::delegate(this, &EventRecorder::onMouseExited);
    }

private:
    void onSetup(const void* s, ofEventArgs& a) { event(Kind::setup, s, &a, 0); }
    void onUpdate(const void* s, ofEventArgs& a) { event(Kind::update, s, &a, 0); }
    void onDraw(const void* s, ofEventArgs& a) { event(Kind::draw, s, &a, 0); }
    void onExit(const void* s, ofEventArgs& a) { event(Kind::exit, s, &a, 0); }
    void onResized(const void* s, ofResizeEventArgs& a) {
        event(Kind::windowResized, s, &a, 2, a.width, a.height);
    }
    void onKeyPressed(const void* s, ofKeyEventArgs& a) { event(Kind::keyPressed, s, &a, 1, a.key); }
    void onKeyReleased(const void* s, ofKeyEventArgs& a) {
        event(Kind::keyReleased, s, &a, 1, a.key);
    }
    void onMouseMoved(const void* s, ofMouseEventArgs& a) { mouse(Kind::mouseMoved, s, a); }
    void onMouseDragged(const void* s, ofMouseEventArgs& a) { mouse(Kind::mouseDragged, s, a); }
    void onMousePressed(const void* s, ofMouseEventArgs& a) { mouse(Kind::mousePressed, s, a); }
    void onMouseReleased(const void* s, ofMouseEventArgs& a) { mouse(Kind::mouseReleased, s, a); }
    void onMouseScrolled(const void* s, ofMouseEventArgs& a) {
        event(Kind::mouseScrolled, s, &a, 5, a.x, a.y, a.button, (int)a.scrollX, (int)a.scrollY);
    }
    void onMouseEntered(const void* s, ofMouseEventArgs& a) { event(Kind::mouseEntered, s, &a, 2, a.x, a.y); }
    void onMouseExited(const void* s, ofMouseEventArgs& a) { event(Kind::mouseExited, s, &a, 2, a.x, a.y); }

    void mouse(Kind kind, const void* sender, ofMouseEventArgs& a) {
        event(kind, sender, &a, 3, a.x, a.y, a.button);
    }
    void event(Kind kind, const void* sender, const void* record, int n, int a = 0, int b = 0,
               int c = 0, int d = 0, int e = 0) {
        sink_.seen(Seen{true, kind, n, {a, b, c, d, e}, nullptr, sender, record});
    }

    Sink& sink_;
    bool attached_ = false;
};

}  // namespace rec
