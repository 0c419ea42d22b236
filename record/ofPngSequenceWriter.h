// The PNG sequence: "frames/shot.png" becomes frames/shot-00000.png, shot-00001.png, ...
// RGB, 8 bits a channel, through libpng. Frames are independent, so several workers
// compress at once; each frame is written beside its name and renamed when complete.
#pragma once

#include <limits.h>

#include <vector>

#include "ofFrameWriter.h"
#include "ofPixelConverter.h"

class ofPngSequenceWriter : public ofFrameWriter {
public:
    ofPngSequenceWriter(const std::string& path, const ofFrameFormat& format);

    int getMaxWorkers() const override;
    bool open(std::string& error) override;
    bool write(int worker, const unsigned char* rgba, int frameIndex, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;

    // The file frame frameIndex of the sequence for path goes to.
    static std::string framePath(const std::string& path, int frameIndex);

private:
    static void formatName(char (&name)[PATH_MAX], const char* stem, int frameIndex,
                           const char* suffix);

    std::string path;
    std::string stem;  // path without ".png"
    ofFrameFormat format;
    int nWorkers;
    std::vector<ofPixelConverter> converters;  // one per worker
    std::vector<char> bWritten;                // by frame index, for discard
};
