#include "ofTrueTypeFont.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include <GL/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "ofGraphics.h"
#include "ofInputFile.h"
#include "ofLogState.h"
#include "ofRenderer.h"
#include "ofGraphicsReset.h"
#include "ofUtils.h"

static const int minPixelSize = 1;
static const int maxPixelSize = 512;

// The characters every font gets a glyph for, beyond Latin-1: typographic punctuation and
// the euro sign. The glyph after all of them is the font's missing-glyph box.
static const unsigned int extraCodePoints[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
    0x2020, 0x2021, 0x2022, 0x2026, 0x20AC,
};
static const int nExtraCodePoints = (int)(sizeof(extraCodePoints) / sizeof(extraCodePoints[0]));
static const int nLatin1Glyphs = (0x7E - 0x20 + 1) + (0xFF - 0xA0 + 1);
static const int nGlyphs = nLatin1Glyphs + nExtraCodePoints + 1;
static const int missingGlyph = nGlyphs - 1;

// Family names fontconfig resolves to a family by another name; any installed font it
// picks for them is what was asked for.
static const char* const genericFamilies[] = {
    "sans-serif", "sans", "serif", "monospace", "mono", "system-ui", "cursive", "fantasy",
};

// Every string is drawn from this buffer in batches of quads (two triangles each, four
// floats a vertex: x, y, u, v), so that drawing never allocates, however long the string.
static const int quadsPerBatch = 512;
static float textVertices[quadsPerBatch * 6 * 4];
static int nBatchedQuads = 0;
// x, y, u, v of each vertex.
static const int bytesPerTextVertex = 4 * (int)sizeof(float);

void ofResetTextState() {
    nBatchedQuads = 0;
}

namespace {

struct Glyph {
    int left = 0, top = 0;          // from the pen to the bitmap's top-left, y up
    int width = 0, height = 0;      // of the bitmap, in pixels
    // The ink: the columns inkX0 to inkX1 - 1 and rows inkY0 to inkY1 - 1 of the bitmap
    // that hold some coverage, an empty span when none does. FreeType's bitmap may have
    // empty edge rows or columns, so its size alone is not the ink.
    int inkX0 = 0, inkX1 = 0, inkY0 = 0, inkY1 = 0;
    float advance = 0;              // how far the pen moves
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // the bitmap in the texture
};

}  // namespace

struct ofTrueTypeFontAtlas {
    unsigned int texture = 0;
    Glyph glyphs[nGlyphs];
    float lineHeight = 0, ascender = 0, descender = 0;
};

// The glyph slot of a code point; the missing glyph for any other.
static int slotOf(unsigned int c) {
    if (c >= 0x20 && c <= 0x7E) return (int)(c - 0x20);
    if (c >= 0xA0 && c <= 0xFF) return (int)(c - 0xA0) + (0x7E - 0x20 + 1);
    for (int i = 0; i < nExtraCodePoints; i++)
        if (extraCodePoints[i] == c) return nLatin1Glyphs + i;
    return missingGlyph;
}

static unsigned int codePointOfSlot(int slot) {
    if (slot < 0x7E - 0x20 + 1) return 0x20 + slot;
    if (slot < nLatin1Glyphs) return 0xA0 + slot - (0x7E - 0x20 + 1);
    return extraCodePoints[slot - nLatin1Glyphs];
}

// ---- UTF-8 ------------------------------------------------------------------------------

static const unsigned int replacementCharacter = 0xFFFD;

// The code point at p, moving p past it; bytes that are no UTF-8 (stray continuations,
// overlong forms, surrogates, values past U+10FFFF, cut sequences) give U+FFFD, one byte at
// a time.
static unsigned int nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead > 0xF4 || end - p < more) return replacementCharacter;
    unsigned int c = lead & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        if ((p[i] & 0xC0) != 0x80) return replacementCharacter;
        c = (c << 6) | (p[i] & 0x3F);
    }
    static const unsigned int smallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return replacementCharacter;
    p += more;
    return c;
}

// ---- finding the font --------------------------------------------------------------------

static bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool isGenericFamily(const char* family) {
    for (const char* generic : genericFamilies)
        if (FcStrCmpIgnoreCase((const FcChar8*)family, (const FcChar8*)generic) == 0) return true;
    return false;
}

// Whether one of the font's family names is the one asked for.
static bool hasFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; i++)
        if (FcStrCmpIgnoreCase(name, (const FcChar8*)family) == 0) return true;
    return false;
}

// The file and face index of the installed font fontconfig matches to the name; false,
// with the reason in `why`, when there is none of that family. fontconfig always offers
// some font, so the family of its choice is checked against the one asked for.
static bool findInstalledFont(const std::string& name, std::string& file, int& index,
                              std::string& why) {
    FcPattern* pattern = FcNameParse((const FcChar8*)name.c_str());
    if (pattern == nullptr) {
        why = "is no font name fontconfig can read";
        return false;
    }
    FcChar8* family = nullptr;
    std::string wanted;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
        wanted = (const char*)family;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool bFound = false;
    FcChar8* path = nullptr;
    if (font != nullptr && !wanted.empty() &&
        (isGenericFamily(wanted.c_str()) || hasFamily(font, wanted.c_str())) &&
        FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) {
        file = (const char*)path;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        bFound = true;
    }
    if (font != nullptr) FcPatternDestroy(font);
    if (!bFound) why = "names no installed font (fc-list lists them)";
    return bFound;
}

// ---- rendering the glyphs ----------------------------------------------------------------

namespace {

// What FreeType rendered of one glyph, before it goes into the texture.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
};

// FreeType reads the font through the descriptor opened and checked here, never by the
// name again: what is read is what was found to be a regular file.
static unsigned long readFontStream(FT_Stream stream, unsigned long offset,
                                    unsigned char* buffer, unsigned long count) {
    // A count of 0 asks whether offset can be sought to: 0 for yes.
    if (count == 0) return offset > stream->size ? 1 : 0;
    unsigned long done = 0;
    while (done < count) {
        ssize_t n = pread((int)stream->descriptor.value, buffer + done, count - done,
                          (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (unsigned long)n;
    }
    return done;
}

// The face, held while the glyphs are rendered.
class Face {
public:
    Face() : face(nullptr), library(nullptr) { memset(&stream, 0, sizeof stream); }
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
        if (fd >= 0) close(fd);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool open(const std::string& file, int index, int pixelSize, std::string& why) {
        // A FIFO named as the font would hold an open for reading until a writer came.
        const char* failure = nullptr;
        struct stat about;
        fd = ofOpenRegularFile(file.c_str(), O_RDONLY, failure, &about);
        if (fd < 0) {
            why = std::string("cannot be opened: ") + failure;
            return false;
        }
        if (FT_Init_FreeType(&library) != 0) {
            why = "cannot be read: FreeType did not start";
            return false;
        }
        stream.descriptor.value = fd;
        stream.size = (unsigned long)about.st_size;
        stream.read = readFontStream;
        FT_Open_Args args;
        memset(&args, 0, sizeof args);
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream;
        if (FT_Open_Face(library, &args, index, &face) != 0) {
            face = nullptr;
            why = "is no font FreeType can read";
            return false;
        }
        if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize) != 0) {
            why = "has no glyphs at " + std::to_string(pixelSize) + " pixels";
            return false;
        }
        return true;
    }

    // Renders the glyph of a code point (0: the missing glyph) antialiased.
    bool render(unsigned int codePoint, Glyph& glyph, Bitmap& bitmap) const;

    FT_Face face;

private:
    FT_Library library;
    FT_StreamRec stream;  // outlives the face, which reads through it
    int fd = -1;
};

}  // namespace

// Filled in the Glyph: its place against the pen and its advance; the texture coordinates
// come when it is packed.
bool Face::render(unsigned int codePoint, Glyph& glyph, Bitmap& bitmap) const {
    const FT_UInt index = codePoint == 0 ? 0 : FT_Get_Char_Index(face, codePoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.rows > 0) return false;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = (int)b.width;
    glyph.height = (int)b.rows;
    glyph.advance = (float)slot->advance.x / 64.0f;
    bitmap.width = glyph.width;
    bitmap.height = glyph.height;
    bitmap.coverage.resize((size_t)glyph.width * glyph.height);
    for (int row = 0; row < glyph.height; row++)
        memcpy(&bitmap.coverage[(size_t)row * glyph.width], b.buffer + (ptrdiff_t)row * b.pitch,
               (size_t)glyph.width);
    glyph.inkX0 = glyph.width;
    glyph.inkY0 = glyph.height;
    glyph.inkX1 = glyph.inkY1 = 0;
    for (int row = 0; row < glyph.height; row++)
        for (int column = 0; column < glyph.width; column++) {
            if (bitmap.coverage[(size_t)row * glyph.width + column] == 0) continue;
            if (column < glyph.inkX0) glyph.inkX0 = column;
            if (column + 1 > glyph.inkX1) glyph.inkX1 = column + 1;
            if (row < glyph.inkY0) glyph.inkY0 = row;
            if (row + 1 > glyph.inkY1) glyph.inkY1 = row + 1;
        }
    return true;
}

// Places the bitmaps in rows across a texture `width` wide, a pixel apart so that
// filtering never reaches a neighbour; returns the height used.
static int packRows(Glyph* glyphs, const Bitmap* bitmaps, int width,
                    std::vector<int>& xs, std::vector<int>& ys) {
    int x = 1, y = 1, rowHeight = 0;
    for (int i = 0; i < nGlyphs; i++) {
        if (x + bitmaps[i].width + 1 > width) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        xs[i] = x;
        ys[i] = y;
        x += bitmaps[i].width + 1;
        if (bitmaps[i].height > rowHeight) rowHeight = bitmaps[i].height;
    }
    (void)glyphs;
    return y + rowHeight + 1;
}

// Makes the GL texture of coverage (alpha only) holding every bitmap, and sets each glyph's
// texture coordinates. 0, with the reason in `why`, when GL cannot hold it.
static unsigned int makeTexture(Glyph* glyphs, const Bitmap* bitmaps,
                                std::string& why) {
    // Without a current context GL answers nothing and the value stays 0.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize <= 0) {
        why = "cannot go into a texture: no GL context is current";
        return 0;
    }
    long area = 0;
    int widest = 0;
    for (int i = 0; i < nGlyphs; i++) {
        area += (long)(bitmaps[i].width + 1) * (bitmaps[i].height + 1);
        if (bitmaps[i].width > widest) widest = bitmaps[i].width;
    }
    int width = 64;
    while ((long)width * width < area * 2 && width < maxSize) width *= 2;
    if (width < widest + 2) width = widest + 2;
    std::vector<int> xs(nGlyphs), ys(nGlyphs);
    const int height = packRows(glyphs, bitmaps, width, xs, ys);
    if (width > maxSize || height > maxSize) {
        why = "needs a texture of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, more than the GL's " + std::to_string(maxSize);
        return 0;
    }
    std::vector<unsigned char> pixels((size_t)width * height, 0);
    for (int i = 0; i < nGlyphs; i++) {
        for (int row = 0; row < bitmaps[i].height; row++)
            memcpy(&pixels[(size_t)(ys[i] + row) * width + xs[i]],
                   &bitmaps[i].coverage[(size_t)row * bitmaps[i].width], (size_t)bitmaps[i].width);
        glyphs[i].u0 = (float)xs[i] / (float)width;
        glyphs[i].v0 = (float)ys[i] / (float)height;
        glyphs[i].u1 = (float)(xs[i] + bitmaps[i].width) / (float)width;
        glyphs[i].v1 = (float)(ys[i] + bitmaps[i].height) / (float)height;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows of one byte a texel are not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    ofRendererForgetTextureBinding();
    return texture;
}

// ---- the font ----------------------------------------------------------------------------

ofTrueTypeFont::ofTrueTypeFont() : atlas(nullptr), size(0), lineHeight(0) {}

ofTrueTypeFont::~ofTrueTypeFont() {
    if (atlas == nullptr) return;
    glDeleteTextures(1, &atlas->texture);
    ofRendererForgetTextureBinding();
    delete atlas;
}

ofTrueTypeFont::ofTrueTypeFont(ofTrueTypeFont&& other) noexcept : ofTrueTypeFont() {
    *this = std::move(other);
}

ofTrueTypeFont& ofTrueTypeFont::operator=(ofTrueTypeFont&& other) noexcept {
    std::swap(atlas, other.atlas);
    std::swap(filePath, other.filePath);
    std::swap(size, other.size);
    std::swap(lineHeight, other.lineHeight);
    return *this;
}

bool ofTrueTypeFont::load(const std::string& pathOrFamily, int pixelSize) {
    const char* what = pathOrFamily.c_str();
    if (pixelSize < minPixelSize || pixelSize > maxPixelSize) {
        ofLog(OF_ERROR, "ofTrueTypeFont: a size of %d pixels is not in %d-%d; \"%s\" not loaded",
              pixelSize, minPixelSize, maxPixelSize, what);
        return false;
    }
    std::string file = ofToDataPath(pathOrFamily), why;
    int index = 0;
    const bool bPath = pathOrFamily.find('/') != std::string::npos || isFile(file);
    if (pathOrFamily.empty()) {
        why = "is no font name";
    } else if (!bPath && !findInstalledFont(pathOrFamily, file, index, why)) {
        // Either was meant: say where the file was looked for.
        why = "is no file (" + ofToDataPath(pathOrFamily) + ") and " + why;
        file.clear();
    }
    Face face;
    ofTrueTypeFontAtlas* made = nullptr;
    if (why.empty() && face.open(file, index, pixelSize, why)) {
        made = new ofTrueTypeFontAtlas();
        std::vector<Bitmap> bitmaps(nGlyphs);
        for (int i = 0; i < nGlyphs && why.empty(); i++)
            if (!face.render(i == missingGlyph ? 0 : codePointOfSlot(i), made->glyphs[i], bitmaps[i]))
                why = "has a glyph FreeType cannot render";
        const FT_Size_Metrics& metrics = face.face->size->metrics;
        made->lineHeight = roundf((float)metrics.height / 64.0f);
        made->ascender = (float)metrics.ascender / 64.0f;
        made->descender = -(float)metrics.descender / 64.0f;
        if (why.empty()) made->texture = makeTexture(made->glyphs, bitmaps.data(), why);
    }
    if (!why.empty()) {
        delete made;
        // A family found through fontconfig is named with the file it led to.
        const std::string found =
            file.empty() || file == pathOrFamily ? std::string() : " (" + file + ")";
        ofLog(OF_ERROR, "ofTrueTypeFont: \"%s\"%s %s; not loaded", what, found.c_str(),
              why.c_str());
        return false;
    }
    ofTrueTypeFont loaded;
    loaded.atlas = made;
    loaded.filePath = file;
    loaded.size = pixelSize;
    loaded.lineHeight = made->lineHeight;
    *this = std::move(loaded);  // the old atlas goes with `loaded`
    return true;
}

bool ofTrueTypeFont::isLoaded() const {
    return atlas != nullptr;
}

const std::string& ofTrueTypeFont::getFilePath() const {
    return filePath;
}

int ofTrueTypeFont::getSize() const {
    return size;
}

float ofTrueTypeFont::getLineHeight() const {
    return lineHeight;
}

void ofTrueTypeFont::setLineHeight(float height) {
    if (height > 0 && isfinite(height)) lineHeight = height;
}

float ofTrueTypeFont::getAscenderHeight() const {
    return atlas != nullptr ? atlas->ascender : 0;
}

float ofTrueTypeFont::getDescenderHeight() const {
    return atlas != nullptr ? atlas->descender : 0;
}

// Walks the string as drawn at (x, y), handing `quad` each glyph with ink and the pixel of
// its bitmap's top-left corner. Pens stand on whole pixels, so glyphs stay sharp.
template <typename Quad>
static void layOut(const ofTrueTypeFontAtlas* atlas, float lineHeight, const std::string& utf8,
                   float x, float y, Quad quad) {
    if (atlas == nullptr || !isfinite(x) || !isfinite(y)) return;
    const unsigned char* p = (const unsigned char*)utf8.data();
    const unsigned char* end = p + utf8.size();
    float penX = x, penY = y;
    while (p < end) {
        const unsigned int c = nextCodePoint(p, end);
        if (c == '\n') {
            penX = x;
            penY += lineHeight;
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
        const Glyph& g = atlas->glyphs[slotOf(c)];
        if (g.width > 0 && g.height > 0)
            quad(g, roundf(penX) + (float)g.left, roundf(penY) - (float)g.top);
        penX += g.advance;
    }
}

// Quads are drawn on whole pixels with the bitmap's texels one to one, so the lit pixels
// are exactly the glyphs' ink.
ofRectangle ofTrueTypeFont::getStringBoundingBox(const std::string& utf8, float x, float y) const {
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    layOut(atlas, lineHeight, utf8, x, y, [&](const Glyph& g, float gx, float gy) {
        if (g.inkX0 >= g.inkX1) return;
        left = fminf(left, gx + (float)g.inkX0);
        top = fminf(top, gy + (float)g.inkY0);
        right = fmaxf(right, gx + (float)g.inkX1);
        bottom = fmaxf(bottom, gy + (float)g.inkY1);
    });
    if (left > right) return ofRectangle(x, y, 0, 0);
    return ofRectangle(left, top, right - left, bottom - top);
}

float ofTrueTypeFont::stringWidth(const std::string& utf8) const {
    return getStringBoundingBox(utf8, 0, 0).width;
}

float ofTrueTypeFont::stringHeight(const std::string& utf8) const {
    return getStringBoundingBox(utf8, 0, 0).height;
}

// ---- drawing -----------------------------------------------------------------------------

// The quads gathered so far, drawn with the atlas they come from.
static void flushQuads(unsigned int texture) {
    if (nBatchedQuads == 0) return;
    ofVertexRun run = ofPositionRun(GL_TRIANGLES, 2, &textVertices[0], bytesPerTextVertex,
                                    nBatchedQuads * 6);
    run.texCoord = {&textVertices[2], bytesPerTextVertex, 0};
    run.texture = texture;
    run.bCoverage = true;
    ofRendererDraw(run);
    nBatchedQuads = 0;
}

static void batchQuad(unsigned int texture, float x0, float y0, float x1, float y1,
                      float u0, float v0, float u1, float v1) {
    if (nBatchedQuads == quadsPerBatch) flushQuads(texture);
    const float corners[6][4] = {
        {x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
        {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1},
    };
    memcpy(&textVertices[nBatchedQuads * 6 * 4], corners, sizeof corners);
    nBatchedQuads++;
}

// The texture's coverage multiplies the drawing colour's alpha (GL_MODULATE on an alpha
// texture), and blending lays that over what is there; blending is put back as it was,
// and the atlas stays bound for the next string, as any texture drawn does.
void ofTrueTypeFont::drawString(const std::string& utf8, float x, float y) const {
    if (atlas == nullptr || !isfinite(x) || !isfinite(y)) return;
    const unsigned int texture = atlas->texture;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (!ofGetStyle().bBlending) {
        // Blending is the string's alone: what is batched goes before and the string after.
        ofFlush();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    layOut(atlas, lineHeight, utf8, x, y, [texture](const Glyph& g, float gx, float gy) {
        batchQuad(texture, gx, gy, gx + (float)g.width, gy + (float)g.height, g.u0, g.v0,
                  g.u1, g.v1);
    });
    flushQuads(texture);

    if (!ofGetStyle().bBlending) {
        ofFlush();
        glDisable(GL_BLEND);
    }
}

// The box is measured at (0, 0), where pens stand on whole pixels; moved by a whole number
// of pixels, every glyph moves by as much, so the box drawn is the one measured, moved.
void ofTrueTypeFont::drawString(const std::string& utf8, float x, float y, int horizontal,
                                int vertical) const {
    if (horizontal < OF_ALIGN_LEFT || horizontal > OF_ALIGN_RIGHT || vertical < OF_ALIGN_BASELINE ||
        vertical > OF_ALIGN_BOTTOM) {
        ofLogRepeating(OF_ERROR, "ofTrueTypeFont: drawString's alignment %d, %d is not one; "
                       "nothing drawn", horizontal, vertical);
        return;
    }
    if (atlas == nullptr || !isfinite(x) || !isfinite(y)) return;
    const ofRectangle box = getStringBoundingBox(utf8, 0, 0);
    if (horizontal != OF_ALIGN_LEFT) {
        const float share = horizontal == OF_ALIGN_CENTER ? 0.5f : 1.0f;
        x = roundf(x - (box.x + box.width * share));
    }
    if (vertical != OF_ALIGN_BASELINE) {
        const float share = vertical == OF_ALIGN_TOP ? 0.0f : vertical == OF_ALIGN_MIDDLE ? 0.5f : 1.0f;
        y = roundf(y - (box.y + box.height * share));
    }
    drawString(utf8, x, y);
}
