#include "ofPngFile.h"

#include <errno.h>
#include <string.h>

#include <png.h>

#include "ofOutputFile.h"

int ofWritePngFile(const char* target, int w, int h, const unsigned char* rgb, int rowStride) {
    return ofWritePngFile(target, w, h, 3, rgb, rowStride);
}

static png_uint_32 pngFormatOf(int channels) {
    if (channels == 1) return PNG_FORMAT_GRAY;
    return channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
}

int ofWritePngFile(const char* target, int w, int h, int channels, const unsigned char* pixels,
                   int rowStride) {
    ofOutputFile output;
    int err = output.create(target);
    if (err != 0) return err;
    FILE* file = output.stream();
    if (file == nullptr) return errno != 0 ? errno : ENOMEM;

    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)w;
    image.height = (png_uint_32)h;
    image.format = pngFormatOf(channels);
    // Fast compression: flat sketch colours compress well at any level, and a screenshot
    // taken while drawing holds the frame up for as long as it takes.
    image.flags = PNG_IMAGE_FLAG_FAST;
    errno = 0;
    // One byte a component, so the stride in components is the stride in bytes.
    bool bOk = png_image_write_to_stdio(&image, file, 0, pixels, rowStride, nullptr);
    err = bOk ? 0 : (errno != 0 ? errno : EIO);
    png_image_free(&image);
    if (err != 0) return err;  // the output removes its temporary file
    return output.commit();
}
