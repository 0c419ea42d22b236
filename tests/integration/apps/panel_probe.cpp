// A sketch with a parameter panel, for tests that move the panel with real X input: it
// prints "frame" after its first draw, "panel X Y W H" once the panel has been drawn,
// each parameter's value when it changes ("radius 42.5", "trails true"), "pressed X Y"
// for each mouse press it hears of, and "reseeded" when the panel's button is clicked.
//
//     panel_probe [--capture FILE | --replay FILE] [--load FILE] [--save FILE]
//
// --load reads the panel's file in setup; --save writes it when the key s is pressed,
// then prints "saved". --capture and --replay capture the session or play one back.
// Built with PANEL_RECORD it is the same sketch's record program (ofRecordMain's options).
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ofAppRunner.h"
#include "ofPanel.h"
#ifdef PANEL_RECORD
#include "ofRecordMain.h"
#else
#include "ofAppGlutWindow.h"
#endif
#include "report.h"

namespace {

std::string loadPath, savePath;

class panelApp : public ofBaseApp {
public:
    void setup() override {
        ofBackground(0, 0, 0);
        panel.add(radius);
        panel.add(bTrails);
        panel.addButton("reseed", [] { report("reseeded"); });
        if (!loadPath.empty()) report(panel.load(loadPath) ? "loaded" : "not loaded");
        reportChanges();
    }
    void update() override { reportChanges(); }
    void draw() override {
        ofSetColor(200, 200, 200);
        ofCircle(300, 200, radius);
        if (!bFramed) report("frame");
        bFramed = true;
        if (!bPlaced && panel.getWidth() > 0) {
            report("panel %d %d %d %d", (int)panel.getX(), (int)panel.getY(),
                   (int)panel.getWidth(), (int)panel.getHeight());
            bPlaced = true;
        }
    }
    void mousePressed(int x, int y, int) override { report("pressed %d %d", x, y); }
    void keyPressed(int key) override {
        if (key == 's' && !savePath.empty()) report(panel.save(savePath) ? "saved" : "not saved");
    }

private:
    void reportChanges() {
        if (radius.get() != shownRadius) report("radius %g", shownRadius = radius.get());
        if (bTrails.get() != bShownTrails) report("trails %s", (bShownTrails = bTrails) ? "true" : "false");
    }

    ofParameter<float> radius{"radius", 20, 0, 100};
    ofParameter<bool> bTrails{"trails", false};
    ofPanel panel{"probe"};
    float shownRadius = -1;
    bool bShownTrails = false;
    bool bFramed = false;
    bool bPlaced = false;
};

}  // namespace

#ifdef PANEL_RECORD
int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, []() -> ofBaseApp* { return new panelApp(); });
}
#else
int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--capture") == 0) setenv("OF_CAPTURE", argv[i + 1], 1);
        if (strcmp(argv[i], "--replay") == 0) setenv("OF_REPLAY", argv[i + 1], 1);
        if (strcmp(argv[i], "--load") == 0) loadPath = argv[i + 1];
        if (strcmp(argv[i], "--save") == 0) savePath = argv[i + 1];
    }
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 400, 300, OF_MODE_WINDOW);
    // Paced, so that software rendering does not keep a core busy while the test waits.
    window.setFrameRate(30);
    ofRunApp(new panelApp());
    return 0;
}
#endif
