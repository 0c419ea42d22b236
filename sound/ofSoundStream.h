// The sound stream: the sketch's own sound, sample by sample, through the application's
// two audio hooks.
//
// While a stream is open the runtime calls audioRequested(output, bufferSize, nChannels)
// to fill each output buffer and audioReceived(input, bufferSize, nChannels) with each
// input buffer, each hook followed by its event, samples interleaved as floats in -1..1.
// Live, both run on the stream's own audio thread, not the thread that runs update and
// draw: share data with draw through std::atomic values or under a std::mutex, and keep
// the hooks short (no file reading, no waiting on locks draw holds long). In a recording
// they run on the frame's own thread, once per frame, for exactly that frame's samples.
// Without a stream nothing calls the hooks.
#pragma once

// Opens the default sound device with nOutputChannels to play and nInputChannels to
// record (either may be 0, not both; each at most 16), at sampleRate frames per second
// (8000 to 192000) in buffers of bufferSize frames (1 to 8192), and starts calling the
// hooks. A stream already open is closed first. Without a device the stream runs silent,
// on time, with one warning line, and the sketch goes on. False, with one line naming the
// value, for a setting out of bounds; nothing is opened then.
bool ofSoundStreamSetup(int nOutputChannels, int nInputChannels, int sampleRate = 44100,
                        int bufferSize = 512);
// Stops calling the hooks; the stream's settings and device are kept for ofSoundStreamStart.
void ofSoundStreamStop();
// Calls the hooks again after ofSoundStreamStop.
void ofSoundStreamStart();
// Stops the stream and closes its device: the hooks are not called again until the next
// setup. Players still playing go on through a device of their own. The runtime closes
// the stream and the players' device itself at exit, before the exit hook runs.
void ofSoundStreamClose();
