// Text: the quads ofDrawBitmapString hands to GL, where they lie, and what it refuses.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "malloc_counter.h"
#include "ofBitmapFont.h"

namespace {

using Text = RuntimeTest;

struct Box {
    float left, top, right, bottom;
};

const fake::Draw& lastDraw() {
    return fake::draw(fake::drawCount() - 1);
}

Box bounds(const fake::Draw& d) {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < d.stored; i++) {
        b.left = std::fmin(b.left, d.v[2 * i]);
        b.top = std::fmin(b.top, d.v[2 * i + 1]);
        b.right = std::fmax(b.right, d.v[2 * i]);
        b.bottom = std::fmax(b.bottom, d.v[2 * i + 1]);
    }
    return b;
}

std::vector<float> vertices(const fake::Draw& d) {
    return std::vector<float>(d.v, d.v + 2 * d.stored);
}

// Draws text at (x, y) on a fresh log and returns the one draw it made.
const fake::Draw& drawn(const char* text, float x, float y) {
    fake::clearCalls();
    ofDrawBitmapString(text, x, y);
    EXPECT_EQ(fake::drawCount(), 1u) << text;
    return lastDraw();
}

}  // namespace

TEST_F(Text, AStringIsOneQuadArrayOfXYPairsFromTheFixedBuffer) {
    // The fake starts with every client state off, as GL does and as game mode leaves it,
    // where the window never applies its GL defaults.
    fake::clearCalls();
    ofDrawBitmapString("fps: 60.0", 10, 20);

    EXPECT_EQ(fake::names(), (std::vector<std::string>{"glEnableClientState", "glVertexPointer",
                                                       "glDrawArrays"}));
    EXPECT_EQ(fake::first("glEnableClientState")->a[0], GL_VERTEX_ARRAY);
    const fake::Call* pointer = fake::last("glVertexPointer");
    EXPECT_EQ(pointer->a[0], 2);         // x and y
    EXPECT_EQ(pointer->a[1], GL_FLOAT);
    EXPECT_EQ(pointer->a[2], 16);        // past z and the font's own colour bytes
    const fake::Call* draw = fake::last("glDrawArrays");
    EXPECT_EQ(draw->a[0], GL_QUADS);
    EXPECT_EQ(draw->a[1], 0);
    EXPECT_GT(draw->a[2], 0);
    EXPECT_EQ((int)draw->a[2] % 4, 0);
    EXPECT_TRUE(lastDraw().vertexArrayEnabled);

    // The same buffer every time, so nothing is allocated per string.
    const void* buffer = pointer->p;
    ofDrawBitmapString("another string", 300, 400);
    EXPECT_EQ(fake::last("glVertexPointer")->p, buffer);
}

TEST_F(Text, TheTopLeftIsWhereAskedAndNewlinesStartLinesBelow) {
    struct Case {
        const char* text;
        float x, y;
        float width, height;  // of the text's box, at most
    };
    const Case cases[] = {
        {"H", 10, 20, 6, 8},
        {"HHHH", 0, 0, 24, 8},
        {"H", -35.5f, 1000.25f, 6, 8},
        {"H\nH", 100, 50, 6, 20},
        {"H\n\nH", 100, 50, 6, 32},
    };
    for (const Case& c : cases) {
        const Box b = bounds(drawn(c.text, c.x, c.y));
        EXPECT_EQ(b.left, c.x) << c.text;
        EXPECT_EQ(b.top, c.y) << c.text;
        EXPECT_LE(b.right, c.x + c.width) << c.text;
        EXPECT_LE(b.bottom, c.y + c.height) << c.text;
        EXPECT_GT(b.bottom, c.y + c.height - 8) << c.text;  // the last line is where it belongs
    }

    // A line after a newline is the first line moved down 12 pixels, and back at x.
    std::vector<float> one = vertices(drawn("AB", 7, 9));
    std::vector<float> two = vertices(drawn("AB\nAB", 7, 9));
    ASSERT_EQ(two.size(), 2 * one.size());
    for (size_t i = 0; i < one.size(); i += 2) {
        EXPECT_EQ(two[one.size() + i], one[i]);
        EXPECT_EQ(two[one.size() + i + 1], one[i + 1] + 12);
    }
}

TEST_F(Text, DrawsInTheCurrentColour) {
    ofSetColor(255, 64, 0, 128);
    EXPECT_EQ(drawn("x", 1, 2).color[1], 64 / 255.0f);
    EXPECT_EQ(lastDraw().color[3], 128 / 255.0f);
    EXPECT_EQ(fake::count("glColor4f"), 0u);  // the colour is the caller's, left alone
}

TEST_F(Text, BadInputDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        const char* text;
        float x, y;
    };
    const Case cases[] = {
        {"null", nullptr, 10, 10},          {"empty", "", 10, 10},
        {"only spaces", "   ", 10, 10},     {"only newlines", "\n\n", 10, 10},
        {"NaN x", "text", nan, 10},         {"NaN y", "text", 10, nan},
        {"infinite x", "text", inf, 10},    {"minus infinite y", "text", 10, -inf},
    };
    for (const Case& c : cases) {
        fake::clearCalls();
        ofDrawBitmapString(c.text, c.x, c.y);
        EXPECT_EQ(fake::callCount(), 0u) << c.what;
    }
    fake::clearCalls();
    ofDrawBitmapString(std::string(), 10, 10);
    EXPECT_EQ(fake::callCount(), 0u) << "empty std::string";
}

TEST_F(Text, BytesOutsidePrintableAsciiShowAsQuestionMarks) {
    const std::vector<float> question = vertices(drawn("a?b", 5, 5));
    for (const char* text : {"a\tb", "a\rb", "a\x7f" "b", "a\xff" "b", "a\x80" "b", "a\x01" "b"})
        EXPECT_EQ(vertices(drawn(text, 5, 5)), question) << (int)(unsigned char)text[1];
}

// Either side of each edge of printable ASCII: ' ' and '~' are drawn as themselves, the
// bytes just outside as the stand-in.
TEST_F(Text, ThePrintableRangeEndsAtSpaceAndTilde) {
    const std::vector<float> question = vertices(drawn("a?b", 5, 5));
    struct Case {
        char byte;
        bool bStandIn;
    };
    for (Case c : {Case{'\x1f', true}, Case{' ', false}, Case{'~', false}, Case{'\x7f', true}}) {
        const char text[] = {'a', c.byte, 'b', '\0'};
        EXPECT_EQ(vertices(drawn(text, 5, 5)) == question, c.bStandIn) << (int)c.byte;
    }
    // A space takes its place and draws nothing: "a b" is "a" and a "b" one cell on.
    const std::vector<float> spaced = vertices(drawn("a b", 5, 5));
    const std::vector<float> both = vertices(drawn("ab", 5, 5));
    EXPECT_EQ(spaced.size(), both.size());
    EXPECT_NE(spaced, both);
}

TEST_F(Text, TheStringOverloadDrawsTheSameAsTheCharacterOne) {
    const std::vector<float> fromChars = vertices(drawn("same", 3, 4));
    ofDrawBitmapString(std::string("same"), 3, 4);
    EXPECT_EQ(vertices(lastDraw()), fromChars);
}

TEST_F(Text, LongTextIsCutAtTheBufferWithoutOverflowing) {
    // 'W' is among the glyphs with the most rectangles; sanitizers watch the buffer.
    const std::string longest(100000, 'W');
    ofDrawBitmapString(longest, 0, 0);
    const int cutQuads = (int)fake::last("glDrawArrays")->a[2] / 4;
    EXPECT_GT(cutQuads, 0);

    // A cut keeps the start of the text: the first quads are those of a shorter string.
    const std::vector<float> start = vertices(drawn(std::string(40, 'W').c_str(), 0, 0));
    ofDrawBitmapString(longest, 0, 0);
    const fake::Draw& cut = lastDraw();
    ASSERT_GE(cut.stored, (int)start.size() / 2);
    EXPECT_EQ(std::vector<float>(cut.v, cut.v + start.size()), start);

    // Longer still changes nothing: the cut is a fixed capacity.
    ofDrawBitmapString(std::string(200000, 'W'), 0, 0);
    EXPECT_EQ((int)fake::last("glDrawArrays")->a[2] / 4, cutQuads);
}

TEST_F(Text, DrawingAllocatesNothing) {
    fake::setRecording(false);
    const std::string readout = "fps: 59.94 frame 123456 at a readable length";
    malloc_counter_clear();
    malloc_counter_arm(1);
    for (int i = 0; i < 100; i++) {
        ofDrawBitmapString(readout, 10, 20 + i);
        ofDrawBitmapString("fps: 60", 10, 20);
    }
    malloc_counter_arm(0);
    EXPECT_EQ(malloc_counter_calls(), 0u);
}
