// Lighting, lights and materials on the recording fake: which GL lights they take, what
// they hand GL and when, and what a camera does with them.
#include <vector>

#include "fixture.h"
#include "ofCamera.h"
#include "ofLight.h"
#include "ofMaterial.h"

namespace {

using Lights = RuntimeTest;

// The last glLightfv of `pname` for GL light `light`.
const fake::Call* lastLightfv(GLenum light, GLenum pname) {
    const fake::Call* found = nullptr;
    for (const fake::Call* c : fake::calls("glLightfv"))
        if (c->a[0] == light && c->a[1] == pname) found = c;
    return found;
}

TEST_F(Lights, LightingTurnsOnWithNormalisingAndTheDrawingColourAsTheSurface) {
    openWindow();
    EXPECT_FALSE(ofGetLighting());
    ofEnableLighting();
    EXPECT_TRUE(ofGetLighting());
    for (GLenum cap : {GL_LIGHTING, GL_NORMALIZE, GL_COLOR_MATERIAL}) EXPECT_TRUE(fake::enabled(cap)) << cap;
    EXPECT_EQ(fake::last("glColorMaterial")->a[1], GL_AMBIENT_AND_DIFFUSE);
    ofDisableLighting();
    for (GLenum cap : {GL_LIGHTING, GL_NORMALIZE, GL_COLOR_MATERIAL}) EXPECT_FALSE(fake::enabled(cap)) << cap;

    ofSetSmoothLighting(false);
    EXPECT_EQ(fake::last("glShadeModel")->a[0], GL_FLAT);
    ofSetSmoothLighting(true);
    EXPECT_EQ(fake::last("glShadeModel")->a[0], GL_SMOOTH);
}

// Each kind hands GL its position (w = 0 for a direction) and its cone, with its colours.
TEST_F(Lights, EachKindOfLightTellsGlWhereAndHowItShines) {
    struct Case {
        const char* what;
        void (*kind)(ofLight&);
        float w, cutoff;
    };
    const Case cases[] = {
        {"point", [](ofLight& l) { l.setPointLight(); }, 1, 180},
        {"directional", [](ofLight& l) { l.setDirectional(); }, 0, 180},
        {"spot", [](ofLight& l) { l.setSpotlight(25); }, 1, 25},
    };
    openWindow();
    for (const Case& c : cases) {
        fake::clearCalls();
        ofLight light;
        c.kind(light);
        light.setPosition(10, 20, 30);
        light.setDiffuseColor(ofColor(255, 0, 0));
        light.setSpecularColor(ofColor(0, 255, 0));
        light.setAmbientColor(ofColor(0, 0, 51));
        EXPECT_EQ(fake::count("glLightfv"), 0u) << c.what << ": nothing reaches GL while off";
        light.enable();
        ASSERT_TRUE(light.getIsEnabled());
        EXPECT_TRUE(fake::enabled(GL_LIGHT0)) << c.what;
        const fake::Call* at = lastLightfv(GL_LIGHT0, GL_POSITION);
        ASSERT_NE(at, nullptr) << c.what;
        EXPECT_EQ(std::vector<double>(at->a + 2, at->a + 6), (std::vector<double>{10, 20, 30, c.w}))
            << c.what;
        EXPECT_EQ(lastLightfv(GL_LIGHT0, GL_DIFFUSE)->a[2], 1) << c.what;
        EXPECT_EQ(lastLightfv(GL_LIGHT0, GL_SPECULAR)->a[3], 1) << c.what;
        EXPECT_FLOAT_EQ(lastLightfv(GL_LIGHT0, GL_AMBIENT)->a[4], 0.2f) << c.what;
        EXPECT_EQ(fake::last("glLightf")->a[1], GL_SPOT_CUTOFF) << c.what;
        EXPECT_EQ(fake::last("glLightf")->a[2], c.cutoff) << c.what;
        light.disable();
        EXPECT_FALSE(fake::enabled(GL_LIGHT0)) << c.what;
    }
}

// GL's lights are handed out in turn; one more than GL offers logs a line and stays off,
// and a light given back, or gone, frees its place.
TEST_F(Lights, NoMoreLightsThanGlOffers) {
    openWindow();
    fake::setMaxLights(8);
    ofLight lights[8];
    for (int i = 0; i < 8; i++) {
        lights[i].enable();
        EXPECT_TRUE(fake::enabled(GL_LIGHT0 + i)) << i;
    }
    ofLight ninth;
    ::testing::internal::CaptureStdout();
    ninth.enable();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "OF_ERROR: ofLight::enable: all 8 lights GL offers are in use; this one stays off\n");
    EXPECT_FALSE(ninth.getIsEnabled());

    lights[3].disable();
    ninth.enable();
    EXPECT_TRUE(ninth.getIsEnabled());
    EXPECT_TRUE(fake::enabled(GL_LIGHT0 + 3));
    {
        ofLight* brief = new ofLight();
        ninth.disable();
        brief->enable();
        EXPECT_TRUE(fake::enabled(GL_LIGHT0 + 3));
        delete brief;
        EXPECT_FALSE(fake::enabled(GL_LIGHT0 + 3));
    }
}

// A camera places every enabled light again once its view is loaded, so lights stay put
// in the world while the camera moves.
TEST_F(Lights, ACameraPlacesTheLightsInItsView) {
    openWindow();
    ofLight light;
    light.setPosition(1, 2, 3);
    light.enable();
    ofCamera cam;
    fake::clearCalls();
    cam.begin();
    EXPECT_EQ(fake::names({"glLoadMatrixf", "glLightfv"}),
              (std::vector<std::string>{"glLoadMatrixf", "glLoadMatrixf", "glLightfv", "glLightfv"}));
    const fake::Call* at = lastLightfv(GL_LIGHT0, GL_POSITION);
    EXPECT_EQ(std::vector<double>(at->a + 2, at->a + 6), (std::vector<double>{1, 2, 3, 1}));
    cam.end();
}

// A material replaces the drawing colour as the surface while begun; end() brings back
// GL's starting surface and colour tracking under lighting.
TEST_F(Lights, AMaterialIsTheSurfaceUntilItEnds) {
    openWindow();
    ofEnableLighting();
    ofMaterial m;
    m.setDiffuseColor(ofColor(255, 0, 0));
    m.setSpecularColor(ofColor(255, 255, 255));
    m.setShininess(64);
    fake::clearCalls();
    m.begin();
    EXPECT_FALSE(fake::enabled(GL_COLOR_MATERIAL));
    const std::vector<const fake::Call*> parts = fake::calls("glMaterialfv");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->a[1], GL_DIFFUSE);
    EXPECT_EQ(std::vector<double>(parts[0]->a + 2, parts[0]->a + 6), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(parts[2]->a[1], GL_SPECULAR);
    EXPECT_EQ(fake::last("glMaterialf")->a[2], 64);
    m.end();
    EXPECT_TRUE(fake::enabled(GL_COLOR_MATERIAL));
    const fake::Call* diffuse = fake::calls("glMaterialfv")[3];
    EXPECT_FLOAT_EQ(diffuse->a[2], 0.8f);
    EXPECT_EQ(fake::last("glMaterialf")->a[2], 0);
}

}  // namespace
