// Bad input to cameras, the orbit camera, lights, materials and primitives: one line,
// and nothing changed. Run under the sanitizers with the rest of the unit tests.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "fixture.h"
#include "of3dGraphics.h"
#include "ofCamera.h"
#include "ofLight.h"
#include "ofMaterial.h"
#include "ofOrbitCamera.h"

namespace {

// NaN compares unequal to every value, itself included. A range check written as x <= 0 lets it
// through, and a NaN that reached stored state makes the equality checks below fail.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using BadInput3d = RuntimeTest;

// What a camera shows: both matrices, and its other parameters.
struct CameraState {
    // Left uninitialized here; stateOf fills every element before two states are compared.
    float projection[16], view[16];
    float fov, nearClip, farClip;
    // Compares exactly, with no tolerance: a refused call has to leave each number as it was, not
    // merely close to it.
    bool operator==(const CameraState& o) const {
        for (int i = 0; i < 16; i++)
            if (projection[i] != o.projection[i] || view[i] != o.view[i]) return false;
        return fov == o.fov && nearClip == o.nearClip && farClip == o.farClip;
    }
};

// Reads the camera through its const getters only. The camera test calls this again between
// clearing the fake's calls and counting them, so a getter that loaded a matrix would show up in
// that count.
CameraState stateOf(const ofCamera& cam) {
    CameraState s;
    cam.getProjectionMatrix(s.projection);
    cam.getModelViewMatrix(s.view);
    s.fov = cam.getFov();
    s.nearClip = cam.getNearClip();
    s.farClip = cam.getFarClip();
    return s;
}

// Adds no newline, so the result serves as the start of a line; a caller that compares the whole
// output puts the newline in what.
std::string errorLine(const std::string& what) {
    return "OF_ERROR: " + what;
}

// Each case gets a new camera, so one that wrongly accepts its value cannot disturb the next.
TEST_F(BadInput3d, ACameraKeepsItsLastValidMatricesAndLogsOneLine) {
    struct Case {
        const char* what;
        std::function<void(ofCamera&)> call;
        const char* line;  // the start of the one line logged
    };
    // The cases lean on the camera's starting values: position (0, 0, 500), target at the origin,
    // near 1 and far 10000. The view therefore runs along z, and an up vector of either sign along
    // z is parallel to it, whatever its length. The clip cases try equality as well as the wrong
    // order: near 10000 meets the default far, and far 1 meets the default near. Changing a
    // default means changing these arguments and messages.
    const Case cases[] = {
        {"position on the target", [](ofCamera& c) { c.setPosition(0, 0, 0); },
         "ofCamera::setPosition: the position is the target"},
        {"target on the position", [](ofCamera& c) { c.lookAt(ofPoint(0, 0, 500)); },
         "ofCamera::lookAt: the position is the target"},
        {"up along the view", [](ofCamera& c) { c.lookAt(ofPoint(0, 0, 0), ofPoint(0, 0, 1)); },
         "ofCamera::lookAt: the up vector is parallel to the view"},
        {"up against the view", [](ofCamera& c) { c.lookAt(ofPoint(0, 0, 0), ofPoint(0, 0, -3)); },
         "ofCamera::lookAt: the up vector is parallel to the view"},
        {"no up", [](ofCamera& c) { c.lookAt(ofPoint(0, 0, 0), ofPoint(0, 0, 0)); },
         "ofCamera::lookAt: the up vector is zero"},
        {"NaN position", [](ofCamera& c) { c.setPosition(kNan, 0, 0); },
         "ofCamera::setPosition: a coordinate is not finite"},
        {"infinite target", [](ofCamera& c) { c.lookAt(ofPoint(kInf, 0, 0)); },
         "ofCamera::lookAt: a coordinate is not finite"},
        {"fov 0", [](ofCamera& c) { c.setFov(0); }, "ofCamera::setFov: 0 degrees is outside (0, 180)"},
        {"fov 180", [](ofCamera& c) { c.setFov(180); }, "ofCamera::setFov: 180 degrees"},
        {"fov negative", [](ofCamera& c) { c.setFov(-20); }, "ofCamera::setFov: -20 degrees"},
        {"fov NaN", [](ofCamera& c) { c.setFov(kNan); }, "ofCamera::setFov: nan degrees"},
        {"near 0", [](ofCamera& c) { c.setNearClip(0); }, "ofCamera::setNearClip: near 0 and far 10000"},
        {"near negative", [](ofCamera& c) { c.setNearClip(-1); }, "ofCamera::setNearClip: near -1"},
        {"near at far", [](ofCamera& c) { c.setNearClip(10000); }, "ofCamera::setNearClip: near 10000"},
        {"near past far", [](ofCamera& c) { c.setNearClip(20000); }, "ofCamera::setNearClip: near 20000"},
        {"far at near", [](ofCamera& c) { c.setFarClip(1); }, "ofCamera::setFarClip: near 1 and far 1"},
        {"far infinite", [](ofCamera& c) { c.setFarClip(kInf); }, "ofCamera::setFarClip: near 1 and far inf"},
        {"far NaN", [](ofCamera& c) { c.setFarClip(kNan); }, "ofCamera::setFarClip: near 1 and far nan"},
        {"end without begin", [](ofCamera& c) { c.end(); }, "ofCamera::end: the camera was not begun"},
    };
    openWindow(640, 480);
    for (const Case& c : cases) {
        ofCamera cam;
        const CameraState before = stateOf(cam);
        // Comes after the constructor and the first reading, so that what they call is not counted
        // against the case.
        fake::clearCalls();
        ::testing::internal::CaptureStdout();
        c.call(cam);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Searching backwards from position 0 can match only at the start, so 0 means the output
        // begins with the line, and anything else gives npos. The table can then leave out the end
        // of a message.
        EXPECT_EQ(out.rfind(errorLine(c.line), 0), 0u) << c.what << ": " << out;
        // The prefix alone would accept further messages after the right one; the newline count
        // rules them out.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        EXPECT_TRUE(stateOf(cam) == before) << c.what;
        // The counts are unsigned, so the sum is 0 only when neither function was called. This
        // matters most for end() without begin(), which has no saved matrices to put back.
        EXPECT_EQ(fake::count("glLoadMatrixf") + fake::count("glMatrixMode"), 0u) << c.what;
    }
}

TEST_F(BadInput3d, ASecondBeginLogsAndKeepsTheFirstSavedMatrices) {
    openWindow();
    // A translation by (4, 4, 4) in OpenGL's column order. Being neither the identity nor the
    // camera's view, it can be recognized when end() restores it.
    const GLfloat before[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 4, 4, 1};
    glLoadMatrixf(before);
    ofCamera cam;
    cam.begin();
    ::testing::internal::CaptureStdout();
    // Were this call to save the matrices again, it would overwrite the saved translation with the
    // camera's own view, and end() would restore the wrong one.
    cam.begin();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              errorLine("ofCamera::begin: the camera is begun already; end() it first\n"));
    cam.end();
    for (int i = 0; i < 16; i++) EXPECT_EQ(fake::loadedMatrix(GL_MODELVIEW)[i], before[i]) << i;
}

// Unlike the camera test, all cases share one orbit, light and material, so a value wrongly
// accepted by one case also fails those after it.
TEST_F(BadInput3d, OrbitsLightsAndMaterialsRefuseWhatIsNoValue) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* line;
    };
    ofOrbitCamera orbit;
    ofLight light;
    ofMaterial material;
    const Case cases[] = {
        {"orbit at distance 0", [&] { orbit.setOrbit(10, 10, 0); }, "ofOrbitCamera::setOrbit: 10, 10 at 0"},
        {"orbit at a negative distance", [&] { orbit.setOrbit(10, 10, -5); }, "ofOrbitCamera::setOrbit"},
        {"orbit at NaN longitude", [&] { orbit.setOrbit(kNan, 10, 100); }, "ofOrbitCamera::setOrbit"},
        {"orbit at infinite latitude", [&] { orbit.setOrbit(0, kInf, 100); }, "ofOrbitCamera::setOrbit"},
        {"orbit at infinite distance", [&] { orbit.setOrbit(0, 0, kInf); }, "ofOrbitCamera::setOrbit"},
        {"distance 0", [&] { orbit.setDistance(0); }, "ofOrbitCamera::setDistance: 0 is not"},
        {"distance NaN", [&] { orbit.setDistance(kNan); }, "ofOrbitCamera::setDistance: nan"},
        {"target NaN", [&] { orbit.setTarget(ofPoint(0, kNan, 0)); }, "ofOrbitCamera::setTarget"},
        {"orbit end without begin", [&] { orbit.end(); }, "ofCamera::end: the camera was not begun"},
        {"spot cutoff past 90", [&] { light.setSpotlight(91); }, "ofLight::setSpotlight: a cutoff of 91"},
        {"spot cutoff negative", [&] { light.setSpotlight(-1); }, "ofLight::setSpotlight"},
        {"spot cutoff NaN", [&] { light.setSpotlight(kNan); }, "ofLight::setSpotlight"},
        {"shininess past 128", [&] { material.setShininess(129); }, "ofMaterial::setShininess: 129"},
        {"shininess negative", [&] { material.setShininess(-1); }, "ofMaterial::setShininess"},
        {"shininess NaN", [&] { material.setShininess(kNan); }, "ofMaterial::setShininess"},
        {"material end without begin", [&] { material.end(); }, "ofMaterial::end: the material was not begun"},
    };
    openWindow();
    // No case passes longitude 30 or distance 400, so a call that stored even part of its
    // arguments before refusing is noticed.
    orbit.setOrbit(30, 20, 400);
    for (const Case& c : cases) {
        const ofPoint position = orbit.getPosition(), target = orbit.getTarget();
        fake::clearCalls();
        ::testing::internal::CaptureStdout();
        c.call();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind(errorLine(c.line), 0), 0u) << c.what << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        // The log reads the clock, which is no GL call.
        EXPECT_EQ(fake::callCount() - fake::count("gettimeofday"), 0u) << c.what << ": GL was called";
        EXPECT_EQ(orbit.getPosition().x, position.x) << c.what;
        EXPECT_EQ(orbit.getPosition().z, position.z) << c.what;
        // The y coordinate is the one the NaN target case tries to change.
        EXPECT_EQ(orbit.getTarget().y, target.y) << c.what;
        EXPECT_EQ(orbit.getDistance(), 400) << c.what;
        EXPECT_EQ(orbit.getLongitude(), 30) << c.what;
        // Holds for every case because no valid cutoff is ever set: a refused one must not turn
        // the light into a spotlight either.
        EXPECT_FALSE(light.getIsSpotlight()) << c.what;
        EXPECT_EQ(material.getShininess(), 0) << c.what;
    }
}

// A primitive with a coordinate or a size that is not finite draws nothing and logs
// nothing.
TEST_F(BadInput3d, PrimitivesOfSizesThatAreNoNumbersDrawNothing) {
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers. Each shape is
        // tried with the bad number once as a size and once as a coordinate, which comes first in
        // the longer overloads.
        void (*draw)();
    } cases[] = {
        {"box of NaN size", [] { ofBox(kNan); }},
        {"box at infinity", [] { ofBox(kInf, 0, 0, 10); }},
        {"sphere of infinite radius", [] { ofSphere(kInf); }},
        {"sphere at NaN", [] { ofSphere(0, kNan, 0, 10); }},
        {"cylinder of NaN height", [] { ofCylinder(10, kNan); }},
        {"cylinder at -infinity", [] { ofCylinder(0, 0, -kInf, 10, 10); }},
        {"cone of infinite radius", [] { ofCone(kInf, 10); }},
        {"cone at NaN", [] { ofCone(kNan, 0, 0, 1, 1); }},
        {"plane of NaN width", [] { ofPlane(kNan, 10); }},
        {"plane at infinity", [] { ofPlane(0, 0, kInf, 10, 10); }},
    };
    openWindow();
    for (const auto& c : cases) {
        fake::clearCalls();
        ::testing::internal::CaptureStdout();
        c.draw();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.what;
        // Nothing is subtracted for the clock here, since a primitive that logs nothing has no
        // reason to read it.
        EXPECT_EQ(fake::callCount(), 0u) << c.what;
    }
}

}  // namespace
