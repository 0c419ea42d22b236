// The renderer on the recording fake: the texture it keeps bound from one draw to the
// next, the bindings other code makes behind its back, the texture a sketch binds itself,
// and the frame's end.
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "ofImage.h"
#include "ofMesh.h"
#include "ofTexture.h"

namespace {

class Renderer : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow(320, 240);
        ASSERT_TRUE(a.allocate(8, 8, 4));
        ASSERT_TRUE(b.allocate(8, 8, 4));
        fake::clearCalls();
    }

    // Whether GL would texture the next draw with t.
    static bool texturingWith(const ofTexture& t) {
        return fake::enabled(GL_TEXTURE_2D) && fake::boundTexture() == t.getTextureId();
    }

    ofTexture a, b;
};

TEST_F(Renderer, ATextureDrawnManyTimesInARowIsBoundOnce) {
    for (int i = 0; i < 5; i++) a.draw((float)i, 0);
    EXPECT_EQ(fake::drawCount(), 5u);
    EXPECT_EQ(fake::count("glBindTexture"), 1u);
    EXPECT_EQ(fake::count("glEnable"), 1u);
    EXPECT_TRUE(texturingWith(a));

    // Another texture between them is bound for its own draw, and the first again after.
    b.draw(0, 0);
    EXPECT_TRUE(texturingWith(b));
    a.draw(0, 0);
    EXPECT_TRUE(texturingWith(a));
    EXPECT_EQ(fake::count("glBindTexture"), 3u);
    EXPECT_EQ(fake::count("glEnable"), 1u);
}

// Uploads, filters and new textures bind on unit 0 themselves and leave 0 bound there;
// the texture drawn next must be bound again, or it would draw untextured.
TEST_F(Renderer, ABindingMadeBehindItsBackIsMadeAgainBeforeTheNextDraw) {
    ofPixels pixels;
    ASSERT_TRUE(pixels.allocate(8, 8, 4));
    ofTexture made;
    const struct {
        const char* what;
        std::function<void()> body;
    } cases[] = {
        {"pixels uploaded into another texture", [&] { b.loadData(pixels); }},
        {"pixels uploaded into the texture drawn", [&] { a.loadData(pixels); }},
        {"another texture's filter set", [&] { b.setFilter(OF_FILTER_NEAREST); }},
        {"a texture made", [&] { made.allocate(4, 4, 3); }},
        {"another texture deleted", [&] { made.clear(); }},
    };
    for (const auto& c : cases) {
        a.draw(0, 0);
        c.body();
        a.draw(0, 0);
        EXPECT_TRUE(texturingWith(a)) << c.what;
    }
}

TEST_F(Renderer, ATextureTheSketchBindsTexturesWhatItDrawsUntilItIsUnbound) {
    ofMesh quad;
    quad.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
    for (float p : {0.0f, 1.0f}) {
        quad.addVertex(p * 10, 0);
        quad.addTexCoord(p, 0);
    }
    quad.addVertex(10, 10);
    quad.addTexCoord(1, 1);

    a.bind();
    quad.draw();
    EXPECT_TRUE(texturingWith(a)) << "the mesh, which names no texture of its own";
    ofRect(0, 0, 5, 5);
    EXPECT_TRUE(texturingWith(a)) << "a shape too";
    b.draw(0, 0);
    EXPECT_TRUE(texturingWith(b)) << "a texture drawn is drawn with itself";
    quad.draw();
    EXPECT_TRUE(texturingWith(a)) << "and the sketch's comes back after it";
    a.unbind();
    EXPECT_FALSE(fake::enabled(GL_TEXTURE_2D));
    EXPECT_EQ(fake::boundTexture(), 0u);
    ofRect(0, 0, 5, 5);
    EXPECT_FALSE(fake::enabled(GL_TEXTURE_2D));
}

// Draws an image every frame, last thing.
struct DrawsATexture : ofBaseApp {
    ofTexture texture;
    void setup() override { texture.allocate(4, 4, 4); }
    void draw() override { texture.draw(0, 0); }
};

// Each frame starts as the first did: raw GL in the next frame's draw finds no texture.
TEST_F(Renderer, TheFrameEndsWithTheTextureLetGo) {
    runApp(new DrawsATexture());
    for (int i = 0; i < 3; i++) {
        frame();
        EXPECT_FALSE(fake::enabled(GL_TEXTURE_2D)) << "frame " << i;
        EXPECT_EQ(fake::boundTexture(), 0u) << "frame " << i;
    }
}

}  // namespace
