// stb's writer, in a file of its own: its JPEG encoder shifts negative numbers left, which
// the sanitized build is told to accept here (tests/CMakeLists.txt) and nowhere else.
#include "picture_files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace pictures {

static void appendToBytes(void* context, void* data, int size) {
    Bytes* out = static_cast<Bytes*>(context);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    out->insert(out->end(), p, p + size);
}

Bytes png(int w, int h, int n, const Bytes& pixels) {
    Bytes out;
    stbi_write_png_to_func(appendToBytes, &out, w, h, n, pixels.data(), w * n);
    return out;
}

Bytes jpeg(int w, int h, const Bytes& rgb) {
    Bytes out;
    stbi_write_jpg_to_func(appendToBytes, &out, w, h, 3, rgb.data(), 95);
    return out;
}

}  // namespace pictures
