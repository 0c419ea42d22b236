// Screenshots: the window's pixels written to a PNG file.
#pragma once

#include <string>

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
