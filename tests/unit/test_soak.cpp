// A million idle and display passes on the fake, with storms of key, mouse and reshape
// callbacks between them (odd sizes and coordinates included) and a listener on the core
// events: nothing crashes or trips a sanitizer, every frame and every input is counted
// exactly, the frame rate stays finite, and after warm-up the runtime allocates nothing.
//
// Counting allocations: the counter sees every heap allocation of the process. Poco's
// notify copies the event's listener list before it calls anyone, which allocates once
// per notification of an event that has listeners. That cost is measured on a private
// event first, and the soak must allocate exactly that much per notification its
// listener received and nothing else: what remains is the runtime's and the
// application's, and it must be zero.
#include <GL/glut.h>
#include <Poco/Delegate.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "fixture.h"
#include "hook_recorder.h"
#include "malloc_counter.h"
#include "testApp.h"

namespace {

// One input callback of a storm.
struct Input {
    enum Kind { Key, KeyUp, Special, SpecialUp, Mouse, Motion, Passive, Reshape } kind;
    int a, b, c, d;  // key/special: key; mouse: button, state, x, y; others: x/w, y/h
};

// Sizes and positions GLUT may report, and then some: nothing, one pixel, X's largest
// window, negative values and the ends of int for pointer positions. No Escape press
// (keyboard 27 ends the process); its release is harmless.
const Input kStorm[] = {
    {Input::Reshape, 0, 0, 0, 0},
    {Input::Key, 'a', 0, 0, 0},
    {Input::Mouse, GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10},
    {Input::Reshape, 1, 1, 0, 0},
    {Input::Motion, -1, -1, 0, 0},
    {Input::Special, GLUT_KEY_F1, 0, 0, 0},
    {Input::Reshape, 65535, 65535, 0, 0},
    {Input::Passive, INT_MIN, INT_MAX, 0, 0},
    {Input::KeyUp, 27, 0, 0, 0},
    {Input::Mouse, GLUT_RIGHT_BUTTON, GLUT_UP, -32768, 32767},
    {Input::Reshape, -1, -1, 0, 0},
    {Input::Key, 0, 0, 0, 0},
    {Input::Mouse, 4, GLUT_DOWN, INT_MAX, INT_MIN},  // wheel
    {Input::Reshape, -65535, 65535, 0, 0},
    {Input::SpecialUp, GLUT_KEY_INSERT, 0, 0, 0},
    {Input::Motion, INT_MAX, INT_MIN, 0, 0},
    {Input::Mouse, -1, 7, 0, 0},  // neither down nor up
    {Input::Reshape, 1024, -32768, 0, 0},
    {Input::Key, 255, 0, 0, 0},
    {Input::Special, INT_MIN, 0, 0, 0},
    {Input::Passive, 0, 0, 0, 0},
    {Input::Mouse, 99, GLUT_UP, 1, 1},
    {Input::Special, INT_MAX, 0, 0, 0},
    {Input::KeyUp, 'a', 0, 0, 0},
    {Input::Reshape, 1024, 768, 0, 0},
};
constexpr int kStormSize = sizeof kStorm / sizeof kStorm[0];

// Counts of what was delivered, kept alike by the test (sent), the application (hooks)
// and the listener (events).
struct Tally {
    long updates = 0, draws = 0, resizes = 0, keysPressed = 0, keysReleased = 0;
    long mousePressed = 0, mouseReleased = 0, dragged = 0, moved = 0;

    bool operator==(const Tally& o) const {
        return updates == o.updates && draws == o.draws && resizes == o.resizes &&
               keysPressed == o.keysPressed && keysReleased == o.keysReleased &&
               mousePressed == o.mousePressed && mouseReleased == o.mouseReleased &&
               dragged == o.dragged && moved == o.moved;
    }
    long inputs() const {
        return resizes + keysPressed + keysReleased + mousePressed + mouseReleased + dragged +
               moved;
    }
};

std::ostream& operator<<(std::ostream& os, const Tally& t) {
    return os << "updates " << t.updates << ", draws " << t.draws << ", resizes " << t.resizes
              << ", keys " << t.keysPressed << "/" << t.keysReleased << ", buttons "
              << t.mousePressed << "/" << t.mouseReleased << ", drags " << t.dragged
              << ", moves " << t.moved;
}

// Counts what the recorder hands it; of a resize it also keeps the size.
struct Counter : rec::Sink {
    void seen(const rec::Seen& s) override {
        switch (s.kind) {
            case rec::Kind::update: counted.updates++; break;
            case rec::Kind::draw: counted.draws++; break;
            case rec::Kind::windowResized:
                counted.resizes++;
                lastWidth = s.args[0];
                lastHeight = s.args[1];
                break;
            case rec::Kind::keyPressed: counted.keysPressed++; break;
            case rec::Kind::keyReleased: counted.keysReleased++; break;
            case rec::Kind::mouseMoved: counted.moved++; break;
            case rec::Kind::mouseDragged: counted.dragged++; break;
            case rec::Kind::mousePressed: counted.mousePressed++; break;
            case rec::Kind::mouseReleased: counted.mouseReleased++; break;
            case rec::Kind::mouseScrolled: scrolled++; break;
            default: break;
        }
    }

    Tally counted;
    long scrolled = 0;  // each press of a wheel button scrolls as well
    int lastWidth = 0, lastHeight = 0;
};

// The counter is a base of its own ahead of the application, so that it is there for the
// application's whole life, destructor included.
struct HookCounter {
    Counter hooks;
};

class CountingApp : private HookCounter, public rec::RecordingApp {
public:
    CountingApp() : rec::RecordingApp(hooks) {}
    const Tally& seen() const { return hooks.counted; }
};

// Listens to every core event the window notifies.
struct CoreListener : Counter {
    void attach() { events.attach(); }
    rec::EventRecorder events{*this};
};

// Heap allocations Poco makes per notification of an event with one listener.
unsigned long pocoAllocationsPerNotification() {
    struct Sink {
        void on(const void*, ofKeyEventArgs& a) { sum += a.key; }
        long sum = 0;
    } sink;
    ofEvent<ofKeyEventArgs> event;
    event += Poco::delegate(&sink, &Sink::on);
    ofKeyEventArgs args{1};
    event.notify(nullptr, args);
    constexpr unsigned long kNotifications = 1000;
    malloc_counter_clear();
    malloc_counter_arm(1);
    for (unsigned long i = 0; i < kNotifications; i++) event.notify(nullptr, args);
    malloc_counter_arm(0);
    const unsigned long calls = malloc_counter_calls();
    EXPECT_EQ(calls % kNotifications, 0u) << "Poco's cost per notification is not constant";
    return calls / kNotifications;
}

struct SoakResult {
    Tally sent;
    int lastWidth = 0, lastHeight = 0;  // of the last reshape sent
    long storms = 0;
    long passes = 0;
    bool rateAlwaysFinite = true;
    unsigned long allocations = 0;    // once armed
    long listenedNotifications = 0;   // once armed
};

// Sends one input through GLUT's callback and counts what it must deliver.
void send(const Input& in, SoakResult& r, bool mouseLive) {
    const auto& cb = fake::callbacks();
    Tally& sent = r.sent;
    switch (in.kind) {
        case Input::Key: cb.keyboard((unsigned char)in.a, 0, 0); sent.keysPressed++; break;
        case Input::KeyUp: cb.keyboardUp((unsigned char)in.a, 0, 0); sent.keysReleased++; break;
        case Input::Special: cb.special(in.a, 0, 0); sent.keysPressed++; break;
        case Input::SpecialUp: cb.specialUp(in.a, 0, 0); sent.keysReleased++; break;
        case Input::Reshape:
            cb.reshape(in.a, in.b);
            sent.resizes++;
            r.lastWidth = in.a;
            r.lastHeight = in.b;
            break;
        case Input::Mouse:
            cb.mouse(in.a, in.b, in.c, in.d);
            if (mouseLive && in.b == GLUT_DOWN) sent.mousePressed++;
            if (mouseLive && in.b == GLUT_UP) sent.mouseReleased++;
            break;
        case Input::Motion: cb.motion(in.a, in.b); if (mouseLive) sent.dragged++; break;
        case Input::Passive: cb.passiveMotion(in.a, in.b); if (mouseLive) sent.moved++; break;
    }
}

// Clock steps per pass: none (same millisecond), short and long frames, a stall.
const int kStepMs[] = {0, 1, 16, 17, 33, 16, 0, 250};


// Runs `passes` rounds of idle, a storm, display. Every 1000th pass has a burst of the
// whole storm table, the others a slice of 0-3 inputs of it. Pacing at 60 fps is on for
// the second half. Allocations are counted from pass `warmUp` on.
SoakResult soak(long passes, long warmUp, const CoreListener& listener) {
    SoakResult r;
    for (long p = 0; p < passes; p++) {
        if (p == warmUp) {
            r.listenedNotifications = -listener.counted.inputs() - listener.counted.updates -
                                      listener.counted.draws - listener.scrolled;
            malloc_counter_clear();
            malloc_counter_arm(1);
        }
        if (p == passes / 2) runnerWindow()->setFrameRate(60);

        fake::callbacks().idle();
        r.sent.updates++;
        const bool mouseLive = runnerWindow()->getFrameNum() > 0;
        const int length = p % 1000 == 0 ? kStormSize : (int)(p % 4);
        for (int i = 0; i < length; i++) send(kStorm[(p * 7 + i) % kStormSize], r, mouseLive);
        if (length > 0) r.storms++;
        fake::callbacks().display();
        r.sent.draws++;
        r.passes++;

        r.rateAlwaysFinite &= std::isfinite(runnerWindow()->getFrameRate()) &&
                              std::isfinite(runnerWindow()->getLastFrameTime());
        fake::advanceMs(kStepMs[p % 8]);
    }
    malloc_counter_arm(0);
    r.allocations = malloc_counter_calls();
    r.listenedNotifications += listener.counted.inputs() + listener.counted.updates +
                               listener.counted.draws + listener.scrolled;
    return r;
}

class Soak : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The millisecond reading crosses from INT_MAX to INT_MIN a few minutes in.
        const long long wrapAt = (startMs / (1LL << 32) + 1) * (1LL << 32) + INT_MAX;
        fake::setTimeMs(wrapAt - 200'000);
        fake::setRecording(false);
        perNotification = pocoAllocationsPerNotification();
    }

    unsigned long perNotification = 0;
};

TEST_F(Soak, AMillionPassesWithInputStormsCountEverythingAndAllocateNothing) {
    constexpr long kPasses = 1'000'000;
    openWindow();
    auto* app = new CountingApp;
    CoreListener listener;
    listener.attach();
    runApp(app);

    const SoakResult r = soak(kPasses, 2000, listener);

    EXPECT_EQ(r.passes, kPasses);
    EXPECT_EQ(runnerWindow()->getFrameNum(), kPasses);
    // runAppViaInfiniteLoop updates once before the loop.
    Tally sent = r.sent;
    sent.updates++;
    EXPECT_EQ(app->seen(), sent);
    EXPECT_EQ(listener.counted, sent);
    EXPECT_EQ(listener.lastWidth, r.lastWidth);
    EXPECT_EQ(listener.lastHeight, r.lastHeight);
    EXPECT_TRUE(r.rateAlwaysFinite);
    EXPECT_GT(runnerWindow()->getFrameRate(), 0.0f);
    EXPECT_GT(fake::usleepTotalUs(), 0);  // the paced half did pause
    EXPECT_EQ(r.allocations, perNotification * (unsigned long)r.listenedNotifications)
        << r.listenedNotifications << " notifications reached the listener, at "
        << perNotification << " allocations each in Poco";
    RecordProperty("passes", std::to_string(r.passes));
    RecordProperty("storms", std::to_string(r.storms));
    RecordProperty("inputs", std::to_string(r.sent.inputs()));
    std::printf("soak: %ld passes, %ld storms, %ld input callbacks (%s)\n", r.passes, r.storms,
                r.sent.inputs(), ::testing::PrintToString(r.sent).c_str());
}

// The sketch itself through the same storms: its arithmetic on odd window sizes is
// checked by the sanitizers, and its frames cost nothing on the heap either.
TEST_F(Soak, TheSketchSurvivesTheStormsAndAllocatesNothing) {
    constexpr long kPasses = 3000;
    openWindow();
    CoreListener listener;
    listener.attach();
    runApp(new testApp);

    const SoakResult r = soak(kPasses, 1000, listener);

    EXPECT_EQ(runnerWindow()->getFrameNum(), kPasses);
    Tally sent = r.sent;
    sent.updates++;
    EXPECT_EQ(listener.counted, sent);
    EXPECT_TRUE(r.rateAlwaysFinite);
    EXPECT_EQ(fake::count("glDrawArrays"), (std::size_t)(150 * kPasses));
    EXPECT_EQ(r.allocations, perNotification * (unsigned long)r.listenedNotifications);
}

}  // namespace

namespace {

// After 2^31 - 1 frames (24 days at 1000 frames a second) the frame counters stay at
// INT_MAX: a signed overflow is undefined, and wrapping to negative values would shut the
// mouse out again and clear frames as if the window had just been reshaped.
TEST_F(Soak, TheFrameCountersStopAtIntMaxRatherThanOverflow) {
    openWindow();
    auto* app = new CountingApp;
    runApp(app);
    frame();
    ofSetBackgroundAuto(false);
    windowState().clock.nFrameCount = INT_MAX - 1;
    windowState().clock.nFramesSinceWindowResized = INT_MAX - 1;

    fake::clearCalls();
    for (int i = 0; i < 3; i++) frame();

    EXPECT_EQ(runnerWindow()->getFrameNum(), INT_MAX);
    EXPECT_EQ(windowState().clock.nFramesSinceWindowResized, INT_MAX);
    EXPECT_EQ(fake::count("glClear"), 0u);
    fake::callbacks().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 3, 4);
    EXPECT_EQ(app->seen().mousePressed, 1);
}

}  // namespace
