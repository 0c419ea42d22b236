// A small application on the runtime that opens the 1024 x 768 window as the program does
// and prints what it observes on the real GL stack, one line each:
//   "defaults vertex=V normal=N color=C texcoord=T blend=B current=R,G,B,A"
//       GL state read back right after ofSetupOpenGL applied the graphic defaults;
//   "swap-control EXT|MESA|SGI|none"   what the current screen advertises (for the record);
//   "setup W H"         ofGetWidth/ofGetHeight in the setup hook, after any vertical sync;
//   "draw W H"          the same in the first draw hook;
//   "readback top-left=R,G,B right-of-it=R,G,B below-it=R,G,B bottom-left=R,G,B
//             bottom-right=R,G,B"
//       glReadPixels of the frame being drawn, in which the pixel whose corner is the
//       drawing origin (0, 0) is red and the one at (w-1, h-1) is green;
//   "frames N"          when N frames have been drawn, for N = 1, 2, 4, 8, ...
// Its only argument: "vsync-on" or "vsync-off" calls ofSetVerticalSync in setup; anything
// else, or none, leaves vertical sync alone.
#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "report.h"
#include "ofGraphics.h"

namespace {

bool advertised(const char* list, const char* name) {
    std::string padded = std::string(" ") + (list ? list : "") + " ";
    return padded.find(std::string(" ") + name + " ") != std::string::npos;
}

void reportDefaults() {
    GLfloat c[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_CURRENT_COLOR, c);
    report("defaults vertex=%d normal=%d color=%d texcoord=%d blend=%d current=%g,%g,%g,%g",
           glIsEnabled(GL_VERTEX_ARRAY), glIsEnabled(GL_NORMAL_ARRAY),
           glIsEnabled(GL_COLOR_ARRAY), glIsEnabled(GL_TEXTURE_COORD_ARRAY),
           glIsEnabled(GL_BLEND), c[0], c[1], c[2], c[3]);

    Display* dpy = glXGetCurrentDisplay();
    const char* ext = dpy ? glXQueryExtensionsString(dpy, DefaultScreen(dpy)) : nullptr;
    report("swap-control %s", advertised(ext, "GLX_EXT_swap_control")    ? "EXT"
                              : advertised(ext, "GLX_MESA_swap_control") ? "MESA"
                              : advertised(ext, "GLX_SGI_swap_control")  ? "SGI"
                                                                         : "none");
}

// Fills the one pixel whose top-left corner is (x, y) in drawing coordinates.
void fillPixel(float x, float y) {
    const GLfloat quad[] = {x, y, x + 1, y, x + 1, y + 1, x, y + 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// GL counts rows from the bottom of the window.
std::string readPixel(int x, int yFromBottom) {
    GLubyte p[4] = {0, 0, 0, 0};
    glReadPixels(x, yFromBottom, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

class SpineProbe : public ofBaseApp {
public:
    explicit SpineProbe(std::string mode) : mode_(std::move(mode)) {}

    void setup() override {
        if (mode_ == "vsync-on") ofSetVerticalSync(true);
        if (mode_ == "vsync-off") ofSetVerticalSync(false);
        ofBackground(0, 0, 0);
        report("setup %d %d", ofGetWidth(), ofGetHeight());
    }

    void draw() override {
        const int w = ofGetWidth(), h = ofGetHeight();
        if (frames_ == 0) report("draw %d %d", w, h);

        ofSetColor(255, 0, 0);
        fillPixel(0, 0);
        ofSetColor(0, 255, 0);
        fillPixel(w - 1, h - 1);

        // A few frames in, once the window has its size for good.
        if (frames_ == 3) {
            report("readback top-left=%s right-of-it=%s below-it=%s bottom-left=%s "
                   "bottom-right=%s",
                   readPixel(0, h - 1).c_str(), readPixel(1, h - 1).c_str(),
                   readPixel(0, h - 2).c_str(), readPixel(0, 0).c_str(),
                   readPixel(w - 1, 0).c_str());
        }
        ++frames_;
        if ((frames_ & (frames_ - 1)) == 0) report("frames %ld", frames_);
    }

private:
    std::string mode_;
    long frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 1024, 768, OF_MODE_WINDOW);
    reportDefaults();
    // Paced, so that a probe left drawing does not keep a core busy.
    window.setFrameRate(100);
    ofRunApp(new SpineProbe(argc > 1 ? argv[1] : ""));
    return 0;
}
