#include "ofImage.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <GL/gl.h>
#include <png.h>

#include "ofAppRunner.h"
#include "ofUtils.h"

static const char framePatternChar = '#';
static const int bytesPerPixel = 3;

// Fast compression: a screenshot taken while drawing holds the frame up for as long as it
// takes, and PNG files of flat sketch colours stay small at any level.
static const int pngCompressionLevel = 1;

// Mesa's software rasterisers, as their GL_RENDERER strings name them.
static const char* const softwareRenderers[] = {"llvmpipe", "softpipe", "swrast"};

// path with the first run of '#' in its file name replaced by the zero-padded frame number.
static std::string withFrameNumber(const std::string& path, int frameNum) {
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t runStart = path.find(framePatternChar, nameStart);
    if (runStart == std::string::npos) return path;
    size_t runEnd = path.find_first_not_of(framePatternChar, runStart);
    if (runEnd == std::string::npos) runEnd = path.size();

    // Windows count frames from 0; a negative count would put the sign among the zeros.
    std::string digits = std::to_string(frameNum > 0 ? frameNum : 0);
    size_t runLength = runEnd - runStart;
    if (digits.size() < runLength) digits.insert(0, runLength - digits.size(), '0');
    return path.substr(0, runStart) + digits + path.substr(runEnd);
}

// Software rasterisers present a frame by copying the back buffer to the window, and the
// back buffer keeps it; the front buffer of their double-buffered windows reads back black.
// Elsewhere the back buffer after a swap may hold an older frame, and the front is right.
static bool backBufferKeepsLastFrame() {
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    if (renderer == nullptr) return false;
    for (const char* name : softwareRenderers)
        if (strstr(renderer, name) != nullptr) return true;
    return false;
}

// Reads w x h RGB pixels, bottom row first, from the buffer that holds the picture now;
// leaves GL's pack alignment and read buffer as it found them.
static void readWindowPixels(int w, int h, unsigned char* rgb) {
    GLint previousAlignment = 4;
    GLint previousReadBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);

    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(ofIsInDisplayPass() || backBufferKeepsLastFrame() ? GL_BACK : GL_FRONT);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);

    glReadBuffer((GLenum)previousReadBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
}

// Writes the pixels read from GL (bottom row first) as a PNG, top row first. libpng
// reports errors by jumping back here, so nothing in this function needs a destructor.
static bool writePng(FILE* file, int w, int h, const unsigned char* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, pngCompressionLevel);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t rowBytes = (size_t)w * bytesPerPixel;
    for (int row = h - 1; row >= 0; row--) png_write_row(png, rgb + (size_t)row * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes the file under a temporary name beside the target, then renames it into place.
// Returns 0, or the errno of what failed, with the temporary file removed.
static int writePngFile(const std::string& target, int w, int h, const unsigned char* rgb) {
    std::string temporary = target + "." + std::to_string((long)getpid()) + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return errno;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        int err = errno;
        close(fd);
        unlink(temporary.c_str());
        return err;
    }

    errno = 0;
    bool bWritten = writePng(file, w, h, rgb) && fflush(file) == 0;
    int err = bWritten ? 0 : (errno != 0 ? errno : EIO);
    if (fclose(file) != 0 && err == 0) err = errno;
    if (err == 0 && rename(temporary.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) unlink(temporary.c_str());
    return err;
}

bool ofSaveScreen(const std::string& path) {
    if (path.empty() || path.back() == '/') {
        ofLog(OF_ERROR, "ofSaveScreen: no file name in \"%s\"", path.c_str());
        return false;
    }
    int w = ofGetWidth();
    int h = ofGetHeight();
    if (w <= 0 || h <= 0) {
        ofLog(OF_ERROR, "ofSaveScreen: no window to save to %s", path.c_str());
        return false;
    }
    std::string target = withFrameNumber(path, ofGetFrameNum());

    unsigned char* rgb = (unsigned char*)malloc((size_t)w * (size_t)h * bytesPerPixel);
    if (rgb == nullptr) {
        ofLog(OF_ERROR, "ofSaveScreen: no memory for %d x %d pixels", w, h);
        return false;
    }
    readWindowPixels(w, h, rgb);
    int err = writePngFile(target, w, h, rgb);
    free(rgb);

    if (err != 0) {
        ofLog(OF_ERROR, "ofSaveScreen: could not write %s: %s", target.c_str(), strerror(err));
        return false;
    }
    return true;
}
