// A frame of many small things on the real stack, headless at 640x480: 10,000 rectangles,
// 10,000 lines or 10,000 circles, each in a colour of its own, or a 16x16 image drawn 1000
// times; through the runtime one call a thing (at once), the same with batching on, or as
// the same picture sent to GL by hand (one vertex array of positions and colours for the
// shapes; for the image, its draws with the texture bound once). FRAMES frames (default
// 300) as fast as they render, and frames per second printed. Every variant ends its draw
// hook with the frame's vertices handed to GL, so that callgrind with collection on in
// drawScene alone (--toggle-collect='*drawScene*') counts the same work for each.
//   batch_rate rects|lines|circles|images runtime|batched|hand [FRAMES]
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headless_rate_run.h"
#include "ofBaseApp.h"
#include "ofGraphics.h"
#include "ofPixels.h"
#include "ofTexture.h"

namespace {

constexpr int kShapes = 10000;
constexpr int kImages = 1000;
constexpr int kCirclePoints = 22;  // the style's starting circle resolution

enum Scene { kRects, kLines, kCircles, kImagesScene };
enum Way { kRuntime, kBatched, kHand };

class SceneApp : public ofBaseApp {
public:
    SceneApp(Scene scene, Way way) : scene(scene), way(way) {}

    void setup() override {
        headlessRate::Fractions fractions;
        auto next = [&fractions] { return fractions.next(); };
        for (int i = 0; i < kShapes; i++) {
            x[i] = next() * 620 + 10;
            y[i] = next() * 460 + 10;
            color[i][0] = next();
            color[i][1] = next();
            color[i][2] = next();
            color[i][3] = 1;
        }
        // The runtime's own table: a running single-precision angle.
        float angle = 0;
        for (int k = 0; k < kCirclePoints; k++) {
            unitCircle[k][0] = cosf(angle);
            unitCircle[k][1] = sinf(angle);
            angle += (float)(6.283185307179586 / kCirclePoints);
        }
        ofPixels pixels;
        pixels.allocate(16, 16, 4);
        for (int py = 0; py < 16; py++)
            for (int px = 0; px < 16; px++) pixels.setColor(px, py, ofColor(px * 16, py * 16, 128));
        image.loadData(pixels);
        if (way == kBatched) ofEnableBatching();
        positions.resize((size_t)kShapes * (kCirclePoints - 2) * 3 * 2);
        colors.resize((size_t)kShapes * (kCirclePoints - 2) * 3 * 4);
    }

    void draw() override { drawScene(); }

    __attribute__((noinline)) void drawScene() {
        if (way == kHand)
            drawByHand();
        else
            drawThroughRuntime();
    }

private:
    void drawThroughRuntime() {
        if (scene == kImagesScene) {
            for (int i = 0; i < kImages; i++) image.draw(x[i], y[i]);
        } else {
            for (int i = 0; i < kShapes; i++) {
                const float* c = color[i];
                ofSetColor((int)(c[0] * 255), (int)(c[1] * 255), (int)(c[2] * 255));
                if (scene == kRects) ofRect(x[i], y[i], 4, 4);
                if (scene == kLines) ofLine(x[i], y[i], x[i] + 8, y[i] + 5);
                if (scene == kCircles) ofCircle(x[i], y[i], 3);
            }
        }
        ofFlush();
    }

    // The colour a shape is drawn in, as GL takes it from the runtime: 0-255 and back.
    void colorOf(int i, float* out) const {
        for (int k = 0; k < 3; k++) out[k] = (float)(int)(color[i][k] * 255) / 255.0f;
        out[3] = 1;
    }

    void drawByHand() {
        if (scene == kImagesScene) {
            static const float t[8] = {0, 0, 1, 0, 1, 1, 0, 1};
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, image.getTextureId());
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, t);
            glEnableClientState(GL_VERTEX_ARRAY);
            for (int i = 0; i < kImages; i++) {
                const float v[8] = {x[i], y[i], x[i] + 16, y[i], x[i] + 16, y[i] + 16, x[i], y[i] + 16};
                std::memcpy(quad, v, sizeof quad);
                glVertexPointer(2, GL_FLOAT, 0, quad);
                glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
            }
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
            return;
        }
        float* p = positions.data();
        float* c = colors.data();
        int n = 0;
        auto vertex = [&](float vx, float vy, const float* rgba) {
            *p++ = vx;
            *p++ = vy;
            std::memcpy(c, rgba, 4 * sizeof(float));
            c += 4;
            n++;
        };
        for (int i = 0; i < kShapes; i++) {
            float rgba[4];
            colorOf(i, rgba);
            if (scene == kRects) {
                const float x0 = x[i], y0 = y[i], x1 = x[i] + 4, y1 = y[i] + 4;
                vertex(x0, y0, rgba); vertex(x1, y0, rgba); vertex(x1, y1, rgba);
                vertex(x0, y0, rgba); vertex(x1, y1, rgba); vertex(x0, y1, rgba);
            } else if (scene == kLines) {
                vertex(x[i], y[i], rgba);
                vertex(x[i] + 8, y[i] + 5, rgba);
            } else {
                for (int t = 0; t < kCirclePoints - 2; t++)
                    for (int k : {0, t + 1, t + 2})
                        vertex(x[i] + 3 * unitCircle[k][0], y[i] + 3 * unitCircle[k][1], rgba);
            }
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        glDrawArrays(scene == kLines ? GL_LINES : GL_TRIANGLES, 0, n);
        glDisableClientState(GL_COLOR_ARRAY);
    }

    Scene scene;
    Way way;
    float x[kShapes], y[kShapes], color[kShapes][4];
    float unitCircle[kCirclePoints][2];
    float quad[8];
    std::vector<float> positions, colors;
    ofTexture image;
};

}  // namespace

int main(int argc, char** argv) {
    const char* const scenes[] = {"rects", "lines", "circles", "images"};
    const char* const ways[] = {"runtime", "batched", "hand"};
    const int scene = headlessRate::pick(argc, argv, 1, scenes, 4);
    const int way = headlessRate::pick(argc, argv, 2, ways, 3);
    if (scene < 0 || way < 0) {
        std::fprintf(stderr, "usage: batch_rate rects|lines|circles|images runtime|batched|hand [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 3 ? std::atoi(argv[3]) : 300;
    const std::string label = std::string(argv[1]) + ", " + argv[2];
    return headlessRate::run("batch_rate", label.c_str(), frames,
                             [&] { return new SceneApp((Scene)scene, (Way)way); });
}
