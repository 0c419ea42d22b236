/*
 * Checks that one frame calls the application's draw hook exactly once and swaps the buffers
 * exactly once.
 */
#include "fixture.h"

class SmokeApp : public ofBaseApp {
public:
    int draws = 0;
    void draw() override { draws++; }
};

using Smoke = RuntimeTest;

TEST_F(Smoke, AFrameDrawsTheApplication) {
    openWindow();
    auto* app = new SmokeApp;
    runApp(app);
    frame();
    EXPECT_EQ(app->draws, 1);
    EXPECT_EQ(fake::count("glutSwapBuffers"), 1u);
}
