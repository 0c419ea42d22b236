// The PNG sequence: "frames/shot.png" becomes frames/shot-00000.png, shot-00001.png, ...
// RGB, 8 bits a channel, through libpng. Frames are independent, so several workers
// compress at once. They are written into a private folder beside their names and all
// put in place when the sequence is complete, so that a run that fails or is interrupted
// leaves every file that was there before as it was. A missing folder of the sequence is
// created, and removed again if the run does not complete.
//
// Putting the frames in place is many renames, and any of them can fail: each frame
// already there is moved aside into the private folder first, and when a rename fails
// every frame moved so far is put back, so the earlier sequence stays whole. A folder at
// a frame's name is found when the run opens, before anything is rendered.
//
// Two runs on one sequence take turns to put their frames in place, under a lock on
// NAME.png.lock beside it (there while a run holds it): the frames are then all of the
// run that came last, as when one run follows the other, never a mix. The second waits
// rather than fails because runs of one sequence at once are how a render farm records
// it, each range of the timeline by a run of its own.
#pragma once

#include <limits.h>

#include <string>
#include <vector>

#include "ofFrameWriter.h"
#include "ofPixelConverter.h"

class ofPngSequenceWriter : public ofFrameWriter {
public:
    ofPngSequenceWriter(const std::string& path, const ofFrameFormat& format);
    ~ofPngSequenceWriter() override;

    int getMaxWorkers() const override;
    bool open(std::string& error) override;
    bool write(int worker, const unsigned char* rgba, int frameIndex, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;

    // The file frame frameIndex of the sequence for path goes to.
    static std::string framePath(const std::string& path, int frameIndex);

private:
    bool createFolders(std::string& error);
    void removeFolders();
    bool lockSequence(std::string& error);
    void unlockSequence();
    // Puts the frames moved so far back as they were.
    void putBack(int nMoved);
    // Where frame frameIndex is written until the sequence is complete, and where it goes
    // then; false if the name is past PATH_MAX.
    bool stagedName(char (&name)[PATH_MAX], int frameIndex) const;
    static bool formatName(char (&name)[PATH_MAX], const char* stem, int frameIndex);
    // Where the frame that was at frameIndex's name waits while the new one goes there.
    bool asideName(char (&name)[PATH_MAX], int frameIndex) const;

    std::string path;
    std::string stem;      // path without ".png"
    std::string baseStem;  // its file name
    ofFrameFormat format;
    int nWorkers;
    std::vector<ofPixelConverter> converters;  // one per worker
    std::vector<char> bWritten;                // by frame index
    std::vector<char> bMovedAside;             // by frame index, while putting in place
    std::string lockPath;
    int lockFd = -1;
    std::vector<std::string> createdFolders;   // deepest last
    std::string staging;                       // the private folder, "" when none
};
