#include "ofScreenshot.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <set>

#include <GL/gl.h>

#include "ofAntiAliasing.h"
#include "ofDrawingTarget.h"
#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofImage.h"
#include "ofPngFile.h"
#include "ofRuntimeReset.h"
#include "ofUtils.h"

static const char framePatternChar = '#';
static const int bytesPerPixel = 3;

// Folders a save found missing (or not folders at all), said once each: a sketch that
// saves every frame into a folder nobody made would otherwise log the same line each
// frame. A save that succeeds into one of them again takes it off.
static std::set<std::string> foldersReportedMissing;

void ofResetScreenshotState() {
    foldersReportedMissing.clear();
}

// Mesa's software rasterisers, as their GL_RENDERER strings name them.
static const char* const softwareRenderers[] = {"llvmpipe", "softpipe", "swrast"};

// path with the first run of '#' in its file name replaced by the zero-padded frame number.
static std::string withFrameNumber(const std::string& path, int frameNum) {
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t runStart = path.find(framePatternChar, nameStart);
    if (runStart == std::string::npos) return path;
    size_t runEnd = path.find_first_not_of(framePatternChar, runStart);
    if (runEnd == std::string::npos) runEnd = path.size();

    // Windows count frames from 0; a negative count would put the sign among the zeros.
    std::string digits = std::to_string(frameNum > 0 ? frameNum : 0);
    size_t runLength = runEnd - runStart;
    if (digits.size() < runLength) digits.insert(0, runLength - digits.size(), '0');
    return path.substr(0, runStart) + digits + path.substr(runEnd);
}

// Software rasterisers present a frame by copying the back buffer to the window, and the
// back buffer keeps it; the front buffer of their double-buffered windows reads back black.
// Elsewhere the back buffer after a swap may hold an older frame, and the front is right.
static bool backBufferKeepsLastFrame() {
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    if (renderer == nullptr) return false;
    for (const char* name : softwareRenderers)
        if (strstr(renderer, name) != nullptr) return true;
    return false;
}

void ofReadDrawnPixels(int x, int y, int w, int h, unsigned int format, unsigned char* data) {
    ofFlush();
    GLint previousAlignment = 4;
    GLint previousReadBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A target has one colour buffer, which it reads already.
    int targetW, targetH;
    bool bTarget = ofGetDrawingSizeOverride(targetW, targetH);
    // A multisampled screen is read from the screen's framebuffer it resolves into.
    bool bResolved = !bTarget && ofBeginScreenRead();
    if (!bTarget) {
        glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
        glReadBuffer(ofGetScreenInDisplayPass() || backBufferKeepsLastFrame() ? GL_BACK : GL_FRONT);
    }
    glReadPixels(x, y, w, h, (GLenum)format, GL_UNSIGNED_BYTE, data);
    if (!bTarget) glReadBuffer((GLenum)previousReadBuffer);
    if (bResolved) ofEndScreenRead();
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
}

// The folder part of a path ("." for a bare file name).
static std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Logs a failed write, once per folder for a folder that is missing; true when err is 0.
static bool reportWrite(const std::string& target, int err) {
    if (err == 0) {
        // Costs nothing while no folder is remembered, as in every working sketch.
        if (!foldersReportedMissing.empty()) foldersReportedMissing.erase(folderOf(target));
        return true;
    }
    if (err == ENOENT || err == ENOTDIR) {
        const std::string folder = folderOf(target);
        if (foldersReportedMissing.insert(folder).second)
            ofLog(OF_ERROR,
                  "ofSaveScreen: could not write %s: %s (not said again for %s until a save "
                  "into it works)",
                  target.c_str(), strerror(err), folder.c_str());
        return false;
    }
    ofLog(OF_ERROR, "ofSaveScreen: could not write %s: %s", target.c_str(), strerror(err));
    return false;
}

bool ofSaveScreen(const std::string& path, int w, int h, int frameNum) {
    if (path.empty() || path.back() == '/') {
        ofLog(OF_ERROR, "ofSaveScreen: no file name in \"%s\"", path.c_str());
        return false;
    }
    if (w <= 0 || h <= 0) {
        ofLog(OF_ERROR, "ofSaveScreen: no window to save to %s", path.c_str());
        return false;
    }
    std::string target = withFrameNumber(path, frameNum);

    unsigned char* rgb = (unsigned char*)malloc((size_t)w * (size_t)h * bytesPerPixel);
    if (rgb == nullptr) {
        ofLog(OF_ERROR, "ofSaveScreen: no memory for %d x %d pixels", w, h);
        return false;
    }
    ofReadDrawnPixels(0, 0, w, h, GL_RGB, rgb);
    // GL gives the bottom row first.
    int err = ofWritePngFile(target.c_str(), w, h, rgb, -w * bytesPerPixel);
    free(rgb);

    return reportWrite(target, err);
}

// A screenshot of the drawing size, named after the frame it is taken in.
bool ofSaveScreen(const std::string& path) {
    return ofSaveScreen(path, ofGetWidth(), ofGetHeight(), ofGetScreenFrameNum());
}
