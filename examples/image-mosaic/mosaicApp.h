// image-mosaic: a picture sampled into a mosaic of circles. The sketch makes its picture
// itself, 64 x 48 pixels of colour rings round a point that drifts with time, or loads the
// PNG or JPEG file named by MOSAIC_PICTURE. Each frame it samples one pixel per 10 x 10 cell
// of the window and draws a circle of that colour there, sized by the pixel's brightness,
// and shows the picture itself, four times its size, in the top-left corner. s saves the
// picture as mosaic-source.png, p a print of the window at four times its size as
// mosaic-print.png; Escape ends it.
#pragma once

#include <cmath>
#include <cstdlib>

#include "ofMain.h"

// The picture's size and the mosaic's cell, in pixels.
static const int kPictureW = 64, kPictureH = 48;
static const int kCell = 10;

// The colour of the made picture at (x, y) at time t: rings round a centre that circles
// slowly, red and blue rising across, green with the rings.
inline ofColor ringColour(int x, int y, float t) {
    float cx = 32 + 12 * cosf(t * 0.5f), cy = 24 + 8 * sinf(t * 0.5f);
    float d = sqrtf((x - cx) * (x - cx) + (y - cy) * (y - cy));
    float ring = 0.5f + 0.5f * cosf(d * 0.6f);
    return ofColor(4.0f * x, 255 * ring, 255 - 5.0f * y);
}

class mosaicApp : public ofBaseApp {
public:
    void setup() override {
        ofSetFrameRate(60);
        ofBackground(16, 16, 20);
        ofSetCircleResolution(24);
        const char* path = getenv("MOSAIC_PICTURE");
        bLoaded = path != nullptr && picture.load(path);
        if (!bLoaded) picture.allocate(kPictureW, kPictureH, 3);
        // Scaled up, each pixel stays a square.
        picture.getTexture().setFilter(OF_FILTER_NEAREST);
    }

    void update() override {
        if (bLoaded) return;
        float t = ofGetElapsedTimef();
        for (int y = 0; y < kPictureH; y++)
            for (int x = 0; x < kPictureW; x++) picture.setColor(x, y, ringColour(x, y, t));
        picture.update();
    }

    void draw() override { drawMosaic(ofGetWidth(), ofGetHeight()); }

    // The whole picture for a w x h window, in the window's units.
    void drawMosaic(int w, int h) {
        for (int cy = 0; cy < h / kCell; cy++)
            for (int cx = 0; cx < w / kCell; cx++) {
                // The pixel under the cell's centre, the picture stretched over the window.
                int px = (cx * kCell + kCell / 2) * picture.getWidth() / w;
                int py = (cy * kCell + kCell / 2) * picture.getHeight() / h;
                ofColor c = picture.getColor(px, py);
                float brightness = (c.r + c.g + c.b) / (3 * 255.0f);
                ofSetColor(c);
                ofCircle(cx * kCell + kCell / 2.0f, cy * kCell + kCell / 2.0f,
                         1 + 4 * brightness);
            }
        ofSetColor(255, 255, 255);
        picture.draw(0, 0, picture.getWidth() * 4.0f, picture.getHeight() * 4.0f);
    }

    void keyPressed(int key) override {
        if (key == 's') picture.save("mosaic-source.png");
        if (key == 'p') savePrint("mosaic-print.png", 4);
    }

    // The window's picture drawn at `scale` times its size into a render target, then
    // saved: the target may be larger than any screen.
    void savePrint(const char* path, int scale) {
        int w = ofGetWidth(), h = ofGetHeight();
        ofFbo print;
        if (!print.allocate(w * scale, h * scale)) return;
        print.begin();
        ofClear(16, 16, 20);
        ofScale((float)scale, (float)scale);
        drawMosaic(w, h);
        print.end();
        ofImage saved;
        if (print.readToPixels(saved.getPixels())) saved.save(path);
    }

private:
    ofImage picture;
    bool bLoaded = false;
};
