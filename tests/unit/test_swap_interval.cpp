// ofSetVerticalSync on the fake GLX: the current screen's extension string decides which
// swap-interval entry point is called, if any.
#include "fixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

struct SwapCase {
    const char* name;
    const char* extensions;  // what the current display's screen advertises
    bool context;            // whether a GL context is current
    bool sync;               // the argument of ofSetVerticalSync
    const char* expected;    // "entry point value", or "" when nothing may be called
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

const char* const kEXT = "GLX_ARB_create_context GLX_EXT_swap_control GLX_SGIX_pbuffer";
const char* const kMESA = "GLX_MESA_swap_control";
const char* const kSGI = "GLX_ARB_multisample GLX_SGI_swap_control";
const char* const kEXTandMESA = "GLX_MESA_swap_control GLX_EXT_swap_control";

const SwapCase kCases[] = {
    {"ExtOn", kEXT, true, true, "glXSwapIntervalEXT 1"},
    {"ExtOff", kEXT, true, false, "glXSwapIntervalEXT 0"},
    {"MesaOn", kMESA, true, true, "glXSwapIntervalMESA 1"},
    {"MesaOff", kMESA, true, false, "glXSwapIntervalMESA 0"},
    {"SgiOn", kSGI, true, true, "glXSwapIntervalSGI 1"},
    {"SgiCannotTurnItOff", kSGI, true, false, ""},
    {"ExtBeforeMesaOn", kEXTandMESA, true, true, "glXSwapIntervalEXT 1"},
    {"ExtBeforeMesaOff", kEXTandMESA, true, false, "glXSwapIntervalEXT 0"},
    {"NoneOn", "", true, true, ""},
    {"NoneOff", "", true, false, ""},
    {"TearIsNotSwapControlOn", "GLX_EXT_swap_control_tear", true, true, ""},
    {"TearIsNotSwapControlOff", "GLX_EXT_swap_control_tear", true, false, ""},
    {"TearThenMesa", "GLX_EXT_swap_control_tear GLX_MESA_swap_control", true, true,
     "glXSwapIntervalMESA 1"},
    {"PrefixIsNotSwapControl", "GLX_EXT_swap_controller XGLX_MESA_swap_control", true, true, ""},
    {"NoContextOn", kEXTandMESA, false, true, ""},
    {"NoContextOff", kEXTandMESA, false, false, ""},
};

class SwapInterval : public RuntimeTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapInterval, CallsTheAdvertisedEntryPoint) {
    const SwapCase& c = GetParam();
    fake::setGlxExtensions(c.extensions);
    fake::makeContextCurrent(c.context);
    // The runner hands the request to its window, which knows the window system.
    runnerWindow() = &glutWindow;
    fake::clearCalls();
    ofSetVerticalSync(c.sync);

    std::vector<std::string> called;
    for (const char* entry : {"glXSwapIntervalEXT", "glXSwapIntervalMESA", "glXSwapIntervalSGI"})
        for (const fake::Call* call : fake::calls(entry))
            called.push_back(std::string(entry) + " " +
                             std::to_string((int)call->a[call->nargs - 1]));
    EXPECT_EQ(called, c.expected[0] ? std::vector<std::string>{c.expected}
                                    : std::vector<std::string>{});
    EXPECT_EQ(fake::count("unknown proc"), 0u);
    // Crashes the process on a screen without swap control.
    EXPECT_EQ(fake::count("glXQueryDrawable"), 0u);

    if (const fake::Call* ext = fake::last("glXSwapIntervalEXT")) {
        EXPECT_EQ(ext->p, fake::fakeDisplay());
        EXPECT_EQ(ext->a[0], (double)fake::fakeDrawable());
    }
    if (c.context) {
        // The extensions of the current display's screen were asked for.
        const fake::Call* query = fake::last("glXQueryExtensionsString");
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(query->p, fake::fakeDisplay());
        EXPECT_EQ(query->a[0], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapInterval, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SwapCase>& info) {
                             return std::string(info.param.name);
                         });

// The sketch turns vertical sync on from its setup hook, once the window has made its
// context current.
using VerticalSync = RuntimeTest;

TEST_F(VerticalSync, FromSetupReachesTheWindowsContext) {
    struct SyncingApp : ofBaseApp {
        void setup() override { ofSetVerticalSync(true); }
    };
    fake::setGlxExtensions(kEXT);
    fake::setContextOnCreateWindow(true);
    openWindow();
    runApp(new SyncingApp);
    ASSERT_EQ(fake::count("glXSwapIntervalEXT"), 1u);
    EXPECT_EQ(fake::last("glXSwapIntervalEXT")->a[1], 1);
}

}  // namespace
