// mouse-trail's application, shared by its two programs: main.cpp runs it in a window,
// record.cpp records it headless.
#pragma once

#include <math.h>
#include <stdio.h>

#include "ofMain.h"

// Counts frames from outside the application, as a listener on the core events. Every
// event is notified right after the application's hook of the same name, so onDraw runs
// once a frame, after trailApp::draw.
class FrameCounter {
public:
    void attach() {
        ofEvents.draw += Poco::delegate(this, &FrameCounter::onDraw);
        ofEvents.exit += Poco::delegate(this, &FrameCounter::onExit);
    }
    void detach() {
        ofEvents.draw -= Poco::delegate(this, &FrameCounter::onDraw);
        ofEvents.exit -= Poco::delegate(this, &FrameCounter::onExit);
    }

private:
    void onDraw(ofEventArgs&) { frames++; }
    void onExit(ofEventArgs&) { printf("%d frames in %.1f s\n", frames, ofGetElapsedTimef()); }

    int frames = 0;
};

class trailApp : public ofBaseApp {
public:
    void setup() override {
        ofSetVerticalSync(true);
        ofBackground(15, 15, 30);
        ofSetCircleResolution(40);
        for (int i = 0; i < kDots; i++) {
            dotX[i] = ofGetWidth() / 2;
            dotY[i] = ofGetHeight() / 2;
        }
        lastTime = ofGetElapsedTimef();
        counter.attach();
    }

    // The head eases towards the mouse and every other dot towards the one ahead of it.
    // The step depends on the time since the last update, not on the frame rate.
    void update() override {
        float now = ofGetElapsedTimef();
        if (!mouseSeen) {
            targetX = ofGetWidth() / 2 + 100.0f * cosf(now);
            targetY = ofGetHeight() / 2 + 100.0f * sinf(now);
        }
        float follow = 1.0f - expf(-12.0f * (now - lastTime));
        lastTime = now;
        float aheadX = targetX, aheadY = targetY;
        for (int i = 0; i < kDots; i++) {
            dotX[i] += (aheadX - dotX[i]) * follow;
            dotY[i] += (aheadY - dotY[i]) * follow;
            aheadX = dotX[i];
            aheadY = dotY[i];
        }
    }

    // Tail first, so that the head is drawn on top. Dots shrink and fade towards the
    // background along the trail, and breathe with the clock.
    void draw() override {
        float t = ofGetElapsedTimef();
        for (int i = kDots - 1; i >= 0; i--) {
            float along = (float)i / kDots;
            int r = red + (int)((15 - red) * along);
            int g = green + (int)((15 - green) * along);
            int b = blue + (int)((30 - blue) * along);
            ofSetColor(r, g, b);
            float radius = 14.0f * (1.0f - along) + 2.0f + 1.5f * sinf(4.0f * t - 0.3f * i);
            ofCircle(dotX[i], dotY[i], radius);
        }
    }

    void mouseMoved(int x, int y) override {
        mouseSeen = true;
        targetX = x;
        targetY = y;
    }
    void mouseDragged(int x, int y, int) override { mouseMoved(x, y); }

    void keyPressed(int key) override {
        switch (key) {
            case 'r': setColour(255, 70, 70); break;
            case 'g': setColour(70, 230, 120); break;
            case 'b': setColour(80, 140, 255); break;
            case 'w': setColour(255, 255, 255); break;
        }
    }

    // At exit the runner calls the exit hook, then notifies the exit event (the counter
    // prints), then deletes the application: the listeners go last.
    ~trailApp() override { counter.detach(); }

private:
    void setColour(int r, int g, int b) {
        red = r;
        green = g;
        blue = b;
    }

    static const int kDots = 40;
    float dotX[kDots], dotY[kDots];
    bool mouseSeen = false;
    float targetX = 0, targetY = 0;
    float lastTime = 0;
    int red = 255, green = 255, blue = 255;
    FrameCounter counter;
};
