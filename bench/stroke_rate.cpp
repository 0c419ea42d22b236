// A frame of thick strokes on the real stack, headless at 640x480: 1000 lines 3 pixels
// wide, each in a colour of its own, or one polyline of 1000 pieces 3 pixels wide with
// mitred corners; through the runtime (at once, or batched), or as the same triangles sent
// to GL by hand: for the lines, each line's rectangle worked out by hand every frame, as a
// sketch would, into one vertex array of positions and colours; for the polyline, the
// runtime's own triangles taken once at the start, so that the difference is the cost of
// working the stroke out. FRAMES frames (default 300) as fast as they render, and frames
// per second printed. Every variant ends its draw hook with its vertices handed to GL, so
// that callgrind with collection on in drawScene alone (--toggle-collect='*drawScene*')
// counts the same work for each.
//   stroke_rate lines|polyline runtime|batched|hand [FRAMES]
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headless_rate_run.h"
#include "ofGraphics.h"
#include "ofPolyline.h"

namespace {

constexpr int kSegments = 1000;
constexpr float kWidth = 3;

enum Scene { kLines, kPolyline };
enum Way { kRuntime, kBatched, kHand };

// The runtime's triangles of a stroke, as GL hands them back in feedback mode, in the
// drawing's coordinates.
std::vector<float> feedbackTriangles(const ofPolyline& line) {
    std::vector<float> buffer(1 << 20);
    glFeedbackBuffer((GLsizei)buffer.size(), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    line.draw();
    ofFlush();
    const int n = glRenderMode(GL_RENDER);
    // Each polygon: GL_POLYGON_TOKEN, its vertex count (3), then x, y of each, in window
    // coordinates with y upwards; back to the drawing's coordinates.
    std::vector<float> out;
    const float h = (float)ofGetHeight();
    for (int i = 0; i + 1 < n;) {
        if (buffer[i] != GL_POLYGON_TOKEN) {
            i++;
            continue;
        }
        const int count = (int)buffer[i + 1];
        for (int k = 0; k < count; k++) {
            out.push_back(buffer[i + 2 + 2 * k]);
            out.push_back(h - buffer[i + 3 + 2 * k]);
        }
        i += 2 + 2 * count;
    }
    return out;
}

class SceneApp : public ofBaseApp {
public:
    SceneApp(Scene scene, Way way) : scene(scene), way(way) {}

    void setup() override {
        headlessRate::Fractions fractions;
        auto next = [&fractions] { return fractions.next(); };
        for (int i = 0; i < kSegments; i++) {
            x[i] = next() * 600 + 20;
            y[i] = next() * 440 + 20;
            for (int k = 0; k < 3; k++) color[i][k] = (float)(int)(next() * 255) / 255.0f;
            color[i][3] = 1;
        }
        // A zigzag across the window and back down it.
        for (int i = 0; i <= kSegments; i++)
            zigzag.addVertex(20 + (i % 100) * 6.0f, 20 + (i / 100) * 44.0f + (i % 2) * 12.0f);
        ofSetLineWidth(kWidth);
        positions.resize((size_t)kSegments * 6 * 2);
        colors.resize((size_t)kSegments * 6 * 4);
        if (way == kBatched) ofEnableBatching();
    }

    void draw() override {
        // Once the first frame has its viewport and projection.
        if (scene == kPolyline && way == kHand && triangles.empty()) triangles = feedbackTriangles(zigzag);
        drawScene();
    }

    __attribute__((noinline)) void drawScene() {
        if (way == kHand)
            drawByHand();
        else
            drawThroughRuntime();
    }

private:
    void drawThroughRuntime() {
        if (scene == kPolyline) {
            zigzag.draw();
        } else {
            for (int i = 0; i < kSegments; i++) {
                const float* c = color[i];
                ofSetColor((int)(c[0] * 255), (int)(c[1] * 255), (int)(c[2] * 255));
                ofLine(x[i], y[i], x[i] + 8, y[i] + 5);
            }
        }
        ofFlush();
    }

    void drawByHand() {
        glEnableClientState(GL_VERTEX_ARRAY);
        if (scene == kPolyline) {
            glVertexPointer(2, GL_FLOAT, 0, triangles.data());
            glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(triangles.size() / 2));
            return;
        }
        float* p = positions.data();
        float* c = colors.data();
        auto vertex = [&](float vx, float vy, const float* rgba) {
            *p++ = vx;
            *p++ = vy;
            std::memcpy(c, rgba, 4 * sizeof(float));
            c += 4;
        };
        for (int i = 0; i < kSegments; i++) {
            // Half the width across the line, either side.
            const float dx = 8, dy = 5, len = sqrtf(dx * dx + dy * dy);
            const float nx = -dy / len * kWidth / 2, ny = dx / len * kWidth / 2;
            const float x0 = x[i], y0 = y[i], x1 = x[i] + dx, y1 = y[i] + dy;
            const float* rgba = color[i];
            vertex(x0 + nx, y0 + ny, rgba);
            vertex(x0 - nx, y0 - ny, rgba);
            vertex(x1 - nx, y1 - ny, rgba);
            vertex(x0 + nx, y0 + ny, rgba);
            vertex(x1 - nx, y1 - ny, rgba);
            vertex(x1 + nx, y1 + ny, rgba);
        }
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        glDrawArrays(GL_TRIANGLES, 0, kSegments * 6);
        glDisableClientState(GL_COLOR_ARRAY);
    }

    Scene scene;
    Way way;
    float x[kSegments], y[kSegments], color[kSegments][4];
    ofPolyline zigzag;
    std::vector<float> positions, colors, triangles;
};

}  // namespace

int main(int argc, char** argv) {
    const char* const scenes[] = {"lines", "polyline"};
    const char* const ways[] = {"runtime", "batched", "hand"};
    const int scene = headlessRate::pick(argc, argv, 1, scenes, 2);
    const int way = headlessRate::pick(argc, argv, 2, ways, 3);
    if (scene < 0 || way < 0) {
        std::fprintf(stderr, "usage: stroke_rate lines|polyline runtime|batched|hand [FRAMES]\n");
        return 2;
    }
    const std::string label = std::string(argv[1]) + ", " + argv[2];
    return headlessRate::run("stroke_rate", label.c_str(), argc > 3 ? std::atoi(argv[3]) : 300,
                             [&] { return new SceneApp((Scene)scene, (Way)way); });
}
