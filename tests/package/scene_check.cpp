// Drives an orbit-scene sketch built against the installed package, with its clock held
// still: where a pinhole camera with the scene's orbit (longitude 30, latitude 25,
// distance 560, 60 degrees, 640 x 480) puts each primitive's middle, the picture shows
// that primitive's colour, shaded by the lights (its faces or its slope differ in
// brightness); the glazed sphere has a highlight; the corners show the background; and
// the caption is drawn over the scene. Then its record program (PROGRAM-record) records
// two frames a second apart, and the second shows the scene 45 degrees further round.
//
// Usage: scene_check PROGRAM [gtest flags]
#include "pinhole.h"
#include "png_read.h"
#include "still_frame.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::string program;

const xh::Rgb kBackground{16, 20, 28};
constexpr int kW = 640, kH = 480;

using pinhole::Vec;

// Where the scene's camera at `longitude` shows point p, in pixels from the top-left.
void project(const Vec& p, double longitude, int& sx, int& sy)
{
    const pinhole::Camera cam{pinhole::orbitEye(longitude, 25, 560), {0, 0, 0}, {0, 1, 0}, 60, kW, kH};
    double x, y;
    cam.project(p, x, y);
    sx = (int)std::floor(x);
    sy = (int)std::floor(y);
}

int brightness(xh::Rgb c)
{
    return c.r + c.g + c.b;
}

// Each primitive shows its colour, shaded, where the camera at `longitude` puts its middle.
void expectPrimitivesFrom(const xh::Image& image, double longitude)
{
    struct Primitive {
        const char* what;
        Vec middle;
        bool (*hasHue)(xh::Rgb);
    };
    const Primitive primitives[] = {
        {"box", {-120, -10, 0}, [](xh::Rgb c) { return c.r > 2 * c.g && c.r > 2 * c.b; }},
        // Teal, or its white highlight.
        {"sphere", {120, 0, 0},
         [](xh::Rgb c) { return (c.g > c.r + 40 && c.b > c.r + 40) || (c.r > 150 && c.g > 200 && c.b > 200); }},
        {"cylinder", {0, 0, -120}, [](xh::Rgb c) { return c.r > c.b + 60 && c.g > c.b + 40; }},
        {"cone", {0, 0, 120}, [](xh::Rgb c) { return c.b > c.g + 40 && c.r > c.g + 10; }},
    };
    for (const Primitive& p : primitives) {
        int sx, sy;
        project(p.middle, longitude, sx, sy);
        // A square of 15 pixels round the middle: all of the primitive's colour, and not
        // one flat shade.
        int least = 1000, most = 0, off = 0;
        for (int y = sy - 7; y <= sy + 7; y++)
            for (int x = sx - 7; x <= sx + 7; x++) {
                const xh::Rgb c = image.at(x, y);
                if (!p.hasHue(c)) off++;
                least = std::min(least, brightness(c));
                most = std::max(most, brightness(c));
            }
        EXPECT_EQ(off, 0) << p.what << " at " << sx << ", " << sy << " from " << longitude;
        EXPECT_GT(most - least, 6) << p.what << ": no shading from " << longitude;
    }
}

TEST(OrbitScene, LitPrimitivesStandWhereTheCameraPutsThem)
{
    xh::XServer server;
    const xh::Image image = still::capture(server, program, 0, kBackground).image;
    ASSERT_EQ(image.width, kW);
    ASSERT_EQ(image.height, kH);
    expectPrimitivesFrom(image, 30);

    int highlights = 0;
    int sx, sy;
    project({120, 0, 0}, 30, sx, sy);
    for (int y = sy - 40; y <= sy + 40; y++)
        for (int x = sx - 40; x <= sx + 40; x++)
            highlights += image.at(x, y).r > 200 && image.at(x, y).g > 220;
    EXPECT_GT(highlights, 10) << "the glazed sphere shows no highlight";

    for (int corner = 0; corner < 4; corner++)
        EXPECT_TRUE(still::near(image.at(corner % 2 ? kW - 2 : 1, corner / 2 ? kH - 40 : 1), kBackground))
            << "corner " << corner;
    int caption = 0;
    for (int y = kH - 22; y < kH - 8; y++)
        for (int x = 10; x < 400; x++) caption += still::near(image.at(x, y), {200, 205, 215}, 4);
    EXPECT_GT(caption, 300) << "no caption";
}

// At one frame a second the second frame is 1 s on: the camera 45 degrees further round.
TEST(OrbitScene, ItsRecordingTurnsRoundTheScene)
{
    std::string folder = ::testing::TempDir() + "orbit-scene-XXXXXX";
    ASSERT_NE(mkdtemp(&folder[0]), nullptr);
    xh::Child record(program + "-record",
                     {"--out", folder + "/turn.png", "--frames", "2", "--fps", "1", "--size", "640x480"}, "");
    const xh::ExitStatus status = record.waitExit(std::chrono::milliseconds(90000));
    ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << record.stderrText();
    for (int frame : {0, 1}) {
        const std::string path = folder + "/turn-0000" + std::to_string(frame) + ".png";
        xh::Image image;
        ASSERT_TRUE(readPngRgb(path, image.width, image.height, image.rgb)) << path;
        ASSERT_EQ(image.width, kW);
        expectPrimitivesFrom(image, 30 + 45 * frame);
        std::remove(path.c_str());
    }
    rmdir(folder.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
