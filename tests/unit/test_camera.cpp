// Cameras on the recording fake: the matrices begin() loads against a projection worked
// out here from the camera's parameters, what end() puts back, the screen mapping, and
// the orbit camera driven by the mouse through the GLUT callbacks.
#include <GL/glut.h>

#include <cmath>

#include "fixture.h"
#include "ofRenderer.h"
#include <glm/gtc/type_ptr.hpp>
#include "ofCamera.h"
#include "ofOrbitCamera.h"

namespace {

constexpr double kPi = 3.14159265358979;

// The GL perspective of a vertical field of view, column by column.
void perspective(double fovDegrees, double aspect, double n, double f, double out[16]) {
    const double cot = 1 / std::tan(fovDegrees * kPi / 360);
    for (int i = 0; i < 16; i++) out[i] = 0;
    out[0] = cot / aspect;
    out[5] = cot;
    out[10] = (f + n) / (n - f);
    out[11] = -1;
    out[14] = 2 * f * n / (n - f);
}

using Camera = RuntimeTest;

TEST_F(Camera, BeginLoadsItsProjectionAndViewAndEndLoadsBackTheOnesBefore) {
    openWindow(640, 480);
    const GLfloat projectionBefore[16] = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1};
    const GLfloat viewBefore[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    ofRendererLoadMatrices(glm::make_mat4(projectionBefore), glm::make_mat4(viewBefore));

    ofCamera cam;
    cam.setPosition(0, 0, 300);
    cam.setFov(50);
    cam.setNearClip(2);
    cam.setFarClip(900);
    cam.begin();
    double expected[16];
    perspective(50, 640.0 / 480.0, 2, 900, expected);
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(fake::loadedMatrix(GL_PROJECTION)[i], expected[i], 1e-5) << i;
    // Looking down -z from z = 300: the view only moves the world 300 away.
    const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -300, 1};
    for (int i = 0; i < 16; i++) EXPECT_NEAR(fake::loadedMatrix(GL_MODELVIEW)[i], view[i], 1e-4) << i;
    EXPECT_EQ(fake::matrixMode(), (GLenum)GL_MODELVIEW);

    // What the camera loads is the renderer's too, and what it saves is the renderer's:
    // nothing is read back from GL.
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ((&ofRendererProjection()[0][0])[i], fake::loadedMatrix(GL_PROJECTION)[i]) << i;
        EXPECT_EQ((&ofRendererModelView()[0][0])[i], fake::loadedMatrix(GL_MODELVIEW)[i]) << i;
    }
    EXPECT_EQ(fake::count("glGetFloatv"), 0u);

    cam.end();
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(fake::loadedMatrix(GL_PROJECTION)[i], projectionBefore[i]) << i;
        EXPECT_EQ(fake::loadedMatrix(GL_MODELVIEW)[i], viewBefore[i]) << i;
        EXPECT_EQ((&ofRendererProjection()[0][0])[i], projectionBefore[i]) << i;
        EXPECT_EQ((&ofRendererModelView()[0][0])[i], viewBefore[i]) << i;
    }
    EXPECT_EQ(fake::matrixMode(), (GLenum)GL_MODELVIEW);
    EXPECT_EQ(fake::matrixDepth(GL_PROJECTION), 1);
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1);
}

// Points at the target's distance land where similar triangles put them: the screen's
// half height spans distance * tan(fov / 2) there; orthographic, one unit is one pixel.
// Depth goes from 0 at the near clip to 1 at the far one: in proportion to the distance
// orthographically, to its reciprocal in perspective.
TEST_F(Camera, WorldAndScreenPointsMapBothWays) {
    struct Case {
        const char* what;
        bool bOrtho;
        ofPoint world;
        double x, y;
        float nearClip = 1, farClip = 10000;
    };
    const double unitsToPixels = 240 / (500 * std::tan(30 * kPi / 180));
    const Case cases[] = {
        {"the target", false, {0, 0, 0}, 320, 240},
        {"right of it", false, {100, 0, 0}, 320 + 100 * unitsToPixels, 240},
        {"above it", false, {0, 100, 0}, 320, 240 - 100 * unitsToPixels},
        {"nearer, right", false, {50, 0, 250}, 320 + 100 * unitsToPixels, 240},
        {"ortho, right", true, {100, 0, 0}, 420, 240},
        {"ortho, below and far", true, {0, -30, -2000}, 320, 270},
        {"clipped close", false, {0, 0, 0}, 320, 240, 400, 1500},
        {"ortho, clipped close", true, {0, 0, 0}, 320, 240, 400, 1500},
        {"ortho, clipped close, far", true, {0, 0, -900}, 320, 240, 400, 1500},
    };
    openWindow(640, 480);
    for (const Case& c : cases) {
        ofCamera cam;  // at (0, 0, 500) looking at the origin, 60 degrees
        if (c.bOrtho) cam.enableOrtho();
        cam.setNearClip(c.nearClip);
        cam.setFarClip(c.farClip);
        const double n = c.nearClip, f = c.farClip, d = 500 - c.world.z;
        const double depth = c.bOrtho ? (d - n) / (f - n) : (1 / n - 1 / d) / (1 / n - 1 / f);
        const ofPoint screen = cam.worldToScreen(c.world);
        EXPECT_NEAR(screen.x, c.x, 1e-3) << c.what;
        EXPECT_NEAR(screen.y, c.y, 1e-3) << c.what;
        EXPECT_NEAR(screen.z, depth, 1e-5) << c.what;
        const ofPoint back = cam.screenToWorld(screen);
        EXPECT_NEAR(back.x, c.world.x, 0.05) << c.what;
        EXPECT_NEAR(back.y, c.world.y, 0.05) << c.what;
        EXPECT_NEAR(back.z, c.world.z, 0.05) << c.what;
    }
}

// ---- the orbit camera -------------------------------------------------------------------

// An application that looks through an orbit camera and counts the mouse hooks it gets.
class OrbitApp : public ofBaseApp {
public:
    void draw() override {
        cam.begin();
        cam.end();
    }
    void mousePressed(int, int, int) override { nHooks++; }
    void mouseDragged(int, int, int) override { nHooks++; }
    void mouseReleased(int, int, int) override { nHooks++; }

    ofOrbitCamera cam;
    int nHooks = 0;
};

class OrbitCamera : public RuntimeTest {
protected:
    OrbitApp* start() {
        openWindow(1024, 768);
        app = new OrbitApp();
        runApp(app);
        frame();  // the first begin, and the first frame that lets the mouse in
        return app;
    }

    // A drag with one button from (x, y) by (dx, dy) in `steps` moves.
    void drag(int button, int x, int y, int dx, int dy, int steps = 4) {
        const fake::Callbacks& cb = fake::callbacks();
        cb.mouse(button, GLUT_DOWN, x, y);
        for (int i = 1; i <= steps; i++) cb.motion(x + dx * i / steps, y + dy * i / steps);
        cb.mouse(button, GLUT_UP, x + dx, y + dy);
        fake::advanceMs(1000);  // never a double-click with the next press
    }

    OrbitApp* app = nullptr;
};

TEST_F(OrbitCamera, ADragTurnsItByHalfADegreeAPixelRoundItsTarget) {
    start();
    drag(GLUT_LEFT_BUTTON, 500, 400, 60, 0);
    EXPECT_FLOAT_EQ(app->cam.getLongitude(), -30);
    EXPECT_FLOAT_EQ(app->cam.getLatitude(), 0);
    const ofPoint p = app->cam.getPosition();
    EXPECT_NEAR(p.x, 500 * std::sin(-30 * kPi / 180), 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_NEAR(p.z, 500 * std::cos(-30 * kPi / 180), 1e-3);

    drag(GLUT_LEFT_BUTTON, 500, 400, 0, 40);
    EXPECT_FLOAT_EQ(app->cam.getLatitude(), 20);
    EXPECT_NEAR(app->cam.getPosition().y, 500 * std::sin(20 * kPi / 180), 1e-3);
    // Up to the pole and no further.
    drag(GLUT_LEFT_BUTTON, 500, 100, 0, 600);
    EXPECT_FLOAT_EQ(app->cam.getLatitude(), 89);
    // The sketch's hooks saw every press, move and release.
    EXPECT_EQ(app->nHooks, 3 * (1 + 4 + 1));
}

TEST_F(OrbitCamera, RightDragAndTheWheelZoomAndAMiddleDragPans) {
    start();
    drag(GLUT_RIGHT_BUTTON, 500, 400, 0, 50);
    EXPECT_NEAR(app->cam.getDistance(), 500 * std::exp(0.5), 1e-2);
    app->cam.setDistance(500);

    const fake::Callbacks& cb = fake::callbacks();
    cb.mouse(3, GLUT_DOWN, 500, 400);
    cb.mouse(3, GLUT_UP, 500, 400);
    EXPECT_NEAR(app->cam.getDistance(), 450, 1e-3);
    cb.mouse(4, GLUT_DOWN, 500, 400);
    cb.mouse(4, GLUT_UP, 500, 400);
    EXPECT_NEAR(app->cam.getDistance(), 500, 1e-3);

    // What lies at the target follows the pointer: 10 pixels right moves the target left
    // by 10 pixels' worth of the view's height at its distance.
    drag(GLUT_MIDDLE_BUTTON, 500, 400, 10, 0);
    const double unitsPerPixel = 2 * 500 * std::tan(30 * kPi / 180) / 768;
    EXPECT_NEAR(app->cam.getTarget().x, -10 * unitsPerPixel, 1e-3);
    EXPECT_NEAR(app->cam.getTarget().y, 0, 1e-4);
    const ofPoint before = app->cam.worldToScreen(ofPoint(0, 0, 0));
    EXPECT_NEAR(before.x, 512 + 10, 1e-2);

    // However far the mouse zooms, the camera keeps a view: between 0.001 and 1e9 away.
    drag(GLUT_RIGHT_BUTTON, 500, 0, 0, 100000, 1);
    EXPECT_EQ(app->cam.getDistance(), 1e9f);
    for (int i = 0; i < 400; i++) {
        cb.mouse(3, GLUT_DOWN, 500, 400);
        cb.mouse(3, GLUT_UP, 500, 400);
    }
    EXPECT_EQ(app->cam.getDistance(), 1e-3f);
    const ofPoint p = app->cam.getPosition();
    EXPECT_NEAR(p.z - app->cam.getTarget().z, 1e-3f, 1e-6);
}

TEST_F(OrbitCamera, ADoubleClickResetsItAndDisabledItIgnoresTheMouse) {
    start();
    app->cam.setOrbit(15, 10, 300);
    app->cam.setTarget(ofPoint(0, 10, 0));
    drag(GLUT_LEFT_BUTTON, 500, 400, 40, 40);
    drag(GLUT_MIDDLE_BUTTON, 500, 400, 40, 40);
    drag(GLUT_RIGHT_BUTTON, 500, 400, 0, 40);
    const fake::Callbacks& cb = fake::callbacks();
    cb.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 600, 300);
    cb.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 600, 300);
    fake::advanceMs(200);
    cb.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 602, 301);
    cb.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 602, 301);
    // Back to where the sketch put it, whatever the mouse did.
    EXPECT_EQ(app->cam.getLongitude(), 15);
    EXPECT_EQ(app->cam.getLatitude(), 10);
    EXPECT_EQ(app->cam.getDistance(), 300);
    EXPECT_EQ(app->cam.getTarget().x, 0);
    EXPECT_EQ(app->cam.getTarget().y, 10);

    app->cam.disableMouseInput();
    EXPECT_FALSE(ofEvents.mouseDragged.hasDelegates());
    drag(GLUT_LEFT_BUTTON, 500, 400, 40, 40);
    EXPECT_EQ(app->cam.getLongitude(), 15);
    app->cam.enableMouseInput();
    drag(GLUT_LEFT_BUTTON, 500, 400, 40, 0);
    EXPECT_EQ(app->cam.getLongitude(), -5);
}

TEST_F(OrbitCamera, ItListensFromItsFirstBeginUntilItIsGone) {
    openWindow();
    {
        ofOrbitCamera cam;
        EXPECT_FALSE(ofEvents.mousePressed.hasDelegates());
        cam.begin();
        cam.end();
        EXPECT_TRUE(ofEvents.mousePressed.hasDelegates());
        EXPECT_TRUE(ofEvents.mouseDragged.hasDelegates());
        EXPECT_TRUE(ofEvents.mouseReleased.hasDelegates());
    }
    EXPECT_FALSE(ofEvents.mousePressed.hasDelegates());
    EXPECT_FALSE(ofEvents.mouseDragged.hasDelegates());
    EXPECT_FALSE(ofEvents.mouseReleased.hasDelegates());
}

// The sketch drives a turntable: every orbit it sets is where the camera then stands.
TEST_F(OrbitCamera, SetOrbitPlacesItOnTheOrbitAroundItsTarget) {
    openWindow();
    ofOrbitCamera cam;
    cam.setTarget(ofPoint(10, 20, 30));
    for (float longitude : {0.0f, 90.0f, 200.0f, -45.0f}) {
        cam.setOrbit(longitude, 30, 100);
        const double lon = longitude * kPi / 180, lat = 30 * kPi / 180;
        const ofPoint p = cam.getPosition();
        EXPECT_NEAR(p.x, 10 + 100 * std::cos(lat) * std::sin(lon), 1e-3) << longitude;
        EXPECT_NEAR(p.y, 20 + 100 * std::sin(lat), 1e-3) << longitude;
        EXPECT_NEAR(p.z, 30 + 100 * std::cos(lat) * std::cos(lon), 1e-3) << longitude;
        const ofPoint centre = cam.worldToScreen(ofPoint(10, 20, 30));
        EXPECT_NEAR(centre.x, 512, 1e-2) << longitude;
        EXPECT_NEAR(centre.y, 384, 1e-2) << longitude;
    }
}

}  // namespace
