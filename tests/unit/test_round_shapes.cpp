// The second week's shapes on the recording fake: points, arcs and rounded rectangles
// whose vertices lie on their closed forms, boxes of three sides, the gradient background,
// and fill and stroke in one call, each batched and not, with nothing allocated per call.
#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "log_capture.h"
#include "malloc_counter.h"
#include "of3dGraphics.h"
#include "ofImage.h"
#include "ofMath.h"
#include "ofShape.h"

namespace {

using Floats = std::vector<float>;

class RoundShapes : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow(320, 240);
        fake::clearCalls();
    }
};

Floats xyOf(const fake::Draw& d) {
    return Floats(d.v, d.v + 2 * d.stored);
}

TEST_F(RoundShapes, APointIsOneVertexOfGlsPointsAndNothingWhenNotFinite) {
    ofNoFill();
    ofDrawPoint(10.5f, 20.5f);
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_POINTS);
    EXPECT_EQ(xyOf(fake::draw(0)), (Floats{10.5f, 20.5f}));
    ofDrawPoint(NAN, 1);
    ofDrawPoint(1, INFINITY);
    EXPECT_EQ(fake::drawCount(), 1u);
}

// Every vertex of the arc on its ellipse at an angle inside the sweep, in order of angle,
// the first and last at the ends; the slice starts at the centre.
TEST_F(RoundShapes, ArcsFollowTheirEllipseBetweenTheirAnglesEitherWayRound) {
    ofSetCircleResolution(40);
    struct Case {
        const char* what;
        float begin, end;
        int segments;         // the resolution's share, rounded up, two at least
        float first, last;    // angles of the curve's ends, degrees
    };
    const Case cases[] = {
        {"a quarter", 0, 90, 10, 0, 90},
        {"past a whole turn", 30, 500, 40, 30, 390},
        {"the other way round", 90, -45, 15, 90, -45},
        {"a sliver", 10, 11, 2, 10, 11},
        {"a share that is not whole", 0, 100, 12, 0, 100},
    };
    for (bool bFill : {true, false}) {
        bFill ? ofFill() : ofNoFill();
        for (const Case& c : cases) {
            fake::clearCalls();
            ofArc(100, 80, 50, 30, c.begin, c.end);
            ASSERT_EQ(fake::drawCount(), 1u) << c.what;
            const fake::Draw& d = fake::draw(0);
            EXPECT_EQ(d.mode, bFill ? (GLenum)GL_TRIANGLE_FAN : (GLenum)GL_LINE_STRIP) << c.what;
            const Floats xy = xyOf(d);
            const int offset = bFill ? 1 : 0;  // the slice's centre
            ASSERT_EQ((int)xy.size() / 2, c.segments + 1 + offset) << c.what;
            if (bFill) {
                EXPECT_EQ(Floats(xy.begin(), xy.begin() + 2), (Floats{100, 80}));
            }
            for (int i = 0; i <= c.segments; i++) {
                const double a = (c.first + (c.last - c.first) * i / c.segments) * M_PI / 180;
                EXPECT_NEAR(xy[(i + offset) * 2], 100 + 50 * std::cos(a), 1e-3) << c.what << " " << i;
                EXPECT_NEAR(xy[(i + offset) * 2 + 1], 80 + 30 * std::sin(a), 1e-3) << c.what << " " << i;
            }
        }
    }
    // Angles grow clockwise on the screen: 90 degrees is straight down.
    fake::clearCalls();
    ofArc(0, 0, 10, 10, 90, 90.5f);
    EXPECT_NEAR(xyOf(fake::draw(0))[3], 10, 1e-4);
    // Nothing to sweep, or a number that is not one.
    fake::clearCalls();
    ofArc(0, 0, 10, 10, 45, 45);
    ofArc(NAN, 0, 10, 10, 0, 90);
    ofArc(0, 0, 10, 10, 0, INFINITY);
    ofArc(0, 0, 10, NAN, 0, 90);
    EXPECT_EQ(fake::drawCount(), 0u);
}

// Each vertex on the outline: on a straight side, or at distance r from a corner's centre
// in that corner's quarter; the corners in order round the shape.
TEST_F(RoundShapes, RoundedRectanglesLieOnTheirOutlineWithTheRadiusKeptToHalfTheShorterSide) {
    ofSetCircleResolution(32);
    struct Case {
        const char* what;
        float x, y, w, h, r;
        int mode;
        float left, top, right, bottom, radius;  // what is drawn
    };
    const Case cases[] = {
        {"corner mode", 10, 20, 100, 60, 15, OF_RECTMODE_CORNER, 10, 20, 110, 80, 15},
        {"centre mode", 60, 50, 100, 60, 15, OF_RECTMODE_CENTER, 10, 20, 110, 80, 15},
        {"mirrored", 110, 80, -100, -60, 15, OF_RECTMODE_CORNER, 10, 20, 110, 80, 15},
        {"a radius past half the height", 10, 20, 100, 60, 45, OF_RECTMODE_CORNER, 10, 20, 110, 80, 30},
        {"a pill", 0, 0, 40, 40, 1000, OF_RECTMODE_CORNER, 0, 0, 40, 40, 20},
    };
    for (const Case& c : cases) {
        ofSetRectMode(c.mode);
        fake::clearCalls();
        ofRectRounded(c.x, c.y, c.w, c.h, c.r);
        ASSERT_EQ(fake::drawCount(), 1u) << c.what;
        const Floats xy = xyOf(fake::draw(0));
        ASSERT_EQ(xy.size(), 4u * 9 * 2) << c.what << ": four corners of a quarter of 32, ends and all";
        double previousAngle = -1;
        for (size_t i = 0; i < xy.size() / 2; i++) {
            const double x = xy[i * 2], y = xy[i * 2 + 1];
            const double cx = x > (c.left + c.right) / 2 ? c.right - c.radius : c.left + c.radius;
            const double cy = y > (c.top + c.bottom) / 2 ? c.bottom - c.radius : c.top + c.radius;
            EXPECT_NEAR(std::hypot(x - cx, y - cy), c.radius, 1e-3) << c.what << " " << i;
            EXPECT_GE(x, c.left - 1e-3);
            EXPECT_LE(x, c.right + 1e-3);
            EXPECT_GE(y, c.top - 1e-3);
            EXPECT_LE(y, c.bottom + 1e-3);
            // Clockwise on the screen from the bottom right: the angle round the middle grows.
            double angle = std::atan2(y - (c.top + c.bottom) / 2, x - (c.left + c.right) / 2);
            if (i > 0 && angle < previousAngle - M_PI) angle += 2 * M_PI;  // round past the start
            EXPECT_GE(angle, previousAngle - 1e-6) << c.what << " " << i;
            previousAngle = angle;
        }
    }
    // No radius is a plain rectangle; a number that is not one draws nothing.
    ofSetRectMode(OF_RECTMODE_CENTER);
    fake::clearCalls();
    ofRectRounded(50, 50, 20, 10, 0);
    ofRectRounded(50, 50, 20, 10, -3);
    ASSERT_EQ(fake::drawCount(), 2u);
    EXPECT_EQ(xyOf(fake::draw(0)), (Floats{40, 45, 60, 45, 60, 55, 40, 55}));
    EXPECT_EQ(xyOf(fake::draw(1)), xyOf(fake::draw(0)));
    ofRectRounded(0, 0, 20, 10, NAN);
    ofRectRounded(0, 0, INFINITY, 10, 2);
    EXPECT_EQ(fake::drawCount(), 2u);
}

TEST_F(RoundShapes, ABoxOfThreeSidesIsTheUnitBoxScaledByThemAndTheMatrixComesBack) {
    ofSetupScreen();
    const glm::mat4 before = ofRendererModelView();
    ofBox(5, 6, 7, 10, 20, 30);
    const fake::Call* scale = fake::last("glScalef");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(std::vector<double>(scale->a, scale->a + 3), (std::vector<double>{10, 20, 30}));
    const fake::Call* move = fake::last("glTranslatef");
    EXPECT_EQ(std::vector<double>(move->a, move->a + 3), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(fake::drawCount(), 1u);
    EXPECT_TRUE(ofRendererModelView() == before);
    ofBox(1, 2, 3);
    EXPECT_EQ(std::vector<double>(fake::last("glScalef")->a, fake::last("glScalef")->a + 3),
              (std::vector<double>{1, 2, 3}));
    fake::clearCalls();
    ofBox(0, 0, 0, 1, NAN, 1);
    EXPECT_EQ(fake::drawCount(), 0u);
}

// Fill then outline, each in its own colour, and GL's colour the drawing colour after;
// without the stroke every closed shape makes the one draw it always made.
TEST_F(RoundShapes, TheStrokeOutlinesEachClosedShapeInItsOwnColourOverTheFill) {
    const ofPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct {
        const char* what;
        void (*draw)(const ofPoint*);
        GLenum outline;
    } shapes[] = {
        {"circle", [](const ofPoint*) { ofCircle(50, 50, 10); }, GL_LINE_LOOP},
        {"ellipse", [](const ofPoint*) { ofEllipse(50, 50, 10, 5); }, GL_LINE_LOOP},
        {"rectangle", [](const ofPoint*) { ofRect(1, 2, 3, 4); }, GL_LINE_LOOP},
        {"rounded", [](const ofPoint*) { ofRectRounded(1, 2, 30, 40, 5); }, GL_LINE_LOOP},
        {"triangle", [](const ofPoint*) { ofTriangle(0, 0, 5, 0, 0, 5); }, GL_LINE_LOOP},
        {"polygon", [](const ofPoint* p) { ofPolygon(p, 4); }, GL_LINE_LOOP},
        {"arc", [](const ofPoint*) { ofArc(50, 50, 10, 10, 0, 90); }, GL_LINE_STRIP},
        {"free shape", [](const ofPoint* p) {
             ofBeginShape();
             for (int i = 0; i < 4; i++) ofVertex(p[i].x, p[i].y);
             ofEndShape(true);
         }, GL_LINE_LOOP},
    };
    for (const auto& shape : shapes) {
        ofFill();
        ofDisableStroke();
        ofSetColor(200, 100, 50);
        fake::clearCalls();
        shape.draw(square);
        ASSERT_EQ(fake::drawCount(), 1u) << shape.what << ": no stroke, no outline";

        ofEnableStroke();
        ofSetStrokeColor(ofColor(0, 255, 0, 300));  // clamped
        fake::clearCalls();
        shape.draw(square);
        ASSERT_EQ(fake::drawCount(), 2u) << shape.what;
        EXPECT_NE(fake::draw(0).mode, shape.outline) << shape.what;
        EXPECT_FLOAT_EQ(fake::draw(0).color[0], 200 / 255.0f) << shape.what;
        EXPECT_EQ(fake::draw(1).mode, shape.outline) << shape.what;
        EXPECT_EQ(std::vector<float>(fake::draw(1).color, fake::draw(1).color + 4),
                  (std::vector<float>{0, 1, 0, 1})) << shape.what;
        EXPECT_FLOAT_EQ(fake::currentColor()[0], 200 / 255.0f) << shape.what << ": the fill's again";
        EXPECT_EQ(ofGetStyle().color.r, 200) << shape.what;

        ofNoFill();
        fake::clearCalls();
        shape.draw(square);
        ASSERT_EQ(fake::drawCount(), 1u) << shape.what;
        EXPECT_EQ(fake::draw(0).mode, shape.outline) << shape.what;
        EXPECT_FLOAT_EQ(fake::draw(0).color[1], 1) << shape.what << ": outlined in the stroke's";
    }
    // Lines are not shapes: the drawing colour.
    fake::clearCalls();
    ofLine(0, 0, 5, 5);
    EXPECT_FLOAT_EQ(fake::draw(0).color[0], 200 / 255.0f);

    // The style saves both.
    ofSetStrokeColor(1, 2, 3);
    ofPushStyle();
    ofDisableStroke();
    ofSetStrokeColor(9, 9, 9, 9);
    EXPECT_FALSE(ofGetStroke());
    ofPopStyle();
    EXPECT_TRUE(ofGetStroke());
    EXPECT_EQ(ofGetStyle().strokeColor.b, 3);
    EXPECT_EQ(ofGetStyle().strokeColor.a, 255);
}

// The batch's colours as the last flush pointed GL at them, vertex by vertex.
Floats flushedColour(int vertex) {
    const fake::Call* pointer = fake::last("glColorPointer");
    if (pointer == nullptr) return {};
    const float* c = static_cast<const float*>(pointer->p) + vertex * ((int)pointer->a[2] / (int)sizeof(float));
    return Floats(c, c + 4);
}

TEST_F(RoundShapes, BatchedTheStrokeAndTheFillKeepTheirColoursInTheStream) {
    ofEnableBatching();
    ofSetColor(255, 0, 0);
    ofEnableStroke();
    ofSetStrokeColor(0, 0, 255);
    ofRect(0, 0, 10, 10);
    // Triangles, then lines: the change of kind has drawn the fill.
    ASSERT_EQ(fake::drawCount(), 1u);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_TRIANGLES);
    ofFlush();
    ASSERT_EQ(fake::drawCount(), 2u);
    EXPECT_EQ(fake::draw(1).mode, (GLenum)GL_LINES);
    EXPECT_EQ(fake::draw(1).count, 8);
    for (int v = 0; v < 8; v++) EXPECT_EQ(flushedColour(v), (Floats{0, 0, 1, 1})) << v;
    // The fill's colour is the style's again for what follows, and GL's after the flush.
    ofDisableStroke();
    ofRect(20, 0, 10, 10);
    ofFlush();
    ASSERT_EQ(fake::drawCount(), 3u);
    for (int v = 0; v < 6; v++) EXPECT_EQ(flushedColour(v), (Floats{1, 0, 0, 1})) << v;
    EXPECT_FLOAT_EQ(fake::currentColor()[0], 1);
    EXPECT_FLOAT_EQ(fake::currentColor()[2], 0);
    ofDisableBatching();
}

TEST_F(RoundShapes, TheGradientCoversTheDrawingWhateverTheTransformAndPutsGlBack) {
    ofSetupScreen();
    ofEnableDepthTest();
    ofEnableAlphaBlending();
    ofTranslate(30, 40);
    const glm::mat4 projection = ofRendererProjection(), modelView = ofRendererModelView();
    for (int mode : {OF_GRADIENT_LINEAR, OF_GRADIENT_CIRCULAR}) {
        fake::clearCalls();
        ofBackgroundGradient(ofColor(255, 0, 0), ofColor(0, 0, 255), mode);
        ASSERT_EQ(fake::drawCount(), 1u) << mode;
        const fake::Draw& d = fake::draw(0);
        EXPECT_EQ(d.mode, (GLenum)GL_TRIANGLE_FAN);
        // In GL's own coordinates, reaching every edge.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (int i = 0; i < d.stored; i++) {
            left = std::fmin(left, d.v[i * 2]);
            right = std::fmax(right, d.v[i * 2]);
            bottom = std::fmin(bottom, d.v[i * 2 + 1]);
            top = std::fmax(top, d.v[i * 2 + 1]);
        }
        EXPECT_LE(left, -1);
        EXPECT_GE(right, 1);
        EXPECT_LE(bottom, -1);
        EXPECT_GE(top, 1);
        // The depth test and blending were off for it and are on again; the matrices are back.
        EXPECT_EQ(fake::names({"glDisable", "glDrawArrays", "glEnable"}),
                  (std::vector<std::string>{"glDisable", "glDisable", "glDrawArrays", "glEnable",
                                            "glEnable"}));
        EXPECT_TRUE(fake::enabled(GL_DEPTH_TEST));
        EXPECT_TRUE(fake::enabled(GL_BLEND));
        EXPECT_TRUE(ofRendererProjection() == projection);
        EXPECT_TRUE(ofRendererModelView() == modelView);
        EXPECT_EQ(fake::loadedMatrix(GL_MODELVIEW)[12], modelView[3][0]);
    }
    fake::clearCalls();
    const std::string log = logOf([] { ofBackgroundGradient(ofColor(), ofColor(), 7); });
    EXPECT_EQ(linesIn(log), 1) << log;
    EXPECT_EQ(fake::drawCount(), 0u);
    ofDisableDepthTest();
    ofDisableAlphaBlending();
}

// Every new call, every frame, batched on odd frames: not one allocation after the first.
class newVocabularyApp : public ofBaseApp {
public:
    void setup() override { sheet.allocate(64, 64, 4); }
    void draw() override {
        const int frame = ofGetFrameNum();
        frame % 2 ? ofEnableBatching() : ofDisableBatching();
        ofBackgroundGradient(ofColor(10, 20, 30), ofLerpColor(ofColor(0, 0, 0), ofColor(255, 255, 255), 0.5f),
                             frame % 4 < 2 ? OF_GRADIENT_LINEAR : OF_GRADIENT_CIRCULAR);
        ofSetCircleResolution(frame % 3 ? 1024 : 30);
        for (bool bFill : {true, false}) {
            bFill ? ofFill() : ofNoFill();
            frame % 5 ? ofEnableStroke() : ofDisableStroke();
            ofSetStrokeColor(ofColor(0, 255, 0));
            ofDrawPoint(1.5f, 2.5f);
            ofArc(50, 50, 40, 30, (float)frame, (float)frame + 270);
            ofRectRounded(10, 10, 100, 50, 12);
            ofCircle(5, 5, 5);
            ofRect(1, 2, 3, 4);
        }
        ofBox(10, 20, 30);
        sheet.drawSubsection(0, 0, 16, 16, (float)(frame % 4) * 16, 0);
        ofPoint p(1, 2, 3);
        p.rotate(10, ofPoint(0, 1, 0)).limit(2);
        sink = p.angle(ofPoint(0, 1)) + p.getPerpendicular().x + p.cross(p).z + p.distance(p) +
               ofRandomGaussian(0, 1) + ofWrap((float)frame, 0, 7) + ofSign(-3);
        ofDisableBatching();
    }

private:
    ofImage sheet;
    volatile float sink = 0;
};

TEST_F(RoundShapes, AThousandFramesOfTheNewVocabularyAllocateNothing) {
    runApp(new newVocabularyApp());
    frame();
    fake::setRecording(false);
    malloc_counter_clear();
    malloc_counter_arm(1);
    for (int i = 0; i < 1000; i++) frame();
    malloc_counter_arm(0);
    EXPECT_EQ(malloc_counter_calls(), 0u);
    EXPECT_GT(fake::count("glDrawArrays"), 1000u * 10);
}

}  // namespace
