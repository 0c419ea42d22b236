// Render targets: ofFbo, an off-screen RGBA picture of any size up to the GL's limit that
// drawing goes into between its begin() and end(), then drawn like a texture, read back or
// saved; of 8 bits a channel, or of floats for accumulation. Needs the window's GL context
// to be current; moved, never copied.
#pragma once

#include "ofFloatPixels.h"
#include "ofPixels.h"
#include "ofTexture.h"

// What a target's channels hold.
enum ofFboFormat {
    OF_FBO_RGBA8 = 0,    // 8 bits each, 0-1 in steps of 1/255 (the start)
    OF_FBO_RGBA16F = 1,  // half floats: 11 significant bits, to 65504
    OF_FBO_RGBA32F = 2,  // floats
};

class ofFbo {
public:
    // Targets bound inside one another at most; one more begin() is refused.
    static const int maxNesting = 4;

    ofFbo();
    ~ofFbo();
    ofFbo(ofFbo&& other) noexcept;
    ofFbo& operator=(ofFbo&& other) noexcept;
    ofFbo(const ofFbo&) = delete;
    ofFbo& operator=(const ofFbo&) = delete;

    // Makes a w x h target, transparent black, with a depth buffer too when asked (for
    // drawing with the depth test inside it). Sizes of zero or below or past the GL's
    // limit, a call without a GL context, a target the GL cannot make, and a call while
    // it is bound log one OF_ERROR line and return false, leaving the target as it was.
    bool allocate(int w, int h, bool bWithDepth = false);
    // The same with channels of the format: a float target adds up many small amounts
    // (a trail fading by 1/1000 a frame, say) that an 8-bit one rounds away, and holds
    // values past 1. Where the GL cannot make a float target, an 8-bit one is made instead
    // with one OF_ERROR line saying so; a format outside the list is refused with a line.
    bool allocate(int w, int h, ofFboFormat format, bool bWithDepth = false);
    // The format of the target made: OF_FBO_RGBA8 when not allocated or fallen back.
    ofFboFormat getFormat() const;
    void clear();
    bool isAllocated() const;

    // Drawing between begin() and end() goes into the target: its own viewport, the same
    // top-left pixel projection as the window's, and ofGetWidth() and ofGetHeight() report
    // its size. end() gives back what was bound before (the window or an outer target),
    // its viewport, projection and transform, with the model-view matrix current. A begin() of a target not allocated or
    // already bound, one past maxNesting, and an end() of a target that is not the
    // innermost bound log a line and change nothing; a target still bound when the frame
    // has been drawn is ended then, with a line. Neither allocates.
    void begin();
    void end();

    // Draws the picture the right way up, its top-left corner at (x, y), as
    // ofTexture::draw does; nothing when not allocated.
    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

    // Copies the picture into `pixels` as RGBA, top row first, allocating them to its size.
    // False, with a line, when not allocated.
    bool readToPixels(ofPixels& pixels) const;
    // The same as floats, the channels as the target holds them (an 8-bit target's in steps
    // of 1/255).
    bool readToPixels(ofFloatPixels& pixels) const;

    // The picture as a texture, for a shader or a sketch's own drawing; row 0 is its bottom.
    ofTexture& getTexture();
    const ofTexture& getTexture() const;
    int getWidth() const;
    int getHeight() const;

private:
    bool allocateTarget(int w, int h, bool bWithDepth);
    bool makeFloat(ofFboFormat wanted);

    unsigned int framebuffer;
    unsigned int depthBuffer;
    ofTexture texture;
    ofFboFormat format;
};
