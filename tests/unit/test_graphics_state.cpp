// The drawing state: background colour and clearing, the drawing colour and style, the GL
// defaults of a new window, and the pixel projection.
#include "fixture.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Floats = std::vector<float>;

// The recorder is emptied last, so a test comparing fake::names() or fake::callCount() sees just
// the calls made after set-up. A test that opens a window has to clear again, since opening one
// may record calls too.
class GraphicsState : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::clearCalls();  // the fixture's clock reset
    }
};

// The first n arguments of the last call by that name, narrowed from the recorder's doubles. A
// float widened to double narrows back to itself, so exact comparison holds. A call never made
// gives an empty list, which fails the comparison instead of dereferencing null; n must not exceed
// the arguments recorded.
Floats args(const char* name, int n) {
    const fake::Call* c = fake::last(name);
    if (c == nullptr) return {};
    return Floats(c->a, c->a + n);
}

TEST(GraphicsStateAtStart, ClearsAutomaticallyToTransparentBlackWithADefaultStyle) {
    // Other tests write the same global state, so its starting values can be read reliably only in
    // a process where none of them has run.
    EXPECT_IN_FRESH_PROCESS({
        EXPECT_TRUE(ofbClearBg());
        EXPECT_EQ(ofBgColorPtr(), graphics().bgColor);  // the live storage, not a copy
        EXPECT_EQ(Floats(graphics().bgColor, graphics().bgColor + 4), (Floats{0, 0, 0, 0}));
        const ofColor& c = ofGetStyle().color;
        EXPECT_EQ((Floats{c.r, c.g, c.b, c.a}), (Floats{255, 255, 255, 255}));
        EXPECT_FALSE(ofGetStyle().bBlending);
        EXPECT_FALSE(ofGetStyle().bSmoothing);
        EXPECT_FALSE(ofStyle().bSmoothing);
        // A new style's count; the first circle builds 22 points all the same.
        EXPECT_EQ(ofGetStyle().circleResolution, 20);
        EXPECT_EQ(ofStyle().circleResolution, 20);
    });
}

// The switch is one variable, whether the sketch assigns it or sets it through the function,
// and the reset puts it back on.
TEST_F(GraphicsState, AutomaticClearingIsTheOneVariableTheSketchMayAssign) {
    // Assigned directly, without the function: ofbClearBg() has to read this variable itself, as a
    // copy kept elsewhere would still say true. The immediate clear from ofBackground() below
    // shows that drawing obeys the assignment as well.
    bBakgroundAuto = false;
    EXPECT_FALSE(ofbClearBg());
    fake::clearCalls();
    ofBackground(1, 2, 3);
    EXPECT_EQ(fake::names(), (Strings{"glClearColor", "glClear"}));
    ofSetBackgroundAuto(true);
    EXPECT_TRUE(bBakgroundAuto);
    // Off again before the reset, so that the true read afterwards can come from nothing but the
    // reset.
    ofSetBackgroundAuto(false);
    EXPECT_FALSE(bBakgroundAuto);
    ofResetGraphicsState();
    EXPECT_TRUE(bBakgroundAuto);
    EXPECT_TRUE(ofbClearBg());
}

TEST_F(GraphicsState, BackgroundStoresTheColourAndClearsOnlyWithoutAutomaticClearing) {
    struct Case {
        int r, g, b;
        bool automatic;
    };
    // 300 and -10 lie outside the byte range on purpose: the background keeps them as about 1.176
    // and -0.039, whereas ofSetColor() clamps.
    for (Case c : {Case{0, 0, 0, true}, Case{300, -10, 128, true}, Case{10, 20, 30, false},
                   Case{255, 255, 255, false}}) {
        ofSetBackgroundAuto(c.automatic);
        fake::clearCalls();
        ofBackground(c.r, c.g, c.b);
        const Floats colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};  // unclamped
        EXPECT_EQ(Floats(graphics().bgColor, graphics().bgColor + 4), colour)
            << c.r << "," << c.g << "," << c.b;
        if (c.automatic) {
            // With automatic clearing on, the colour is just stored; the display pass clears with
            // it later. An immediate clear here would wipe what was already drawn in the frame.
            EXPECT_EQ(fake::callCount(), 0u);
        } else {
            EXPECT_EQ(fake::names(), (Strings{"glClearColor", "glClear"}));
            EXPECT_EQ(args("glClearColor", 4), colour);
            EXPECT_EQ(fake::last("glClear")->a[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
}

TEST_F(GraphicsState, SetColorClampsToTheUnitRangeAndKeepsTheStyleIn255s) {
    struct Case {
        std::vector<int> rgba;  // three or four arguments
        Floats gl;
        Floats style;
    };
    // Each row gives the arguments, what GL receives and what the style keeps. Both results are
    // clamped: 300 becomes 1 for GL and 255 in the style, -10 becomes 0 in both. The fractions are
    // float divisions, because the comparison is exact.
    const Case cases[] = {
        {{300, -10, 128}, {1, 0, 128 / 255.0f, 1}, {255, 0, 128, 255}},
        {{0, 200, 150}, {0, 200 / 255.0f, 150 / 255.0f, 1}, {0, 200, 150, 255}},
        {{255, 255, 255}, {1, 1, 1, 1}, {255, 255, 255, 255}},
        {{10, 20, 30, 128}, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 128 / 255.0f},
         {10, 20, 30, 128}},
        {{255, 256, -1, -300}, {1, 1, 0, 0}, {255, 255, 0, 0}},
        {{1, 2, 3, 0}, {1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 0}, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<int>& v = c.rgba;
        fake::clearCalls();
        // The length of the list picks the overload; with three arguments the alpha expected is
        // opaque, 1 for GL and 255 in the style.
        if (v.size() == 3)
            ofSetColor(v[0], v[1], v[2]);
        else
            ofSetColor(v[0], v[1], v[2], v[3]);
        EXPECT_EQ(fake::names(), Strings{"glColor4f"});
        EXPECT_EQ(args("glColor4f", 4), c.gl) << v[0] << "," << v[1] << "," << v[2];
        const ofColor& s = ofGetStyle().color;
        EXPECT_EQ((Floats{s.r, s.g, s.b, s.a}), c.style) << v[0] << "," << v[1] << "," << v[2];
    }
}

// Step by step, with the background stored (automatic clearing) or cleared at once.
TEST_F(GraphicsState, GraphicDefaults) {
    for (bool automatic : {true, false}) {
        ofSetBackgroundAuto(automatic);
        // The style is spoiled in each round, so the defaults checked below must have been put
        // back by ofSetupGraphicDefaults() and not left over from the round before.
        graphics().currentStyle.bBlending = true;
        graphics().currentStyle.bSmoothing = true;
        graphics().currentStyle.color.r = 7;
        fake::clearCalls();
        ofSetupGraphicDefaults();

        Strings expected = {"glEnableClientState", "glDisableClientState",
                            "glDisableClientState", "glDisableClientState", "glDisable"};
        // The background is set between disabling blending and setting the colour. Its two calls
        // appear only when automatic clearing is off, the same rule ofBackground() follows.
        if (!automatic) expected.insert(expected.end(), {"glClearColor", "glClear"});
        expected.push_back("glColor4f");
        EXPECT_EQ(fake::names(), expected) << automatic;
        std::vector<double> arrays = {fake::first("glEnableClientState")->a[0]};
        for (const fake::Call* c : fake::calls("glDisableClientState")) arrays.push_back(c->a[0]);
        EXPECT_EQ(arrays, (std::vector<double>{GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                                               GL_TEXTURE_COORD_ARRAY}));
        EXPECT_EQ(fake::last("glDisable")->a[0], GL_BLEND);
        EXPECT_EQ(args("glColor4f", 4), (Floats{1, 1, 1, 1}));

        const float grey = 200 / 255.0f;
        EXPECT_EQ(Floats(ofBgColorPtr(), ofBgColorPtr() + 4), (Floats{grey, grey, grey, 1}));
        const ofColor& c = ofGetStyle().color;
        EXPECT_EQ((Floats{c.r, c.g, c.b, c.a}), (Floats{255, 255, 255, 255}));
        EXPECT_FALSE(ofGetStyle().bBlending);
        EXPECT_FALSE(ofGetStyle().bSmoothing);
        EXPECT_TRUE(fake::clientState(GL_VERTEX_ARRAY));
        EXPECT_FALSE(fake::enabled(GL_BLEND));
    }
}

// ---- the pixel projection ---------------------------------------------------------------

using Vec4 = std::array<double, 4>;
using Mat4 = std::array<double, 16>;  // row-major

// The product a * b for column vectors: applied to a point, b acts first and a second. The result
// starts at zero because the innermost loop accumulates into it.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) m[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return m;
}

Vec4 apply(const Mat4& m, const Vec4& v) {
    Vec4 out{};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) out[r] += m[r * 4 + k] * v[k];
    return out;
}

// The matrices GLU documents for gluPerspective and gluLookAt, and GL's for the rest.
Mat4 perspective(const double* a) {
    // a[0] is the full vertical angle in degrees, so pi / 360 both halves it and turns it into
    // radians. For 60 degrees f is 1 / tan(30 degrees), about 1.732.
    double f = 1.0 / std::tan(a[0] * M_PI / 360.0), aspect = a[1], n = a[2], fa = a[3];
    // The bottom row copies the negated eye-space z into w, which is why projected() must divide
    // by clip[3].
    return {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), 2 * fa * n / (n - fa),
            0, 0, -1, 0};
}

// The arguments are eye, centre and up, three numbers each. The eye must differ from the centre
// and up must not be parallel to the view, or a zero length is divided by.
Mat4 lookAt(const double* a) {
    auto normalized = [](Vec4 v) {
        double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return Vec4{v[0] / l, v[1] / l, v[2] / l, 0};
    };
    auto cross = [](Vec4 x, Vec4 y) {
        return Vec4{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                    x[0] * y[1] - x[1] * y[0], 0};
    };
    Vec4 f = normalized({a[3] - a[0], a[4] - a[1], a[5] - a[2], 0});
    Vec4 s = normalized(cross(f, {a[6], a[7], a[8], 0}));
    // Up is rebuilt from the side and forward vectors, so the three axes are perpendicular even
    // where the given up vector is not perpendicular to the view.
    Vec4 u = cross(s, f);
    Mat4 rotate = {s[0], s[1], s[2], 0, u[0], u[1], u[2], 0, -f[0], -f[1], -f[2], 0, 0, 0, 0, 1};
    Mat4 toEye = {1, 0, 0, -a[0], 0, 1, 0, -a[1], 0, 0, 1, -a[2], 0, 0, 0, 1};
    // The eye is moved to the origin first, then the axes are turned; the other order would rotate
    // the offset as well.
    return multiply(rotate, toEye);
}

Mat4 scale(const double* a) {
    return {a[0], 0, 0, 0, 0, a[1], 0, 0, 0, 0, a[2], 0, 0, 0, 0, 1};
}

Mat4 translate(const double* a) {
    return {1, 0, 0, a[0], 0, 1, 0, a[1], 0, 0, 1, a[2], 0, 0, 0, 1};
}

struct Pixel {
    double x, yFromTop;
};

// Where GL puts the drawing point (x, y, 0) in a w x h viewport, from the recorded calls.
Pixel projected(double x, double y, int w, int h) {
    // GL multiplies each new matrix on the right, so the last call, glTranslatef, reaches the
    // point first. At height 768, y = 0 becomes -768, the flip makes it 768, the top of the view,
    // and yFromTop comes out 0. All four calls must be on record, as their pointers are
    // dereferenced unchecked.
    Mat4 m = multiply(perspective(fake::last("gluPerspective")->a),
                      multiply(lookAt(fake::last("gluLookAt")->a),
                               multiply(scale(fake::last("glScalef")->a),
                                        translate(fake::last("glTranslatef")->a))));
    Vec4 clip = apply(m, {x, y, 0, 1});
    double ndcX = clip[0] / clip[3], ndcY = clip[1] / clip[3];
    double windowY = (ndcY + 1) / 2 * h;  // GL counts rows from the bottom
    return {(ndcX + 1) / 2 * w, h - windowY};
}

TEST_F(GraphicsState, SetupScreenAt1024x768) {
    openWindow(1024, 768);
    fake::clearCalls();
    ofSetupScreen();

    EXPECT_EQ(fake::names(), (Strings{"glMatrixMode", "glLoadIdentity", "gluPerspective",
                                      "glMatrixMode", "glLoadIdentity", "gluLookAt", "glScalef",
                                      "glTranslatef"}));
    std::vector<const fake::Call*> modes = fake::calls("glMatrixMode");
    EXPECT_EQ(modes[0]->a[0], GL_PROJECTION);
    EXPECT_EQ(modes[1]->a[0], GL_MODELVIEW);
    EXPECT_EQ(fake::matrixMode(), (GLenum)GL_MODELVIEW);

    // The eye distance 384 / tan(30 degrees), about 384 * sqrt(3), in single precision.
    // tan(0.5235988f) lies almost halfway between two floats, and a tanf folded by the
    // compiler may round it the other way than the library's, so the distance is one of
    // two floats; computed in double it is neither (665.107488).
    const float distances[] = {665.107544f, 665.107483f};
    const double* l = fake::last("gluLookAt")->a;
    // The near and far planes are derived from the distance, so the float found here also selects
    // their expected values, a tenth and ten times of it. A distance that is neither float falls
    // to the second and fails the next check.
    const int which = l[2] == distances[0] ? 0 : 1;
    const double dist = distances[which];
    EXPECT_EQ(l[2], dist);
    const double* p = fake::last("gluPerspective")->a;
    EXPECT_EQ(p[0], 60.0);
    EXPECT_EQ(p[1], (double)(1024.0f / 768.0f));
    EXPECT_EQ(p[2], (double)(which == 0 ? 66.5107574f : 66.5107498f));
    EXPECT_EQ(p[3], (double)(which == 0 ? 6651.0752f : 6651.07471f));
    EXPECT_EQ(std::vector<double>(l, l + 2), (std::vector<double>{512, 384}));
    EXPECT_NEAR(dist, 384 * std::sqrt(3.0), 1e-3);
    EXPECT_EQ(std::vector<double>(l + 3, l + 9), (std::vector<double>{512, 384, 0, 0, 1, 0}));
    EXPECT_EQ(args("glScalef", 3), (Floats{1, -1, 1}));
    EXPECT_EQ(args("glTranslatef", 3), (Floats{0, -768, 0}));

    struct Case {
        double x, y;
        Pixel expected;
    };
    // At this distance half the height, 384, fills 30 degrees, so one unit in the plane z = 0
    // covers one pixel. The corners, the centre and a half-pixel position must therefore land on
    // themselves, with y counted from the top.
    for (Case c : {Case{0, 0, {0, 0}}, Case{1024, 768, {1024, 768}}, Case{512, 384, {512, 384}},
                   Case{100, 200, {100, 200}}, Case{1023.5, 0.5, {1023.5, 0.5}}}) {
        Pixel px = projected(c.x, c.y, 1024, 768);
        EXPECT_NEAR(px.x, c.expected.x, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(px.yFromTop, c.expected.yFromTop, 1e-3) << c.x << "," << c.y;
    }
}

// The display pass hands the projection its size; the form without one takes the window's.
// Both load the same matrices for the same size, with or without a window.
TEST_F(GraphicsState, SetupScreenOfAGivenSizeIsThatOfAWindowOfTheSize) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1024, 768}, Case{640, 480}, Case{1, 1}, Case{300, 0}, Case{200, -4}}) {
        // Without a window the sized form cannot borrow a size from one, so its matrices must come
        // from its arguments alone.
        runnerWindow() = nullptr;
        fake::clearCalls();
        ofSetupScreen(c.w, c.h);
        // Copied by value, because the recorder is cleared before the second form runs.
        std::vector<fake::Call> given;
        for (size_t i = 0; i < fake::callCount(); i++) given.push_back(fake::call(i));

        openWindow(640, 480);
        // The window opens at another size and the reshape then records the case's size, including
        // the heights 0 and -4, which both forms must treat alike.
        ofAppGlutWindow::Callbacks::resize_cb(c.w, c.h);
        fake::clearCalls();
        ofSetupScreen();
        // An assertion that stops the test, since the loop below indexes both recordings by the
        // same count.
        ASSERT_EQ(fake::callCount(), given.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < given.size(); i++) {
            const fake::Call& made = fake::call(i);
            EXPECT_STREQ(made.name, given[i].name);
            EXPECT_EQ(std::vector<double>(made.a, made.a + made.nargs),
                      std::vector<double>(given[i].a, given[i].a + given[i].nargs))
                << c.w << "x" << c.h << " " << given[i].name;
        }
    }
}

// Left to us: a zero height would divide by zero; the projection uses 1, as the viewport.
TEST_F(GraphicsState, SetupScreenWithAZeroHeightUsesOne) {
    openWindow(640, 480);
    ofAppGlutWindow::Callbacks::resize_cb(640, 0);
    fake::clearCalls();
    ofSetupScreen();
    // Half of the substituted height 1, divided by tan(30 degrees), about 0.866. The aspect is
    // then 640 / 1, the eye sits at y = 0.5 and the flip shifts by -1, so the substitute has to
    // reach each of these values.
    const double dist = 0.5 * std::sqrt(3.0);
    const double* p = fake::last("gluPerspective")->a;
    EXPECT_NEAR(p[1], 640.0, 1e-6);
    EXPECT_NEAR(p[2], dist / 10, 1e-6);
    EXPECT_NEAR(p[3], dist * 10, 1e-5);
    const double* l = fake::last("gluLookAt")->a;
    EXPECT_EQ(std::vector<double>(l, l + 2), (std::vector<double>{320, 0.5}));
    EXPECT_NEAR(l[2], dist, 1e-6);
    EXPECT_EQ(args("glTranslatef", 3), (Floats{0, -1, 0}));
}

}  // namespace
