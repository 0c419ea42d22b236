#include "ofTexture.h"

#include <math.h>

#include <utility>

#include <GL/gl.h>

#include "ofGraphics.h"
#include "ofRenderer.h"
#include "ofLogState.h"
#include "ofUtils.h"

// The rectangle being drawn and its texture coordinates: the renderer is done with both
// when it returns, so one pair of buffers serves every texture and nothing is allocated.
static float quadPts[4 * 2];
static float quadTexCoords[4 * 2];

static GLenum formatOf(int channels) {
    if (channels == 1) return GL_LUMINANCE;
    return channels == 3 ? GL_RGB : GL_RGBA;
}

static GLint internalFormatOf(int channels) {
    if (channels == 1) return GL_LUMINANCE8;
    return channels == 3 ? GL_RGB8 : GL_RGBA8;
}

ofTexture::ofTexture()
    : textureId(0), width(0), height(0), channels(0), filter(OF_FILTER_LINEAR),
      bBottomRowFirst(false) {}

ofTexture::~ofTexture() {
    clear();
}

ofTexture::ofTexture(ofTexture&& other) noexcept : ofTexture() {
    *this = std::move(other);
}

ofTexture& ofTexture::operator=(ofTexture&& other) noexcept {
    if (this == &other) return *this;
    clear();
    std::swap(textureId, other.textureId);
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(channels, other.channels);
    std::swap(filter, other.filter);
    std::swap(bBottomRowFirst, other.bBottomRowFirst);
    return *this;
}

int ofTexture::getMaxSize() {
    // Without a current context GL answers nothing and the value stays 0.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

static void applyFilter(int filter) {
    GLint mode = filter == OF_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
}

bool ofTexture::allocate(int w, int h, int nChannels) {
    // A texture about to be replaced may be in the batch.
    ofFlush();
    const char* why = "";
    if (!ofPixels::fits(w, h, nChannels, why)) {
        ofLog(OF_ERROR, "ofTexture: cannot allocate %d x %d x %d: %s", w, h, nChannels, why);
        return false;
    }
    int maxSize = getMaxSize();
    if (maxSize == 0) {
        ofLog(OF_ERROR, "ofTexture: cannot allocate %d x %d: no GL context", w, h);
        return false;
    }
    if (w > maxSize || h > maxSize) {
        ofLog(OF_ERROR, "ofTexture: cannot allocate %d x %d: the GL's limit is %d", w, h,
              maxSize);
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    applyFilter(filter);
    // Edges repeat their own texels rather than wrap to the far side when filtered.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormatOf(nChannels), w, h, 0, formatOf(nChannels),
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    ofRendererForgetTextureBinding();
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        ofLog(OF_ERROR, "ofTexture: cannot allocate %d x %d x %d: GL error 0x%04x", w, h,
              nChannels, err);
        return false;
    }
    clear();
    textureId = id;
    width = w;
    height = h;
    channels = nChannels;
    bBottomRowFirst = false;
    return true;
}

bool ofTexture::loadData(const ofPixels& pixels) {
    ofFlush();
    if (!pixels.isAllocated()) {
        ofLog(OF_ERROR, "ofTexture: loadData of an empty picture");
        return false;
    }
    int w = pixels.getWidth(), h = pixels.getHeight(), n = pixels.getNumChannels();
    if ((textureId == 0 || w != width || h != height || n != channels) && !allocate(w, h, n))
        return false;

    // Rows of grey and RGB pictures are not padded to four bytes.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, formatOf(n), GL_UNSIGNED_BYTE,
                    pixels.getData());
    glBindTexture(GL_TEXTURE_2D, 0);
    ofRendererForgetTextureBinding();
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    bBottomRowFirst = false;
    return true;
}

void ofTexture::clear() {
    ofFlush();
    if (textureId != 0) {
        GLuint id = textureId;
        // GL takes a texture that goes while bound off the unit, and may give its name to
        // the next texture made.
        glDeleteTextures(1, &id);
        ofRendererForgetTextureBinding();
    }
    textureId = 0;
    width = height = channels = 0;
}

bool ofTexture::isAllocated() const {
    return textureId != 0;
}

int ofTexture::getWidth() const {
    return width;
}

int ofTexture::getHeight() const {
    return height;
}

int ofTexture::getNumChannels() const {
    return channels;
}

unsigned int ofTexture::getTextureId() const {
    return textureId;
}

void ofTexture::setFilter(int newFilter) {
    if (newFilter != OF_FILTER_LINEAR && newFilter != OF_FILTER_NEAREST) return;
    filter = newFilter;
    if (textureId == 0) return;
    ofFlush();
    glBindTexture(GL_TEXTURE_2D, textureId);
    applyFilter(filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    ofRendererForgetTextureBinding();
}

int ofTexture::getFilter() const {
    return filter;
}

void ofTexture::draw(float x, float y) const {
    draw(x, y, (float)width, (float)height);
}

static void setQuadPt(int i, float x, float y, float s, float t) {
    quadPts[i * 2] = x;
    quadPts[i * 2 + 1] = y;
    quadTexCoords[i * 2] = s;
    quadTexCoords[i * 2 + 1] = t;
}

// The rectangle at (x, y), w x h, with texture coordinates s0..s1 across and t0..t1 down.
static void drawQuad(unsigned int id, float x, float y, float w, float h, float s0, float t0,
                     float s1, float t1) {
    setQuadPt(0, x, y, s0, t0);
    setQuadPt(1, x + w, y, s1, t0);
    setQuadPt(2, x + w, y + h, s1, t1);
    setQuadPt(3, x, y + h, s0, t1);

    // The texture stays bound after the draw, so that the next draw of it binds nothing.
    ofVertexRun run = ofPositionRun(GL_TRIANGLE_FAN, 2, quadPts, 0, 4);
    run.texCoord = {quadTexCoords, 0, 0};
    run.texture = id;
    ofRendererDraw(run);
}

void ofTexture::draw(float x, float y, float w, float h) const {
    if (textureId == 0) return;
    // v - v is 0 for a finite v and NaN otherwise.
    if (!((x - x) + (y - y) + (w - w) + (h - h) == 0.0f)) return;
    if (ofGetStyle().rectMode == OF_RECTMODE_CENTER) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    // Texture coordinate t = 0 is row 0: the top of the picture unless GL rendered it.
    float top = bBottomRowFirst ? 1.0f : 0.0f;
    drawQuad(textureId, x, y, w, h, 0.0f, top, 1.0f, 1.0f - top);
}

void ofTexture::drawSubsection(float x, float y, float w, float h, float sx, float sy) const {
    drawSubsection(x, y, w, h, sx, sy, w, h);
}

void ofTexture::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                               float sh) const {
    if (textureId == 0) return;
    if (!((x - x) + (y - y) + (w - w) + (h - h) + (sx - sx) + (sy - sy) + (sw - sw) + (sh - sh) ==
          0.0f))
        return;
    // The part inside the texture, and the share of the rectangle it takes.
    const float u0 = fmaxf(sx, 0.0f), u1 = fminf(sx + sw, (float)width);
    const float v0 = fmaxf(sy, 0.0f), v1 = fminf(sy + sh, (float)height);
    if (!(sw > 0.0f && sh > 0.0f && u1 > u0 && v1 > v0)) {
        ofLogRepeating(OF_ERROR, "ofTexture: drawSubsection of %g x %g at (%g, %g) has nothing "
                       "inside the %d x %d texture", sw, sh, sx, sy, width, height);
        return;
    }
    if (ofGetStyle().rectMode == OF_RECTMODE_CENTER) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    const float left = x + (u0 - sx) / sw * w, right = x + (u1 - sx) / sw * w;
    const float top = y + (v0 - sy) / sh * h, bottom = y + (v1 - sy) / sh * h;
    const float s0 = u0 / (float)width, s1 = u1 / (float)width;
    float t0 = v0 / (float)height, t1 = v1 / (float)height;
    if (bBottomRowFirst) {
        t0 = 1.0f - t0;
        t1 = 1.0f - t1;
    }
    drawQuad(textureId, left, top, right - left, bottom - top, s0, t0, s1, t1);
}

void ofTexture::bind() const {
    ofRendererBindTexture(textureId);
}

void ofTexture::unbind() const {
    ofRendererBindTexture(0);
}
