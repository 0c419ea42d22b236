// Drives a shader-waves sketch built against the installed package, with its clock held
// still and the mouse moved into its window: every pixel is the colour the rings give at
// that time around that mouse position, computed here from the shader's formula; another
// time or another mouse position shows them moved.
//
// Usage: waves_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string program;

constexpr int kW = 640, kH = 480;

std::uint8_t byte(double v) {
    return (std::uint8_t)std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255);
}

// The shader's colour at the centre of pixel (x, y), counted from the top.
xh::Rgb wavesAt(int x, int y, double t, int mouseX, int mouseY) {
    const double d = std::hypot(x + 0.5 - mouseX, y + 0.5 - mouseY);
    const double wave = 0.5 + 0.5 * std::sin(d * 0.08 - t * 3.0);
    return {byte(0.1 + 0.3 * wave), byte(0.3 + 0.5 * wave), byte(0.5 + 0.5 * wave)};
}

TEST(ShaderWaves, EveryPixelIsTheRingsOfTheTimeAroundTheMouse) {
    xh::XServer server;
    const struct {
        int ms, mouseX, mouseY;
    } cases[] = {{0, 200, 150}, {2500, 200, 150}, {2500, 500, 400}};
    xh::Image previous;
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.ms) + " ms, mouse at " + std::to_string(c.mouseX) +
                     ", " + std::to_string(c.mouseY));
        auto matches = [&](const xh::Image& image) {
            return image.width == kW && image.height == kH &&
                   still::near(image.at(c.mouseX, c.mouseY),
                               wavesAt(c.mouseX, c.mouseY, c.ms / 1000.0, c.mouseX, c.mouseY), 3);
        };
        // A step off and back, so that the sketch sees a motion even where the pointer is.
        auto moveMouse = [&](Display* dpy, Window win) {
            xh::moveMouse(dpy, win, c.mouseX + 1, c.mouseY);
            xh::moveMouse(dpy, win, c.mouseX, c.mouseY);
        };
        const xh::Image image = still::capture(server, program, c.ms, matches, moveMouse).image;
        ASSERT_EQ(image.width, kW);
        ASSERT_EQ(image.height, kH);
        int off = 0;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                const xh::Rgb want = wavesAt(x, y, c.ms / 1000.0, c.mouseX, c.mouseY);
                if (still::near(image.at(x, y), want, 2)) continue;
                if (++off <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << int(image.at(x, y).r) << ","
                                  << int(image.at(x, y).g) << "," << int(image.at(x, y).b)
                                  << ", expected " << int(want.r) << "," << int(want.g) << ","
                                  << int(want.b);
            }
        EXPECT_EQ(off, 0);
        if (previous.width == kW) {
            EXPECT_NE(image.rgb, previous.rgb) << "nothing moved";
        }
        previous = image;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
