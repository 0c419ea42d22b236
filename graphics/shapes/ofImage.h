// Images: ofImage, a picture in memory (ofPixels) with its copy on the GL (ofTexture),
// loaded from PNG and JPEG files, saved as PNG, drawn, and grabbed from the screen; and
// screenshots, the window's pixels written to a PNG file.
#pragma once

#include <string>

#include "ofPixels.h"
#include "ofTexture.h"

class ofImage {
public:
    ofImage();
    // A copy holds the same pixels (and the same filter) and makes a texture of its own
    // when it is first drawn; the original keeps its own.
    ofImage(const ofImage& other);
    ofImage& operator=(const ofImage& other);
    ofImage(ofImage&& other) noexcept = default;
    ofImage& operator=(ofImage&& other) noexcept = default;

    // Reads a PNG or JPEG file into the picture (grey, RGB or RGBA as the file has it;
    // grey with alpha and palettes become RGBA) and uploads it; a relative path is found in
    // the data folder (ofToDataPath). A file that cannot be
    // read, is not such a picture, is cut short, or claims a size past ofPixels' limits
    // logs one OF_ERROR line naming the file's full path and the reason and returns false; the image
    // then keeps what it held. Read before the window has a GL context, the picture is
    // uploaded at its first draw.
    bool load(const std::string& path);
    // Writes the picture as a PNG under a temporary name beside path, renamed when
    // complete. An empty image or a file that cannot be written logs an OF_ERROR line,
    // leaves no file behind and returns false.
    bool save(const std::string& path) const;

    // Makes a w x h picture of 1, 3 or 4 channels, transparent black, and uploads it;
    // false, with a line, for what ofPixels refuses.
    bool allocate(int w, int h, int channels);
    void clear();
    bool isAllocated() const;

    // Draws the picture as ofTexture::draw does: tinted by the drawing colour, placed by
    // the rectangle mode, blended and transformed like any shape; nothing when empty.
    // Allocates nothing once the picture is on the GL.
    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

    int getWidth() const;
    int getHeight() const;
    ofPixels& getPixels();
    const ofPixels& getPixels() const;
    ofColor getColor(int x, int y) const;
    // Changes the picture in memory; update() puts the changes on the GL.
    void setColor(int x, int y, const ofColor& c);
    // Uploads the picture (after setColor, or after writing into getPixels()).
    void update();

    // Makes the picture RGB of the w x h pixels whose top-left corner is (x, y) in what
    // is being drawn: the window (the frame being drawn, or else the last one shown) or
    // the bound render target. A region that is empty or not inside logs a line and
    // returns false, leaving the image as it was.
    bool grabScreen(int x, int y, int w, int h);

    ofTexture& getTexture();
    const ofTexture& getTexture() const;

    // Draws the part of the picture whose top-left pixel is (sx, sy), sw x sh pixels of it
    // (w x h when not given), into the w x h rectangle at (x, y), as ofTexture's
    // drawSubsection does: a cell of a sprite sheet, say.
    void drawSubsection(float x, float y, float w, float h, float sx, float sy) const;
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw,
                        float sh) const;

    // Changes to the picture, each put on the GL as update() puts it; each refuses what
    // ofPixels' own refuses, with its line, and leaves the image as it was.
    // A copy of the pixels, of any size and channels ofPixels holds.
    bool setFromPixels(const ofPixels& from);
    // Keeps the w x h pixels at (x, y), clipped to the picture.
    bool crop(int x, int y, int w, int h);
    // Resamples to w x h; a side past the GL's texture limit is refused too.
    bool resize(int w, int h);
    void mirror(bool vertical, bool horizontal);
    void rotate90(int nQuarterTurns);

private:
    // Puts the picture on the GL, or leaves it for the first draw without a context.
    void upload() const;

    ofPixels pixels;
    // Uploading is part of drawing a picture that could not be uploaded when it was made.
    mutable ofTexture texture;
    mutable bool bUploadPending;
};

// Saves the window's pixels (the whole ofGetWidth() x ofGetHeight() viewport) as an RGB PNG
// at path. Called while the window draws a frame it saves what has been drawn so far;
// called at any other time it saves the last frame shown. The first run of '#' in the file
// name (not in the directories) is replaced by the frame number, zero-padded to the run's
// length: "frames/shot-####.png" at frame 42 is "frames/shot-0042.png".
//
// The file is written under a temporary name beside the target and renamed when complete,
// so no reader ever sees half a picture. On failure (no window, a path that cannot be
// written) it logs an OF_ERROR line, leaves no file behind and returns false. A folder
// that is missing is said once: later saves into it return false without a line, until
// one into it works again.
//
// It allocates the pixel buffer and the file names on the heap and compresses the picture
// on the calling thread: fine for a key press or a recording, too slow to call every frame
// of a smooth animation.
bool ofSaveScreen(const std::string& path);
