// Strokes on the recording fake: lines and outlines wider than 1 are one draw of triangles
// that cover the stroke's area exactly once (no gap, no overlap where the pieces meet),
// each cap and join against the model in stroke_model.h; at a width up to 1 they are GL's
// lines as before; at a width of 0, negative or NaN nothing; the settings' bad values; no
// allocation, whatever the length of the path.
#include "fixture.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "malloc_counter.h"
#include "ofPolyline.h"
#include "ofShape.h"
#include "ofTypes.h"
#include "stroke_model.h"

namespace {

using strokemodel::P;

class Strokes : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fake::clearCalls();
    }
};

struct Triangle {
    P a, b, c;
    double minX, minY, maxX, maxY;
};

// The triangles of every draw since the calls were cleared; fails the test on a draw of
// another kind or one the fake could not copy whole.
std::vector<Triangle> drawnTriangles() {
    std::vector<Triangle> out;
    for (size_t d = 0; d < fake::drawCount(); d++) {
        const fake::Draw& draw = fake::draw(d);
        EXPECT_EQ(draw.mode, (GLenum)GL_TRIANGLES);
        EXPECT_EQ(draw.stored, draw.count);
        for (int i = 0; i + 2 < draw.stored; i += 3) {
            const float* v = &draw.v[i * 2];
            out.push_back({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]},
                           std::fmin(v[0], std::fmin(v[2], v[4])), std::fmin(v[1], std::fmin(v[3], v[5])),
                           std::fmax(v[0], std::fmax(v[2], v[4])), std::fmax(v[1], std::fmax(v[3], v[5]))});
        }
    }
    return out;
}

// Triangles whose inside holds q (edges excluded: the sample points avoid them).
int cover(const std::vector<Triangle>& triangles, P q) {
    int n = 0;
    for (const Triangle& t : triangles) {
        if (q.x < t.minX || q.x > t.maxX || q.y < t.minY || q.y > t.maxY) continue;
        const double d1 = strokemodel::cross({t.b.x - t.a.x, t.b.y - t.a.y}, {q.x - t.a.x, q.y - t.a.y});
        const double d2 = strokemodel::cross({t.c.x - t.b.x, t.c.y - t.b.y}, {q.x - t.b.x, q.y - t.b.y});
        const double d3 = strokemodel::cross({t.a.x - t.c.x, t.a.y - t.c.y}, {q.x - t.c.x, q.y - t.c.y});
        n += (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
    }
    return n;
}

struct Case {
    std::string what;
    strokemodel::Stroke model;
    std::function<void()> draw;
};

// The settings of the model's stroke, then the drawing.
void drawLike(const strokemodel::Stroke& s, const std::function<void()>& draw) {
    ofSetLineWidth((float)s.width);
    ofSetLineCap(s.cap);
    ofSetLineJoin(s.join);
    ofSetMiterLimit((float)s.miterLimit);
    draw();
}

ofPolyline polylineOf(const std::vector<P>& points, bool bClosed) {
    ofPolyline line;
    for (const P& p : points) line.addVertex((float)p.x, (float)p.y);
    if (bClosed) line.close();
    return line;
}

// Paths with corners at known angles: a right angle, a sharp 20 degrees and a gentle turn.
const std::vector<P> kElbow = {{10, 10}, {50, 10}, {50, 45}};
const std::vector<P> kSharp = {{10, 40}, {60, 40}, {60 - 50 * std::cos(20 * M_PI / 180), 40 - 50 * std::sin(20 * M_PI / 180)}};
const std::vector<P> kZigzag = {{5, 30}, {25, 10}, {45, 30}, {65, 12}, {85, 28}};

std::vector<Case> cases() {
    std::vector<Case> out;
    const int caps[] = {OF_LINE_CAP_BUTT, OF_LINE_CAP_ROUND, OF_LINE_CAP_SQUARE};
    const int joins[] = {OF_LINE_JOIN_MITER, OF_LINE_JOIN_ROUND, OF_LINE_JOIN_BEVEL};
    const char* capNames[] = {"butt", "round", "square"};
    const char* joinNames[] = {"miter", "round", "bevel"};
    std::vector<std::string> names(1);
    for (int c = 0; c < 3; c++)
        for (int j = 0; j < 3; j++) {
            for (const auto& [path, pathName] : {std::pair{kElbow, "elbow"}, {kSharp, "sharp corner"}, {kZigzag, "zigzag"}}) {
                names.push_back(std::string(pathName) + ", " + capNames[c] + " caps, " + joinNames[j] + " joins");
                strokemodel::Stroke s{path, false, 8, caps[c], joins[j]};
                out.push_back({names.back(), s, [path = path] { polylineOf(path, false).draw(); }});
            }
        }
    // The sharp corner's miter is 5.8 widths long: bevelled under a limit of 4.
    out.push_back({"sharp corner past the miter limit", {kSharp, false, 8, OF_LINE_CAP_BUTT, OF_LINE_JOIN_MITER, 4},
                   [] { polylineOf(kSharp, false).draw(); }});
    // Below 1 is taken as 1: every corner bevelled.
    out.push_back({"a limit below 1 bevels", {kElbow, false, 8, OF_LINE_CAP_BUTT, OF_LINE_JOIN_MITER, 1},
                   [] {
                       ofSetMiterLimit(0.2f);
                       polylineOf(kElbow, false).draw();
                   }});
    for (int j = 0; j < 3; j++) {
        names.push_back(std::string("outlined rect, ") + joinNames[j] + " joins");
        out.push_back({names.back(), {{{20, 15}, {80, 15}, {80, 50}, {20, 50}}, true, 6, OF_LINE_CAP_ROUND, joins[j]},
                       [] {
                           ofNoFill();
                           ofRect(20, 15, 60, 35);
                       }});
        names.push_back(std::string("outlined triangle, ") + joinNames[j] + " joins");
        out.push_back({names.back(), {{{15, 50}, {50, 8}, {85, 50}}, true, 7, OF_LINE_CAP_BUTT, joins[j]},
                       [] {
                           ofNoFill();
                           ofTriangle(15, 50, 50, 8, 85, 50);
                       }});
    }
    for (int c = 0; c < 3; c++) {
        names.push_back(std::string("slanted line, ") + capNames[c] + " caps");
        out.push_back({names.back(), {{{12, 14}, {77.5, 43.25}}, false, 9, caps[c]},
                       [] { ofLine(12, 14, 77.5f, 43.25f); }});
        names.push_back(std::string("a line of one point, ") + capNames[c] + " caps");
        out.push_back({names.back(), {{{40.3, 30.6}}, false, 12, caps[c]},
                       [] { ofLine(40.3f, 30.6f, 40.3f, 30.6f); }});
    }
    return out;
}

// Points on a grid off every vertex and edge the strokes above have, over the stroke's
// reach (its points, as far round as a miter of the sharpest corner here goes) and some.
template <typename Fn>
void forSamples(const strokemodel::Stroke& s, Fn fn) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const P& p : s.points) {
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y);
        x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    }
    const double reach = 4 * s.width;
    for (double y = -10.0 + 0.0173; y < 70; y += 0.61) {
        if (y < y0 - reach || y > y1 + reach) continue;
        for (double x = -10.0 + 0.0291; x < 100; x += 0.61)
            if (x >= x0 - reach && x <= x1 + reach) fn(P{x, y});
    }
}

// Round caps and joins are chords no further than a quarter of a unit inside the arc.
constexpr double kMargin = 0.3;

TEST_F(Strokes, WideStrokesAreOneDrawCoveringTheirAreaExactlyOnceBatchedOrNot) {
    for (bool bBatched : {false, true}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.what + (bBatched ? ", batched" : ""));
            graphics().currentStyle = ofStyle();
            if (bBatched) ofEnableBatching();
            fake::clearCalls();
            drawLike(c.model, c.draw);
            ofDisableBatching();
            const bool bDraws = !(c.model.points.size() == 1 && c.model.cap == OF_LINE_CAP_BUTT);
            ASSERT_EQ(fake::drawCount(), bDraws ? 1u : 0u);
            const std::vector<Triangle> triangles = drawnTriangles();
            const std::vector<P> places = strokemodel::places(c.model);
            int nInside = 0, nWrong = 0;
            std::string where;
            forSamples(c.model, [&](P q) {
                const int expected = strokemodel::classify(c.model, places, q, kMargin);
                if (expected < 0) return;
                nInside += expected;
                const int got = cover(triangles, q);
                if (got == expected) return;
                if (nWrong++ < 4)
                    where += " (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ") covered " +
                             std::to_string(got) + " times";
            });
            EXPECT_EQ(nWrong, 0) << where;
            if (bDraws) {
                EXPECT_GT(nInside, 100);
            }
        }
    }
}

// Pieces shorter than the corner needs, and a path straight back over itself, overlap on
// the inside of the corner rather than leave a gap.
TEST_F(Strokes, ShortPiecesAtSharpCornersLeaveNoGap) {
    const struct {
        std::vector<P> path;
        bool bClosed;
    } paths[] = {{{{10, 10}, {60, 10}, {62, 13}, {12, 14}}, false},
                 {{{20, 30}, {70, 30}, {70, 30}, {20, 30}}, true}};
    for (const auto& path : paths)
    for (int join : {OF_LINE_JOIN_MITER, OF_LINE_JOIN_ROUND, OF_LINE_JOIN_BEVEL}) {
        SCOPED_TRACE(join);
        const strokemodel::Stroke s{path.path, path.bClosed, 10, OF_LINE_CAP_BUTT, join};
        fake::clearCalls();
        drawLike(s, [&] { polylineOf(path.path, path.bClosed).draw(); });
        const std::vector<Triangle> triangles = drawnTriangles();
        const std::vector<P> places = strokemodel::places(s);
        int nWrong = 0;
        forSamples(s, [&](P q) {
            const int expected = strokemodel::classify(s, places, q, kMargin);
            if (expected < 0) return;
            const int got = cover(triangles, q);
            nWrong += expected ? got == 0 : got != 0;
        });
        EXPECT_EQ(nWrong, 0);
    }
}

// Every line and outline function, at a width of 0, negative or NaN: no GL call at all,
// while fills still draw; a width set again draws again.
TEST_F(Strokes, WidthsOfZeroNegativeOrNanDrawNoLinesOrOutlines) {
    const std::function<void()> strokes[] = {
        [] { ofLine(0, 0, 10, 10); },
        [] { ofNoFill(); ofRect(1, 2, 30, 40); },
        [] { ofNoFill(); ofCircle(10, 10, 5); },
        [] { ofNoFill(); ofEllipse(10, 10, 5, 8); },
        [] { ofNoFill(); ofTriangle(0, 0, 10, 0, 5, 5); },
        [] { static const ofPoint p[] = {{0, 0}, {10, 0}, {5, 5}}; ofNoFill(); ofPolygon(p, 3); },
        [] { polylineOf(kZigzag, false).draw(); },
        [] { ofBezier(0, 0, 10, 0, 10, 10, 0, 10); },
        [] { ofCurve(0, 0, 10, 0, 10, 10, 0, 10); },
        [] {
            ofNoFill();
            ofBeginShape();
            ofVertex(0, 0);
            ofVertex(10, 0);
            ofVertex(10, 10);
            ofEndShape(true);
        },
    };
    for (float width : {0.0f, -2.0f, NAN}) {
        SCOPED_TRACE(width);
        graphics().currentStyle = ofStyle();
        fake::clearCalls();
        ofSetLineWidth(width);
        EXPECT_EQ(fake::callCount(), 0u) << "GL refuses such a width";
        EXPECT_EQ(ofGetStyle().lineWidth, 0.0f);
        for (const auto& stroke : strokes) {
            fake::clearCalls();
            stroke();
            ofFill();
            EXPECT_EQ(fake::drawCount(), 0u);
        }
        ofRect(0, 0, 5, 5);
        EXPECT_EQ(fake::drawCount(), 1u) << "a fill";
        ofSetLineWidth(3);
        fake::clearCalls();
        ofLine(0, 0, 10, 10);
        EXPECT_EQ(fake::drawCount(), 1u);
    }
    // An infinite width is ignored, as before.
    ofSetLineWidth(INFINITY);
    EXPECT_EQ(ofGetStyle().lineWidth, 3.0f);
}

// Up to a width of 1 a line is GL's own, whatever the cap and join: the calls of before.
TEST_F(Strokes, UpToAWidthOfOneLinesAreGlLinesWhateverTheCapAndJoin) {
    for (float width : {1.0f, 0.5f}) {
        ofSetLineWidth(width);
        ofSetLineCap(OF_LINE_CAP_ROUND);
        ofSetLineJoin(OF_LINE_JOIN_ROUND);
        fake::clearCalls();
        ofLine(1, 2, 3, 4);
        ofNoFill();
        ofRect(0, 0, 5, 5);
        polylineOf(kElbow, false).draw();
        ofFill();
        ASSERT_EQ(fake::drawCount(), 3u) << width;
        EXPECT_EQ(fake::draw(0).mode, (GLenum)GL_LINES);
        EXPECT_EQ(fake::draw(1).mode, (GLenum)GL_LINE_LOOP);
        EXPECT_EQ(fake::draw(2).mode, (GLenum)GL_LINE_STRIP);
    }
}

TEST_F(Strokes, CapsJoinsAndLimitsKeepTheirListTakeTheirFloorAndAreSavedWithTheStyle) {
    const ofStyle start;
    EXPECT_EQ(start.lineCap, OF_LINE_CAP_BUTT);
    EXPECT_EQ(start.lineJoin, OF_LINE_JOIN_MITER);
    EXPECT_EQ(start.miterLimit, 10.0f);

    ofSetLineCap(OF_LINE_CAP_SQUARE);
    ofSetLineCap(3);
    ofSetLineCap(-1);
    EXPECT_EQ(ofGetStyle().lineCap, OF_LINE_CAP_SQUARE);
    ofSetLineJoin(OF_LINE_JOIN_BEVEL);
    ofSetLineJoin(7);
    EXPECT_EQ(ofGetStyle().lineJoin, OF_LINE_JOIN_BEVEL);
    const struct {
        float limit, taken;
    } limits[] = {{4, 4}, {1, 1}, {0.5f, 1}, {-3, 1}, {NAN, 1}, {INFINITY, INFINITY}};
    for (const auto& l : limits) {
        ofSetMiterLimit(l.limit);
        EXPECT_EQ(ofGetStyle().miterLimit, l.taken) << l.limit;
    }
    EXPECT_EQ(fake::callCount(), 0u) << "style only";

    ofSetMiterLimit(3);
    ofPushStyle();
    ofSetLineCap(OF_LINE_CAP_ROUND);
    ofSetLineJoin(OF_LINE_JOIN_ROUND);
    ofSetMiterLimit(7);
    ofSetLineWidth(0);
    ofPopStyle();
    EXPECT_EQ(ofGetStyle().lineCap, OF_LINE_CAP_SQUARE);
    EXPECT_EQ(ofGetStyle().lineJoin, OF_LINE_JOIN_BEVEL);
    EXPECT_EQ(ofGetStyle().miterLimit, 3.0f);
    EXPECT_EQ(ofGetStyle().lineWidth, 1.0f);
    EXPECT_EQ(fake::lineWidth(), 1.0f);
}

// Wide strokes not finite anywhere draw nothing, and never a vertex that is not finite.
TEST_F(Strokes, WideStrokesThroughPointsThatAreNotFiniteDrawNothing) {
    ofSetLineWidth(4);
    ofSetLineJoin(OF_LINE_JOIN_ROUND);
    ofNoFill();
    ofCircle(NAN, 0, 5);
    ofCircle(0, 0, INFINITY);
    ofFill();
    EXPECT_EQ(fake::drawCount(), 0u);
    // A width so large that the corners pass the largest float: the batch keeps none of
    // them.
    ofSetLineWidth(FLT_MAX);
    ofEnableBatching();
    ofLine(0, 0, 10, 10);
    polylineOf(kSharp, false).draw();
    ofDisableBatching();
    for (size_t d = 0; d < fake::drawCount(); d++)
        for (int i = 0; i < 2 * fake::draw(d).stored; i++) EXPECT_TRUE(std::isfinite(fake::draw(d).v[i]));
}

// Paths of every size allocate nothing: one too long for the stroke's room is drawn in
// parts that still cover it.
TEST_F(Strokes, NoStrokeAllocatesWhateverItsLength) {
    ofPolyline spiral;
    for (int i = 0; i < 20000; i++) spiral.addVertex(50 + i * 0.01f * cosf(i * 0.3f), 50 + i * 0.01f * sinf(i * 0.3f));
    ofPolyline zigzag = polylineOf(kZigzag, true);
    fake::setRecording(false);
    malloc_counter_clear();
    malloc_counter_arm(1);
    const int styles[][2] = {{OF_LINE_JOIN_MITER, OF_LINE_CAP_BUTT},
                             {OF_LINE_JOIN_ROUND, OF_LINE_CAP_ROUND},
                             {OF_LINE_JOIN_BEVEL, OF_LINE_CAP_SQUARE}};
    for (const auto& style : styles) {
        ofSetLineJoin(style[0]);
        ofSetLineCap(style[1]);
        ofSetLineWidth(5);
        ofLine(0, 0, 10, 10);
        ofNoFill();
        ofRect(1, 2, 30, 40);
        ofCircle(10, 10, 5);
        ofFill();
        zigzag.draw();
        ofBezier(0, 0, 10, 0, 10, 10, 0, 10);
        spiral.draw();
    }
    malloc_counter_arm(0);
    EXPECT_EQ(malloc_counter_calls(), 0u);
    // The round spiral alone needs several draws of the room's size.
    EXPECT_GT(fake::count("glDrawArrays"), 3u * 6u);
}

}  // namespace
