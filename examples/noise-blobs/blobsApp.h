// noise-blobs: six blobs in a ring, each outline a closed Catmull-Rom curve through points
// whose distance from the blob's centre follows smooth noise, each with a round hole, and
// inside the ring a loop that wobbles with the noise too. The picture depends
// only on the elapsed time, so the record program renders the same blobs.
#pragma once

#include "ofMain.h"

// The blobs' centres lie on a circle of kRing pixels round the middle of the window.
static const int kBlobs = 6;
static const float kRing = 150;
// A blob's outline stays between kBlobInner and kBlobInner + kBlobSwell from its centre,
// and its hole is kHole across.
static const float kBlobInner = 36;
static const float kBlobSwell = 18;
static const float kHole = 8;
// The loop inside the ring: kLoop from the middle, wobbling by up to kLoopWobble.
static const float kLoop = 75;
static const float kLoopWobble = 12;
static const int kOutlinePoints = 40;

class blobsApp : public ofBaseApp {
public:
    void setup() override {
        ofSetVerticalSync(true);
        ofSetFrameRate(60);
        ofBackground(ofColor::fromHex(0x101418));
        ofSetCurveResolution(8);
    }

    void draw() override {
        const float t = ofGetElapsedTimef() * 0.4f;
        const ofPoint middle(ofGetWidth() / 2.0f, ofGetHeight() / 2.0f);
        for (int k = 0; k < kBlobs; k++) {
            const float angle = k * 6.2831853f / kBlobs;
            const ofPoint centre = middle + ofPoint(cosf(angle), sinf(angle)) * kRing;
            ofSetColor(ofColor::fromHsb(k * 255.0f / kBlobs, 170, 240));
            drawBlob(centre, k * 10.0f, t);
        }
        drawLoop(middle, t);
    }

private:
    // A closed curve: the run of curve vertices goes once round and three points on, since
    // the first and last of a run only steer it. The hole is a second contour.
    void drawBlob(const ofPoint& centre, float seed, float t) {
        ofBeginShape();
        for (int i = 0; i < kOutlinePoints + 3; i++) {
            const float a = (i % kOutlinePoints) * 6.2831853f / kOutlinePoints;
            const float r = kBlobInner + kBlobSwell * ofNoise(seed + cosf(a), sinf(a), t);
            ofCurveVertex(centre.x + r * cosf(a), centre.y + r * sinf(a));
        }
        ofNextContour(true);
        for (int i = 0; i < 12; i++) {
            const float a = i * 6.2831853f / 12;
            ofVertex(centre.x + kHole * cosf(a), centre.y + kHole * sinf(a));
        }
        ofEndShape(true);
    }

    // The loop is rebuilt each frame into the same polyline, which keeps its room.
    void drawLoop(const ofPoint& middle, float t) {
        loop.clear();
        loop.arc(middle, kLoop, kLoop, 0, 360);
        for (int i = 0; i < loop.size(); i++) {
            ofPoint out = loop[i] - middle;
            const float wobble = kLoopWobble * ofSignedNoise(out.x * 0.02f, out.y * 0.02f, t);
            loop[i] = middle + out.normalized() * (kLoop + wobble);
        }
        loop.close();
        ofSetColor(230, 230, 230);
        ofSetLineWidth(2);
        loop.draw();
        ofSetLineWidth(1);
    }

    ofPolyline loop;
};
