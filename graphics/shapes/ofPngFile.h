// Writing pixels to a PNG file that no reader ever sees half-written: the runtime's
// screenshots and the recorder's PNG sequences both go through it. Internal to the runtime.
#pragma once

// Writes w x h pixels of 8-bit RGB as a PNG under a temporary name beside `target` (see
// ofOutputFile), then renames it to `target`. Rows lie rowStride bytes apart; a negative
// stride says the rows in memory run from the bottom of the picture up, from `rgb` on.
// Returns 0, or the errno of what failed, with the temporary file removed.
int ofWritePngFile(const char* target, int w, int h, const unsigned char* rgb, int rowStride);
// The same for pixels of 1 (grey), 3 (RGB) or 4 (RGBA) channels; rowStride in bytes.
int ofWritePngFile(const char* target, int w, int h, int channels, const unsigned char* pixels,
                   int rowStride);
