// particle-field: four hundred translucent particles drifting over a dark background. Their
// places come from a fixed random seed, so every run starts with the same field, and each
// particle wanders about its place along its own path through smooth noise. Where
// particles overlap, alpha blending makes the colour build up. s saves a picture; Escape
// ends it.
#include "ofMain.h"

// How far a particle may wander from its place, in pixels, and how fast its path goes.
static const float kReach = 80;
static const float kPace = 0.15f;

struct Particle {
    ofPoint home;    // the place it wanders about
    float path;      // where its path through the noise runs
    float radius;
};

class fieldApp : public ofBaseApp {
public:
    void setup() override {
        ofSetVerticalSync(true);
        // Vertical sync paces the loop where the display offers it; this pause keeps it at
        // about 60 frames a second where it does not, as on a virtual X server.
        ofSetFrameRate(60);
        ofBackground(ofColor::fromHex(0x0b1026));
        ofSetCircleResolution(24);

        // The same seed every run gives the same particles every run.
        ofSeedRandom(2024);
        for (Particle& p : particles) {
            p.home = ofPoint(ofRandom(ofGetWidth()), ofRandom(ofGetHeight()));
            p.path = ofRandom(100);
            p.radius = ofRandom(4, 9);
        }
    }

    void draw() override {
        float t = ofGetElapsedTimef() * kPace;

        // Each particle covers what is under it by its alpha, 96 of 255, and lets the rest
        // show through.
        ofEnableAlphaBlending();
        ofSetColor(255, 170, 60, 96);
        for (const Particle& p : particles) {
            // Two lines through the noise, far apart, give the wander across and down;
            // noise is 0..1, so 0.5 is no wander at all.
            ofPoint wander(ofNoise(p.path, t) - 0.5f, ofNoise(p.path + 40, t) - 0.5f);
            ofPoint at = p.home + wander * (2 * kReach);
            ofCircle(at.x, at.y, p.radius);
        }
        ofDisableAlphaBlending();
    }

    // Each saved picture is numbered by the frame it shows.
    void keyPressed(int key) override {
        if (key == 's') ofSaveScreen("particle-field-#####.png");
    }

private:
    static const int kParticles = 400;
    Particle particles[kParticles];
};

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 640, 480, OF_MODE_WINDOW);
    // The runner owns the application from here and deletes it at exit.
    ofRunApp(new fieldApp());
    return 0;
}
