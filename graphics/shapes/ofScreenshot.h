// Screenshots: what ofSaveScreen (ofImage.h) does, with the size and the frame number
// handed in; ofSaveScreen(path) hands it the drawing size and the window's frame number
// from the drawing state. Also the read-back of what is being drawn, which ofImage::grabScreen
// shares. In a file of its own so that a program that saves no screen links no image code.
// Internal to the runtime.
#pragma once

#include <string>

// ofSaveScreen(path) of a width x height drawing at frame frameNum, which names the file.
bool ofSaveScreen(const std::string& path, int width, int height, int frameNum);

// Reads the w x h pixels whose bottom-left corner is (x, y) in GL's window coordinates,
// bottom row first, with rows not padded, in GL format `format` (GL_RGB, GL_RGBA), from
// what is being drawn: a bound render target, or the window's buffer that holds the
// picture now. Leaves GL's pack alignment and read buffer as it found them.
void ofReadDrawnPixels(int x, int y, int w, int h, unsigned int format, unsigned char* data);
