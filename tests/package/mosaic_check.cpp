// Drives an image-mosaic sketch built against the installed package, with its clock held
// still: the picture it makes shows in the top-left corner at four times its size, pixel
// for pixel the rings the time gives; every cell of the mosaic outside it holds a circle of
// the colour of the picture's pixel under its centre, on the background; and another time
// shows the rings moved.
//
// Usage: mosaic_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string program;

const xh::Rgb kBackground{16, 16, 20};
constexpr int kW = 640, kH = 480;
constexpr int kPictureW = 64, kPictureH = 48, kCell = 10, kCornerScale = 4;

// A colour component as the picture keeps it: rounded, clamped to 0-255.
std::uint8_t byte(float v) {
    return (std::uint8_t)(v <= 0 ? 0 : v >= 255 ? 255 : std::lround(v));
}

// The made picture's pixel (x, y) at t seconds: rings round a centre that circles.
xh::Rgb ringColour(int x, int y, float t) {
    const float cx = 32 + 12 * std::cos(t * 0.5f), cy = 24 + 8 * std::sin(t * 0.5f);
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    const float ring = 0.5f + 0.5f * std::cos(d * 0.6f);
    return {byte(4.0f * x), byte(255 * ring), byte(255 - 5.0f * y)};
}

// Pixels of the image that differ from `want` by more than 1 in a channel.
void expectNear(const xh::Image& image, int x, int y, xh::Rgb want, const char* what,
                int& failures) {
    if (still::near(image.at(x, y), want, 1)) return;
    if (++failures <= 10)
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << int(image.at(x, y).r)
                      << "," << int(image.at(x, y).g) << "," << int(image.at(x, y).b)
                      << ", expected " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

void checkPicture(const xh::Image& image, float t) {
    ASSERT_EQ(image.width, kW);
    ASSERT_EQ(image.height, kH);
    int failures = 0;
    // The corner: each pixel of the picture a 4 x 4 square.
    for (int y = 0; y < kPictureH * kCornerScale; y++)
        for (int x = 0; x < kPictureW * kCornerScale; x++)
            expectNear(image, x, y, ringColour(x / kCornerScale, y / kCornerScale, t), "corner",
                       failures);
    // The mosaic where the corner does not cover it.
    for (int cy = 0; cy < kH / kCell; cy++)
        for (int cx = 0; cx < kW / kCell; cx++) {
            const int x = cx * kCell, y = cy * kCell;
            if (x < kPictureW * kCornerScale + kCell && y < kPictureH * kCornerScale + kCell)
                continue;
            const int px = (x + kCell / 2) * kPictureW / kW;
            const int py = (y + kCell / 2) * kPictureH / kH;
            expectNear(image, x + kCell / 2, y + kCell / 2, ringColour(px, py, t), "circle",
                       failures);
            expectNear(image, x, y, kBackground, "between circles", failures);
        }
    EXPECT_EQ(failures, 0);
}

TEST(ImageMosaic, ThePictureAndItsMosaicAreTheRingsOfTheTime) {
    xh::XServer server;
    for (int ms : {0, 5000}) {
        // The first frame shows the picture the update before the loop made, when the held
        // clock still read 0; the frames after it, the picture of the held time.
        const float t = ms / 1000.0f;
        auto drawn = [t](const xh::Image& image) {
            return image.width == kW && image.height == kH &&
                   still::near(image.at(1, 1), ringColour(0, 0, t), 1) &&
                   still::countOf(image, kBackground) > 0;
        };
        const xh::Image image = still::capture(server, program, ms, drawn).image;
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        checkPicture(image, t);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
