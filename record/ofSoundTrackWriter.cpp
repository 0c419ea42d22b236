/*
 * Writes interleaved float samples as a WAV file whose length is unknown until the end. open puts
 * down a header for zero data bytes, write appends samples and counts their bytes, and finish
 * rewrites the header with the total and commits the output. A failure is remembered in bFailed,
 * so later writes are refused and finish discards instead of committing.
 */
#include "ofSoundTrackWriter.h"

#include <errno.h>
#include <string.h>

#include "ofQuoted.h"

// RIFF, then "fmt " with the extensible layout that a float format of more than two
// channels needs and every reader takes, then "data".
static const int kHeaderBytes = 12 + 8 + 40 + 8;
// Beyond this the 32-bit sizes of the header overflow.
static const uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Low byte first, as RIFF requires: 0xFFFE is stored as FE FF. The pointer is taken by reference,
// so successive calls lay the fields one after another.
static void put16(unsigned char*& p, uint32_t v) {
    *p++ = (unsigned char)v;
    *p++ = (unsigned char)(v >> 8);
}

static void put32(unsigned char*& p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p, v >> 16);
}

static void putTag(unsigned char*& p, const char* tag) {
    memcpy(p, tag, 4);
    p += 4;
}

// The fields have to add up to exactly kHeaderBytes, 12 + 8 + 40 + 8 = 68, since both the array
// and the size fields rely on it.
static void makeHeader(unsigned char (&h)[kHeaderBytes], int rate, int channels, uint32_t dataBytes) {
    unsigned char* p = h;
    putTag(p, "RIFF");
    // RIFF's size leaves out its own tag and size field, so an empty track has 60 here.
    put32(p, (uint32_t)(kHeaderBytes - 8 + dataBytes));
    putTag(p, "WAVE");
    putTag(p, "fmt ");
    put32(p, 40);
    put16(p, 0xFFFE);  // extensible
    put16(p, (uint32_t)channels);
    put32(p, (uint32_t)rate);
    // Bytes per second, then bytes per interleaved frame: 48000 Hz in stereo gives 384000 and 8.
    put32(p, (uint32_t)rate * channels * 4);
    put16(p, (uint32_t)channels * 4);
    put16(p, 32);
    // The extension's length: 2 bytes of valid bits, 4 of speaker mask and 16 of GUID.
    put16(p, 22);
    put16(p, 32);  // valid bits
    put32(p, 0);   // no speaker positions named
    // The IEEE float subformat's GUID.
    static const unsigned char floatGuid[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    memcpy(p, floatGuid, 16);
    p += 16;
    putTag(p, "data");
    put32(p, dataBytes);
}

bool ofSoundTrackWriter::fail(const std::string& why, std::string& error) {
    bFailed = true;
    error = "cannot write the sound track " + ofQuoted(path) + ": " + why;
    return false;
}

bool ofSoundTrackWriter::open(const std::string& target, int rate, int channels, std::string& error) {
    path = target;
    sampleRate = rate;
    nChannels = channels;
    int err = output.create(target.c_str());
    if (err != 0) return fail(strerror(err), error);
    bOpen = true;
    unsigned char header[kHeaderBytes];
    makeHeader(header, rate, channels, 0);
    FILE* file = output.stream();
    if (file == nullptr || fwrite(header, 1, sizeof header, file) != sizeof header)
        return fail(strerror(errno), error);
    return true;
}

bool ofSoundTrackWriter::write(const float* samples, int64_t nFrames, std::string& error) {
    // error stays as it is here: the call that failed first has already given the reason.
    if (!bOpen || bFailed) return false;
    if (nFrames <= 0) return true;
    const uint64_t bytes = (uint64_t)nFrames * nChannels * 4;
    // Tested before writing, so the count stays within 4294967227 bytes and finish can narrow it
    // to 32 bits without loss.
    if (nDataBytes + bytes > kMaxDataBytes) return fail("past the 4 GiB a WAV file holds", error);
    // Little-endian floats, as the machine keeps them.
    if (fwrite(samples, 4, (size_t)nFrames * nChannels, output.stream()) != (size_t)nFrames * nChannels)
        return fail(strerror(errno), error);
    nDataBytes += bytes;
    return true;
}

bool ofSoundTrackWriter::finish(std::string& error) {
    if (!bOpen) return true;
    if (bFailed) {
        discard();
        return false;
    }
    unsigned char header[kHeaderBytes];
    makeHeader(header, sampleRate, nChannels, (uint32_t)nDataBytes);
    FILE* file = output.stream();
    // The new header has the same length as the first, so it replaces that one and leaves the
    // samples untouched.
    if (fseek(file, 0, SEEK_SET) != 0 || fwrite(header, 1, sizeof header, file) != sizeof header) {
        fail(strerror(errno), error);
        discard();
        return false;
    }
    int err = output.commit();
    bOpen = false;
    if (err != 0) return fail(strerror(err), error);
    return true;
}

void ofSoundTrackWriter::discard() {
    if (bOpen) output.discard();
    bOpen = false;
}
