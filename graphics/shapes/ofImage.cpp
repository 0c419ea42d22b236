/*
 * Keeps a picture in memory and mirrors it in a texture. Operations that replace or reshape the
 * picture change the pixels first and then upload them, while setColor and writes through
 * getPixels() reach the texture only after update(). When no GL context exists, or the image is a
 * fresh copy, a pending flag makes the next draw do the upload.
 */
#include "ofImage.h"

#include <string.h>

#include <utility>

#include <GL/gl.h>

#include "ofGraphics.h"
#include "ofImageFile.h"
#include "ofPngFile.h"
#include "ofScreenshot.h"
#include "ofUtils.h"

ofImage::ofImage() : bUploadPending(false) {}

void ofImage::upload() const {
    // Without a context the picture waits for the first draw, when there is one.
    bUploadPending = ofTexture::getMaxSize() == 0;
    // The flag is worked out afresh on each call, so an upload tried without a context stays
    // pending and the next draw tries again.
    if (!bUploadPending) texture.loadData(pixels);
}

bool ofImage::load(const std::string& name) {
    const std::string path = ofToDataPath(name);
    std::string why;
    ofPixels loaded;
    if (!ofReadImageFile(path, loaded, why)) {
        ofLog(OF_ERROR, "ofImage: cannot load %s: %s", path.c_str(), why.c_str());
        return false;
    }
    // The file was decoded into a local picture, so a failed load has touched neither the pixels
    // nor the texture.
    pixels = std::move(loaded);
    upload();
    return true;
}

bool ofImage::save(const std::string& path) const {
    if (!pixels.isAllocated()) {
        ofLog(OF_ERROR, "ofImage: nothing to save to %s: the image is empty", path.c_str());
        return false;
    }
    int w = pixels.getWidth();
    int n = pixels.getNumChannels();
    // The last argument is the bytes from one row to the next: rows have no padding, so an RGB
    // picture 100 wide has 300.
    int err = ofWritePngFile(path.c_str(), w, pixels.getHeight(), n, pixels.getData(), w * n);
    if (err != 0) {
        ofLog(OF_ERROR, "ofImage: could not write %s: %s", path.c_str(), strerror(err));
        return false;
    }
    return true;
}

bool ofImage::allocate(int w, int h, int channels) {
    if (!pixels.allocate(w, h, channels)) return false;
    upload();
    return true;
}

void ofImage::clear() {
    pixels.clear();
    texture.clear();
    // With nothing left to upload, a later draw must not try.
    bUploadPending = false;
}

bool ofImage::isAllocated() const {
    return pixels.isAllocated();
}

void ofImage::draw(float x, float y) const {
    draw(x, y, (float)pixels.getWidth(), (float)pixels.getHeight());
}

void ofImage::draw(float x, float y, float w, float h) const {
    if (bUploadPending) upload();
    texture.draw(x, y, w, h);
}

int ofImage::getWidth() const {
    return pixels.getWidth();
}

int ofImage::getHeight() const {
    return pixels.getHeight();
}

ofPixels& ofImage::getPixels() {
    return pixels;
}

const ofPixels& ofImage::getPixels() const {
    return pixels;
}

ofColor ofImage::getColor(int x, int y) const {
    return pixels.getColor(x, y);
}

void ofImage::setColor(int x, int y, const ofColor& c) {
    pixels.setColor(x, y, c);
}

void ofImage::update() {
    if (pixels.isAllocated()) upload();
}

bool ofImage::grabScreen(int x, int y, int w, int h) {
    int drawW = ofGetWidth(), drawH = ofGetHeight();
    // Comparing with drawW - w avoids the sum x + w, which could overflow for a huge x. In a
    // window 640 wide, a region 100 wide may start at x = 540 at the latest.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > drawW - w || y > drawH - h) {
        ofLog(OF_ERROR, "ofImage: cannot grab %d x %d at (%d, %d) of a %d x %d picture", w, h,
              x, y, drawW, drawH);
        return false;
    }
    ofPixels grabbed;
    if (!grabbed.allocate(w, h, 3)) return false;
    // GL counts rows from the bottom, so the region's lower edge is its origin: with drawH 480, y
    // 10 and h 100 it is row 370. The three channels allocated above match GL_RGB.
    ofReadDrawnPixels(x, drawH - y - h, w, h, GL_RGB, grabbed.getData());
    // GL gives the bottom row first.
    grabbed.flipRows();
    pixels = std::move(grabbed);
    upload();
    return true;
}

ofTexture& ofImage::getTexture() {
    return texture;
}

const ofTexture& ofImage::getTexture() const {
    return texture;
}

// ---- copies and changes to the picture ---------------------------------------------------

// The texture is the GL's and stays with the original: the copy's is made at its first
// draw, where a context is current.
ofImage::ofImage(const ofImage& other)
    : pixels(other.pixels), bUploadPending(other.pixels.isAllocated()) {
    // The filter is a setting and not part of the pixels, so it is carried over separately to the
    // copy's new texture.
    texture.setFilter(other.texture.getFilter());
}

ofImage& ofImage::operator=(const ofImage& other) {
    // Assigning an image to itself would otherwise drop its texture and force a needless upload.
    if (this == &other) return *this;
    pixels = other.pixels;
    // The old texture shows the former picture; it goes now, and the flag below has the next draw
    // build the new one.
    texture.clear();
    texture.setFilter(other.texture.getFilter());
    bUploadPending = pixels.isAllocated();
    return *this;
}

void ofImage::drawSubsection(float x, float y, float w, float h, float sx, float sy) const {
    // The source size equals the drawn size, so the part is shown unscaled.
    drawSubsection(x, y, w, h, sx, sy, w, h);
}

void ofImage::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                             float sh) const {
    if (bUploadPending) upload();
    texture.drawSubsection(x, y, w, h, sx, sy, sw, sh);
}

bool ofImage::setFromPixels(const ofPixels& from) {
    if (!from.isAllocated()) {
        ofLog(OF_ERROR, "ofImage: setFromPixels of an empty picture");
        return false;
    }
    pixels = from;
    upload();
    return true;
}

bool ofImage::crop(int x, int y, int w, int h) {
    // A refused crop returns before the upload, so pixels and texture still agree.
    if (!pixels.crop(x, y, w, h)) return false;
    upload();
    return true;
}

bool ofImage::resize(int w, int h) {
    const int maxSize = ofTexture::getMaxSize();
    // The limit reads 0 while there is no context, and is then not checked. With one, the check
    // comes before the pixels are resampled, so a refusal leaves the picture whole.
    if (maxSize > 0 && (w > maxSize || h > maxSize)) {
        ofLog(OF_ERROR, "ofImage: cannot resize to %d x %d: the GL's limit is %d", w, h, maxSize);
        return false;
    }
    if (!pixels.resize(w, h)) return false;
    upload();
    return true;
}

void ofImage::mirror(bool vertical, bool horizontal) {
    if (!pixels.isAllocated()) return;
    pixels.mirror(vertical, horizontal);
    upload();
}

void ofImage::rotate90(int nQuarterTurns) {
    if (!pixels.isAllocated()) return;
    // Quarter turns can swap width and height; draw() without a size asks the pixels for theirs,
    // so it follows the turned shape.
    pixels.rotate90(nQuarterTurns);
    upload();
}
