// The sketch the live host's tests edit, written from a few knobs: the colour it fills the
// window with, whether it has the state hooks, members laid out before the saved one, and
// a fault to commit. Each update it reports, from the frame the window drew last (the
// headless window keeps it bound until the next display pass), what the picture shows:
//     tag T frame F t MILLIS count C setup MILLIS centre R G B top R G B
#pragma once

#include <string>

struct LiveSketch {
    std::string tag = "a";         // names the version in its lines
    int r = 10, g = 200, b = 30;   // the fill
    bool bHooks = true;            // saveState and loadState
    bool bPadding = false;         // members before the saved count
    std::string fault;             // "crash-draw", "throw-update", "exit-setup", or none
    std::string extra;             // a line of source of its own, at namespace scope
    std::string entry = "OF_LIVE_APP(liveApp);";  // what names the class to the host

    std::string source() const {
        std::string s =
            "#include \"ofMain.h\"\n"
            "#include <GL/gl.h>\n"
            "#include <stdio.h>\n"
            "#include <stdlib.h>\n"
            "#include <stdexcept>\n" +
            extra + "\n"
            "class liveApp : public ofBaseApp {\n"
            "public:\n";
        if (bPadding) s += "    double padding[16] = {1.5}; std::string name = \"padded\";\n";
        s += "    int count = 0;\n"
             "    int setupMillis = -1;\n"
             "    void setup() override {\n"
             "        setupMillis = ofGetElapsedTimeMillis();\n";
        if (fault == "exit-setup") s += "        ::exit(7);\n";
        s += "    }\n"
             "    void update() override {\n";
        if (fault == "throw-update") s += "        throw std::runtime_error(\"no update today\");\n";
        s += "        unsigned char centre[4] = {0}, top[4] = {0};\n"
             "        glReadPixels(ofGetWidth() / 2, ofGetHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);\n"
             "        glReadPixels(ofGetWidth() / 2, ofGetHeight() - 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);\n"
             "        printf(\"tag " + tag + " frame %d t %d count %d setup %d centre %d %d %d top %d %d %d\\n\",\n"
             "               ofGetFrameNum(), ofGetElapsedTimeMillis(), count, setupMillis,\n"
             "               centre[0], centre[1], centre[2], top[0], top[1], top[2]);\n"
             "        fflush(stdout);\n"
             "    }\n"
             "    void draw() override {\n"
             "        count++;\n";
        if (fault == "crash-draw") s += "        *(volatile int*)(long)(count - count) = 1;\n";
        s += "        ofSetColor(" + std::to_string(r) + ", " + std::to_string(g) + ", " +
             std::to_string(b) + ");\n"
             "        ofRect(0, 0, ofGetWidth(), ofGetHeight());\n"
             "    }\n";
        if (bHooks) {
            s += "    void saveState(ofBuffer& state) override { state.set(std::to_string(count)); }\n"
                 "    void loadState(const ofBuffer& state) override { count = atoi(state.getText().c_str()); }\n";
        }
        s += "};\n" + entry + "\n";
        return s;
    }
};
