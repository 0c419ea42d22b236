// Keyboard and mouse callbacks of the GLUT window, driven through the callbacks the window
// registered with the fake. One journal records the application's hooks and the listeners
// of the core events in the order they ran, so every expectation also checks that the hook
// came before the event.
#include <GL/glut.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "fixture.h"
#include "hook_recorder.h"
#include "ofCaptureFile.h"
#include "ofFrameLoop.h"

namespace {

std::vector<std::string> journal;

// Journals the input hooks and events, the exit hook and event and the application's end.
// Mouse hooks also note where the application's mouse fields stood when the hook ran, and
// events notified with a sender say so. It keeps the address of the last record notified.
struct InputJournal : rec::Sink {
    const void* lastRecord = nullptr;

    void seen(const rec::Seen& s) override {
        if (rec::isFrameLoop(s.kind)) return;
        std::string entry = rec::line(s);
        if (s.kind == rec::Kind::mouseReleasedNoArgs) entry += "()";
        if (!s.event && rec::isMouse(s.kind))
            entry += " at " + std::to_string(s.app->mouseX) + " " + std::to_string(s.app->mouseY);
        if (s.event && s.sender != nullptr) entry += " from a sender";
        if (s.event) lastRecord = s.record;
        journal.push_back(entry);
    }
};

std::string entry(const char* what, std::initializer_list<int> values) {
    std::string s = what;
    for (int v : values) s += " " + std::to_string(v);
    return s;
}

using InputApp = rec::RecordingApp;

using Journal = std::vector<std::string>;

class Input : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        journal.clear();
        openWindow();
        events.attach();
    }

    // Runs the application with the window's first frame not yet displayed.
    InputApp* start() {
        app = new InputApp(sink);
        runApp(app);
        return app;
    }

    // Starts the application and displays one frame, which lets mouse input through.
    InputApp* startAndDrawAFrame() {
        start();
        frame();
        journal.clear();
        return app;
    }

    // What the callback made the hooks and listeners do; the journal starts empty.
    template <class F>
    Journal after(F callback) {
        journal.clear();
        callback();
        return journal;
    }

    const fake::Callbacks& glut() { return fake::callbacks(); }

    InputJournal sink;
    rec::EventRecorder events{sink};
    InputApp* app = nullptr;
};

// ---- keys ---------------------------------------------------------------------------

enum class KeyPath { ordinary, releaseOnly, special };

struct KeyCase {
    KeyPath path;
    int glutValue;  // what GLUT passes to the callback
    int code;       // what the hook and the event get
    int name = -1;  // the OF_SPECIAL_KEY_* name of the code, if it has one
};

// Keys are not gated on the first frame, so none is drawn here.
TEST_F(Input, KeysReachHookThenEventWithTheirCodes) {
    const KeyCase cases[] = {
        {KeyPath::ordinary, 'a', 97},
        {KeyPath::ordinary, 0, 0},
        {KeyPath::ordinary, 255, 255},
        {KeyPath::releaseOnly, 27, 27},  // a press of Escape ends the process
        {KeyPath::special, GLUT_KEY_F1, 257, OF_SPECIAL_KEY_F1},
        {KeyPath::special, GLUT_KEY_F2, 258, OF_SPECIAL_KEY_F2},
        {KeyPath::special, GLUT_KEY_F3, 259, OF_SPECIAL_KEY_F3},
        {KeyPath::special, GLUT_KEY_F4, 260, OF_SPECIAL_KEY_F4},
        {KeyPath::special, GLUT_KEY_F5, 261, OF_SPECIAL_KEY_F5},
        {KeyPath::special, GLUT_KEY_F6, 262, OF_SPECIAL_KEY_F6},
        {KeyPath::special, GLUT_KEY_F7, 263, OF_SPECIAL_KEY_F7},
        {KeyPath::special, GLUT_KEY_F8, 264, OF_SPECIAL_KEY_F8},
        {KeyPath::special, GLUT_KEY_F9, 265, OF_SPECIAL_KEY_F9},
        {KeyPath::special, GLUT_KEY_F10, 266, OF_SPECIAL_KEY_F10},
        {KeyPath::special, GLUT_KEY_F11, 267, OF_SPECIAL_KEY_F11},
        {KeyPath::special, GLUT_KEY_F12, 268, OF_SPECIAL_KEY_F12},
        {KeyPath::special, GLUT_KEY_LEFT, 356, OF_SPECIAL_KEY_LEFT},
        {KeyPath::special, GLUT_KEY_UP, 357, OF_SPECIAL_KEY_UP},
        {KeyPath::special, GLUT_KEY_RIGHT, 358, OF_SPECIAL_KEY_RIGHT},
        {KeyPath::special, GLUT_KEY_DOWN, 359, OF_SPECIAL_KEY_DOWN},
        {KeyPath::special, GLUT_KEY_PAGE_UP, 360, OF_SPECIAL_KEY_PAGE_UP},
        {KeyPath::special, GLUT_KEY_PAGE_DOWN, 361, OF_SPECIAL_KEY_PAGE_DOWN},
        {KeyPath::special, GLUT_KEY_HOME, 362, OF_SPECIAL_KEY_HOME},
        {KeyPath::special, GLUT_KEY_END, 363, OF_SPECIAL_KEY_END},
        {KeyPath::special, GLUT_KEY_INSERT, 364, OF_SPECIAL_KEY_INSERT},
        {KeyPath::special, 112, 368},  // a value with no name here (freeglut's left Shift)
        {KeyPath::special, 255, 511},
    };
    EXPECT_EQ(OF_SPECIAL_KEY_FLAG, 256);
    start();
    app->mouseX = 5;
    app->mouseY = 6;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.glutValue);
        const bool special = c.path == KeyPath::special;
        if (c.name != -1) {
            EXPECT_EQ(c.name, c.code);
        }
        if (c.path != KeyPath::releaseOnly) {
            EXPECT_EQ(after([&] {
                          if (special) {
                              glut().special(c.glutValue, 10, 20);
                          } else {
                              glut().keyboard((unsigned char)c.glutValue, 10, 20);
                          }
                      }),
                      (Journal{entry("keyPressed", {c.code}), entry("event keyPressed", {c.code})}));
        }
        EXPECT_EQ(after([&] {
                      if (special) {
                          glut().specialUp(c.glutValue, 10, 20);
                      } else {
                          glut().keyboardUp((unsigned char)c.glutValue, 10, 20);
                      }
                  }),
                  (Journal{entry("keyReleased", {c.code}), entry("event keyReleased", {c.code})}));
    }
    EXPECT_EQ(app->mouseX, 5);
    EXPECT_EQ(app->mouseY, 6);
}

// ---- mouse --------------------------------------------------------------------------

TEST_F(Input, MouseIsIgnoredUntilTheFirstFrameIsDisplayed) {
    start();
    auto everyMouseCallback = [&] {
        glut().mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 50, 60);
        glut().motion(51, 61);
        glut().mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 52, 62);
        glut().mouse(GLUT_MIDDLE_BUTTON, 7, 53, 63);
        glut().passiveMotion(54, 64);
    };
    app->mouseX = 11;
    app->mouseY = 12;
    windowState().input.buttonInUse = 1;
    for (int frames : {0, -1}) {
        SCOPED_TRACE(frames);
        windowState().clock.nFrameCount = frames;
        EXPECT_EQ(after(everyMouseCallback), Journal{});
        EXPECT_EQ(app->mouseX, 11);
        EXPECT_EQ(app->mouseY, 12);
        EXPECT_EQ(windowState().input.buttonInUse, 1);
    }

    windowState().clock.nFrameCount = 0;
    frame();
    EXPECT_EQ(after([&] { glut().passiveMotion(54, 64); }),
              (Journal{"mouseMoved 54 64 at 54 64", "event mouseMoved 54 64 0"}));
}

TEST_F(Input, PressAndReleaseCallTheirHooksThenOneEvent) {
    startAndDrawAFrame();
    EXPECT_EQ(after([&] { glut().mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 30, 40); }),
              (Journal{"mousePressed 30 40 1 at 30 40", "event mousePressed 30 40 1"}));
    EXPECT_EQ(after([&] { glut().mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 31, 41); }),
              (Journal{"mouseReleased 31 41 1 at 31 41", "mouseReleased() at 31 41",
                       "event mouseReleased 31 41 1"}));
}

TEST_F(Input, DragsReportTheButtonOfTheLastButtonCallback) {
    startAndDrawAFrame();
    auto drag = [&](int x, int y) { return after([&] { glut().motion(x, y); }); };

    EXPECT_EQ(drag(10, 11), (Journal{"mouseDragged 10 11 0 at 10 11", "event mouseDragged 10 11 0"}));
    glut().mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    EXPECT_EQ(drag(12, 13), (Journal{"mouseDragged 12 13 2 at 12 13", "event mouseDragged 12 13 2"}));
    // The right button is still held, but the last callback was about the left one.
    glut().mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    EXPECT_EQ(drag(14, 15), (Journal{"mouseDragged 14 15 0 at 14 15", "event mouseDragged 14 15 0"}));
    // A state that is neither down nor up still sets the button; so does any button number.
    glut().mouse(9, 3, 0, 0);
    EXPECT_EQ(drag(16, 17), (Journal{"mouseDragged 16 17 9 at 16 17", "event mouseDragged 16 17 9"}));
    // Moves with no button leave it alone.
    glut().passiveMotion(1, 1);
    EXPECT_EQ(windowState().input.buttonInUse, 9);
}

TEST_F(Input, AStateNeitherDownNorUpOnlyUpdatesPositionAndButton) {
    startAndDrawAFrame();
    for (int state : {2, -1}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(after([&] { glut().mouse(GLUT_RIGHT_BUTTON, state, 70 + state, 80); }), Journal{});
        EXPECT_EQ(app->mouseX, 70 + state);
        EXPECT_EQ(app->mouseY, 80);
        EXPECT_EQ(windowState().input.buttonInUse, GLUT_RIGHT_BUTTON);
    }
}

TEST_F(Input, MovesReportButtonZeroWhateverWasPressed) {
    startAndDrawAFrame();
    glut().mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 3, 4);
    glut().motion(5, 6);
    EXPECT_EQ(after([&] { glut().passiveMotion(7, 8); }),
              (Journal{"mouseMoved 7 8 at 7 8", "event mouseMoved 7 8 0"}));
}

TEST_F(Input, WithoutAnApplicationOnlyTheEventsAreNotified) {
    runApp(nullptr);
    frame();
    EXPECT_EQ(after([&] {
                  glut().keyboard('q', 0, 0);
                  glut().keyboardUp('q', 0, 0);
                  glut().special(GLUT_KEY_HOME, 0, 0);
                  glut().specialUp(GLUT_KEY_HOME, 0, 0);
                  glut().passiveMotion(1, 2);
                  glut().mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 3, 4);
                  glut().motion(5, 6);
                  glut().mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 7, 8);
                  glut().mouse(GLUT_MIDDLE_BUTTON, 5, 9, 10);
              }),
              (Journal{"event keyPressed 113", "event keyReleased 113", "event keyPressed 362",
                       "event keyReleased 362", "event mouseMoved 1 2 0",
                       "event mousePressed 3 4 2", "event mouseDragged 5 6 2",
                       "event mouseReleased 7 8 2"}));
    EXPECT_EQ(windowState().input.buttonInUse, GLUT_MIDDLE_BUTTON);
}

// ---- the wheel and the pointer's entry ----------------------------------------------

TEST_F(Input, EachWheelStepIsAPressAndReleaseAsBeforeWithOneScrollAfterThePress) {
    struct WheelCase {
        int button;
        int scrollX, scrollY;
    };
    startAndDrawAFrame();
    for (const WheelCase& c : {WheelCase{OF_MOUSE_WHEEL_UP, 0, 1}, {OF_MOUSE_WHEEL_DOWN, 0, -1},
                               {OF_MOUSE_WHEEL_LEFT, -1, 0}, {OF_MOUSE_WHEEL_RIGHT, 1, 0}}) {
        SCOPED_TRACE(c.button);
        const std::string b = std::to_string(c.button);
        const std::string scroll = std::to_string(c.scrollX) + " " + std::to_string(c.scrollY);
        EXPECT_EQ(after([&] {
                      glut().mouse(c.button, GLUT_DOWN, 30, 40);
                      glut().mouse(c.button, GLUT_UP, 30, 40);
                  }),
                  (Journal{"mousePressed 30 40 " + b + " at 30 40", "event mousePressed 30 40 " + b,
                           "mouseScrolled 30 40 " + scroll + " at 30 40",
                           "event mouseScrolled 30 40 " + b + " " + scroll,
                           "mouseReleased 30 40 " + b + " at 30 40", "mouseReleased() at 30 40",
                           "event mouseReleased 30 40 " + b}));
    }
    // The other buttons do not scroll, and like the wheel they wait for the first frame.
    EXPECT_EQ(after([&] { glut().mouse(7, GLUT_DOWN, 1, 2); }),
              (Journal{"mousePressed 1 2 7 at 1 2", "event mousePressed 1 2 7"}));
}

TEST_F(Input, ThePointerEnteringAndLeavingReportsTheLastPosition) {
    start();
    EXPECT_EQ(after([&] { glut().entry(GLUT_ENTERED); }), Journal{});  // before the first frame
    frame();
    glut().passiveMotion(12, 34);
    EXPECT_EQ(after([&] { glut().entry(GLUT_LEFT); }),
              (Journal{"mouseExited 12 34 at 12 34", "event mouseExited 12 34"}));
    EXPECT_EQ(after([&] { glut().entry(GLUT_ENTERED); }),
              (Journal{"mouseEntered 12 34 at 12 34", "event mouseEntered 12 34"}));
}

// ---- what is held now ---------------------------------------------------------------

TEST_F(Input, KeysAndButtonsAreHeldFromTheirPressToTheirReleaseAndSeenSoByTheirHooks) {
    struct HeldApp : InputApp {
        using InputApp::InputApp;
        bool bHeldInHook = false;
        void keyPressed(int key) override {
            bHeldInHook = ofGetKeyPressed(key);
            InputApp::keyPressed(key);
        }
    };
    HeldApp* held = new HeldApp(sink);
    app = held;
    runApp(app);
    frame();
    EXPECT_FALSE(ofGetKeyPressed());
    EXPECT_FALSE(ofGetMousePressed());

    glut().keyboard('a', 0, 0);
    EXPECT_TRUE(held->bHeldInHook);
    glut().special(0x0070 /* freeglut's left Shift */, 0, 0);
    EXPECT_TRUE(ofGetKeyPressed('a'));
    EXPECT_TRUE(ofGetKeyPressed(OF_KEY_LEFT_SHIFT));
    EXPECT_FALSE(ofGetKeyPressed(OF_KEY_RIGHT_SHIFT));
    EXPECT_EQ(OF_KEY_LEFT_SHIFT, 368);
    // Shift held, the letter comes back up as the capital it now types.
    glut().keyboardUp('A', 0, 0);
    EXPECT_FALSE(ofGetKeyPressed('a'));
    EXPECT_TRUE(ofGetKeyPressed());
    glut().specialUp(0x0070 /* freeglut's left Shift */, 0, 0);
    EXPECT_FALSE(ofGetKeyPressed());
    // A release with no press, and values no key has, change nothing.
    glut().keyboardUp('q', 0, 0);
    EXPECT_FALSE(ofGetKeyPressed());
    EXPECT_FALSE(ofGetKeyPressed(-2));
    EXPECT_FALSE(ofGetKeyPressed(100000));

    glut().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    glut().mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    EXPECT_TRUE(ofGetMousePressed(OF_MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT));
    EXPECT_FALSE(ofGetMousePressed(OF_MOUSE_BUTTON_MIDDLE));
    glut().mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    glut().mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    EXPECT_FALSE(ofGetMousePressed(OF_MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(ofGetMousePressed());
    glut().mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 0, 0);
    EXPECT_FALSE(ofGetMousePressed());
    EXPECT_FALSE(ofGetMousePressed(99));
}

TEST_F(Input, ButtonsPressedBeforeTheFirstFrameAreNotHeld) {
    start();
    glut().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    EXPECT_FALSE(ofGetMousePressed());
    // A new window starts with nothing held.
    frame();
    glut().keyboard('x', 0, 0);
    glut().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    ofAppGlutWindow another;
    ofSetupOpenGL(&another, 100, 100, OF_MODE_WINDOW);
    EXPECT_FALSE(ofGetKeyPressed());
    EXPECT_FALSE(ofGetMousePressed());
    ofSetupOpenGL(&glutWindow, 1024, 768, OF_MODE_WINDOW);
}

// ---- the argument records -----------------------------------------------------------

TEST_F(Input, EachCallbackKeepsItsOwnRecordUntilItRunsAgain) {
    startAndDrawAFrame();
    auto recordOf = [&](auto callback) {
        callback();
        return sink.lastRecord;
    };
    auto key = [](const void* r) { return static_cast<const ofKeyEventArgs*>(r)->key; };
    auto mouse = [](const void* r) {
        auto* m = static_cast<const ofMouseEventArgs*>(r);
        return std::vector<int>{m->x, m->y, m->button};
    };

    const void* pressed = recordOf([&] { glut().keyboard('a', 0, 0); });
    const void* specialPressed = recordOf([&] { glut().special(GLUT_KEY_F1, 0, 0); });
    const void* released = recordOf([&] { glut().keyboardUp('b', 0, 0); });
    const void* specialReleased = recordOf([&] { glut().specialUp(GLUT_KEY_F2, 0, 0); });
    const void* button = recordOf([&] { glut().mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 1, 2); });
    const void* drag = recordOf([&] { glut().motion(3, 4); });
    const void* move = recordOf([&] { glut().passiveMotion(5, 6); });

    // Press and release share the button callback's record.
    EXPECT_EQ(recordOf([&] { glut().mouse(GLUT_LEFT_BUTTON, GLUT_UP, 7, 8); }), button);

    const std::vector<const void*> records{pressed, specialPressed, released, specialReleased,
                                           button, drag, move};
    for (std::size_t i = 0; i < records.size(); i++)
        for (std::size_t j = i + 1; j < records.size(); j++) EXPECT_NE(records[i], records[j]) << i << j;

    EXPECT_EQ(key(pressed), 'a');
    EXPECT_EQ(key(specialPressed), OF_SPECIAL_KEY_F1);
    EXPECT_EQ(key(released), 'b');
    EXPECT_EQ(key(specialReleased), OF_SPECIAL_KEY_F2);
    EXPECT_EQ(mouse(button), (std::vector<int>{7, 8, 0}));
    EXPECT_EQ(mouse(drag), (std::vector<int>{3, 4, 2}));
    EXPECT_EQ(mouse(move), (std::vector<int>{5, 6, 0}));

    EXPECT_EQ(recordOf([&] { glut().keyboard('c', 0, 0); }), pressed);
    EXPECT_EQ(key(pressed), 'c');
    EXPECT_EQ(key(specialPressed), OF_SPECIAL_KEY_F1);
}

// The previous position is the one the last frame was drawn with: moves between frames
// change only the current one, and the next frame drawn makes it the previous.
TEST_F(Input, ThePreviousMousePositionIsTheLastFramesUntilTheNextIsDrawn) {
    start();
    EXPECT_EQ(ofGetPreviousMouseX(), 0);
    EXPECT_EQ(ofGetPreviousMouseY(), 0);
    frame();
    glut().passiveMotion(10, 20);
    EXPECT_EQ(ofGetMouseX(), 10);
    EXPECT_EQ(ofGetPreviousMouseX(), 0) << "no frame drawn since";
    glut().passiveMotion(15, 25);
    frame();
    EXPECT_EQ(ofGetPreviousMouseX(), 15);
    EXPECT_EQ(ofGetPreviousMouseY(), 25);
    glut().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 30, 40);
    glut().motion(50, 60);
    EXPECT_EQ(ofGetPreviousMouseX(), 15);
    EXPECT_EQ(ofGetPreviousMouseY(), 25);
    // An idle pass alone is not a frame drawn.
    fake::callbacks().idle();
    EXPECT_EQ(ofGetPreviousMouseX(), 15);
    frame();
    EXPECT_EQ(ofGetPreviousMouseX(), 50);
    EXPECT_EQ(ofGetPreviousMouseY(), 60);
    // Frames without input keep the two the same.
    frame();
    EXPECT_EQ(ofGetPreviousMouseX(), ofGetMouseX());
}

// ---- Escape -------------------------------------------------------------------------

// Set in the child process that presses Escape, read by its last exit handler.
FILE* capturedStdout = nullptr;
const char* expectedStdout = nullptr;

// Runs after the runner's exit handler, which was registered later.
void checkWhatEscapeDid() {
    std::fflush(stdout);
    std::string printed;
    std::rewind(capturedStdout);
    for (int c; (c = std::fgetc(capturedStdout)) != EOF;) printed += (char)c;

    const Journal expected{"keyPressed 27", "event keyPressed 27", "exit", "event exit", "deleted"};
    bool ok = journal == expected && printed == expectedStdout;
    if (!ok) {
        std::fprintf(stderr, "standard output: \"%s\"\njournal:\n", printed.c_str());
        for (const std::string& s : journal) std::fprintf(stderr, "  %s\n", s.c_str());
        _exit(1);
    }
    // Shows the parent that the exit handlers ran at all.
    std::fprintf(stderr, "Escape checked\n");
}

// What is drawn over the sketch (the parameter panel) takes what it claims after the
// session and before the sketch, and draws once a display pass; the sketch and its held
// state hear nothing of what it took.
namespace overlay {
int nDrawn = 0;
bool takeKey(int key, bool) { return key == 'q'; }
bool takeMouse(int kind, int x, int, int) {
    journal.push_back("overlay " + std::to_string(kind) + " " + std::to_string(x));
    return x < 50;
}
void draw() { nDrawn++; }
const ofOverlay taker = {takeKey, takeMouse, draw};
}  // namespace overlay

TEST_F(Input, AnOverlayTakesWhatItClaimsBeforeTheSketchAndDrawsOnceAFrame) {
    startAndDrawAFrame();
    overlay::nDrawn = 0;
    ofSetOverlay(&overlay::taker);
    const std::string pressed = std::to_string(OF_CAPTURE_MOUSE_PRESSED);
    EXPECT_EQ(after([&] { glut().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 40); }),
              (Journal{"overlay " + pressed + " 10"}));
    EXPECT_FALSE(ofGetMousePressed());
    EXPECT_EQ(after([&] { glut().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 60, 40); }),
              (Journal{"overlay " + pressed + " 60", "mousePressed 60 40 0 at 60 40",
                       "event mousePressed 60 40 0"}));
    EXPECT_EQ(after([&] { glut().keyboard('q', 0, 0); }), Journal{});
    EXPECT_FALSE(ofGetKeyPressed('q'));
    EXPECT_EQ(after([&] { glut().keyboard('a', 0, 0); }),
              (Journal{"keyPressed 97", "event keyPressed 97"}));
    frame();
    frame();
    EXPECT_EQ(overlay::nDrawn, 2);
    // Gone, it is asked nothing.
    ofSetOverlay(nullptr);
    EXPECT_EQ(after([&] { glut().mouse(GLUT_LEFT_BUTTON, GLUT_UP, 10, 40); }),
              (Journal{"mouseReleased 10 40 0 at 10 40", "mouseReleased() at 10 40",
                       "event mouseReleased 10 40 0"}));
    frame();
    EXPECT_EQ(overlay::nDrawn, 2);
}

TEST_F(Input, EscapeEndsTheProcessWithStatusZeroThroughTheExitHandler) {
    struct Case {
        int logLevel;
        const char* stdoutText;
    };
    // At the threshold the program runs with, the line that Escape logs is not printed.
    for (const Case& c : {Case{OF_WARNING, ""},
                          Case{OF_VERBOSE, "OF_VERBOSE: GLUT app is being terminated!\n"}}) {
        SCOPED_TRACE(c.logLevel);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                std::fflush(stdout);
                capturedStdout = std::tmpfile();
                dup2(fileno(capturedStdout), STDOUT_FILENO);
                expectedStdout = c.stdoutText;
                atexit(checkWhatEscapeDid);
                ofSetLogLevel(c.logLevel);
                startAndDrawAFrame();
                glut().keyboard(27, 0, 0);
                std::fprintf(stderr, "the Escape callback returned\n");
                _exit(2);
            },
            ::testing::ExitedWithCode(0), "Escape checked");
    }
}

}  // namespace
