// Reads a PNG file back as 8-bit RGB, top row first, for tests that check pictures the
// runtime wrote. Header-only: unit and integration tests link libpng themselves.
#pragma once

#include <png.h>

#include <string>
#include <vector>

inline bool readPngRgb(const std::string& path, int& width, int& height,
                       std::vector<unsigned char>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    width = (int)image.width;
    height = (int)image.height;
    rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}
