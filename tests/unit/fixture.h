// Shared fixture for unit tests on the recording fake: puts the fake and the whole runtime
// back to their starting values around each test, and opens windows and runs frames the
// way GLUT would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_gl.h"
#include "ofAppGlutWindow.h"
#include "ofAppGlutWindowCallbacks.h"
#include "ofFrameLoop.h"
#include "ofAppRunner.h"
#include "ofAppRunnerState.h"
#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "of3dGraphics.h"
#include "ofLight.h"
#include "ofRuntimeReset.h"
#include "ofUtils.h"

// The window's module state, shared by every window.
inline ofWindowState& windowState() {
    return ofGetWindowState();
}

// The drawing state, for tests that set it up or look inside.
inline ofGraphicsState& graphics() {
    return ofGetGraphicsState();
}

// The runner's pointers to the application and the window.
inline ofBaseApp*& runnerApp() {
    return *ofGetRunnerState().OFSAptr;
}

inline ofAppBaseWindow*& runnerWindow() {
    return *ofGetRunnerState().window;
}

// Runs `body` in a newly started copy of the test binary, where every static of the
// runtime still has its value from program start (the circle table, say), and expects it
// to end with status 0. Failed expectations inside make it end with status 1. Put it first
// in a test: the new process runs the test from its start up to this point again.
#define EXPECT_IN_FRESH_PROCESS(body)                                             \
    do {                                                                          \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                           \
        EXPECT_EXIT(                                                              \
            {                                                                     \
                body;                                                             \
                std::exit(::testing::Test::HasFailure() ? 1 : 0);                 \
            },                                                                    \
            ::testing::ExitedWithCode(0), "");                                    \
    } while (0)

class RuntimeTest : public ::testing::Test {
protected:
    // A fixed clock reading far from any wrap, so tests control every millisecond.
    static constexpr long long startMs = 1'700'000'000'000LL;

    void SetUp() override {
        // The runtime first: what it gives back (the tessellator) goes to the fake that
        // made it, before the fake forgets it.
        ofResetRuntime();
        fake::reset();
        fake::setTimeMs(startMs);
        // The runtime's clock counts from the fake's reading.
        ofResetElapsedTimeCounter();
    }

    void TearDown() override {
        // The runner owns the application, and the reset deletes it: the exit handler it
        // registered must find nothing left to delete when the test binary exits.
        ofResetRuntime();
        clearListeners();
        fake::reset();
    }

    // Constructs the window and has the runner open it, as main does.
    ofAppGlutWindow& openWindow(int w = 1024, int h = 768, int mode = OF_MODE_WINDOW) {
        ofSetupOpenGL(&glutWindow, w, h, mode);
        return glutWindow;
    }

    // ofRunApp returns here because the fake's glutMainLoop returns at once.
    void runApp(ofBaseApp* app) { ofRunApp(app); }

    // One round of the GLUT loop: an idle pass, then the display pass it requested.
    void frame() {
        fake::callbacks().idle();
        fake::callbacks().display();
    }

    static void clearListeners() { ofRemoveCoreEventListeners(); }

    ofAppGlutWindow glutWindow;
};
