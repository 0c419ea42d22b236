// The parameter panel: a small window drawn over the sketch with a slider, a toggle or a
// colour picker for each of the sketch's parameters (ofParameter.h) and buttons that run
// the sketch's own code, which write the sketch's variables as they are moved.
//
//     ofParameter<float> radius{"radius", 20, 1, 100};
//     ofPanel panel{"blobs"};
//     void setup() { panel.add(radius); panel.addButton("reseed", [this] { reseed(); }); }
//
// The panel draws itself over the sketch after the sketch's draw, from its first add on;
// a sketch that makes none pays nothing for it. F1 (setToggleKey) hides every panel and
// shows them again; while one is shown, the mouse presses that land on it, the drags and
// releases that follow them, and the moves over it are the panel's, and the sketch hears
// nothing of them. Presses elsewhere, and every key but the toggle, go on to the sketch
// as before.
//
// What the panel takes is the sketch's input as the window routes it, so a captured
// session keeps it and its replay moves the panel, and with it the parameters, as the
// session did. A recording (the record program) runs the panel too, so that a replay's
// changes come back, but leaves it out of the frames unless setDrawnInRecordings(true).
//
// save and load keep the values in a small text file, one "name = value" a line under
// the panel's name in brackets. load takes a file only whole: one that is missing,
// malformed, or of another panel leaves every value as it was, with one line naming the
// file and the line; a value past its parameter's range is brought within it.
//
// Who owns what: each panel holds pointers to the parameters it was given, which must
// outlive it (members of the same sketch declared before it); the panels share one
// GUI context (in ofPanel.cpp), made with the first panel and ended with the last.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ofParameter.h"

class ofPanel {
public:
    explicit ofPanel(std::string name = "parameters");
    ~ofPanel();
    ofPanel(const ofPanel&) = delete;
    ofPanel& operator=(const ofPanel&) = delete;

    // Adds a control for the parameter, below those added before.
    void add(ofParameter<float>& parameter);
    void add(ofParameter<int>& parameter);
    void add(ofParameter<bool>& parameter);
    void add(ofParameter<ofColor>& parameter);
    // A button that calls onPress when it is clicked, during the panel's drawing.
    void addButton(const std::string& label, std::function<void()> onPress);

    const std::string& getName() const;

    // Shown at the start.
    void show();
    void hide();
    void toggle();
    bool isShown() const;
    // The key that hides and shows every panel: OF_KEY_F1 at the start, -1 for none.
    static void setToggleKey(int key);

    // The panel's top-left corner in the window, (10, 10) at the start.
    void setPosition(float x, float y);

    // Whether a recording's frames show the panel: no at the start.
    void setDrawnInRecordings(bool bDrawn);

    // Writes every value to path (ofToDataPath), whole or not at all; false with one line
    // when it cannot.
    bool save(const std::string& path) const;
    // Reads path and sets the parameters it names; see above. False with one line when the
    // file is not taken.
    bool load(const std::string& path);

    // Where the panel was last drawn, in window pixels (all 0 before).
    float getX() const;
    float getY() const;
    float getWidth() const;
    float getHeight() const;

    struct Control;

private:
    std::string name;
    std::vector<Control> controls;
    float x = 10, y = 10;
    bool bShown = true;
    bool bDrawnInRecordings = false;
    bool bListed = false;  // among the panels the context draws
    // Where it was drawn last.
    float drawnX = 0, drawnY = 0, drawnW = 0, drawnH = 0;

    friend struct ofPanelContext;
};
