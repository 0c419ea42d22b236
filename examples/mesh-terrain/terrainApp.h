// mesh-terrain: a landscape seen from above, a grid of triangles whose corners are coloured
// by their height, from deep water through grass to snow, the heights rolling with time;
// over it a title in TrueType, centred. The picture depends only on the elapsed time, so the
// record program renders the same terrain.
#pragma once

#include <math.h>

#include "ofMain.h"

// Grid corners every kStep pixels, across the whole window.
static const int kStep = 20;

// The height at (x, y) at time t, 0 to 1: two slow waves across each other.
inline float terrainHeight(float x, float y, float t) {
    return 0.5f + 0.25f * sinf(x * 0.02f + t) + 0.25f * cosf(y * 0.03f - 0.7f * t);
}

// Water below a height of a half, grass to a half and more, snow at the top: two blends.
inline ofColor terrainColour(float h) {
    const ofColor water(20, 60, 140), grass(60, 160, 70), snow(245, 245, 250);
    const ofColor& from = h < 0.5f ? water : grass;
    const ofColor& to = h < 0.5f ? grass : snow;
    const float f = h < 0.5f ? h / 0.5f : (h - 0.5f) / 0.5f;
    return ofColor(from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f,
                   from.b + (to.b - from.b) * f);
}

class terrainApp : public ofBaseApp {
public:
    void setup() override {
        ofSetVerticalSync(true);
        ofSetFrameRate(60);
        ofBackground(0, 0, 0);
        if (!title.load("DejaVu Sans:bold", 32)) ofLog(OF_ERROR, "mesh-terrain: no title font");

        // The corners and their triangles are made once; each frame only moves the colours.
        columns = ofGetWidth() / kStep + 1;
        rows = ofGetHeight() / kStep + 1;
        for (int j = 0; j < rows; j++)
            for (int i = 0; i < columns; i++) {
                terrain.addVertex(ofPoint((float)(i * kStep), (float)(j * kStep)));
                terrain.addColor(ofColor());
            }
        for (int j = 0; j + 1 < rows; j++)
            for (int i = 0; i + 1 < columns; i++) {
                const unsigned int corner = j * columns + i;
                terrain.addTriangle(corner, corner + 1, corner + columns);
                terrain.addTriangle(corner + 1, corner + columns + 1, corner + columns);
            }
    }

    void draw() override {
        const float t = ofGetElapsedTimef() * 0.5f;
        for (int v = 0; v < terrain.getNumVertices(); v++) {
            const ofPoint p = terrain.getVertex(v);
            terrain.setColor(v, terrainColour(terrainHeight(p.x, p.y, t)));
        }
        terrain.draw();

        // The title on a dark band, centred by the box of its ink.
        const char* text = "Rolling Hills";
        ofEnableAlphaBlending();
        ofSetColor(0, 0, 0, 140);
        ofRect(0, 0, (float)ofGetWidth(), 60);
        ofSetColor(255, 255, 255);
        // The ink starts a little right of the pen: the box says how far.
        const ofRectangle ink = title.getStringBoundingBox(text, 0, 0);
        title.drawString(text, roundf((ofGetWidth() - ink.width) / 2 - ink.x), 44);
        ofDisableAlphaBlending();
    }

private:
    ofVboMesh terrain;
    ofTrueTypeFont title;
    int columns = 0, rows = 0;
};
