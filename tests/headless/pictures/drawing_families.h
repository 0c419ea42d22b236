// Families of drawing, each a few of one kind (shapes, outlines, curves, meshes, images,
// text, transforms, blending), which the picture tests draw two ways and compare: batched
// and at once, and under either renderer.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "of3dGraphics.h"
#include "ofBitmapFont.h"
#include "ofGraphics.h"
#include "ofMesh.h"
#include "ofPixels.h"
#include "ofPolyline.h"
#include "ofShape.h"
#include "ofTexture.h"
#include "ofTrueTypeFont.h"
#include "ofVboMesh.h"

namespace families {

// A 4 x 4 picture of four colours, a quarter each.
inline void loadQuarters(ofTexture& texture) {
    ofPixels pixels;
    if (!pixels.allocate(4, 4, 4)) std::_Exit(4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            pixels.setColor(x, y, x < 2 ? (y < 2 ? ofColor(255, 0, 0) : ofColor(0, 255, 0))
                                        : (y < 2 ? ofColor(0, 0, 255) : ofColor(255, 255, 0)));
    texture.setFilter(OF_FILTER_NEAREST);
    if (!texture.loadData(pixels)) std::_Exit(4);
}

inline void drawFamily(const std::string& family) {
    ofSetColor(40, 200, 180);
    if (family == "filled shapes") {
        ofSetCircleResolution(40);
        ofRect(10, 10, 50, 30);
        ofCircle(100, 40, 25);
        ofEllipse(160, 40, 50, 20);
        ofTriangle(20, 140, 60, 80, 90, 130);
        const ofPoint hexagon[6] = {{130, 90}, {170, 90}, {190, 115}, {170, 140}, {130, 140}, {110, 115}};
        ofPolygon(hexagon, 6);
    } else if (family == "outlines and lines") {
        ofNoFill();
        ofRect(10.5f, 10.5f, 50, 30);
        ofCircle(100, 40, 25);
        ofTriangle(20, 140, 60, 80, 90, 130);
        ofLine(120, 80, 190, 140);
        ofSetLineWidth(3);
        ofLine(120, 140, 190, 80);
        ofFill();
    } else if (family == "curves, polylines and free shapes") {
        ofBezier(10, 140, 40, 10, 80, 10, 110, 140);
        ofPolyline zigzag;
        for (int i = 0; i < 8; i++) zigzag.addVertex(120 + 10 * i, i % 2 ? 20 : 60);
        zigzag.draw();
        ofBeginShape();  // concave, tessellated
        ofVertex(120, 80);
        ofVertex(190, 80);
        ofVertex(190, 140);
        ofVertex(155, 100);
        ofVertex(120, 140);
        ofEndShape(true);
    } else if (family == "meshes") {
        ofMesh strip;
        strip.setMode(OF_PRIMITIVE_TRIANGLE_STRIP);
        for (int i = 0; i < 6; i++) {
            strip.addVertex(10 + 30 * i, i % 2 ? 70 : 20);
            strip.addColor(ofColor::fromHsb(40 * i, 255, 255));
        }
        strip.draw();
        ofMesh fan;
        fan.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
        fan.addVertex(100, 110);
        for (int i = 0; i < 7; i++) fan.addVertex(100 + 35 * cosf(i * 0.9f), 110 + 35 * sinf(i * 0.9f));
        fan.draw();
        // A mesh kept in buffers after batched ones: the batch is drawn from client
        // memory before the mesh's buffers are bound.
        static ofVboMesh kept;
        kept.clear();
        kept.setMode(OF_PRIMITIVE_TRIANGLES);
        kept.addVertex(150, 100);
        kept.addVertex(190, 100);
        kept.addVertex(170, 140);
        kept.draw();
    } else if (family == "images") {
        static ofTexture texture;
        loadQuarters(texture);
        for (int i = 0; i < 5; i++) texture.draw(10 + 36 * i, 10, 32, 32);
        ofSetRectMode(OF_RECTMODE_CENTER);
        texture.draw(100, 100, 64, 64);
        ofSetRectMode(OF_RECTMODE_CORNER);
    } else if (family == "text") {
        static ofTrueTypeFont font;
        if (!font.isLoaded() && !font.load("DejaVu Sans", 20)) std::_Exit(4);
        font.drawString("Batch 42", 10, 60);
        ofDrawBitmapString("bitmap text", 10, 100);
        font.drawString("again", 110, 130);
    } else if (family == "transformed shapes") {
        for (int i = 0; i < 6; i++) {
            ofPushMatrix();
            ofTranslate(100, 75);
            ofRotate(i * 17.0f);
            ofScale(1.5f, 1);
            ofRect(10, -5, 40, 10);
            ofPopMatrix();
        }
    } else if (family == "nested transforms") {
        ofNoFill();
        ofPushMatrix();
        ofTranslate(100, 75);
        for (int i = 0; i < 4; i++) {
            ofPushMatrix();
            ofRotate(90.0f * i + 10);
            ofTranslate(30, 0);
            ofScale(0.8f, 1.3f);
            ofCircle(0, 0, 12);
            ofPushMatrix();
            ofRotate(45, 0, 0, 1);
            ofLine(-20, 0, 20, 0);
            ofPopMatrix();
            ofPopMatrix();
            ofTriangle(-6, -6, 6, -6, 0, 6);
        }
        ofPopMatrix();
        ofFill();
        ofRect(5, 5, 20, 20);  // after the last restore, as it was before any
    } else if (family == "many shapes under their own transforms") {
        ofSetCircleResolution(12);
        for (int i = 0; i < 400; i++) {
            ofPushMatrix();
            ofTranslate(10 + (i % 20) * 9.3f, 10 + (i / 20) * 6.7f);
            ofRotate(i * 7.3f);
            ofScale(1 + (i % 3) * 0.25f, 1);
            if (i % 2)
                ofRect(-2, -1.5f, 4, 3);
            else
                ofCircle(0, 0, 2.2f);
            ofPopMatrix();
        }
    } else if (family == "blended shapes") {
        ofEnableAlphaBlending();
        ofSetColor(255, 0, 0, 128);
        ofRect(20, 20, 100, 80);
        ofSetColor(0, 0, 255, 100);
        ofCircle(110, 80, 50);
        ofDisableAlphaBlending();
    }
}

inline const char* const kFamilies[] = {"filled shapes", "outlines and lines",
                                 "curves, polylines and free shapes", "meshes", "images",
                                 "text", "transformed shapes", "nested transforms",
                                 "many shapes under their own transforms", "blended shapes"};

// The families drawn under a transform other than the screen's: batched, their vertices are
// moved on the CPU rather than by GL, and may round to the other side of a pixel's centre.
inline bool bTransformed(const std::string& family) {
    return family == "transformed shapes" || family == "nested transforms" ||
           family == "many shapes under their own transforms";
}

}  // namespace families
