// Reading picture files into memory: PNG and JPEG, through stb_image, with every size
// checked before anything is allocated for it. Internal to the runtime.
#pragma once

#include <string>

#include "ofPixels.h"

// Decodes the file at path into `out` (grey, RGB or RGBA; grey with alpha and palettes
// become RGBA).
// On failure `out` is untouched and `why` says what is wrong, in a few words.
bool ofReadImageFile(const std::string& path, ofPixels& out, std::string& why);
