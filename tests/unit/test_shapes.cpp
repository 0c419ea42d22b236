// Shapes, fill and outline, line width, blending, the colour forms and the transforms: the
// exact GL calls of each function, what bad input draws, and the bound on saved transforms.
#include "fixture.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "malloc_counter.h"
#include "ofTypes.h"

namespace {

using Strings = std::vector<std::string>;
using Floats = std::vector<float>;
using Doubles = std::vector<double>;

// The table rows below hold plain function pointers, so their lambdas cannot capture; as namespace
// constants these two can still be used inside them.
constexpr float kNan = NAN;
constexpr float kInf = INFINITY;

// Fixture for the shape tests. It works on the shared style and the fake's call list, so a test
// that loops over cases has to put both back itself between cases.
class Shapes : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Four points a circle keep the expected vertices short. It comes after the base class's
        // SetUp and has to agree with the 4 built into ellipse4 and into the expected draw counts.
        ofSetCircleResolution(4);
        // Drops whatever calls the set-up made, so that counts in a test start from zero.
        fake::clearCalls();
    }
};

// One GL call: its name and its leading numeric arguments.
struct GlCall {
    // Compared together with the arguments as text by describe, so a call in the wrong place shows
    // up as well as a wrong number.
    std::string name;
    // Held as double whatever the GL parameter's type, so enums, counts and floats share one list.
    // Trailing arguments may be left out and are then not compared.
    Doubles args;
};

// The stored calls, each with as many arguments as `like` gives for it.
std::vector<GlCall> recorded(const std::vector<GlCall>& like) {
    // Walks the fake's calls rather than the expected list, so that a call too many still appears
    // in the result and makes the comparison fail.
    std::vector<GlCall> out;
    for (std::size_t i = 0; i < fake::callCount(); i++) {
        const fake::Call& c = fake::call(i);
        // A call past the end of `like` keeps its name with no arguments. Where an entry gives
        // three numbers, as for glVertexPointer, the first three stored arguments are copied and
        // the pointer is left to other checks.
        std::size_t n = i < like.size() ? like[i].args.size() : 0;
        out.push_back({c.name, Doubles(c.a, c.a + n)});
    }
    return out;
}

// Turns a call list into text, so that a mismatch prints readably. std::to_string writes six
// decimals, which makes this comparison slightly tolerant: 51 / 255.0f and 0.2 both read 0.200000.
// Vertices are compared separately, and exactly.
std::string describe(const std::vector<GlCall>& calls) {
    std::string s;
    for (const GlCall& c : calls) {
        s += c.name + "(";
        for (double a : c.args) s += std::to_string(a) + " ";
        s += ") ";
    }
    return s;
}

// The three calls of a shape: the vertex array on, two floats a vertex, one draw.
std::vector<GlCall> shapeCalls(GLenum mode, int n, int stride = 0) {
    // Stride 0 means tightly packed pairs of floats. Polygons pass sizeof(ofPoint) instead,
    // because their points stay in the caller's array with a z between one pair and the next.
    return {{"glEnableClientState", {GL_VERTEX_ARRAY}},
            {"glVertexPointer", {2, GL_FLOAT, (double)stride}},
            {"glDrawArrays", {(double)mode, 0, (double)n}}};
}

// The 4-point circle table scaled as the module does: one multiply and one add.
Floats ellipse4(float x, float y, float rx, float ry) {
    // The angle is rounded to float and then added up step by step. The results are compared with
    // ==, so a tidier formula here, such as i * step, could differ in the last bit and fail the
    // tests. For ellipse4(100, 50, 10, 5) the points are about (110, 50), (100, 55), (90, 50) and
    // (100, 45).
    const float step = (float)(6.283185307179586 / 4);
    Floats v;
    float angle = 0;
    for (int i = 0; i < 4; i++, angle += step) {
        float c = rx * std::cos(angle);
        float s = ry * std::sin(angle);
        v.push_back(c + x);
        v.push_back(s + y);
    }
    return v;
}

// The vertices of a draw as a flat x, y list. Comparing such lists is exact, and a NaN in one
// would never equal anything, itself included.
Floats vertices(const fake::Draw& d) {
    return Floats(d.v, d.v + 2 * d.stored);
}

// The z values differ from point to point, so reading the array with the wrong stride would put
// them among the expected x and y and be noticed.
const ofPoint kPentagon[] = {{10, 0, 0}, {20, 5, 1}, {18, 15, 2}, {2, 15, 3}, {0, 5, 4}};

// One case of the table test: an action, the calls it must make and the vertices it must hand
// over.
struct Row {
    const char* what;
    // A plain pointer, so a row can use constants and statics but no local variable of the test.
    void (*act)();
    std::vector<GlCall> calls;  // all the calls made, in order
    Floats drawn;               // vertices of the one draw, if the row draws
};

// Runs each row from the same starting style and compares the complete call list, so a redundant
// call fails as surely as a missing one.
TEST_F(Shapes, EachFunctionMakesExactlyItsGlCalls) {
    const Row rows[] = {
        {"rect from its corner", [] { ofRect(10, 20, 30, 40); },
         shapeCalls(GL_TRIANGLE_FAN, 4), {10, 20, 40, 20, 40, 60, 10, 60}},
        {"outlined rect", [] { ofNoFill(); ofRect(10, 20, 30, 40); },
         shapeCalls(GL_LINE_LOOP, 4), {10, 20, 40, 20, 40, 60, 10, 60}},
        {"centred rect", [] { ofSetRectMode(OF_RECTMODE_CENTER); ofRect(50, 50, 20, 10); },
         shapeCalls(GL_TRIANGLE_FAN, 4), {40, 45, 60, 45, 60, 55, 40, 55}},
        {"line", [] { ofLine(1, 2, 3, 4); }, shapeCalls(GL_LINES, 2), {1, 2, 3, 4}},
        {"line unfilled", [] { ofNoFill(); ofLine(1, 2, 3, 4); }, shapeCalls(GL_LINES, 2),
         {1, 2, 3, 4}},
        {"triangle", [] { ofTriangle(0, 0, 10, 0, 5, 8); }, shapeCalls(GL_TRIANGLE_FAN, 3),
         {0, 0, 10, 0, 5, 8}},
        {"outlined triangle", [] { ofNoFill(); ofTriangle(0, 0, 10, 0, 5, 8); },
         shapeCalls(GL_LINE_LOOP, 3), {0, 0, 10, 0, 5, 8}},
        {"ellipse", [] { ofEllipse(100, 50, 20, 10); }, shapeCalls(GL_TRIANGLE_FAN, 4),
         ellipse4(100, 50, 10, 5)},
        {"outlined ellipse", [] { ofNoFill(); ofEllipse(100, 50, 20, 10); },
         shapeCalls(GL_LINE_LOOP, 4), ellipse4(100, 50, 10, 5)},
        {"circle", [] { ofCircle(7, 8, 3); }, shapeCalls(GL_TRIANGLE_FAN, 4),
         ellipse4(7, 8, 3, 3)},
        {"outlined circle", [] { ofNoFill(); ofCircle(7, 8, 3); }, shapeCalls(GL_LINE_LOOP, 4),
         ellipse4(7, 8, 3, 3)},
        {"polygon", [] { ofPolygon(kPentagon, 5); },
         shapeCalls(GL_TRIANGLE_FAN, 5, sizeof(ofPoint)), {10, 0, 20, 5, 18, 15, 2, 15, 0, 5}},
        {"outlined polygon", [] { ofNoFill(); ofPolygon(kPentagon, 3); },
         shapeCalls(GL_LINE_LOOP, 3, sizeof(ofPoint)), {10, 0, 20, 5, 18, 15}},
        {"fill and rect mode are style only",
         [] { ofNoFill(); ofFill(); ofSetRectMode(OF_RECTMODE_CENTER); }, {}, {}},
        {"line width", [] { ofSetLineWidth(2.5f); }, {{"glLineWidth", {2.5}}}, {}},
        {"blending on", [] { ofEnableAlphaBlending(); },
         {{"glEnable", {GL_BLEND}}, {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}},
         {}},
        {"blending off", [] { ofDisableAlphaBlending(); }, {{"glDisable", {GL_BLEND}}}, {}},
        {"push and pop", [] { ofPushMatrix(); ofPopMatrix(); },
         {{"glPushMatrix", {}}, {"glPopMatrix", {}}}, {}},
        {"translate in the plane", [] { ofTranslate(1.5f, -2); },
         {{"glTranslatef", {1.5, -2, 0}}}, {}},
        {"translate", [] { ofTranslate(1, 2, 3); }, {{"glTranslatef", {1, 2, 3}}}, {}},
        {"rotate about z", [] { ofRotate(30); }, {{"glRotatef", {30, 0, 0, 1}}}, {}},
        {"rotate about an axis", [] { ofRotate(-45, 1, 2, 3); },
         {{"glRotatef", {-45, 1, 2, 3}}}, {}},
        {"scale in the plane", [] { ofScale(2, -3); }, {{"glScalef", {2, -3, 1}}}, {}},
        {"scale", [] { ofScale(2, 3, 4); }, {{"glScalef", {2, 3, 4}}}, {}},
        {"colour record, clamped like ints",
         [] { ofSetColor(ofColor(300, -5, 127.5f, 51)); },
         {{"glColor4f", {1, 0, 127.5f / 255.0f, 51 / 255.0f}}}, {}},
        {"colour record with default alpha", [] { ofSetColor(ofColor(0, 200, 150)); },
         {{"glColor4f", {0, 200 / 255.0f, 150 / 255.0f, 1}}}, {}},
        {"background record clears at once without automatic clearing",
         [] {
             // Leaves automatic clearing off; the loop turns it on again before the next row,
             // which depends on it.
             ofSetBackgroundAuto(false);
             ofBackground(ofColor(10, 20, 30, 51));
         },
         {{"glClearColor", {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 51 / 255.0f}},
          {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}}},
         {}},
        {"background record only stored with automatic clearing",
         [] { ofBackground(ofColor(10, 20, 30)); }, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows leave outlines, centred rects or another colour behind. Assigning a fresh style
        // undoes that, so the order of rows does not matter to the style they start from.
        graphics().currentStyle = ofStyle();
        ofSetCircleResolution(4);  // the style records the table's points: set them again
        ofSetBackgroundAuto(true);
        // Has to follow the resetting lines above, so that any calls they make are not counted
        // against the row.
        fake::clearCalls();
        row.act();
        // Passing row.calls in tells recorded how many arguments to keep for each position.
        EXPECT_EQ(describe(recorded(row.calls)), describe(row.calls));
        // A row with no expected vertices also asserts that nothing was drawn, so leaving them out
        // of a drawing row fails instead of skipping the check.
        if (row.drawn.empty()) {
            EXPECT_EQ(fake::drawCount(), 0u);
            continue;
        }
        // Stops the test here on a wrong count, since the next line reads draw 0.
        ASSERT_EQ(fake::drawCount(), 1u);
        EXPECT_EQ(vertices(fake::draw(0)), row.drawn);
    }
    // A polygon is read in place, not copied.
    ofPolygon(kPentagon, 5);
    // The pointer given to GL must be the caller's own first x.
    EXPECT_EQ(fake::last("glVertexPointer")->p, &kPentagon[0].x);
}

// Reads each setting back through the style, and for line width and blending also through the
// fake, so that the recorded style and GL's state cannot drift apart.
TEST_F(Shapes, StyleStateRecordsWhatWasSet) {
    EXPECT_TRUE(ofGetFill());
    ofNoFill();
    EXPECT_FALSE(ofGetFill());
    EXPECT_FALSE(ofGetStyle().bFill);
    ofFill();
    EXPECT_TRUE(ofGetStyle().bFill);

    ofSetLineWidth(4);
    EXPECT_EQ(ofGetStyle().lineWidth, 4.0f);
    // The same width must have reached GL and not just the style.
    EXPECT_EQ(fake::lineWidth(), 4.0f);

    ofSetRectMode(OF_RECTMODE_CENTER);
    EXPECT_EQ(ofGetStyle().rectMode, OF_RECTMODE_CENTER);
    ofSetRectMode(OF_RECTMODE_CORNER);
    EXPECT_EQ(ofGetStyle().rectMode, OF_RECTMODE_CORNER);

    ofEnableAlphaBlending();
    EXPECT_TRUE(ofGetStyle().bBlending);
    EXPECT_TRUE(fake::enabled(GL_BLEND));
    ofDisableAlphaBlending();
    EXPECT_FALSE(ofGetStyle().bBlending);
    EXPECT_FALSE(fake::enabled(GL_BLEND));

    ofSetColor(ofColor(1, 2, 3, 4));
    const ofColor& c = ofGetStyle().color;
    // The style keeps the colour on the 0 to 255 scale it was given in; the division by 255 shows
    // only in the glColor4f call.
    EXPECT_EQ((Floats{c.r, c.g, c.b, c.a}), (Floats{1, 2, 3, 4}));
    ofBackground(ofColor(51, 102, 0, 255));
    // The background, unlike the style's colour, is stored already divided: 51 / 255 is 0.2 and
    // 102 / 255 is 0.4.
    EXPECT_EQ(Floats(graphics().bgColor, graphics().bgColor + 4), (Floats{0.2f, 0.4f, 0, 1}));
}

// New state starts where today's drawing is: filled, corner rects, width 1, no blending,
// nothing saved on the matrix stack.
TEST(ShapesAtStart, StartFilledFromCornersAtWidthOneUnblendedWithNothingSaved) {
    // Other tests in this process may already have changed the style and the matrix stack, so the
    // starting values are looked at in a process of their own.
    EXPECT_IN_FRESH_PROCESS({
        fake::reset();
        const ofStyle& s = ofGetStyle();
        EXPECT_TRUE(s.bFill);
        EXPECT_TRUE(ofGetFill());
        EXPECT_EQ(s.rectMode, OF_RECTMODE_CORNER);
        EXPECT_EQ(s.lineWidth, 1.0f);
        EXPECT_FALSE(s.bBlending);
        // A pop with nothing saved is refused, so the stack starts empty.
        ofSetLogLevel(OF_FATAL_ERROR);
        ofPopMatrix();
        EXPECT_EQ(fake::count("glPopMatrix"), 0u);
        ofPushMatrix();
        ofPopMatrix();
        EXPECT_EQ(fake::count("glPopMatrix"), 1u);
    });
}

// Returns what the action prints to standard output, which is where these tests expect the log
// lines.
std::string loggedBy(void (*act)()) {
    // Text still buffered from before would otherwise be written during the capture and be taken
    // for the action's output.
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    act();
    // Pushes the action's buffered text out while the capture is still on.
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// Fills the stack, goes over the bound, then empties it and goes under, checking at every stage
// that the refused calls never reach GL.
TEST_F(Shapes, SavedTransformsAreBoundedAtWhatGlKeepsAndExtraCallsOnlyLog) {
    constexpr int kBound = 31;  // GL's 32 model-view entries, less the one in use
    EXPECT_EQ(loggedBy([] { ofPopMatrix(); }),
              "OF_ERROR: ofPopMatrix: no transform is saved; nothing to restore\n");
    EXPECT_EQ(fake::count("glPopMatrix"), 0u);

    for (int i = 0; i < kBound; i++) ofPushMatrix();
    EXPECT_EQ(fake::count("glPushMatrix"), (size_t)kBound);
    // One entry in use at the start plus 31 saved gives 32.
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 32);
    // Both pushes are refused, though just one line is expected.
    const std::string full = loggedBy([] {
        ofPushMatrix();
        ofPushMatrix();
    });
    // The second, at the same moment, is left out of the log and counted in the next line.
    EXPECT_EQ(full,
              "OF_ERROR: ofPushMatrix: 31 transforms are saved already, as many as GL keeps; "
              "this one is not saved\n");
    // Moves the fake clock on far enough for the same message to be logged again, now with the
    // count of those held back: one, the second push above.
    fake::advanceMs(1000);
    EXPECT_EQ(loggedBy([] { ofPushMatrix(); }),
              "OF_ERROR: ofPushMatrix: 31 transforms are saved already, as many as GL keeps; "
              "this one is not saved (1 more like this in the last 1.0 s)\n");
    EXPECT_EQ(fake::count("glPushMatrix"), (size_t)kBound);

    // Every save is still there to restore, and no more.
    for (int i = 0; i < kBound; i++) ofPopMatrix();
    // Had a refused push been counted as saved, the pops would not pair up with the saves and this
    // count or the depth below would be off.
    EXPECT_EQ(fake::count("glPopMatrix"), (size_t)kBound);
    EXPECT_EQ(fake::matrixDepth(GL_MODELVIEW), 1);
    EXPECT_NE(loggedBy([] { ofPopMatrix(); }), "");
    EXPECT_EQ(fake::count("glPopMatrix"), (size_t)kBound);
    // The bound is applied before GL is called, so GL itself sees neither an overflow nor an
    // underflow.
    EXPECT_EQ(fake::matrixStackErrors(), 0);
}

// Hue runs over 255 for a full turn, so a sixth of the circle is 42.5 and green, a third, is 85.
// For the pale case, saturation 127.5 is one half, so the lower channels are 200 * (1 - 0.5) = 100
// beside a green of 200. Wrapping adds or takes 255: 340 becomes 85, green, and -85 becomes 170,
// blue.
TEST(ShapeColours, FromHexAndFromHsbGiveTheColourInThe0To255Scale) {
    struct Case {
        const char* what;
        ofColor got;
        Floats expected;
    };
    // In the second hex row the top byte 7F must be ignored; alpha comes from the second argument
    // alone.
    const Case cases[] = {
        {"default alpha", ofColor(1, 2, 3), {1, 2, 3, 255}},
        {"hex", ofColor::fromHex(0xFF8001), {255, 128, 1, 255}},
        {"hex with alpha and high bits", ofColor::fromHex(0x7F00FF00, 10), {0, 255, 0, 10}},
        {"red", ofColor::fromHsb(0, 255, 255), {255, 0, 0, 255}},
        {"yellow", ofColor::fromHsb(42.5f, 255, 255), {255, 255, 0, 255}},
        {"green", ofColor::fromHsb(85, 255, 255), {0, 255, 0, 255}},
        {"cyan", ofColor::fromHsb(127.5f, 255, 255), {0, 255, 255, 255}},
        {"blue", ofColor::fromHsb(170, 255, 255), {0, 0, 255, 255}},
        {"magenta", ofColor::fromHsb(212.5f, 255, 255), {255, 0, 255, 255}},
        {"half-way orange", ofColor::fromHsb(21.25f, 255, 255), {255, 127.5f, 0, 255}},
        {"pale and dark", ofColor::fromHsb(85, 127.5f, 200, 7), {100, 200, 100, 7}},
        {"grey without saturation", ofColor::fromHsb(123, 0, 200), {200, 200, 200, 255}},
        {"hue 255 is red again", ofColor::fromHsb(255, 255, 255), {255, 0, 0, 255}},
        {"just below 255", ofColor::fromHsb(254.99999f, 255, 255), {255, 0, 0, 255}},
        {"hue wraps upwards", ofColor::fromHsb(255 + 85, 255, 255), {0, 255, 0, 255}},
        {"hue wraps downwards", ofColor::fromHsb(-85, 255, 255), {0, 0, 255, 255}},
        {"saturation and brightness clamped", ofColor::fromHsb(0, 900, 300),
         {255, 0, 0, 255}},
        {"negative brightness is black", ofColor::fromHsb(0, 255, -10), {0, 0, 0, 255}},
        {"no hue is red", ofColor::fromHsb(kNan, 255, 255), {255, 0, 0, 255}},
        {"infinite hue is red", ofColor::fromHsb(-kInf, 255, 255), {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Floats got{c.got.r, c.got.g, c.got.b, c.got.a};
        // The tolerance absorbs float rounding in the hue arithmetic, and lets a hue a hair under
        // 255 count as red. The index printed on failure is the channel, 0 to 3 for r, g, b, a.
        for (int i = 0; i < 4; i++) EXPECT_NEAR(got[i], c.expected[i], 0.01) << i;
    }
}

// Like Row without a call list: the exact calls of good input are checked above, so here it is the
// vertices, or complete silence, that matter.
struct BadRow {
    const char* what;
    void (*act)();
    Floats drawn;  // empty: no GL call at all
};

// A circle's three calls do not depend on its numbers, filled or outlined; GL draws
// nothing visible for vertices that are not finite.
TEST_F(Shapes, CirclesWithNumbersThatAreNotFiniteStillMakeTheirThreeCalls) {
    const std::vector<std::string> three{"glEnableClientState", "glVertexPointer", "glDrawArrays"};
    for (bool bFill : {true, false}) {
        // The first tuple names its type so that the braces after it can convert to the same one.
        // ofEllipse is stricter than ofCircle: the next test expects no call from it for such
        // numbers.
        for (auto [x, y, r] : {std::tuple{kNan, 0.0f, 3.0f}, {0.0f, 0.0f, kInf}, {0.0f, 0.0f, kNan}}) {
            bFill ? ofFill() : ofNoFill();
            fake::clearCalls();
            ofCircle(x, y, r);
            EXPECT_EQ(fake::names(), three) << x << " " << y << " " << r;
            EXPECT_EQ(fake::last("glDrawArrays")->a[0], bFill ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
        }
    }
    // Leaves the style filled, as the fixture's tests find it.
    ofFill();
}

// Negative sizes are legal and flip the winding, while NaN, infinity, too few points or a null
// array draw nothing. Settings that are refused must leave the old value in place.
TEST_F(Shapes, BadInputDrawsMirroredShapesOrNothingAndNeverAGlError) {
    // Static, so that the lambdas in the rows can name them without capturing.
    static const ofPoint withNan[] = {{0, 0, 0}, {10, kNan, 0}, {5, 5, 0}};
    static const ofPoint withInf[] = {{0, 0, 0}, {10, 0, 0}, {kInf, 5, 0}};
    // Only x and y are coordinates of a polygon.
    static const ofPoint nanDepth[] = {{0, 0, kNan}, {10, 0, kNan}, {5, 5, kNan}};
    // A rect's far corner is x + w, y + h: from (10, 10) with sizes -20 and -30 it is (-10, -20).
    // In the overflow row each argument is finite but FLT_MAX + FLT_MAX is not, so testing the
    // arguments alone would let it through.
    const BadRow rows[] = {
        {"negative rect sizes mirror it", [] { ofRect(10, 10, -20, -30); },
         {10, 10, -10, 10, -10, -20, 10, -20}},
        {"negative centred rect",
         [] { ofSetRectMode(OF_RECTMODE_CENTER); ofRect(0, 0, -20, 10); },
         {10, -5, -10, -5, -10, 5, 10, 5}},
        {"negative ellipse width", [] { ofEllipse(0, 0, -20, 10); }, ellipse4(0, 0, -10, 5)},
        {"negative radius", [] { ofCircle(1, 1, -2); }, ellipse4(1, 1, -2, -2)},
        {"zero-sized rect", [] { ofRect(3, 3, 0, 0); }, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"polygon with a NaN depth", [] { ofPolygon(nanDepth, 3); }, {0, 0, 10, 0, 5, 5}},
        {"NaN rect corner", [] { ofRect(kNan, 0, 10, 10); }, {}},
        {"infinite rect width", [] { ofRect(0, 0, kInf, 10); }, {}},
        {"NaN rect height, centred",
         [] { ofSetRectMode(OF_RECTMODE_CENTER); ofRect(0, 0, 10, kNan); }, {}},
        {"rect overflowing to infinity", [] { ofRect(FLT_MAX, 0, FLT_MAX, 1); }, {}},
        {"NaN line end", [] { ofLine(0, 0, 5, kNan); }, {}},
        {"infinite line start", [] { ofLine(-kInf, 0, 5, 5); }, {}},
        {"NaN triangle corner", [] { ofTriangle(0, 0, kNan, 0, 5, 5); }, {}},
        {"outlined infinite triangle", [] { ofNoFill(); ofTriangle(0, 0, 1, 0, 5, kInf); }, {}},
        {"infinite ellipse height", [] { ofEllipse(0, 0, 10, -kInf); }, {}},
        {"NaN ellipse centre", [] { ofEllipse(0, kNan, 10, 10); }, {}},
        {"polygon with a NaN point", [] { ofPolygon(withNan, 3); }, {}},
        {"polygon with an infinite point", [] { ofPolygon(withInf, 3); }, {}},
        {"null polygon", [] { ofPolygon(nullptr, 5); }, {}},
        {"two-point polygon", [] { ofPolygon(kPentagon, 2); }, {}},
        {"empty polygon", [] { ofPolygon(kPentagon, 0); }, {}},
        {"negative point count", [] { ofPolygon(kPentagon, -4); }, {}},
        {"zero line width", [] { ofSetLineWidth(0); }, {}},
        {"negative line width", [] { ofSetLineWidth(-2); }, {}},
        {"NaN line width", [] { ofSetLineWidth(kNan); }, {}},
        {"infinite line width", [] { ofSetLineWidth(kInf); }, {}},
        {"unknown rect mode", [] { ofSetRectMode(7); }, {}},
    };
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.what);
        graphics().currentStyle = ofStyle();
        ofSetCircleResolution(4);  // the style records the table's points: set them again
        fake::clearCalls();
        row.act();
        if (row.drawn.empty()) {
            // Not even the vertex array may be switched on: input has to be judged before the
            // first GL call.
            EXPECT_EQ(fake::callCount(), 0u) << describe(recorded({}));
        } else {
            ASSERT_EQ(fake::drawCount(), 1u);
            EXPECT_EQ(vertices(fake::draw(0)), row.drawn);
        }
        // Refused settings leave the style as it was; a width of 0, negative or NaN is
        // taken as 0, which draws no lines (test_strokes.cpp).
        const bool bNoWidth = std::string(row.what).find("line width") != std::string::npos &&
                              std::string(row.what).find("infinite") == std::string::npos;
        // The expected width is chosen by the row's label, so renaming a row can change what is
        // asserted. Zero, negative and NaN widths are stored as 0, the infinite one is refused and
        // the fresh style's 1 stays.
        EXPECT_EQ(ofGetStyle().lineWidth, bNoWidth ? 0.0f : 1.0f);
        // This goes by the label too: a row that sets centred mode must say "centred", and no
        // other row may. "NaN ellipse centre" does not contain the word.
        EXPECT_EQ(ofGetStyle().rectMode == OF_RECTMODE_CENTER,
                  std::string(row.what).find("centred") != std::string::npos);
    }
}

// Every new function in a frame's worth of calls, bad input and refused transforms
// included, allocates nothing.
TEST_F(Shapes, NoneOfTheFunctionsAllocate) {
    // Storing calls is switched off for the measured loop; the per-name counts go on, as the last
    // line needs them.
    fake::setRecording(false);
    ofSetLogLevel(OF_FATAL_ERROR);  // the refused pop logs nothing here
    static const ofPoint withNan[] = {{0, 0, 0}, {kNan, 0, 0}, {5, 5, 0}};
    malloc_counter_clear();
    // Counting starts here, after the set-up, so that allocations made by the lines above are left
    // out.
    malloc_counter_arm(1);
    // Repeating the frame also catches an allocation that happens just now and then, such as a
    // buffer growing, and would catch transforms piling up.
    for (int i = 0; i < 100; i++) {
        ofSetColor(ofColor::fromHsb((float)i, 200, 255, 128));
        ofBackground(ofColor::fromHex(0x102030));
        ofEnableAlphaBlending();
        ofPushMatrix();
        ofTranslate(10, 20);
        ofRotate((float)i);
        ofRotate(5, 1, 0, 0);
        ofScale(2, 2);
        ofSetRectMode(i % 2 ? OF_RECTMODE_CENTER : OF_RECTMODE_CORNER);
        ofRect(1, 2, 3, 4);
        ofNoFill();
        ofSetLineWidth(3);
        ofRect(1, 2, 3, 4);
        ofCircle(5, 5, 5);
        ofEllipse(5, 5, 10, 4);
        ofTriangle(0, 0, 1, 0, 0, 1);
        ofPolygon(kPentagon, 5);
        // Refused for its NaN, as is the first line below; neither adds to the draw count.
        ofPolygon(withNan, 3);
        ofFill();
        ofLine(0, 0, kNan, 1);
        ofLine(0, 0, 10, 10);
        ofPopMatrix();
        // The round's one push is already undone, so this pop takes the refused path every time.
        ofPopMatrix();
        ofDisableAlphaBlending();
        ofSetLineWidth(1);
        (void)ofGetFill();
    }
    // Disarmed before the checks, so that nothing the test framework allocates is counted.
    malloc_counter_arm(0);
    EXPECT_EQ(malloc_counter_calls(), 0u);
    // Seven draws a round: two rects, the circle, the ellipse, the triangle, the pentagon and the
    // finite line. This also proves that the loop really drew and did not pass by doing nothing.
    EXPECT_EQ(fake::count("glDrawArrays"), 100u * 7u);
}

}  // namespace
