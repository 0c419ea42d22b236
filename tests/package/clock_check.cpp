// Drives an analogue-clock sketch built against the installed package, with its clock held
// still at each time of a table: the three hands stand at the angles that time gives, at
// their lengths and widths; the digits below the face read that time, pixel for pixel as
// the font draws them; the rim is an outline around a hollow face; a tick stands every 6
// degrees, a wider one every 30; the title shows the frame rate.
//
// Usage: clock_check PROGRAM [gtest flags]
#include "still_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_easy_font.h>

namespace {

std::string program;

// The face as the example draws it in its 400 x 460 window: centred at (200, 200) at
// scale 1, the digits at twice the font's size with their top-left corner at (160, 415).
constexpr double kCentreX = 200, kCentreY = 200;
constexpr double kRimRadius = 182;
constexpr float kDigitsX = 160, kDigitsY = 415, kDigitsScale = 2;

const xh::Rgb kBackground{0x14, 0x18, 0x20};
const xh::Rgb kSteel{0xc8, 0xc8, 0xd2};  // rim and ticks
const xh::Rgb kDigits{255, 210, 120};

struct Hand {
    const char* name;
    xh::Rgb colour;
    double length, width;
    double secondsPerTurn;
};
const Hand kHands[] = {
    {"hour", {255, 255, 255}, 90, 8, 12 * 3600},
    {"minute", {110, 180, 255}, 140, 6, 3600},
    {"second", {230, 60, 50}, 160, 2, 60},
};
// Hands reach 15 pixels behind the centre and a cap covers the middle; beyond this
// distance a hand's pixels all lie on its own side.
constexpr double kPastTheMiddle = 25;

struct Time {
    int ms;
    const char* digits;
};
// Times whose hands stand far apart, so no hand hides another.
const Time kTimes[] = {
    {(3 * 3600 + 25 * 60 + 40) * 1000, "03:25:40"},
    {(8 * 3600 + 12 * 60 + 50) * 1000, "08:12:50"},
};

constexpr double kPi = 3.14159265358979323846;

// Degrees clockwise from twelve o'clock of the pixel centre (x, y), and its distance.
double clockDegrees(double dx, double dy)
{
    const double degrees = std::atan2(dx, -dy) * 180 / kPi;
    return degrees < 0 ? degrees + 360 : degrees;
}

double angleBetween(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// The pixel at `radius` from the centre in the direction of `degrees`.
xh::Rgb onFace(const xh::Image& image, double degrees, double radius)
{
    const double rad = degrees * kPi / 180;
    return image.at((int)std::floor(kCentreX + radius * std::sin(rad)),
                    (int)std::floor(kCentreY - radius * std::cos(rad)));
}

// Whether a pixel within one of the point at (degrees, radius) has the colour.
bool nearOnFace(const xh::Image& image, double degrees, double radius, xh::Rgb colour)
{
    const double rad = degrees * kPi / 180;
    const int x = (int)std::floor(kCentreX + radius * std::sin(rad));
    const int y = (int)std::floor(kCentreY - radius * std::cos(rad));
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (still::near(image.at(x + dx, y + dy), colour)) return true;
    return false;
}

// What a hand's pixels say: how many, their mean direction and how far they reach.
struct HandSeen {
    int pixels = 0;
    double degrees = 0;
    double reach = 0;
};

HandSeen look(const xh::Image& image, xh::Rgb colour)
{
    HandSeen seen;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            if (!still::near(image.at(x, y), colour)) continue;
            const double dx = x + 0.5 - kCentreX, dy = y + 0.5 - kCentreY;
            const double r = std::hypot(dx, dy);
            if (r < kPastTheMiddle) continue;
            seen.pixels++;
            sumX += dx / r;
            sumY += dy / r;
            seen.reach = std::fmax(seen.reach, r);
        }
    seen.degrees = clockDegrees(sumX, sumY);
    return seen;
}

// The digits as the font lays them out, scaled and placed as the example does: whether
// the centre of each pixel of the window is inside one of the font's rectangles.
std::vector<bool> digitsMask(const char* digits, int width, int height)
{
    static char text[64];
    static float quads[64 * 1024];
    snprintf(text, sizeof text, "%s", digits);
    const int nQuads = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof quads);
    std::vector<bool> mask((size_t)width * height, false);
    const int floatsPerVertex = 4;  // x, y, z and four bytes of colour
    for (int q = 0; q < nQuads; q++) {
        const float* v = &quads[q * 4 * floatsPerVertex];
        const float left = kDigitsX + kDigitsScale * std::fmin(v[0], v[2 * floatsPerVertex]);
        const float right = kDigitsX + kDigitsScale * std::fmax(v[0], v[2 * floatsPerVertex]);
        const float top = kDigitsY + kDigitsScale * std::fmin(v[1], v[2 * floatsPerVertex + 1]);
        const float bottom =
            kDigitsY + kDigitsScale * std::fmax(v[1], v[2 * floatsPerVertex + 1]);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (x + 0.5f > left && x + 0.5f < right && y + 0.5f > top && y + 0.5f < bottom)
                    mask[(size_t)y * width + x] = true;
    }
    return mask;
}

TEST(AnalogueClock, HandsDigitsRimAndTicksShowTheElapsedTime)
{
    xh::XServer server;
    for (const Time& time : kTimes) {
        SCOPED_TRACE(time.digits);
        const still::Shot shot = still::capture(server, program, time.ms, kBackground);
        const xh::Image& image = shot.image;
        ASSERT_EQ(image.width, 400);
        ASSERT_EQ(image.height, 460);

        // Each hand: filled to about its width along its whole length, pointing where the
        // time says.
        std::vector<double> handDegrees;
        for (const Hand& hand : kHands) {
            const double expected = std::fmod(time.ms / 1000.0 / hand.secondsPerTurn, 1.0) * 360;
            handDegrees.push_back(expected);
            const HandSeen seen = look(image, hand.colour);
            const double area = hand.width * (hand.length - kPastTheMiddle);
            EXPECT_GT(seen.pixels, 0.75 * area) << hand.name;
            EXPECT_LT(seen.pixels, 1.3 * area) << hand.name;
            EXPECT_LT(angleBetween(seen.degrees, expected), 1.0)
                << hand.name << " hand at " << seen.degrees << " degrees, not " << expected;
            EXPECT_NEAR(seen.reach, hand.length, 2.5) << hand.name;
        }

        // The rim all the way round, and the face inside it hollow where no hand passes.
        for (int degrees = 0; degrees < 360; degrees += 5) {
            EXPECT_TRUE(nearOnFace(image, degrees, kRimRadius, kSteel)) << "rim at " << degrees;
            bool bHandNear = false;
            for (double hand : handDegrees) bHandNear |= angleBetween(hand, degrees) < 12;
            if (bHandNear) continue;
            for (double r : {30.0, 70.0, 110.0, 140.0})
                EXPECT_EQ(onFace(image, degrees, r), kBackground)
                    << "inside the face at " << degrees << " degrees, radius " << r;
        }

        // Hour ticks 6 pixels wide and minute ticks, both out past the second hand's reach
        // at 160, and nothing between them.
        for (int i = 0; i < 60; i++) {
            if (i % 5 == 0)
                for (double across : {-0.7, 0.0, 0.7})
                    EXPECT_EQ(onFace(image, i * 6 + across, 165), kSteel) << "hour tick " << i / 5;
            else
                EXPECT_TRUE(nearOnFace(image, i * 6, 167, kSteel)) << "minute tick " << i;
            EXPECT_FALSE(nearOnFace(image, i * 6 + 3, 167, kSteel)) << "between ticks " << i;
        }

        // The digits, exactly where and as the font draws them, and nothing else there.
        const std::vector<bool> mask = digitsMask(time.digits, image.width, image.height);
        int wrong = 0, inked = 0;
        for (int y = 400; y < image.height; y++)
            for (int x = 0; x < image.width; x++) {
                const bool bInk = mask[(size_t)y * image.width + x];
                inked += bInk;
                if (image.at(x, y) != (bInk ? kDigits : kBackground)) wrong++;
            }
        EXPECT_GT(inked, 200);
        EXPECT_EQ(wrong, 0) << "pixels of the readout that differ from \"" << time.digits << "\"";

        int fps = 0;
        EXPECT_EQ(std::sscanf(shot.title.c_str(), "analogue-clock, %d fps", &fps), 1)
            << "title: " << shot.title;
        EXPECT_GT(fps, 0) << "title: " << shot.title;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return still::runChecks(argc, argv, program);
}
