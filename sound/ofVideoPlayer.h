// Movies: ofVideoPlayer, a video file decoded by FFmpeg (MP4 with H.264 at least, and any
// other container and codec the installed libavformat and libavcodec read) into an RGB
// picture in memory and its copy on the GL, one movie frame at a time, on the runtime's
// clock.
//
// The frame shown is the one whose presentation time is the latest at or before the
// movie's time. The movie's time runs on the runtime's clock from play(): on the record
// program's fixed clock it is exactly (k - k0) / fps at frame k for a movie started at
// frame k0, with no rounding to milliseconds, so frame k of a recording shows the movie's
// frame at k / fps.
//
// A movie's sound, when it has some, is decoded whole at load by an ofSoundPlayer of its
// own and plays through the mixer beside everything else, started, paused, moved and
// stopped with the picture: in a recording it sounds from the frame the movie started in.
//
// Everything here but load's reading needs the window's GL context to be current for the
// texture; after load, update and draw allocate nothing of the player's own.
#pragma once

#include <memory>
#include <string>

#include "ofPixels.h"
#include "ofSoundPlayer.h"
#include "ofTexture.h"

struct ofVideoStream;

class ofVideoPlayer {
public:
    ofVideoPlayer();
    ~ofVideoPlayer();
    ofVideoPlayer(const ofVideoPlayer&) = delete;
    ofVideoPlayer& operator=(const ofVideoPlayer&) = delete;

    // Opens the movie (a relative path is found in the data folder) and shows its first
    // frame, stopped at the start. A file that is missing, holds no video stream, uses a
    // codec there is no decoder for, is cut short before its first frame, or has frames
    // larger than the GL's texture limit logs one OF_ERROR line naming the file's full
    // path and the reason and returns false; the player then holds no movie.
    bool load(const std::string& path);
    // Closes the movie; the player is as constructed.
    void close();
    bool isLoaded() const;

    // Plays from where the movie is (from the start once a movie that does not loop has
    // ended). stop() ends playing and goes back to the start; setPaused holds the movie's
    // time where it is, and takes it on from there. Without a movie they do nothing.
    void play();
    void stop();
    void setPaused(bool bPaused);
    // Whether the movie starts again from its start when it ends (default: no; it then
    // stays on its last frame and isPlaying becomes false).
    void setLoop(bool bLoop);
    bool isPlaying() const;
    bool isPaused() const;

    // The movie's time as a fraction of its duration, 0 to 1; setPosition goes there
    // (clamped, NaN ignored) at the next update, playing on from there if playing.
    void setPosition(float pct);
    float getPosition() const;
    // Seconds; 0 without a movie.
    float getDuration() const;
    int getWidth() const;
    int getHeight() const;

    // Brings the picture to the frame for the movie's time now, decoding forward (or
    // seeking, after setPosition or a loop) and uploading it when it changed. A stream cut
    // short ends the movie there with one OF_ERROR line. Call once a frame, in update.
    void update();
    // Whether the last update changed the picture.
    bool isFrameNew() const;

    // Draws the frame as ofTexture::draw does: at its own size or at w x h, tinted by the
    // drawing colour, placed by the rectangle mode; nothing without a movie.
    void draw(float x, float y) const;
    void draw(float x, float y, float w, float h) const;

    // The frame on the GL, and in memory (RGB, top row first).
    ofTexture& getTexture();
    const ofPixels& getPixels() const;

private:
    std::unique_ptr<ofVideoStream> stream;  // the demuxer, the decoder and the clock
    ofPixels pixels;
    ofTexture texture;
    ofSoundPlayer sound;  // the movie's own sound; nothing loaded when it has none
    bool bFrameNew = false;
    bool bUploadPending = false;  // the picture changed while no GL context was current
};
