// Where a window that renders off screen hands its frames: the recorder is one, and a
// test can be another. Frames are RGBA, 8 bits a channel, width * height * 4 bytes, with
// the bottom row first, as glReadPixels gives them.
#pragma once

class ofFrameSink {
public:
    virtual ~ofFrameSink() {}

    // Storage for the next frame's pixels; may wait while every buffer is still in use.
    // Returns nullptr once the sink has failed, and the window then stops.
    virtual unsigned char* acquireFrame() = 0;

    // The buffer from the last acquireFrame is filled with frame number frameIndex
    // (0, 1, 2, ...) and belongs to the sink again.
    virtual void submitFrame(int frameIndex) = 0;

    // Frame frameIndex was run without being read back, as the frames before a range are.
    virtual void skipFrame(int frameIndex) { (void)frameIndex; }

    // Frame frameIndex has been drawn (before its read-back, and before the next frame's
    // update): the moment its sound is due, so that what update and draw started sounds
    // from the frame's first sample.
    virtual void frameDrawn(int frameIndex) { (void)frameIndex; }
};
