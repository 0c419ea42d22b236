// Drives the particle-swarm example built against the installed package, through its
// record program (PROGRAM-record): each frame is the particles' colours added over black,
// pixel for pixel as worked out here from where each particle is at that frame, and the
// frames differ as the particles move.
//
// Usage: swarm_check PROGRAM [gtest flags]
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_frames.h"
#include "png_read.h"
#include "xharness.h"

namespace {

std::string program;

// Where the example says its particles are, written out again here so that a change to
// the example's motion shows as a failure: particle i of 20,000 runs round a square orbit
// about the middle, at 1 to 3 pixels a frame, as a 2 x 2 square in whole pixels.
const int kParticles = 20000;

void swarmPlace(int i, int k, int w, int h, int& x, int& y) {
    const int room = std::min(w, h) / 2 - 2;
    const int radius = 4 + (i * 37) % (room > 5 ? room - 4 : 1);
    const int along = (i * 7919 + k * (1 + i % 3)) % (8 * radius);
    const int side = along / (2 * radius), step = along % (2 * radius);
    const int dx[4] = {-radius + step, radius, radius - step, -radius};
    const int dy[4] = {-radius, -radius + step, radius, radius - step};
    x = w / 2 + dx[side] - 1;
    y = h / 2 + dy[side] - 1;
}

void swarmColor(int i, int& r, int& g, int& b) {
    r = 6 + (i % 5) * 6;
    g = 10 + (i % 7) * 3;
    b = 24 + (i % 3) * 8;
}

// Frame k of a w x h window: every particle's colour added into its 2 x 2 pixels, each
// channel stopping at 255, top row first.
std::vector<unsigned char> modelFrame(int k, int w, int h) {
    std::vector<int> sum((size_t)w * h * 3, 0);
    for (int i = 0; i < kParticles; i++) {
        int x, y, rgb[3];
        swarmPlace(i, k, w, h, x, y);
        swarmColor(i, rgb[0], rgb[1], rgb[2]);
        for (int py = y; py < y + 2; py++)
            for (int px = x; px < x + 2; px++) {
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                for (int c = 0; c < 3; c++) sum[((size_t)py * w + px) * 3 + c] += rgb[c];
            }
    }
    std::vector<unsigned char> out(sum.size());
    for (size_t i = 0; i < sum.size(); i++) out[i] = (unsigned char)std::min(sum[i], 255);
    return out;
}

TEST(ParticleSwarm, EachFrameIsTheParticlesColoursAddedWhereTheyAre) {
    ScratchFolder dir("swarm-check");
    ASSERT_FALSE(dir.path.empty());
    ASSERT_NO_FATAL_FAILURE(recordFrames(program, dir.path, 3));

    std::vector<unsigned char> frames[3];
    for (int k = 0; k < 3; k++) {
        ASSERT_NO_FATAL_FAILURE(readFrame(dir.path, k, frames[k]));
        const int w = 320, h = 240;
        const std::vector<unsigned char> model = modelFrame(k, w, h);
        int nLit = 0;
        for (size_t p = 0; p < model.size(); p += 3) {
            if (model[p] + model[p + 1] + model[p + 2] > 0) nLit++;
        }
        std::string where;
        const int nWrong = countWrongPixels(frames[k], model, w, where);
        EXPECT_EQ(nWrong, 0) << "frame " << k << ":" << where;
        EXPECT_GT(nLit, w * h / 10) << "frame " << k << ": hardly any particles";
    }
    EXPECT_NE(frames[0], frames[2]) << "the particles did not move";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: swarm_check PROGRAM [gtest flags]\n");
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
