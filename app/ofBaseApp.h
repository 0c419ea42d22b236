// The application base class: an application derives from it and overrides the hooks
// it needs. Every hook does nothing by default.
#pragma once

class ofBuffer;

class ofBaseApp {
public:
    ofBaseApp() : mouseX(0), mouseY(0) {}
    virtual ~ofBaseApp() {}

    // Once, before the first frame.
    virtual void setup() {}
    // Once after setup, then at the start of every frame.
    virtual void update() {}
    // Every frame, with the window cleared and the pixel projection loaded.
    virtual void draw() {}
    // Once, when the process exits; the application is deleted right after.
    virtual void exit() {}

    // The drawable size changed.
    virtual void windowResized(int w, int h) { (void)w; (void)h; }

    // Key codes: the character for ordinary keys, OF_SPECIAL_KEY_* for special keys.
    virtual void keyPressed(int key) { (void)key; }
    virtual void keyReleased(int key) { (void)key; }

    // Mouse positions are window pixels from the top-left corner; buttons are GLUT's numbers.
    virtual void mouseMoved(int x, int y) { (void)x; (void)y; }
    virtual void mouseDragged(int x, int y, int button) { (void)x; (void)y; (void)button; }
    virtual void mousePressed(int x, int y, int button) { (void)x; (void)y; (void)button; }
    // Both release hooks run on a release: the three-argument one first.
    virtual void mouseReleased() {}
    virtual void mouseReleased(int x, int y, int button) { (void)x; (void)y; (void)button; }
    // One step of the wheel, after the press of its button (3 to 6): scrollY is 1 away
    // from the user and -1 towards, scrollX -1 left and 1 right.
    virtual void mouseScrolled(int x, int y, float scrollX, float scrollY) {
        (void)x; (void)y; (void)scrollX; (void)scrollY;
    }
    // The pointer came into the window, or left it, at the last position reported.
    virtual void mouseEntered(int x, int y) { (void)x; (void)y; }
    virtual void mouseExited(int x, int y) { (void)x; (void)y; }

    // Not called by this runtime; kept so applications share one set of hooks.
    virtual void audioReceived(float* input, int bufferSize, int nChannels) {
        (void)input; (void)bufferSize; (void)nChannels;
    }
    virtual void audioRequested(float* output, int bufferSize, int nChannels) {
        (void)output; (void)bufferSize; (void)nChannels;
    }

    // Run live (swaying-column-live), the state a version hands to the next. Before a new
    // version replaces this one, saveState writes what should carry over; the new version
    // runs its setup(), then loadState reads it, unless nothing was written. A sketch
    // without them starts afresh with setup() at the time the swap happens. Never called
    // outside the live host.
    virtual void saveState(ofBuffer& state) { (void)state; }
    virtual void loadState(const ofBuffer& state) { (void)state; }

    // Last mouse position reported by the window.
    int mouseX;
    int mouseY;
};
