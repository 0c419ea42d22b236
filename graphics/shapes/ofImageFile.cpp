#include "ofImageFile.h"
#include "ofInputFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <vector>

// The decoder is compiled in here, private to this file, for the two formats only.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

// No picture file worth drawing is larger; a bigger one is refused before it is read.
static const long long maxFileBytes = 256LL << 20;

static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
static const unsigned char jpegStart[2] = {0xff, 0xd8};
static const unsigned char jpegEnd[2] = {0xff, 0xd9};

// The whole file, or false with the reason. Its type and size are those of the file opened,
// not of a look at the name before: a FIFO put there in between would hold the read.
static bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes,
                          std::string& why) {
    struct stat info;
    const char* failure = nullptr;
    int fd = ofOpenRegularFile(path.c_str(), O_RDONLY, failure, &info);
    if (fd < 0) {
        why = failure;
        return false;
    }
    const char* refusal = info.st_size == 0            ? "the file is empty"
                          : info.st_size > maxFileBytes ? "the file is larger than 256 MiB"
                                                        : nullptr;
    if (refusal != nullptr) {
        why = refusal;
        close(fd);
        return false;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        why = strerror(errno);
        close(fd);
        return false;
    }
    bytes.resize((size_t)info.st_size);
    size_t got = fread(bytes.data(), 1, bytes.size(), file);
    bool bError = ferror(file) != 0;
    fclose(file);
    if (bError || got != bytes.size()) {
        why = bError ? "it could not be read" : "it changed while being read";
        return false;
    }
    return true;
}

static long bigEndian(const unsigned char* p, int nBytes) {
    long value = 0;
    for (int i = 0; i < nBytes; i++) value = (value << 8) | p[i];
    return value;
}

// The size a PNG's header chunk claims: it follows the signature, the chunk's length and
// its name.
static bool pngClaimedSize(const std::vector<unsigned char>& bytes, long& w, long& h) {
    if (bytes.size() < 24 || memcmp(&bytes[12], "IHDR", 4) != 0) return false;
    w = bigEndian(&bytes[16], 4);
    h = bigEndian(&bytes[20], 4);
    return true;
}

// The size a JPEG's start-of-frame segment claims, found by walking the segments before it.
static bool jpegClaimedSize(const std::vector<unsigned char>& bytes, long& w, long& h) {
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xff) return false;
        unsigned char marker = bytes[at + 1];
        if (marker == 0xff) {  // fill byte
            at++;
            continue;
        }
        // Markers without a length: restarts and the like.
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += 2;
            continue;
        }
        long length = bigEndian(&bytes[at + 2], 2);
        // Every start of frame, C0 to CF but for the tables C4, C8 and CC.
        bool bFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
                      marker != 0xcc;
        if (bFrame) {
            if (at + 9 > bytes.size()) return false;
            h = bigEndian(&bytes[at + 5], 2);
            w = bigEndian(&bytes[at + 7], 2);
            return true;
        }
        at += 2 + (size_t)length;
    }
    return false;
}

// What the header says the picture is: false, with the reason, when it is no PNG or JPEG or
// claims a size no picture may have. Checked here, before the decoder sees the file.
static bool headerFits(const std::vector<unsigned char>& bytes, std::string& why) {
    long w = 0, h = 0;
    bool bPng = bytes.size() >= 8 && memcmp(bytes.data(), pngSignature, 8) == 0;
    bool bJpeg = bytes.size() >= 3 && memcmp(bytes.data(), jpegStart, 2) == 0 && bytes[2] == 0xff;
    if (!bPng && !bJpeg) {
        why = "not a PNG or JPEG picture";
        return false;
    }
    if (!(bPng ? pngClaimedSize(bytes, w, h) : jpegClaimedSize(bytes, w, h))) {
        why = bPng ? "the PNG header is damaged or cut short" : "the JPEG header is damaged or cut short";
        return false;
    }
    // Four channels, the most any picture is kept in.
    const char* tooLarge = "";
    bool bFits = w <= ofPixels::maxSide && h <= ofPixels::maxSide &&
                 ofPixels::fits((int)w, (int)h, 4, tooLarge);
    if (!bFits) {
        why = "its header claims " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels, larger than a picture may be";
        return false;
    }
    return true;
}

// The JPEG decoder stops quietly where the data ends and fills the rest in grey, so a
// JPEG cut short is recognised by the end-of-image marker it lacks.
static bool jpegCutShort(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 4 || memcmp(bytes.data(), jpegStart, 2) != 0) return false;
    size_t end = bytes.size();
    // Some writers pad the file after the marker.
    while (end > 2 && bytes[end - 1] == 0) end--;
    return memcmp(&bytes[end - 2], jpegEnd, 2) != 0;
}

// Whether the file is a PNG of palette indices (colour type 3 in its header chunk). The
// decoder reports such a file as RGB when it has no transparency, as RGBA when it has.
static bool pngHasPalette(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 26 && memcmp(bytes.data(), pngSignature, 8) == 0 &&
           memcmp(&bytes[12], "IHDR", 4) == 0 && bytes[25] == 3;
}

// The channels a picture with `fileChannels` is kept in: grey with alpha and palettes,
// with transparency or without, become RGBA.
static int keptChannels(const std::vector<unsigned char>& bytes, int fileChannels) {
    if (pngHasPalette(bytes)) return 4;
    return fileChannels == 2 ? 4 : fileChannels;
}

bool ofReadImageFile(const std::string& path, ofPixels& out, std::string& why) {
    std::vector<unsigned char> bytes;
    try {
        if (!readWholeFile(path, bytes, why)) return false;
    } catch (const std::bad_alloc&) {
        why = "no memory to read it";
        return false;
    }
    // The header alone first: nothing is allocated for a size that has not been checked.
    if (!headerFits(bytes, why)) return false;
    int len = (int)bytes.size();
    int w = 0, h = 0, fileChannels = 0;
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &fileChannels)) {
        why = std::string("the header is damaged (") + stbi_failure_reason() + ")";
        return false;
    }
    int channels = keptChannels(bytes, fileChannels);
    if (jpegCutShort(bytes)) {
        why = "the JPEG data is cut short";
        return false;
    }
    int dw = 0, dh = 0, dn = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
        stbi_load_from_memory(bytes.data(), len, &dw, &dh, &dn, channels), stbi_image_free);
    if (!decoded) {
        why = std::string("the picture data is damaged or cut short (") + stbi_failure_reason() +
              ")";
        return false;
    }
    ofPixels pixels;
    if (dw != w || dh != h || !pixels.allocate(w, h, channels)) {
        why = "no memory for its pixels";
        return false;
    }
    memcpy(pixels.getData(), decoded.get(), pixels.size());
    out = std::move(pixels);
    return true;
}
