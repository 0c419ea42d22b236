// Blend modes and saved styles on the recording fake: the GL blending of each mode, what a
// mode outside the list leaves alone, and styles saved and restored, nested and unbalanced.
#include <climits>
#include <string>
#include <vector>

#include "fixture.h"
#include "log_capture.h"
#include "ofShape.h"

namespace {

class Styles : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow(320, 240);
        fake::clearCalls();
    }
};

TEST_F(Styles, EachBlendModeSetsItsFactorsAndEquation) {
    const struct {
        int mode;
        GLenum src, dst, equation;
    } cases[] = {
        {OF_BLENDMODE_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
        {OF_BLENDMODE_ADD, GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD},
        {OF_BLENDMODE_SUBTRACT, GL_SRC_ALPHA, GL_ONE, GL_FUNC_REVERSE_SUBTRACT},
        {OF_BLENDMODE_MULTIPLY, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
        {OF_BLENDMODE_SCREEN, GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_FUNC_ADD},
        // Back from subtraction: the equation is addition again.
        {OF_BLENDMODE_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
    };
    for (const auto& c : cases) {
        ofEnableBlendMode(c.mode);
        EXPECT_TRUE(fake::enabled(GL_BLEND)) << c.mode;
        EXPECT_EQ(fake::blendSrc(), c.src) << c.mode;
        EXPECT_EQ(fake::blendDst(), c.dst) << c.mode;
        EXPECT_EQ(fake::blendEquation(), c.equation) << c.mode;
        EXPECT_EQ(ofGetStyle().blendMode, c.mode);
        EXPECT_TRUE(ofGetStyle().bBlending);
    }
    // Off from subtraction leaves GL adding, for whatever turns blending on by itself.
    ofEnableBlendMode(OF_BLENDMODE_SUBTRACT);
    ofDisableBlendMode();
    EXPECT_FALSE(fake::enabled(GL_BLEND));
    EXPECT_EQ(fake::blendEquation(), (GLenum)GL_FUNC_ADD);
    EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_DISABLED);
    EXPECT_FALSE(ofGetStyle().bBlending);
}

// Alpha blending is the alpha mode, with the two calls it has always made.
TEST_F(Styles, AlphaBlendingIsTheAlphaModeAndMakesItsTwoCalls) {
    ofEnableAlphaBlending();
    EXPECT_EQ(fake::names(), (std::vector<std::string>{"glEnable", "glBlendFunc"}));
    EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_ALPHA);
    fake::clearCalls();
    ofDisableAlphaBlending();
    EXPECT_EQ(fake::names(), (std::vector<std::string>{"glDisable"}));
    EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_DISABLED);
}

TEST_F(Styles, AModeOutsideTheListIsRefusedWithOneLineAndTheModeKept) {
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    fake::clearCalls();
    for (int bad : {(int)OF_BLENDMODE_DISABLED, -1, 6, 1000, INT_MIN, INT_MAX}) {
        const std::string log = logOf([&] { ofEnableBlendMode(bad); });
        EXPECT_EQ(linesIn(log), 1) << bad << ": " << log;
        EXPECT_NE(log.find(std::to_string(bad)), std::string::npos) << log;
        EXPECT_NE(log.find("add"), std::string::npos) << "names the mode kept: " << log;
        EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_ADD) << bad;
        EXPECT_EQ(fake::callCount(), 0u) << bad;
    }
}

// Everything a style holds, set to values other than the start's.
void setOtherStyle(int step) {
    ofSetColor(10 + step, 20, 30, 40);
    ofNoFill();
    ofSetLineWidth(2.0f + (float)step);
    ofSetRectMode(OF_RECTMODE_CENTER);
    ofSetCircleResolution(40 + step);
    ofSetCurveResolution(7 + step);
    ofEnableBlendMode(OF_BLENDMODE_SCREEN);
}

void expectSameStyle(const ofStyle& a, const ofStyle& b, const std::string& what) {
    EXPECT_EQ(a.color.r, b.color.r) << what;
    EXPECT_EQ(a.color.a, b.color.a) << what;
    EXPECT_EQ(a.bFill, b.bFill) << what;
    EXPECT_EQ(a.lineWidth, b.lineWidth) << what;
    EXPECT_EQ(a.rectMode, b.rectMode) << what;
    EXPECT_EQ(a.circleResolution, b.circleResolution) << what;
    EXPECT_EQ(a.curveResolution, b.curveResolution) << what;
    EXPECT_EQ(a.blendMode, b.blendMode) << what;
    EXPECT_EQ(a.bBlending, b.bBlending) << what;
}

// The style comes back whole, and GL with it: colour, line width, blending, and the circle
// table that the next circle is drawn from.
TEST_F(Styles, APoppedStyleIsTheOnePushedInGlToo) {
    ofSetColor(200, 100, 50, 255);
    ofSetCircleResolution(8);
    const ofStyle before = ofGetStyle();
    ofPushStyle();
    setOtherStyle(0);
    ofPopStyle();
    expectSameStyle(ofGetStyle(), before, "after the pop");
    EXPECT_FLOAT_EQ(fake::currentColor()[0], 200 / 255.0f);
    EXPECT_EQ(fake::lineWidth(), 1.0f);
    EXPECT_FALSE(fake::enabled(GL_BLEND));
    EXPECT_EQ(ofGetCurveResolution(), 20);
    fake::clearCalls();
    ofCircle(0, 0, 1);
    EXPECT_EQ(fake::draw(0).count, 8);
    EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_TRIANGLE_FAN) << "filled again";
}

TEST_F(Styles, ThirtyTwoStylesNestAndOneMoreIsRefused) {
    std::vector<ofStyle> pushed;
    for (int i = 0; i < 32; i++) {
        setOtherStyle(i);
        pushed.push_back(ofGetStyle());
        ofPushStyle();
    }
    setOtherStyle(99);
    const std::string log = logOf([] { ofPushStyle(); });
    EXPECT_EQ(linesIn(log), 1) << log;
    for (int i = 31; i >= 0; i--) {
        ofPopStyle();
        expectSameStyle(ofGetStyle(), pushed[i], "pop " + std::to_string(i));
    }
}

TEST_F(Styles, APopWithoutAPushIsIgnoredAndSaidOnce) {
    setOtherStyle(1);
    const ofStyle before = ofGetStyle();
    fake::clearCalls();
    const std::string log = logOf([] {
        ofPopStyle();
        ofPopStyle();
        ofPushStyle();
        ofPopStyle();
        ofPopStyle();
    });
    EXPECT_EQ(linesIn(log), 1) << log;
    expectSameStyle(ofGetStyle(), before, "after the pops");
}

}  // namespace
