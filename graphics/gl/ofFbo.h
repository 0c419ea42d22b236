// Render targets: ofFbo, an off-screen RGBA picture of any size up to the GL's limit that
// drawing goes into between its begin() and end(), then drawn like a texture, read back or
// saved. Needs the window's GL context to be current; moved, never copied.
#pragma once

#include "ofPixels.h"
#include "ofTexture.h"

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

    // The picture as a texture, for a shader or a sketch's own drawing; row 0 is its bottom.
    ofTexture& getTexture();
    const ofTexture& getTexture() const;
    int getWidth() const;
    int getHeight() const;

private:
    unsigned int framebuffer;
    unsigned int depthBuffer;
    ofTexture texture;
};
