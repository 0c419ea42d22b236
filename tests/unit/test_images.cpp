// Pictures in memory, on the GL and in files: ofPixels' sizes and colours, ofTexture's
// GL calls, and ofImage's loading, saving and drawing, with a table of bad files the
// test makes itself, each refused with one line and nothing lost.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "log_capture.h"
#include "fixture.h"
#include "ofImage.h"
#include "ofRenderer.h"
#include "picture_files.h"

namespace {

using pictures::Bytes;

// Joins the four channels into one string, so that a single comparison covers them all and a
// failure prints the whole colour. The casts make each channel print as a whole number.
std::string colorText(const ofColor& c) {
    return std::to_string((int)c.r) + "," + std::to_string((int)c.g) + "," +
           std::to_string((int)c.b) + "," + std::to_string((int)c.a);
}

// A w x h picture of n channels whose every byte is known: channel c of pixel (x, y) is
// (x * 40 + y * 7 + c * 60) & 255.
Bytes pattern(int w, int h, int n) {
    Bytes bytes((size_t)w * h * n);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < n; c++)
                bytes[((size_t)y * w + x) * n + c] = (unsigned char)((x * 40 + y * 7 + c * 60) & 255);
    return bytes;
}

using pictures::jpeg;
using pictures::png;

// Appends the low nBytes bytes of value, most significant first, the order that PNG and JPEG both
// use for numbers. The shift runs from 8 * (nBytes - 1) down to 0: 300 in 2 bytes becomes 1, 44.
// Higher bytes that do not fit are dropped silently.
void putBigEndian(Bytes& out, unsigned long value, int nBytes) {
    for (int i = nBytes - 1; i >= 0; i--) out.push_back((unsigned char)(value >> (8 * i)));
}

// Appends one PNG chunk: length, name, data, checksum. The length counts the data alone, while the
// CRC covers the name and the data, which is why those two are first joined in `chunk`. Exactly
// four characters are read from name.
void putChunk(Bytes& out, const char* name, const Bytes& data) {
    Bytes chunk(name, name + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    putBigEndian(out, data.size(), 4);
    out.insert(out.end(), chunk.begin(), chunk.end());
    putBigEndian(out, crc32(0, chunk.data(), (uInt)chunk.size()), 4);
}

// A PNG's signature and header chunk: w x h pixels of 8 bits of the colour type.
Bytes pngHeader(unsigned long w, unsigned long h, unsigned char colourType) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian(header, w, 4);
    putBigEndian(header, h, 4);
    // After the two sizes come 8 bits a sample, the colour type, and zeros for the compression
    // method, the filter method and no interlacing. That makes the 13 bytes an IHDR must have.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);
    return out;
}

// A PNG that is only a signature and a header chunk claiming w x h RGBA pixels.
Bytes pngHeaderClaiming(unsigned long w, unsigned long h) {
    // Colour type 6 is red, green, blue and alpha. The chunk's length and CRC are right, so the
    // size it claims is what a reader has to object to, not a damaged header.
    return pngHeader(w, h, 6);
}

// A JPEG made of a start-of-frame claiming w x h RGB pixels and the end marker.
Bytes jpegHeaderClaiming(unsigned w, unsigned h) {
    // Start of image, then a baseline frame header. Its length of 17 counts itself (2), the
    // precision (1), height and width (2 each), the component count (1) and three components of 3
    // bytes; the last 8 is the bits a sample.
    Bytes out = {0xff, 0xd8, 0xff, 0xc0, 0, 17, 8};
    // A JPEG frame header holds the height before the width, the other way round from a PNG's.
    putBigEndian(out, h, 2);
    putBigEndian(out, w, 2);
    // Three components, each an id, sampling factors of 1 by 1 and quantisation table 0, then the
    // end-of-image marker. No tables or scan data follow, so there is nothing here to decode
    // beyond the claimed size.
    out.insert(out.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 0xff, 0xd9});
    return out;
}

// A PNG of 8-bit palette indices, one byte a pixel, rows top first; with alphas, a
// transparency chunk giving the first palette entries theirs.
Bytes palettePng(int w, int h, const Bytes& rgbPalette, const Bytes& indices,
                 const Bytes& alphas = {}) {
    // Colour type 3 makes each pixel an index into the palette. PNG wants the chunks in this
    // order: the palette, then its transparency, then the pixel data.
    Bytes out = pngHeader(w, h, 3);
    putChunk(out, "PLTE", rgbPalette);
    if (!alphas.empty()) putChunk(out, "tRNS", alphas);
    Bytes rows;
    for (int y = 0; y < h; y++) {
        rows.push_back(0);  // no filter
        // Each row goes in behind its own filter byte. The 3 x 2 indices 0 1 2 / 2 1 0 become the
        // eight bytes 0 0 1 2 0 2 1 0. The indices must hold at least w * h entries.
        rows.insert(rows.end(), indices.begin() + y * w, indices.begin() + (y + 1) * w);
    }
    // compress() takes the room available in packedSize and leaves the size really used there. The
    // buffer therefore starts at the worst case and is cut to fit afterwards; without the cut the
    // IDAT chunk would carry stray bytes after the zlib stream.
    uLongf packedSize = compressBound((uLong)rows.size());
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, rows.data(), (uLong)rows.size());
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

// Cuts a file short to imitate a broken download or copy. The length is rounded down, so 0.6 of
// 101 bytes keeps 60; the fraction must lie between 0 and 1 for the range to stay inside the
// bytes.
Bytes firstPart(const Bytes& bytes, double fraction) {
    return Bytes(bytes.begin(), bytes.begin() + (long)(bytes.size() * fraction));
}

// Gives each test a folder of its own under the test temp directory, on top of the runtime
// fixture. Whatever a test puts there has to be listed in `made`, because the folder can be
// removed only once it is empty.
class Images : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        std::string pattern = ::testing::TempDir() + "images.XXXXXX";
        // mkdtemp writes the folder's real name over the X's in place, so `dir` is copied from the
        // string only after the call has succeeded.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        for (const std::string& path : made) {
            // An entry may be a folder or a file. rmdir fails on a file and leaves it, and unlink
            // then removes it; an entry that was never created just fails both calls.
            if (rmdir(path.c_str()) != 0) unlink(path.c_str());
        }
        rmdir(dir.c_str());
        RuntimeTest::TearDown();
    }

    // Writes the bytes under the test's folder, lists the path for removal and returns it. The
    // stream is a temporary destroyed at the end of its statement, so the file is flushed and
    // closed before a caller loads it.
    std::string file(const std::string& name, const Bytes& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        made.push_back(path);
        return path;
    }

    std::string dir;
    // Full paths for TearDown to delete. file() adds its own; a test that creates something by
    // another route, such as mkdir or ofImage::save, adds the path itself.
    std::vector<std::string> made;
};

TEST(Pixels, AllocateTakesGreyRgbAndRgbaOfAPositiveSizeWithinTheLimits) {
    const struct {
        int w, h, channels;
        bool bOk;
    } cases[] = {
        {1, 1, 1, true},         {3, 2, 3, true},       {640, 480, 4, true},
        {32768, 1, 4, true},     {0, 5, 4, false},      {5, 0, 4, false},
        {-1, 5, 4, false},       {5, 5, 2, false},      {5, 5, 0, false},
        {5, 5, 5, false},        {32769, 1, 1, false},  {1, 32769, 1, false},
        {32768, 32768, 4, false},  // 4 GiB: past the byte limit
        {100000, 100000, 4, false},
    };
    for (const auto& c : cases) {
        ofPixels pixels;
        // Each case starts from a 2 x 2 RGB picture, so a refusal that cleared or half changed the
        // object would show up in the checks of the width and channels below.
        ASSERT_TRUE(pixels.allocate(2, 2, 3));
        const std::string log = logOf([&] { EXPECT_EQ(pixels.allocate(c.w, c.h, c.channels), c.bOk); });
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + "x" +
                                 std::to_string(c.channels);
        if (c.bOk) {
            EXPECT_EQ(log, "") << what;
            EXPECT_EQ(pixels.getWidth(), c.w) << what;
            EXPECT_EQ(pixels.size(), (size_t)c.w * c.h * c.channels) << what;
            // The last byte being zero shows that the new memory is cleared and reaches as far as
            // size() says.
            EXPECT_EQ(pixels.getData()[pixels.size() - 1], 0) << what;
        } else {
            EXPECT_EQ(linesIn(log), 1) << what << ": " << log;
            // rfind with position 0 can match only at the start, so this checks the beginning of
            // the line without searching the rest.
            EXPECT_EQ(log.rfind("OF_ERROR: ofPixels: ", 0), 0u) << log;
            // Refused: what was there stays.
            EXPECT_EQ(pixels.getWidth(), 2) << what;
            EXPECT_EQ(pixels.getNumChannels(), 3) << what;
        }
    }
}

TEST(Pixels, ColoursKeepWhatEachLayoutHoldsAndOutsideThePictureNothingHappens) {
    // The values cover rounding and clamping: 10.4 comes back as 10, 200.6 as 201 and 300 as 255.
    // In grey the three are averaged, (10 + 201 + 255) / 3 = 155.3, giving 155.
    const ofColor c(10.4f, 200.6f, 300, 99);
    const struct {
        int channels;
        const char* back;
    } cases[] = {
        {4, "10,201,255,99"},
        {3, "10,201,255,255"},      // no alpha to keep
        {1, "155,155,155,255"},     // the mean of 10, 201 and 255
    };
    for (const auto& k : cases) {
        ofPixels pixels;
        ASSERT_TRUE(pixels.allocate(4, 3, k.channels));
        pixels.setColor(3, 2, c);
        EXPECT_EQ(colorText(pixels.getColor(3, 2)), k.back) << k.channels;
        // The neighbour must still be zero, which shows that the write stayed within its own
        // pixel. Layouts without alpha report 255 for it, so only the four-channel picture reads
        // back as fully transparent.
        EXPECT_EQ(colorText(pixels.getColor(2, 2)), k.channels == 4 ? "0,0,0,0" : "0,0,0,255");
        // The last pixel is the last bytes: rows top first, no padding.
        EXPECT_EQ(pixels.getData()[pixels.size() - k.channels], k.channels == 1 ? 155 : 10);
        // One step outside each of the four sides. Reading there gives 0,0,0,0 even for grey and
        // RGB, where a pixel inside would have alpha 255, so the two can be told apart.
        for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
            pixels.setColor(x, y, c);
            EXPECT_EQ(colorText(pixels.getColor(x, y)), "0,0,0,0");
        }
    }
    ofPixels empty;
    EXPECT_EQ(empty.getData(), nullptr);
    EXPECT_EQ(colorText(empty.getColor(0, 0)), "0,0,0,0");
}

TEST_F(Images, PngAndJpegFilesLoadWithTheirChannels) {
    const Bytes rgba = pattern(5, 3, 4), rgb = pattern(5, 3, 3), grey = pattern(5, 3, 1);
    const Bytes greyAlpha = pattern(5, 3, 2);
    const struct {
        const char* name;
        Bytes bytes;
        int channels;
        const Bytes* exact;  // the pixels expected, or nullptr for the lossy JPEG
    } cases[] = {
        {"rgba.png", png(5, 3, 4, rgba), 4, &rgba},
        {"rgb.png", png(5, 3, 3, rgb), 3, &rgb},
        {"grey.png", png(5, 3, 1, grey), 1, &grey},
        {"grey-alpha.png", png(5, 3, 2, greyAlpha), 4, nullptr},
        {"flat.jpg", jpeg(5, 3, Bytes(5 * 3 * 3, 0)), 3, nullptr},
    };
    for (const auto& c : cases) {
        ofImage image;
        ASSERT_TRUE(image.load(file(c.name, c.bytes))) << c.name;
        EXPECT_EQ(image.getWidth(), 5) << c.name;
        EXPECT_EQ(image.getHeight(), 3) << c.name;
        EXPECT_EQ(image.getPixels().getNumChannels(), c.channels) << c.name;
        // Only files that keep their layout can be compared byte for byte. The grey-alpha picture
        // grows from two channels to four on loading, so it is checked separately after the loop,
        // like the JPEG.
        if (c.exact) {
            const unsigned char* data = image.getPixels().getData();
            EXPECT_EQ(Bytes(data, data + image.getPixels().size()), *c.exact) << c.name;
        }
    }
    // Grey with alpha: grey in red, green and blue, its alpha kept.
    ofImage image;
    // Loads again the file that the loop above left in the folder, so this part depends on the
    // loop having run first.
    ASSERT_TRUE(image.load(dir + "/grey-alpha.png"));
    // Pixel (1, 2) starts at byte (2 * 5 + 1) * 2 = 22 of the two-channel pattern. Its grey is 40
    // + 14 = 54 and its alpha 54 + 60 = 114, so the colour expected is 54,54,54,114.
    EXPECT_EQ(colorText(image.getColor(1, 2)), std::to_string(greyAlpha[(2 * 5 + 1) * 2]) + "," +
                                                  std::to_string(greyAlpha[(2 * 5 + 1) * 2]) + "," +
                                                  std::to_string(greyAlpha[(2 * 5 + 1) * 2]) + "," +
                                                  std::to_string(greyAlpha[(2 * 5 + 1) * 2 + 1]));
    // A flat JPEG comes back flat, to within its rounding.
    ASSERT_TRUE(image.load(dir + "/flat.jpg"));
    EXPECT_LE(image.getColor(4, 2).r, 2);
}

TEST_F(Images, PalettePngsLoadAsRgbaWithOrWithoutTransparency) {
    const Bytes palette = {10, 20, 30, 200, 100, 50, 0, 255, 7};
    const Bytes indices = {0, 1, 2, 2, 1, 0};  // 3 x 2
    const struct {
        const char* name;
        Bytes alphas;  // of the first entries; the rest are opaque
    } cases[] = {
        {"palette.png", {}},
        {"palette-transparent.png", {0, 128}},
    };
    for (const auto& c : cases) {
        ofImage image;
        ASSERT_TRUE(image.load(file(c.name, palettePng(3, 2, palette, indices, c.alphas))))
            << c.name;
        ASSERT_EQ(image.getPixels().getNumChannels(), 4) << c.name;
        Bytes expected;
        for (unsigned char i : indices) {
            // Builds the RGBA answer by looking up each index. With alphas 0 and 128, index 1
            // gives 200,100,50,128, while index 2 has no alpha of its own and is opaque. Without a
            // transparency chunk the result still has four channels, all opaque.
            expected.insert(expected.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);
            expected.push_back(i < c.alphas.size() ? c.alphas[i] : 255);
        }
        const unsigned char* data = image.getPixels().getData();
        EXPECT_EQ(Bytes(data, data + image.getPixels().size()), expected) << c.name;
    }
}

TEST_F(Images, BadFilesAreRefusedWithOneLineNamingTheFileAndTheImageKeepsWhatItHeld) {
    const Bytes good = png(16, 16, 3, pattern(16, 16, 3));
    const Bytes goodJpeg = jpeg(16, 16, pattern(16, 16, 3));
    // A folder with a picture's name: it exists and can be found, but cannot be read as a file. It
    // is listed in `made` by hand because file() did not create it.
    ASSERT_EQ(mkdir((dir + "/folder.png").c_str(), 0700), 0);
    made.push_back(dir + "/folder.png");
    const struct {
        const char* name;
        const char* reason;
        Bytes bytes;
        bool bMake;
    } cases[] = {
        {"missing.png", "No such file or directory", {}, false},
        {"folder.png", "it is a folder", {}, false},
        {"empty.png", "the file is empty", {}, true},
        {"text.png", "not a PNG or JPEG picture", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, true},
        {"truncated.png", "damaged or cut short", firstPart(good, 0.6), true},
        {"header-only.png", "damaged or cut short", firstPart(good, 0.1), true},
        {"signature-only.png", "header is damaged or cut short", Bytes(good.begin(), good.begin() + 20), true},
        {"truncated.jpg", "cut short", firstPart(goodJpeg, 0.6), true},
        {"huge.png", "claims", pngHeaderClaiming(100000, 100000), true},
        {"wide.png", "claims", pngHeaderClaiming(1u << 20, 1), true},
        {"huge.jpg", "claims", jpegHeaderClaiming(65000, 65000), true},
    };
    // The size claims fail for different reasons. A picture 1 << 20 wide and 1 high would need
    // only 4 MiB, so its side is what is too long; 65000 x 65000 is over the side limit too, yet
    // still fits a JPEG's 16-bit sizes. The 20-byte PNG stops right after the width, inside the
    // header chunk.
    for (const auto& c : cases) {
        const std::string path = c.bMake ? file(c.name, c.bytes) : dir + "/" + c.name;
        ofImage image;
        // The image already holds a small picture with one known pixel. After the failed load both
        // must be unchanged, which rules out a loader that resizes or clears before it knows the
        // file is good.
        ASSERT_TRUE(image.allocate(2, 1, 4));
        image.setColor(1, 0, ofColor(1, 2, 3, 4));
        bool bLoaded = true;
        const std::string log = logOf([&] { bLoaded = image.load(path); });
        EXPECT_FALSE(bLoaded) << c.name;
        EXPECT_EQ(linesIn(log), 1) << c.name << ": " << log;
        EXPECT_EQ(log.rfind("OF_ERROR: ofImage: cannot load " + path + ": ", 0), 0u) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(image.getWidth(), 2) << c.name;
        EXPECT_EQ(colorText(image.getColor(1, 0)), "1,2,3,4") << c.name;
    }
}

TEST_F(Images, SavedPicturesReadBackExactlyAndAFailedSaveLeavesNothing) {
    for (int channels : {1, 3, 4}) {
        ofImage image;
        ASSERT_TRUE(image.allocate(7, 5, channels));
        const Bytes bytes = pattern(7, 5, channels);
        // Fills the pixels directly, without setColor, so the file is compared with raw bytes. The
        // pattern has exactly the 7 * 5 * channels bytes that the image allocated.
        std::copy(bytes.begin(), bytes.end(), image.getPixels().getData());
        const std::string path = dir + "/saved-" + std::to_string(channels) + ".png";
        // Listed before the save, so that TearDown still removes the file if one of the assertions
        // below ends the test early.
        made.push_back(path);
        ASSERT_TRUE(image.save(path)) << channels;
        ofImage back;
        ASSERT_TRUE(back.load(path)) << channels;
        ASSERT_EQ(back.getPixels().getNumChannels(), channels);
        const unsigned char* data = back.getPixels().getData();
        EXPECT_EQ(Bytes(data, data + back.getPixels().size()), bytes) << channels;
    }
    const struct {
        const char* what;
        std::string path;
        bool bAllocated;
        const char* message;
    } cases[] = {
        {"an empty image", dir + "/empty.png", false, "the image is empty"},
        {"into a missing folder", dir + "/no/such.png", true, "No such file or directory"},
        {"onto a folder", dir, true, "Is a directory"},
    };
    for (const auto& c : cases) {
        ofImage image;
        if (c.bAllocated) {
            ASSERT_TRUE(image.allocate(3, 3, 3));
        }
        bool bSaved = true;
        const std::string log = logOf([&] { bSaved = image.save(c.path); });
        EXPECT_FALSE(bSaved) << c.what;
        EXPECT_EQ(linesIn(log), 1) << c.what << ": " << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
    }
    struct stat info;
    // A refused save of an empty image must not leave even an empty file behind; stat failing
    // shows that the path does not exist.
    EXPECT_NE(stat((dir + "/empty.png").c_str(), &info), 0);
    // Nothing but the saved pictures, and no temporary file beside them.
    EXPECT_EQ(made.size(), 3u);
}

// ---- on the GL ---------------------------------------------------------------------------

using Textures = RuntimeTest;

TEST_F(Textures, AllocateRefusesWhatTheGlCannotTakeAndLeavesTheTextureAsItWas) {
    fake::setMaxTextureSize(64);
    ofTexture texture;
    ASSERT_TRUE(texture.allocate(64, 8, 4));
    const fake::Call* image = fake::last("glTexImage2D");
    // The recorded arguments in glTexImage2D's own order: target, level, internal format, width,
    // height, border, format and type. Four channels must give GL_RGBA8 storage.
    EXPECT_EQ(std::vector<double>(image->a, image->a + 8),
              (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA8, 64, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE}));
    const unsigned int id = texture.getTextureId();

    const struct {
        const char* what;
        int w, h, channels, maxSize;
        GLenum error;
        const char* message;
    } cases[] = {
        {"past the limit", 65, 8, 4, 64, GL_NO_ERROR, "the GL's limit is 64"},
        {"no context", 8, 8, 4, 0, GL_NO_ERROR, "no GL context"},
        {"out of memory", 8, 8, 4, 64, GL_OUT_OF_MEMORY, "GL error 0x0505"},
        {"two channels", 8, 8, 2, 64, GL_NO_ERROR, "channels must be 1, 3 or 4"},
        {"zero wide", 0, 8, 4, 64, GL_NO_ERROR, "not positive"},
    };
    for (const auto& c : cases) {
        // The limit is set anew for each case because the "no context" one sets it to 0, which is
        // how the fake GL stands for having no context. The out-of-memory case asks for 8 x 8,
        // well within the limit, so only the injected GL error can be what refuses it.
        fake::setMaxTextureSize(c.maxSize);
        const int live = fake::liveTextures();
        fake::failNextStorage(c.error);
        bool bOk = true;
        const std::string log = logOf([&] { bOk = texture.allocate(c.w, c.h, c.channels); });
        EXPECT_FALSE(bOk) << c.what;
        EXPECT_EQ(linesIn(log), 1) << c.what << ": " << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(texture.getTextureId(), id) << c.what;
        EXPECT_EQ(texture.getWidth(), 64) << c.what;
        // The count must match the one taken before the call: a texture created for the failed
        // attempt has to be deleted again, and the old one must survive.
        EXPECT_EQ(fake::liveTextures(), live) << c.what;
    }
}

// The texture stays bound after its draw; the next primitive without one lets it go.
TEST_F(Textures, DrawingBindsTheTextureAndDrawsOneTintedQuadFromTopRowToBottom) {
    ofTexture texture;
    ASSERT_TRUE(texture.allocate(40, 30, 3));
    ofSetColor(255, 128, 0, 200);
    fake::clearCalls();
    texture.draw(10, 20);
    // names() picks the listed calls out of the record in order. glDisable is asked for although
    // it is not expected, so that its absence is checked as well.
    EXPECT_EQ(fake::names({"glEnable", "glBindTexture", "glTexCoordPointer", "glDrawArrays",
                           "glDisable"}),
              (std::vector<std::string>{"glEnable", "glBindTexture", "glTexCoordPointer",
                                        "glDrawArrays"}));
    EXPECT_EQ(fake::calls("glBindTexture")[0]->a[1], texture.getTextureId());
    ASSERT_EQ(fake::drawCount(), 1u);
    const fake::Draw& d = fake::draw(0);
    EXPECT_EQ(d.mode, (GLenum)GL_TRIANGLE_FAN);
    EXPECT_EQ(std::vector<float>(d.v, d.v + 8),
              (std::vector<float>{10, 20, 50, 20, 50, 50, 10, 50}));
    EXPECT_FLOAT_EQ(d.color[1], 128 / 255.0f);
    EXPECT_FLOAT_EQ(d.color[3], 200 / 255.0f);
    // Row 0 of an uploaded picture is its top: t = 0 at the top edge.
    const float* tex = static_cast<const float*>(fake::last("glTexCoordPointer")->p);
    EXPECT_EQ(std::vector<float>(tex, tex + 8), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_TRUE(fake::enabled(GL_TEXTURE_2D));
    EXPECT_TRUE(fake::clientState(GL_TEXTURE_COORD_ARRAY)) << "kept for the next image";
    fake::clearCalls();
    ofRect(0, 0, 4, 4);
    // The order matters: the texture is unbound and texturing switched off before the rectangle is
    // drawn, or the shape would be painted with the last image.
    EXPECT_EQ(fake::names({"glBindTexture", "glDisable", "glDrawArrays"}),
              (std::vector<std::string>{"glBindTexture", "glDisable", "glDrawArrays"}));
    EXPECT_FALSE(fake::draw(0).texCoordArrayEnabled);
    EXPECT_EQ(fake::calls("glBindTexture")[0]->a[1], 0);
    EXPECT_FALSE(fake::enabled(GL_TEXTURE_2D));

    ofSetRectMode(OF_RECTMODE_CENTER);
    fake::clearCalls();
    // In centre mode the quad spans half the size either side of (100, 100). A width of -20 puts
    // the first corner at x = 110 and the second at 90, so the picture is mirrored, with its top
    // at 100 - 5 = 95.
    texture.draw(100, 100, -20, 10);
    EXPECT_EQ(std::vector<float>(fake::draw(0).v, fake::draw(0).v + 4),
              (std::vector<float>{110, 95, 90, 95}));

    // Nothing to draw, or nowhere to draw it.
    ofTexture empty;
    fake::clearCalls();
    empty.draw(0, 0);
    texture.draw(NAN, 0);
    texture.draw(0, 0, INFINITY, 4);
    EXPECT_EQ(fake::drawCount(), 0u);
    // Bad coordinates are caught before the texture is bound, so a refused draw leaves the GL
    // state alone too.
    EXPECT_EQ(fake::count("glBindTexture"), 0u);
}

// Images drawn one after another share the texture-coordinate array: each draw points it
// anew and draws, and the array goes off before anything drawn without texture
// coordinates, at a flush and at the frame's end, in both modes.
TEST_F(Textures, ImagesInARowKeepTheTexCoordArrayUntilAnotherLayoutAFlushOrTheFrameEnds) {
    // The window and a first frame are needed because some cases end the frame by calling the
    // display callback directly.
    openWindow(64, 48);
    runApp(new ofBaseApp());
    frame();
    struct Case {
        const char* what;
        bool bBatching;
        // What should make the kept array go off. With batching on, a shape is followed by a
        // flush, so that the queued vertices really reach the GL before the checks.
        void (*release)();
    };
    const Case cases[] = {
        {"a shape", false, [] { ofRect(0, 0, 4, 4); }},
        {"a flush", false, [] { ofFlush(); }},
        {"the frame's end", false, [] { fake::callbacks().display(); }},
        {"a shape, batching", true, [] { ofRect(0, 0, 4, 4); ofFlush(); }},
        {"a flush, batching", true, [] { ofFlush(); }},
        {"the frame's end, batching", true, [] { fake::callbacks().display(); }},
    };
    for (const Case& c : cases) {
        ofTexture texture;
        ASSERT_TRUE(texture.allocate(8, 8, 4));
        if (c.bBatching) ofEnableBatching();
        fake::clearCalls();
        for (int i = 0; i < 3; i++) texture.draw(10.0f * i, 0, 8, 8);
        if (!c.bBatching) {
            // After the first, only the vertex pointer and the draw: the images' corners
            // are where the array points already.
            EXPECT_EQ(fake::count("glEnableClientState"), 3u + 1u) << c.what;
            EXPECT_EQ(fake::count("glDisableClientState"), 0u) << c.what;
            EXPECT_EQ(fake::count("glTexCoordPointer"), 1u) << c.what;
            ASSERT_EQ(fake::drawCount(), 3u) << c.what;
            for (std::size_t i = 0; i < 3; i++) {
                EXPECT_TRUE(fake::draw(i).texCoordArrayEnabled) << c.what;
                EXPECT_EQ(fake::draw(i).v[0], 10.0f * i) << c.what;
            }
        }
        c.release();
        EXPECT_FALSE(fake::clientState(GL_TEXTURE_COORD_ARRAY)) << c.what;
        EXPECT_TRUE(fake::clientState(GL_VERTEX_ARRAY)) << c.what;
        if (c.bBatching) {
            // The three images are one draw with the array on, what follows one without.
            ASSERT_GE(fake::drawCount(), 1u) << c.what;
            EXPECT_TRUE(fake::draw(0).texCoordArrayEnabled) << c.what;
            // Batched quads become two triangles of 6 vertices each, so three images make 18. At
            // two floats a vertex, the second image's first x is v[12], which must be 10.
            EXPECT_EQ(fake::draw(0).count, 3 * 6) << c.what;
            EXPECT_EQ(std::vector<float>(fake::draw(0).v, fake::draw(0).v + 2),
                      (std::vector<float>{0, 0})) << c.what;
            EXPECT_EQ(fake::draw(0).v[2 * 6], 10.0f) << "the second image's first corner";
        }
        // Skips the draws that belong to the images, one when batching and three when not.
        // Anything after them was drawn by the release and must not use texture coordinates.
        for (std::size_t i = c.bBatching ? 1 : 3; i < fake::drawCount(); i++)
            EXPECT_FALSE(fake::draw(i).texCoordArrayEnabled) << c.what;
        // Batching is global state, so it is switched off again before the next case, which may
        // need it off.
        ofDisableBatching();
    }
}

// A textured run whose coordinates lie elsewhere points the kept array there, and an image
// after it points it back.
TEST_F(Textures, ARunWithOtherTexCoordsAfterAnImagePointsTheKeptArrayAnew) {
    ofTexture texture;
    ASSERT_TRUE(texture.allocate(8, 8, 4));
    // Static, because the renderer is handed these addresses and the GL's array stays pointed at
    // them after a draw returns.
    static const float xy[8] = {0, 0, 4, 0, 4, 4, 0, 4};
    static const float st[8] = {0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f};
    texture.draw(0, 0);
    // Where the image's own coordinates live. The last draw must point the array back to this same
    // address.
    const void* image = fake::last("glTexCoordPointer")->p;
    ofVertexRun run = ofPositionRun(GL_TRIANGLE_FAN, 2, xy, 0, 4);
    run.texCoord = {st, 0, 0};
    run.texture = texture.getTextureId();
    fake::clearCalls();
    ofRendererDraw(run);
    ASSERT_EQ(fake::count("glTexCoordPointer"), 1u);
    EXPECT_EQ(fake::last("glTexCoordPointer")->p, (const void*)st);
    // The address is the same and only the stride changes, now 16 bytes instead of tightly packed.
    // A renderer that compared addresses alone would skip the new pointer call and read the wrong
    // coordinates.
    run.texCoord = {st, 4 * (int)sizeof(float), 0};
    ofRendererDraw(run);
    ASSERT_EQ(fake::count("glTexCoordPointer"), 2u) << "another stride is another array";
    EXPECT_EQ(fake::last("glTexCoordPointer")->a[2], 4 * (int)sizeof(float));
    texture.draw(0, 0);
    ASSERT_EQ(fake::count("glTexCoordPointer"), 3u);
    EXPECT_EQ(fake::last("glTexCoordPointer")->p, image);
    EXPECT_EQ(fake::count("glDisableClientState"), 0u);
    ofFlush();
}

TEST_F(Textures, UploadsUnpaddedRowsAndPutTheAlignmentBack) {
    ofPixels pixels;
    ASSERT_TRUE(pixels.allocate(3, 2, 3));
    // An alignment of 8 differs from the GL's default of 4, so putting back the caller's value can
    // be told from resetting to the default. The rows here are 3 * 3 = 9 bytes; at alignment 8 the
    // GL would step 16 bytes a row and read past the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    ofTexture texture;
    fake::clearCalls();
    ASSERT_TRUE(texture.loadData(pixels));
    EXPECT_EQ(fake::count("glTexImage2D"), 1u);
    const fake::Call* sub = fake::last("glTexSubImage2D");
    EXPECT_EQ(sub->p, pixels.getData());
    // The real call has eight numbers before its pointer, a[0] to a[7]; the fake adds the texture
    // bound at the time as a[8].
    EXPECT_EQ(sub->a[8], texture.getTextureId());
    EXPECT_EQ(fake::calls("glPixelStorei")[0]->a[1], 1);
    EXPECT_EQ(fake::unpackAlignment(), 8);
    // The same size again is only an upload.
    fake::clearCalls();
    ASSERT_TRUE(texture.loadData(pixels));
    EXPECT_EQ(fake::count("glTexImage2D"), 0u);
    EXPECT_EQ(fake::count("glTexSubImage2D"), 1u);
    // Filters apply to the texture that has them.
    fake::clearCalls();
    texture.setFilter(OF_FILTER_NEAREST);
    EXPECT_EQ(fake::last("glTexParameteri")->a[2], GL_NEAREST);
    // 7 is not a filter the texture accepts, so the last parameter sent must still be the earlier
    // one.
    texture.setFilter(7);
    EXPECT_EQ(fake::last("glTexParameteri")->a[2], GL_NEAREST);
}

TEST_F(Textures, AnImageMadeBeforeTheGlHasAContextIsUploadedAtItsFirstDraw) {
    // A size limit of 0 is the fake's way of having no context. Allocating the image still
    // succeeds, since its pixels need no GL; only the texture has to wait.
    fake::setMaxTextureSize(0);
    ofImage image;
    ASSERT_TRUE(image.allocate(4, 4, 4));
    EXPECT_EQ(fake::count("glTexImage2D"), 0u);
    image.draw(0, 0);
    EXPECT_EQ(fake::drawCount(), 0u);

    fake::setMaxTextureSize(1024);
    image.draw(0, 0);
    EXPECT_EQ(fake::count("glTexImage2D"), 1u);
    EXPECT_EQ(fake::drawCount(), 1u);
    image.draw(0, 0);
    EXPECT_EQ(fake::count("glTexImage2D"), 1u);
    image.clear();
    EXPECT_EQ(fake::liveTextures(), 0);
}

// A picture drawn but never read lets go of its pixels once they are on the GL, whether
// they get there at once or at the first draw with a context, and still draws at its size.
TEST_F(Textures, AnImageThatKeepsNoPixelsFreesThemOnceOnTheGlAndStillDraws) {
    ofImage kept;
    ASSERT_TRUE(kept.allocate(4, 4, 4));
    EXPECT_TRUE(kept.getKeepPixels());
    EXPECT_TRUE(kept.getPixels().isAllocated());

    ofImage drawn;
    ASSERT_TRUE(drawn.allocate(4, 4, 4));
    // The texture is already on the GL here, so the pixels go at once. From then on the image's
    // size and its being allocated can no longer come from the pixels.
    drawn.setKeepPixels(false);
    EXPECT_FALSE(drawn.getPixels().isAllocated());
    EXPECT_TRUE(drawn.isAllocated());
    EXPECT_EQ(drawn.getWidth(), 4);
    EXPECT_EQ(drawn.getHeight(), 4);
    const size_t drawsBefore = fake::drawCount();
    drawn.draw(0, 0);
    EXPECT_EQ(fake::drawCount(), drawsBefore + 1);
    // New pixels go the same way; the texture takes their size.
    ASSERT_TRUE(drawn.allocate(6, 2, 3));
    EXPECT_FALSE(drawn.getPixels().isAllocated());
    EXPECT_EQ(drawn.getWidth(), 6);
    EXPECT_EQ(drawn.getHeight(), 2);

    fake::setMaxTextureSize(0);
    ofImage early;
    early.setKeepPixels(false);
    ASSERT_TRUE(early.allocate(8, 2, 3));
    // With no context the pixels are the only copy of the picture, so they must be held until the
    // first draw that can upload them, even though the image was told not to keep them.
    EXPECT_TRUE(early.getPixels().isAllocated()) << "freed before they were on the GL";
    fake::setMaxTextureSize(1024);
    const size_t uploadsBefore = fake::count("glTexImage2D");
    early.draw(0, 0);
    EXPECT_EQ(fake::count("glTexImage2D"), uploadsBefore + 1);
    EXPECT_FALSE(early.getPixels().isAllocated());
    EXPECT_EQ(early.getWidth(), 8);
    early.draw(0, 0);
    // The second draw has no pixels left to upload and must make do with the texture it has.
    EXPECT_EQ(fake::count("glTexImage2D"), uploadsBefore + 1);

    // Keeping them again keeps the next ones.
    early.setKeepPixels(true);
    ASSERT_TRUE(early.allocate(2, 2, 1));
    EXPECT_TRUE(early.getPixels().isAllocated());
    // The list holds pointers so that the images themselves are cleared; the live count can then
    // reach zero while they are still in scope.
    for (ofImage* image : {&kept, &drawn, &early}) image->clear();
    EXPECT_EQ(fake::liveTextures(), 0);
}

TEST_F(Textures, GrabScreenReadsTheRegionTopRowFirstAndRefusesOneOutside) {
    openWindow(64, 48);
    runApp(new ofBaseApp());
    frame();
    ofImage image;
    fake::clearCalls();
    ASSERT_TRUE(image.grabScreen(10, 5, 6, 4));
    const fake::Call* read = fake::last("glReadPixels");
    // GL counts rows from the bottom: the region's lowest row is 48 - 5 - 4 up.
    EXPECT_EQ(std::vector<double>(read->a, read->a + 4), (std::vector<double>{10, 39, 6, 4}));
    for (int y = 0; y < 4; y++) {
        // Column 2 of the region is screen column 10 + 2 = 12. Row y of the image is screen row 5
        // + y, which the GL counts as 47 - (5 + y): 42 for the top row and 39 for the bottom, so
        // the rows read have to be turned over.
        const fake::Pixel want = fake::pixelPattern(12, 48 - 1 - (5 + y), GL_FRONT);
        EXPECT_EQ(colorText(image.getColor(2, y)),
                  colorText(ofColor(want.r, want.g, want.b, 255))) << y;
    }
    // Each region breaks one edge or size rule: left of the window, wider than its 64, past the
    // right at 60 + 5 = 65, past the bottom at 45 + 4 = 49, zero wide and negative high. Unlike a
    // crop, a grab is refused here rather than clipped, and the image keeps its earlier 6 columns.
    for (auto [x, y, w, h] : {std::array{-1, 0, 4, 4}, {0, 0, 65, 4}, {60, 0, 5, 4},
                              {0, 45, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, -1}}) {
        const std::string log = logOf([&] { EXPECT_FALSE(image.grabScreen(x, y, w, h)); });
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_EQ(image.getWidth(), 6);
    }
}

}  // namespace
