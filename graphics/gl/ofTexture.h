// Pictures on the GL: ofTexture, a 2D texture of 8-bit grey, RGB or RGBA texels that it
// owns, uploaded from an ofPixels and drawn as a rectangle in window pixels.
//
// Everything here but the getters needs the window's GL context to be current. A texture
// is moved, never copied: it owns its GL name, which it deletes when it goes.
#pragma once

#include "ofPixels.h"

// How a texture is sampled between and across its texels.
enum {
    OF_FILTER_LINEAR = 0,   // mixes the nearest four: smooth when scaled (the start)
    OF_FILTER_NEAREST = 1,  // the nearest one: hard pixel edges when scaled
};

class ofFbo;

class ofTexture {
public:
    ofTexture();
    ~ofTexture();
    ofTexture(ofTexture&& other) noexcept;
    ofTexture& operator=(ofTexture&& other) noexcept;
    ofTexture(const ofTexture&) = delete;
    ofTexture& operator=(const ofTexture&) = delete;

    // Makes room on the GL for w x h texels of 1, 3 or 4 channels, their values undefined.
    // Channel counts other than these, sizes of zero or below or past the GL's limit, and
    // a call without a GL context log an OF_ERROR line and return false, leaving the
    // texture as it was.
    bool allocate(int w, int h, int channels);
    // Uploads the picture, first allocating to its size and channels if they differ.
    // False (with a line) for an empty picture or one allocate refuses.
    bool loadData(const ofPixels& pixels);
    // Deletes the GL texture.
    void clear();
    bool isAllocated() const;

    int getWidth() const;
    int getHeight() const;
    int getNumChannels() const;
    // The GL texture name, 0 when not allocated, for GL calls of a sketch's own.
    unsigned int getTextureId() const;

    // OF_FILTER_LINEAR (the start) or OF_FILTER_NEAREST, for both minifying and
    // magnifying; other values are ignored.
    void setFilter(int filter);
    int getFilter() const;

    // Draws the texture with its top-left corner at (x, y) (its centre under
    // OF_RECTMODE_CENTER), at its own size or at w x h; negative sizes mirror it. The
    // texels are multiplied by the drawing colour, so opaque white draws them as they are;
    // blending and the transforms apply as to any shape. Without a texture, or with a
    // coordinate that is not finite, it draws nothing. Allocates nothing.
    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

    // Draws the part of the texture whose top-left texel is (sx, sy), sw x sh texels of
    // it (w x h when not given), into the w x h rectangle at (x, y), placed, tinted and
    // transformed as draw() places them: one cell of a sprite sheet. A part reaching past
    // the texture's edges is clipped to it, the rectangle drawn shrinking with it so that
    // the texels keep their place; a part with nothing inside, or a size or coordinate that
    // is not finite, draws nothing, the first with a line. Allocates nothing.
    void drawSubsection(float x, float y, float w, float h, float sx, float sy) const;
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                        float sh) const;

    // Makes it the texture that later drawing samples (shapes with texture coordinates of
    // their own, or a shader), until unbind.
    void bind() const;
    void unbind() const;

    // The largest side the GL takes for a texture; 0 without a GL context.
    static int getMaxSize();

private:
    friend class ofFbo;

    unsigned int textureId;
    int width;
    int height;
    int channels;
    int filter;
    // Whether row 0 of the texture is the bottom of the picture, as GL renders into one,
    // rather than its top, as a picture uploaded from memory has it.
    bool bBottomRowFirst;
};
