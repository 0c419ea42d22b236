// The one reset: each module's state changed, the reset run, the starting values back;
// a sketch after a reset drawing what it draws in a fresh process; the window defaults
// before setup; and the reset refused where it cannot apply.
#include "fixture.h"

#include <GL/glut.h>
#include <Poco/Delegate.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "log_capture.h"
#include "ofAntiAliasing.h"
#include "ofBaseApp.h"
#include "ofDrawingTarget.h"
#include "ofFbo.h"
#include "ofMath.h"
#include "ofSession.h"
#include "ofShape.h"
#include "ofSoundMixer.h"
#include "ofSoundStream.h"
#include "testApp.h"

namespace {

class RuntimeReset : public RuntimeTest {};

// ---- every module back to its start ----------------------------------------------------

// Plain pointers, so the table registers no destructor at exit: the allocation tests
// count on how many handlers the C library finds room for before it allocates.
struct ModuleCase {
    const char* module;
    void (*change)(RuntimeReset&);
    void (*expectStart)();
};

void PrintTo(const ModuleCase& c, std::ostream* os) {
    *os << c.module;
}

// Starting values of the shared window state, as a window constructed in a fresh process
// reports them.
void expectWindowDefaults(ofAppBaseWindow& window) {
    EXPECT_EQ(window.getFrameNum(), 0);
    EXPECT_EQ(window.getFrameRate(), 60.0f);
    EXPECT_EQ(window.getLastFrameTime(), 0.0);
    EXPECT_EQ(window.getWindowMode(), OF_MODE_WINDOW);
    EXPECT_EQ(window.getWindowSize().x, 0.0f);
    EXPECT_EQ(window.getWindowSize().y, 0.0f);
}

class Modules : public RuntimeReset, public ::testing::WithParamInterface<ModuleCase> {
public:
    void openAndRun() {
        openWindow();
        runApp(new ofBaseApp());
        for (int i = 0; i < 3; i++) {
            fake::advanceMs(20);
            frame();
        }
    }
};

std::string capturePath() {
    return ::testing::TempDir() + "reset-capture-" + std::to_string(getpid());
}

const ModuleCase kModules[] = {
    {"window",
     [](RuntimeReset& t) {
         static_cast<Modules&>(t).openAndRun();
         ofSetFrameRate(30);
         ofSetFullscreen(true);
         fake::callbacks().keyboard('k', 0, 0);
         fake::callbacks().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
         ofGetWindowState().clock.bEnableSetupScreen = false;
     },
     [] {
         const ofWindowState& s = ofGetWindowState();
         EXPECT_EQ(s.ofAppPtr, nullptr);
         EXPECT_EQ(s.window, nullptr);
         EXPECT_EQ(s.loopWindow, nullptr);
         EXPECT_EQ(s.clock.nFrameCount, 0);
         EXPECT_EQ(s.clock.fps, 60.0f);
         EXPECT_EQ(s.clock.frameRate, 60.0f);
         EXPECT_EQ(s.clock.lastFrameTime, 0.0);
         EXPECT_FALSE(s.clock.bFrameRateSet);
         EXPECT_EQ(s.clock.millisForFrame, 0);
         EXPECT_TRUE(s.clock.bEnableSetupScreen);
         EXPECT_EQ(s.clock.timeThen, 0.0f);
         EXPECT_EQ(s.modes.windowMode, OF_MODE_WINDOW);
         EXPECT_TRUE(s.modes.bNewScreenMode);
         EXPECT_EQ(s.modes.nonFullScreenX, -1);
         EXPECT_EQ(s.modes.nonFullScreenY, -1);
         EXPECT_EQ(s.modes.windowW, 0);
         EXPECT_EQ(s.modes.windowH, 0);
         EXPECT_FALSE(ofGetKeyPressed(-1));
         EXPECT_FALSE(ofGetMousePressed(-1));
         EXPECT_EQ(ofGetFrameNum(), 0);
     }},
    {"capture",
     [](RuntimeReset& t) {
         setenv("OF_CAPTURE", capturePath().c_str(), 1);
         static_cast<Modules&>(t).openAndRun();
         unsetenv("OF_CAPTURE");
         ASSERT_TRUE(ofSessionCapturing());
     },
     [] {
         EXPECT_FALSE(ofSessionCapturing());
         // Ended as at exit: the file is whole.
         std::ifstream in(capturePath());
         std::stringstream text;
         text << in.rdbuf();
         EXPECT_NE(text.str().find("\nend exit\n"), std::string::npos) << text.str();
         std::remove(capturePath().c_str());
     }},
    {"replay",
     [](RuntimeReset&) {
         ofCapture capture;
         capture.records.push_back({OF_CAPTURE_START, 0, 0, 0, 0, 0});
         ofSessionReplay(capture, 0);
         ofSessionBegin(1, 1, {nullptr, nullptr});
         ASSERT_TRUE(ofSessionReplaying());
     },
     [] {
         EXPECT_FALSE(ofSessionReplaying());
         // The clock is the system's again, which the replay had replaced.
         fake::advanceMs(250);
         EXPECT_EQ(ofGetElapsedTimeMillis(), 250);
     }},
    {"clock and log",
     [](RuntimeReset&) {
         // A wrong call's line printed and one left out, for the limit to forget.
         logOf([] { ofPopMatrix(); ofPopMatrix(); });
         ofSetDataPathRoot("/elsewhere");
         ofSetTimeSource([] { return 5; });
         ofSetLogLevel(OF_FATAL_ERROR);
     },
     [] {
         EXPECT_EQ(ofGetLogLevel(), OF_WARNING);
         EXPECT_EQ(ofGetElapsedTimeMillis(), 0);
         fake::advanceMs(40);
         EXPECT_EQ(ofGetElapsedTimeMillis(), 40);
         EXPECT_EQ(logOf([] { ofPopMatrix(); }),
                   "OF_ERROR: ofPopMatrix: no transform is saved; nothing to restore\n");
         EXPECT_EQ(ofToDataPath("a.png").rfind("/elsewhere", 0), std::string::npos);
     }},
    {"random",
     [](RuntimeReset&) {
         ofSeedRandom(77);
         ofRandom(1.0f);
     },
     [] {
         EXPECT_EQ(ofGetRandomSeed(), 1u);
         // The sequence of a process that never seeded: srand(1)'s.
         float drawn = ofRandom(1.0f);
         srand(1);
         float fresh = ofRandom(1.0f);
         EXPECT_EQ(drawn, fresh);
     }},
    {"drawing",
     [](RuntimeReset&) {
         ofBackground(10, 20, 30);
         ofSetBackgroundAuto(false);
         ofSetColor(1, 2, 3);
         ofSetCircleResolution(7);
         ofNoFill();
         for (int i = 0; i < 31; i++) ofPushMatrix();
     },
     [] {
         EXPECT_TRUE(ofbClearBg());
         for (int i = 0; i < 4; i++) EXPECT_EQ(ofBgColorPtr()[i], 0.0f);
         const ofStyle fresh;
         EXPECT_EQ(ofGetStyle().color.r, fresh.color.r);
         EXPECT_EQ(ofGetStyle().color.g, fresh.color.g);
         EXPECT_EQ(ofGetStyle().color.b, fresh.color.b);
         EXPECT_EQ(ofGetStyle().circleResolution, fresh.circleResolution);
         EXPECT_EQ(ofGetStyle().bFill, fresh.bFill);
         // Every one of the matrix saves is there to take again.
         EXPECT_EQ(logOf([] {
                       for (int i = 0; i < 31; i++) ofPushMatrix();
                       for (int i = 0; i < 31; i++) ofPopMatrix();
                   }),
                   "");
     }},
    {"shapes",
     [](RuntimeReset&) {
         ofSetCurveResolution(5);
         ofBeginShape();
         ofVertex(0, 0);
         ofVertex(10, 0);
         ofVertex(0, 10);
         ofEndShape(true);
         ofBeginShape();  // left open
         ofVertex(1, 1);
     },
     [] {
         EXPECT_EQ(ofGetCurveResolution(), 20);
         // No shape open, and the next filled shape makes its tessellator afresh.
         fake::clearCalls();
         std::string log = logOf([] { ofEndShape(); });
         EXPECT_NE(log.find("ofEndShape"), std::string::npos) << log;
         ofBeginShape();
         ofVertex(0, 0);
         ofVertex(10, 0);
         ofVertex(0, 10);
         ofEndShape(true);
         EXPECT_EQ(fake::count("gluNewTess"), 1u);
     }},
    {"3D",
     [](RuntimeReset&) {
         ofSetSphereResolution(7);
         ofEnableDepthTest();
         ofSphere(0, 0, 0, 1);
     },
     [] {
         EXPECT_EQ(ofGetSphereResolution(), 20);
         EXPECT_FALSE(ofGetDepthTest());
     }},
    {"lights",
     [](RuntimeReset&) {
         static ofLight light;
         ofEnableLighting();
         light.enable();
     },
     [] {
         EXPECT_FALSE(ofGetLighting());
         // Every slot is free again: as many lights as GL offers go on.
         ofLight lights[8];
         for (ofLight& l : lights) {
             l.enable();
             EXPECT_TRUE(l.getIsEnabled());
         }
     }},
    {"render targets",
     [](RuntimeReset&) {
         static ofFbo fbo;
         fbo.allocate(16, 8);
         fbo.begin();
     },
     [] {
         int w = 0, h = 0;
         EXPECT_FALSE(ofGetDrawingSizeOverride(w, h));
     }},
    {"anti-aliasing",
     [](RuntimeReset& t) {
         ofEnableAntiAliasing(4);
         static_cast<Modules&>(t).openAndRun();
         EXPECT_EQ(ofGetAntiAliasingSamples(), 4);
     },
     [] {
         EXPECT_EQ(ofGetAntiAliasingSamples(), 0);
         // Nothing asked: a frame of a new window draws into GL's own framebuffer.
         EXPECT_EQ(ofGetScreenDrawFramebuffer(), 0u);
     }},
    {"sound",
     [](RuntimeReset&) {
         ofSoundSetFixedClock(true);
         ASSERT_TRUE(ofSoundStreamSetup(1, 1, 48000, 256));
         float out[64 * 2];
         ofSoundMixerRender(out, 64, 2);
         EXPECT_TRUE(ofSoundMixerActive());
     },
     [] {
         EXPECT_FALSE(ofSoundFixedClock());
         EXPECT_FALSE(ofSoundMixerActive());
         EXPECT_EQ(ofSoundMixerSampleRate(), 44100);
         EXPECT_EQ(ofSoundMixerChannels(), 2);
         EXPECT_EQ(ofSoundMixerClock(), 0);
         float history[16];
         ofSoundMixerHistory(history, 16);
         for (float v : history) EXPECT_EQ(v, 0.0f);
     }},
};

TEST_P(Modules, ComeBackToTheirStartingValues) {
    GetParam().change(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ofResetRuntime());
    fake::clearCalls();
    GetParam().expectStart();
}

INSTANTIATE_TEST_SUITE_P(Each, Modules, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                             std::string name;
                             for (const char* c = info.param.module; *c; c++)
                                 if (isalnum((unsigned char)*c)) name += *c;
                             return name;
                         });

// ---- the window before setup, and after a reset ------------------------------------------

TEST_F(RuntimeReset, AWindowNotYetSetUpReportsTheStartingValues) {
    EXPECT_IN_FRESH_PROCESS({
        ofAppGlutWindow window;
        expectWindowDefaults(window);
    });
    // In this process, after another test ran frames and the fixture reset.
    ofAppGlutWindow window;
    expectWindowDefaults(window);
}

TEST_F(RuntimeReset, ASecondWindowSetUpAfterAResetStartsFromTheDefaults) {
    openWindow();
    runApp(new ofBaseApp());
    ofSetFrameRate(24);
    for (int i = 0; i < 5; i++) {
        fake::advanceMs(7);
        frame();
    }
    ASSERT_NE(glutWindow.getFrameRate(), 60.0f);
    ASSERT_TRUE(ofResetRuntime());

    ofAppGlutWindow second;
    expectWindowDefaults(second);
    ofSetupOpenGL(&second, 640, 480, OF_MODE_WINDOW);
    EXPECT_EQ(second.getFrameNum(), 0);
    EXPECT_EQ(second.getFrameRate(), 60.0f);
    EXPECT_EQ(second.getLastFrameTime(), 0.0);
    EXPECT_FALSE(ofGetWindowState().clock.bFrameRateSet);
    ofResetRuntime();
}

// A window constructed while another runs leaves the running one's figures alone.
TEST_F(RuntimeReset, AWindowConstructedWhileAnotherRunsLeavesItAlone) {
    openWindow();
    runApp(new ofBaseApp());
    for (int i = 0; i < 3; i++) {
        fake::advanceMs(10);
        frame();
    }
    ofAppGlutWindow other;
    EXPECT_EQ(glutWindow.getFrameNum(), 3);
    EXPECT_EQ(other.getFrameNum(), 3);
}

// ---- where the reset cannot apply ---------------------------------------------------------

struct ResettingApp : public ofBaseApp {
    bool bInDraw = true;
    bool answer = true;
    void update() override {
        if (!bInDraw) answer = ofResetRuntime();
    }
    void draw() override {
        if (bInDraw) answer = ofResetRuntime();
    }
};

TEST_F(RuntimeReset, IsRefusedWithOneLineDuringAFrameAndHarmlessTwiceInARow) {
    for (bool bInDraw : {true, false}) {
        SCOPED_TRACE(bInDraw ? "in draw" : "in update");
        openWindow();
        ResettingApp* app = new ResettingApp();
        app->bInDraw = bInDraw;
        // The start runs update too: its refusal is the first of the two.
        logOf([&] { runApp(app); });
        const std::string log = logOf([&] { frame(); });
        EXPECT_FALSE(app->answer);
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_NE(log.find("nothing was reset"), std::string::npos) << log;
        // The frame went on as if nothing had been asked.
        EXPECT_EQ(ofGetFrameNum(), 1);
        EXPECT_EQ(ofGetWindowState().ofAppPtr, app);

        EXPECT_EQ(logOf([] {
                      EXPECT_TRUE(ofResetRuntime());
                      EXPECT_TRUE(ofResetRuntime());
                  }),
                  "");
        EXPECT_EQ(ofGetWindowState().ofAppPtr, nullptr);
    }
}

// ---- a sketch after a reset draws as in a fresh process ------------------------------------

// A sketch that leaves as much behind as a sketch can: a seed, a style, a curve
// resolution, a frame rate, full screen, lights, depth, matrices left pushed, a shape left
// open, a render target left bound, a quiet log.
struct MessyApp : public ofBaseApp {
    ofFbo fbo;
    ofLight light;
    void setup() override {
        ofSeedRandom(4242);
        ofSetFrameRate(25);
        ofSetCircleResolution(9);
        ofSetCurveResolution(3);
        ofSetBackgroundAuto(false);
        ofSetLogLevel(OF_FATAL_ERROR);
        ofSetFullscreen(true);
        ofEnableDepthTest();
        ofEnableLighting();
        light.enable();
        fbo.allocate(8, 8);
    }
    void draw() override {
        ofSetColor((int)ofRandom(255), 40, 50);
        ofCircle(ofRandom(100), 30, 12);
        ofPushMatrix();
        ofBeginShape();
        ofVertex(1, 2);
        fbo.begin();
    }
};

// A sketch whose frames depend on all of that: random numbers, the default style, circle
// and curve resolutions, the clock, the frame count and the
// clearing switch.
struct ProbeApp : public ofBaseApp {
    // The runner seeds from the clock and the process id, which differ between processes.
    void setup() override { ofSeedRandom(99); }
    void draw() override {
        ofSetColor((int)ofRandom(255), ofGetFrameNum() * 10, 200);
        ofCircle(ofRandom(1024), ofGetElapsedTimef() * 100, 20);
        ofNoFill();
        ofBeginShape();
        ofVertex(0, 0);
        ofCurveVertex(10, 10);
        ofCurveVertex(20, 5);
        ofCurveVertex(30, 40);
        ofCurveVertex(50, 10);
        ofEndShape(false);
        ofFill();
        ofRect(0, 0, (float)ofGetWidth() / 2, (float)ofGetHeight() / 3);
    }
};

// The probe's frames as the fake saw them: every call, its numbers and the vertices drawn.
std::string framesOfTheProbe(RuntimeReset& test, const std::function<void()>& openWindow) {
    openWindow();
    (void)test;
    fake::clearCalls();
    std::ostringstream out;
    ofRunApp(new ProbeApp());
    for (int i = 0; i < 6; i++) {
        fake::advanceMs(17);
        fake::callbacks().idle();
        fake::callbacks().display();
    }
    for (std::size_t i = 0; i < fake::callCount(); i++) {
        const fake::Call& c = fake::call(i);
        out << c.name;
        for (int k = 0; k < c.nargs; k++) out << ' ' << c.a[k];
        out << '\n';
    }
    for (std::size_t i = 0; i < fake::drawCount(); i++) {
        const fake::Draw& d = fake::draw(i);
        for (int k = 0; k < 4; k++) out << d.color[k] << ' ';
        for (int k = 0; k < 2 * d.stored; k++) out << d.v[k] << ' ';
        out << '\n';
    }
    return out.str();
}

TEST_F(RuntimeReset, ASketchAfterAResetDrawsTheFramesItDrawsInAFreshProcess) {
    // The fresh process writes its frames where this one finds them.
    if (getenv("SC_RESET_FRESH_FRAMES") == nullptr) {
        const std::string path =
            ::testing::TempDir() + "reset-fresh-frames-" + std::to_string(getpid());
        setenv("SC_RESET_FRESH_FRAMES", path.c_str(), 1);
    }
    const std::string path = getenv("SC_RESET_FRESH_FRAMES");
    auto open = [this] { openWindow(); };
    EXPECT_IN_FRESH_PROCESS({
        std::ofstream(path) << framesOfTheProbe(*this, open);
    });
    std::stringstream fresh;
    fresh << std::ifstream(path).rdbuf();
    std::remove(path.c_str());
    unsetenv("SC_RESET_FRESH_FRAMES");
    ASSERT_FALSE(fresh.str().empty());

    openWindow();
    runApp(new MessyApp());
    for (int i = 0; i < 4; i++) {
        fake::advanceMs(40);
        frame();
    }
    ASSERT_TRUE(ofResetRuntime());
    // The fake as the fresh process's fixture left it, its clock where that one started.
    fake::reset();
    fake::setTimeMs(startMs);
    ofResetElapsedTimeCounter();
    const std::string again = framesOfTheProbe(*this, open);
    EXPECT_EQ(again, fresh.str());
}

// What the live host does between two versions of a sketch: the old application goes, its
// listeners with it, and the sketch's reset puts the drawing state back as a window's
// creation left it, while the frame count, the clock, the window and its wiring go on.
TEST_F(RuntimeReset, TheSketchResetPutsTheDrawingBackAndLeavesTheWindowAndTheClock) {
    openWindow(640, 480);
    runApp(new MessyApp());
    for (int i = 0; i < 4; i++) {
        fake::advanceMs(40);
        frame();
    }
    int heard = 0;
    struct Listener {
        int* heard;
        void onDraw(ofEventArgs&) { (*heard)++; }
    } listener{&heard};
    ofEvents.draw += Poco::delegate(&listener, &Listener::onDraw);
    graphics().screenFramebuffer = 7;
    const int frames = ofGetFrameNum(), millis = ofGetElapsedTimeMillis();

    delete runnerApp();
    runnerApp() = nullptr;
    ofRemoveCoreEventListeners();
    ofResetSketchState();

    EXPECT_EQ(ofGetFrameNum(), frames);
    EXPECT_EQ(ofGetElapsedTimeMillis(), millis);
    EXPECT_EQ(ofGetWidth(), 640);
    EXPECT_EQ(ofGetHeight(), 480);
    EXPECT_EQ(graphics().screenFramebuffer, 7u);
    EXPECT_EQ(graphics().screenWidth, 640);
    // The drawing state as the window's creation leaves it.
    EXPECT_FALSE(graphics().bDepthTest);
    EXPECT_FALSE(graphics().bLighting);
    EXPECT_EQ(graphics().nBoundTargets, 0);
    EXPECT_FLOAT_EQ(graphics().bgColor[0], 200 / 255.0f);
    EXPECT_EQ(ofGetStyle().color.r, 255);
    EXPECT_EQ(ofGetStyle().circleResolution, ofStyle().circleResolution);
    graphics().screenFramebuffer = 0;

    // The next application draws on, heard by no listener of the old one.
    runnerApp() = new ofBaseApp();
    fake::advanceMs(40);
    frame();
    EXPECT_EQ(ofGetFrameNum(), frames + 1);
    EXPECT_EQ(heard, 0);
}

}  // namespace
