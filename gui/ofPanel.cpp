#include "ofPanel.h"

#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>

#include "ofCaptureFile.h"
#include "ofConstants.h"
#include "ofFrameLoop.h"
#include "ofInputFile.h"
#include "ofOutputFile.h"
#include "ofRenderer.h"
#include "ofUtils.h"

// One control of a panel: which parameter, of which kind, or a button.
struct ofPanel::Control {
    enum Kind { FLOAT, INT, BOOL, COLOR, BUTTON } kind;
    void* parameter;  // an ofParameter of the kind; none for a button
    std::string label;
    std::function<void()> onPress;

    const std::string& name() const;
};

const std::string& ofPanel::Control::name() const {
    switch (kind) {
    case FLOAT: return static_cast<ofParameter<float>*>(parameter)->getName();
    case INT: return static_cast<ofParameter<int>*>(parameter)->getName();
    case BOOL: return static_cast<ofParameter<bool>*>(parameter)->getName();
    case COLOR: return static_cast<ofParameter<ofColor>*>(parameter)->getName();
    default: return label;
    }
}

// ---------------------------------------------------------------------------------------
// Module state: the GUI context every panel draws in, the panels it draws, and the input
// on its way to it. One record per process, as there is one window.

// A piece of mouse input waiting for the GUI's next frame.
struct ofPanelInput {
    int x, y;
    int button;  // 0-2 with a press or release, -1 for a move
    bool bDown;
};

struct ofPanelContext {
    ImGuiContext* gui = nullptr;  // made with the first panel listed, ended with the last
    std::vector<ofPanel*> panels;  // in the order they were first added to
    int toggleKey = OF_KEY_F1;
    float lastTime = 0;            // the clock at the GUI's last frame
    bool bFramed = false;          // the GUI has made a frame since it was shown
    unsigned takenButtons = 0;     // buttons whose press a panel took, still held
    int mouseX = 0, mouseY = 0;    // where the mouse was last reported
    // The GUI reads the mouse once a frame, so a press and a release between two frames
    // would never reach it: each frame takes the moves up to one button's change, or that
    // change alone, and leaves the rest for the next (feedQueued). A queue that fills
    // keeps only the latest of the moves.
    static const int nQueued = 256;
    ofPanelInput queue[nQueued];
    int nInQueue = 0;

    static ofPanelContext& get();
    static bool anyShown();
    static ofPanel* panelAt(int x, int y);
    static void list(ofPanel& panel);
    static void unlist(ofPanel& panel);
    static void queueInput(int x, int y, int button, bool bDown);
    static void feedQueued();
    static void drawPanel(ofPanel& panel, int index);
    static void drawAll();
};

// Never destroyed: a panel may be destroyed by the runner's exit handler, or by a
// sketch's own static, after every destructor of this file's statics has run.
ofPanelContext& ofPanelContext::get() {
    static ofPanelContext* context = new ofPanelContext;
    return *context;
}

bool ofPanelContext::anyShown() {
    for (const ofPanel* panel : get().panels)
        if (panel->bShown) return true;
    return false;
}

ofPanel* ofPanelContext::panelAt(int x, int y) {
    for (ofPanel* panel : get().panels) {
        if (!panel->bShown || panel->drawnW <= 0) continue;
        if (x >= panel->drawnX && x < panel->drawnX + panel->drawnW && y >= panel->drawnY &&
            y < panel->drawnY + panel->drawnH)
            return panel;
    }
    return nullptr;
}

// The overlay the frame loop calls: what the panels take of the input, and their drawing.
static bool takeKey(int key, bool bPressed) {
    ofPanelContext& c = ofPanelContext::get();
    if (c.toggleKey < 0 || key != c.toggleKey) return false;
    if (bPressed) {
        const bool bShow = !ofPanelContext::anyShown();
        for (ofPanel* panel : c.panels) bShow ? panel->show() : panel->hide();
    }
    return true;
}

static int panelButton(int button) {
    return button >= 0 && button < 3 ? button : -1;
}

static bool takeMouse(int kind, int x, int y, int button) {
    ofPanelContext& c = ofPanelContext::get();
    c.mouseX = x;
    c.mouseY = y;
    const bool bShown = ofPanelContext::anyShown();
    const unsigned bit = button >= 0 && button < 32 ? 1u << button : 0;
    bool bTaken = false;
    switch (kind) {
    case OF_CAPTURE_MOUSE_PRESSED:
        bTaken = bShown && ofPanelContext::panelAt(x, y) != nullptr;
        if (bTaken) c.takenButtons |= bit;
        if (bShown) ofPanelContext::queueInput(x, y, panelButton(button), true);
        break;
    case OF_CAPTURE_MOUSE_RELEASED:
        bTaken = (c.takenButtons & bit) != 0;
        c.takenButtons &= ~bit;
        if (bShown) ofPanelContext::queueInput(x, y, panelButton(button), false);
        break;
    case OF_CAPTURE_MOUSE_DRAGGED:
        bTaken = c.takenButtons != 0;
        if (bShown) ofPanelContext::queueInput(x, y, -1, false);
        break;
    case OF_CAPTURE_MOUSE_MOVED:
        bTaken = bShown && ofPanelContext::panelAt(x, y) != nullptr;
        if (bShown) ofPanelContext::queueInput(x, y, -1, false);
        break;
    default: break;
    }
    return bTaken;
}

static void drawPanels() {
    ofPanelContext::drawAll();
}

static const ofOverlay panelOverlay = {takeKey, takeMouse, drawPanels};

void ofPanelContext::list(ofPanel& panel) {
    ofPanelContext& c = get();
    if (panel.bListed) return;
    if (c.gui == nullptr) {
        c.gui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // The panel keeps its own file; the GUI writes none of its own.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        ImGui_ImplOpenGL2_Init();
        c.bFramed = false;
        c.nInQueue = 0;
        c.takenButtons = 0;
        c.lastTime = ofGetElapsedTimef();
        ofSetOverlay(&panelOverlay);
    }
    c.panels.push_back(&panel);
    panel.bListed = true;
}

void ofPanelContext::unlist(ofPanel& panel) {
    ofPanelContext& c = get();
    if (!panel.bListed) return;
    c.panels.erase(std::remove(c.panels.begin(), c.panels.end(), &panel), c.panels.end());
    panel.bListed = false;
    if (!c.panels.empty() || c.gui == nullptr) return;
    ofSetOverlay(nullptr);
    // The font texture goes with the context it was made in, where there still is one.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext(c.gui);
    c.gui = nullptr;
}

void ofPanelContext::queueInput(int x, int y, int button, bool bDown) {
    ofPanelContext& c = get();
    if (c.nInQueue == nQueued) {
        // Full: a move replaces the latest move, anything else drops the oldest move.
        if (button < 0 && c.queue[c.nInQueue - 1].button < 0) {
            c.queue[c.nInQueue - 1] = {x, y, button, bDown};
            return;
        }
        int oldestMove = 0;
        while (oldestMove < c.nInQueue && c.queue[oldestMove].button >= 0) oldestMove++;
        if (oldestMove == c.nInQueue) return;
        std::copy(c.queue + oldestMove + 1, c.queue + c.nInQueue, c.queue + oldestMove);
        c.nInQueue--;
    }
    c.queue[c.nInQueue++] = {x, y, button, bDown};
}

void ofPanelContext::feedQueued() {
    ofPanelContext& c = get();
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 start = io.MousePos;
    int n = 0;
    while (n < c.nInQueue) {
        const ofPanelInput& in = c.queue[n];
        const ImVec2 at((float)in.x, (float)in.y);
        if (in.button < 0 || io.MouseDown[in.button] == in.bDown) {
            io.MousePos = at;
            n++;
            continue;
        }
        // A button changes only where the GUI has had the pointer for a frame already, so
        // that what it presses is what was under the pointer, and a drag's last place is
        // taken before its release ends it.
        if (io.MousePos.x != start.x || io.MousePos.y != start.y) break;
        if (at.x != start.x || at.y != start.y) {
            io.MousePos = at;
            break;
        }
        io.MouseDown[in.button] = in.bDown;
        n++;
        break;
    }
    std::copy(c.queue + n, c.queue + c.nInQueue, c.queue);
    c.nInQueue -= n;
}

void ofPanelContext::drawPanel(ofPanel& panel, int index) {
    ImGui::SetNextWindowPos(ImVec2(panel.x, panel.y), ImGuiCond_Always);
    // The title shows the name; the part after ## keeps panels of one name apart.
    char title[256];
    snprintf(title, sizeof title, "%s##ofPanel%d", panel.name.c_str(), index);
    ImGui::Begin(title, nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
    // Values are typed nowhere: the keyboard stays the sketch's.
    const ImGuiSliderFlags numberFlags = ImGuiSliderFlags_NoInput;
    for (size_t i = 0; i < panel.controls.size(); i++) {
        ofPanel::Control& control = panel.controls[i];
        ImGui::PushID((int)i);
        const char* label = control.name().c_str();
        switch (control.kind) {
        case ofPanel::Control::FLOAT: {
            auto& p = *static_cast<ofParameter<float>*>(control.parameter);
            float v = p.get();
            const bool bSlider = p.hasRange() && isfinite(p.getMax() - p.getMin());
            const bool bChanged =
                bSlider ? ImGui::SliderFloat(label, &v, p.getMin(), p.getMax(), "%.3f", numberFlags)
                        : ImGui::DragFloat(label, &v, 0.01f * std::max(1.0f, fabsf(v)), 0, 0,
                                           "%.3f", numberFlags);
            if (bChanged) p.set(v);
            break;
        }
        case ofPanel::Control::INT: {
            auto& p = *static_cast<ofParameter<int>*>(control.parameter);
            int v = p.get();
            // The slider's arithmetic works in the span of the range, which must fit an int.
            const bool bSlider = p.hasRange() && (long long)p.getMax() - p.getMin() <= INT_MAX / 2;
            const bool bChanged = bSlider ? ImGui::SliderInt(label, &v, p.getMin(), p.getMax(),
                                                             "%d", numberFlags)
                                          : ImGui::DragInt(label, &v, 0.2f, 0, 0, "%d", numberFlags);
            if (bChanged) p.set(v);
            break;
        }
        case ofPanel::Control::BOOL: {
            auto& p = *static_cast<ofParameter<bool>*>(control.parameter);
            bool v = p.get();
            if (ImGui::Checkbox(label, &v)) p.set(v);
            break;
        }
        case ofPanel::Control::COLOR: {
            auto& p = *static_cast<ofParameter<ofColor>*>(control.parameter);
            const ofColor& c = p.get();
            float v[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
            ImGui::TextUnformatted(label);
            ImGui::SetNextItemWidth(160);
            // Inline, with nothing to type and no menu: every change is a drag on it.
            if (ImGui::ColorPicker4("##picker", v,
                                    ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel |
                                        ImGuiColorEditFlags_NoSidePreview |
                                        ImGuiColorEditFlags_NoOptions |
                                        ImGuiColorEditFlags_NoDragDrop |
                                        ImGuiColorEditFlags_NoTooltip |
                                        ImGuiColorEditFlags_AlphaBar |
                                        ImGuiColorEditFlags_PickerHueBar))
                p.set(ofColor(v[0] * 255.0f, v[1] * 255.0f, v[2] * 255.0f, v[3] * 255.0f));
            break;
        }
        case ofPanel::Control::BUTTON:
            if (ImGui::Button(label) && control.onPress) control.onPress();
            break;
        }
        ImGui::PopID();
    }
    // A window appearing is measured, not shown: it takes no input until its next frame.
    const bool bAppearing = ImGui::IsWindowAppearing();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    panel.drawnX = pos.x;
    panel.drawnY = pos.y;
    panel.drawnW = bAppearing ? 0 : size.x;
    panel.drawnH = bAppearing ? 0 : size.y;
    ImGui::End();
}

// The GUI's frame, after the sketch has drawn. It runs wherever a panel is shown, in a
// recording too, so that the input a replay brings moves the panel as it did; a
// recording leaves its pixels out unless a shown panel asks for them.
void ofPanelContext::drawAll() {
    ofPanelContext& c = get();
    if (!anyShown()) {
        c.bFramed = false;
        c.nInQueue = 0;
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    if (!c.bFramed) {
        // Shown again: the GUI starts with no button held, from where the mouse was when
        // the panel was shown; what came since is in the queue.
        for (bool& down : io.MouseDown) down = false;
        io.MousePos = c.nInQueue > 0 ? ImVec2((float)c.queue[0].x, (float)c.queue[0].y)
                                     : ImVec2((float)c.mouseX, (float)c.mouseY);
        c.bFramed = true;
    }
    const float now = ofGetElapsedTimef();
    const float dt = now - c.lastTime;
    c.lastTime = now;
    // The GUI needs time to pass; a replay's clock may stand still between frames.
    io.DeltaTime = dt > 0.0001f ? dt : 0.0001f;
    io.DisplaySize = ImVec2((float)std::max(ofGetWidth(), 1), (float)std::max(ofGetHeight(), 1));
    feedQueued();

    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    bool bDraw = ofFrameLoopIsWatched();
    for (size_t i = 0; i < c.panels.size(); i++) {
        ofPanel& panel = *c.panels[i];
        if (!panel.bShown) continue;
        drawPanel(panel, (int)i);
        bDraw = bDraw || panel.bDrawnInRecordings;
    }
    ImGui::Render();
    if (!bDraw) return;
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    // The GUI puts GL's state back but for the current colour, which its colour array
    // left undefined, and the texture the renderer last knew bound.
    const ofColor colour = ofGetStyle().color;
    ofSetColor(colour);
    ofRendererForgetTextureBinding();
}

// ---------------------------------------------------------------------------------------
// The panel

ofPanel::ofPanel(std::string name_) : name(std::move(name_)) {}

ofPanel::~ofPanel() {
    ofPanelContext::unlist(*this);
}

void ofPanel::add(ofParameter<float>& parameter) {
    controls.push_back({Control::FLOAT, &parameter, {}, {}});
    ofPanelContext::list(*this);
}

void ofPanel::add(ofParameter<int>& parameter) {
    controls.push_back({Control::INT, &parameter, {}, {}});
    ofPanelContext::list(*this);
}

void ofPanel::add(ofParameter<bool>& parameter) {
    controls.push_back({Control::BOOL, &parameter, {}, {}});
    ofPanelContext::list(*this);
}

void ofPanel::add(ofParameter<ofColor>& parameter) {
    controls.push_back({Control::COLOR, &parameter, {}, {}});
    ofPanelContext::list(*this);
}

void ofPanel::addButton(const std::string& label, std::function<void()> onPress) {
    controls.push_back({Control::BUTTON, nullptr, label, std::move(onPress)});
    ofPanelContext::list(*this);
}

const std::string& ofPanel::getName() const {
    return name;
}

void ofPanel::show() {
    bShown = true;
}

void ofPanel::hide() {
    bShown = false;
}

void ofPanel::toggle() {
    bShown = !bShown;
}

bool ofPanel::isShown() const {
    return bShown;
}

void ofPanel::setToggleKey(int key) {
    ofPanelContext::get().toggleKey = key;
}

void ofPanel::setPosition(float x_, float y_) {
    if (isfinite(x_)) x = x_;
    if (isfinite(y_)) y = y_;
}

void ofPanel::setDrawnInRecordings(bool bDrawn) {
    bDrawnInRecordings = bDrawn;
}

float ofPanel::getX() const {
    return drawnX;
}

float ofPanel::getY() const {
    return drawnY;
}

float ofPanel::getWidth() const {
    return drawnW;
}

float ofPanel::getHeight() const {
    return drawnH;
}

// ---------------------------------------------------------------------------------------
// The settings file

// Text without the spaces and tabs at either end.
static std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// A name the file can hold: one that reads back as itself.
static bool writableName(const std::string& name) {
    return !name.empty() && trimmed(name) == name &&
           name.find_first_of("=\n\r[]#;") == std::string::npos;
}

// One finite number, the whole of text.
static bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = strtod(text.c_str(), &end);
    return *end == '\0' && isfinite(value) && errno != ERANGE;
}

// An int, or a number past an int's reach, which its range then clamps.
static bool parseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    value = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : (int)v;
    return true;
}

static float toFloat(double v) {
    return v < -FLT_MAX ? -FLT_MAX : v > FLT_MAX ? FLT_MAX : (float)v;
}

// What one line gave a control, checked before anything is set.
struct ofPanelValue {
    double number[4];
    int integer;
    bool bSet;
};

bool ofPanel::save(const std::string& path) const {
    const std::string file = ofToDataPath(path);
    if (!writableName(name)) {
        ofLog(OF_ERROR, "ofPanel: cannot save %s: the panel's name \"%s\" would not read back",
              file.c_str(), name.c_str());
        return false;
    }
    for (const Control& control : controls) {
        if (control.kind != Control::BUTTON && !writableName(control.name())) {
            ofLog(OF_ERROR, "ofPanel: cannot save %s: the name \"%s\" would not read back",
                  file.c_str(), control.name().c_str());
            return false;
        }
    }
    ofOutputFile out;
    int err = out.create(file.c_str());
    FILE* stream = err == 0 ? out.stream() : nullptr;
    if (err == 0 && stream == nullptr) err = errno != 0 ? errno : EIO;
    if (err == 0) {
        fprintf(stream, "# The values of the panel \"%s\"; ofPanel::load reads them back.\n[%s]\n",
                name.c_str(), name.c_str());
        for (const Control& control : controls) {
            const char* n = control.name().c_str();
            switch (control.kind) {
            case Control::FLOAT:
                fprintf(stream, "%s = %.9g\n", n, static_cast<ofParameter<float>*>(control.parameter)->get());
                break;
            case Control::INT:
                fprintf(stream, "%s = %d\n", n, static_cast<ofParameter<int>*>(control.parameter)->get());
                break;
            case Control::BOOL:
                fprintf(stream, "%s = %s\n", n,
                        static_cast<ofParameter<bool>*>(control.parameter)->get() ? "true" : "false");
                break;
            case Control::COLOR: {
                const ofColor& c = static_cast<ofParameter<ofColor>*>(control.parameter)->get();
                fprintf(stream, "%s = %.9g %.9g %.9g %.9g\n", n, c.r, c.g, c.b, c.a);
                break;
            }
            case Control::BUTTON: break;
            }
        }
        err = out.commit();
    }
    if (err != 0) {
        ofLog(OF_ERROR, "ofPanel: cannot save %s: %s", file.c_str(), strerror(err));
        return false;
    }
    return true;
}

// A settings file is small; one much larger is no settings file.
static const off_t maxSettingsBytes = 1 << 20;

// Reads the whole of path into text; false with why.
static bool readWhole(const std::string& path, std::string& text, std::string& why) {
    const char* reason = nullptr;
    struct stat about;
    int fd = ofOpenRegularFile(path.c_str(), O_RDONLY, reason, &about);
    if (fd < 0) {
        why = reason;
        return false;
    }
    if (about.st_size > maxSettingsBytes) {
        close(fd);
        why = "larger than a settings file (1 MB)";
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, (size_t)n);
        if ((off_t)text.size() > maxSettingsBytes) {
            close(fd);
            why = "larger than a settings file (1 MB)";
            return false;
        }
    }
    close(fd);
    return true;
}

// Parses one value for control into value; false with why.
static bool parseValue(const ofPanel::Control& control, const std::string& text,
                       ofPanelValue& value, std::string& why) {
    switch (control.kind) {
    case ofPanel::Control::FLOAT:
        if (parseNumber(text, value.number[0])) return true;
        why = "\"" + text + "\" is not a finite number";
        return false;
    case ofPanel::Control::INT:
        if (parseInt(text, value.integer)) return true;
        why = "\"" + text + "\" is not a whole number";
        return false;
    case ofPanel::Control::BOOL:
        if (text == "true" || text == "false") {
            value.integer = text == "true";
            return true;
        }
        why = "\"" + text + "\" is neither true nor false";
        return false;
    case ofPanel::Control::COLOR: {
        // Three or four numbers, red, green, blue and alpha, 0-255.
        int n = 0;
        size_t at = 0;
        value.number[3] = 255;
        while (at < text.size()) {
            size_t begin = text.find_first_not_of(" \t", at);
            if (begin == std::string::npos) break;
            size_t end = text.find_first_of(" \t", begin);
            if (end == std::string::npos) end = text.size();
            if (n == 4 || !parseNumber(text.substr(begin, end - begin), value.number[n])) {
                n = -1;
                break;
            }
            n++;
            at = end;
        }
        if (n == 3 || n == 4) return true;
        why = "\"" + text + "\" is not a colour (three or four numbers, 0-255)";
        return false;
    }
    case ofPanel::Control::BUTTON: break;
    }
    why = "a button has no value";
    return false;
}

bool ofPanel::load(const std::string& path) {
    const std::string file = ofToDataPath(path);
    std::string text, why;
    int failedLine = 0;
    std::vector<ofPanelValue> values(controls.size(), ofPanelValue{{0, 0, 0, 0}, 0, false});
    if (!readWhole(file, text, why)) {
        ofLog(OF_ERROR, "ofPanel: cannot load %s: %s", file.c_str(), why.c_str());
        return false;
    }
    bool bSection = false;
    int lineNumber = 0;
    size_t at = 0;
    while (at < text.size() && failedLine == 0) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        lineNumber++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) {
            why = "a NUL byte: not a text file";
        } else {
            line = trimmed(line);
            if (line.empty() || line[0] == '#' || line[0] == ';') continue;
            if (line[0] == '[') {
                const std::string section =
                    line.back() == ']' ? trimmed(line.substr(1, line.size() - 2)) : "";
                if (line.back() != ']') {
                    why = "a section's name ends with ]";
                } else if (bSection) {
                    why = "a second section: a file holds one panel";
                } else if (section != name) {
                    why = "the values of the panel \"" + section + "\", not of \"" + name + "\"";
                } else {
                    bSection = true;
                    continue;
                }
            } else if (!bSection) {
                why = "a value before the [" + name + "] line";
            } else {
                size_t equals = line.find('=');
                if (equals == std::string::npos) {
                    why = "not NAME = VALUE";
                } else {
                    const std::string key = trimmed(line.substr(0, equals));
                    const std::string value = trimmed(line.substr(equals + 1));
                    size_t k = 0;
                    while (k < controls.size() &&
                           (controls[k].kind == Control::BUTTON || controls[k].name() != key))
                        k++;
                    if (k == controls.size()) {
                        why = "no parameter \"" + key + "\" in the panel \"" + name + "\"";
                    } else if (values[k].bSet) {
                        why = "\"" + key + "\" is given twice";
                    } else if (parseValue(controls[k], value, values[k], why)) {
                        values[k].bSet = true;
                        continue;
                    }
                }
            }
        }
        failedLine = lineNumber;
    }
    if (failedLine == 0 && !bSection) {
        ofLog(OF_ERROR, "ofPanel: cannot load %s: no [%s] line: not the values of this panel",
              file.c_str(), name.c_str());
        return false;
    }
    if (failedLine != 0) {
        ofLog(OF_ERROR, "ofPanel: cannot load %s: line %d: %s", file.c_str(), failedLine,
              why.c_str());
        return false;
    }
    // All read: only now is anything set.
    for (size_t k = 0; k < controls.size(); k++) {
        const ofPanelValue& v = values[k];
        if (!v.bSet) continue;
        switch (controls[k].kind) {
        case Control::FLOAT:
            static_cast<ofParameter<float>*>(controls[k].parameter)->set(toFloat(v.number[0]));
            break;
        case Control::INT: static_cast<ofParameter<int>*>(controls[k].parameter)->set(v.integer); break;
        case Control::BOOL:
            static_cast<ofParameter<bool>*>(controls[k].parameter)->set(v.integer != 0);
            break;
        case Control::COLOR:
            static_cast<ofParameter<ofColor>*>(controls[k].parameter)
                ->set(ofColor(toFloat(v.number[0]), toFloat(v.number[1]), toFloat(v.number[2]),
                              toFloat(v.number[3])));
            break;
        case Control::BUTTON: break;
        }
    }
    return true;
}
