// The entry points of GL 2's shaders are declared by glext.h only when asked for.
#define GL_GLEXT_PROTOTYPES
#include "ofShader.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <utility>

#include <GL/gl.h>
#include <GL/glext.h>

#include "ofGraphics.h"
#include "ofQuoted.h"
#include "ofRenderer.h"
#include "ofShaderSource.h"
#include "ofUtils.h"

// No shader source is larger; a bigger file is not read.
static const long long maxSourceBytes = 1 << 20;

// ---- compiling ---------------------------------------------------------------------------

// The GL's message, with the newline it ends in taken off; the rest escaped, as it repeats
// what the source said (Mesa quotes an #error line byte for byte).
static std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return ofEscaped(text);
}

// The info log of a shader or a program, read through the GL's pair of calls for it.
static std::string infoLog(GLuint object, void (*getIv)(GLuint, GLenum, GLint*),
                           void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    std::string text((size_t)(length > 1 ? length : 1), '\0');
    getLog(object, (GLsizei)text.size(), nullptr, &text[0]);
    return trimmed(text);
}

// A compiled shader of `source`, or 0 with the GL's message logged under `name`.
static GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    std::string why;
    if (!ofShaderSourceFits(source, why)) {
        ofLog(OF_ERROR, "ofShader: cannot compile %s: %s", name.c_str(), why.c_str());
        return 0;
    }
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint bCompiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &bCompiled);
    if (bCompiled) return shader;
    ofLog(OF_ERROR, "ofShader: cannot compile %s: %s", name.c_str(), infoLog(shader, glGetShaderiv, glGetShaderInfoLog).c_str());
    glDeleteShader(shader);
    return 0;
}

// The linked program of the two sources (no vertex shader for an empty one), or 0 with
// what failed logged.
static GLuint build(const std::string& vertex, const std::string& fragment,
                    const std::string& vertexName, const std::string& fragmentName) {
    GLuint vs = vertex.empty() ? 0 : compile(GL_VERTEX_SHADER, vertex, vertexName);
    if (!vertex.empty() && vs == 0) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, fragmentName);
    if (fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    if (vs != 0) glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps what it needs of them.
    if (vs != 0) glDeleteShader(vs);
    glDeleteShader(fs);
    GLint bLinked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &bLinked);
    if (bLinked) return program;
    ofLog(OF_ERROR, "ofShader: cannot link %s%s%s: %s", vertex.empty() ? "" : vertexName.c_str(),
          vertex.empty() ? "" : " with ", fragmentName.c_str(), infoLog(program, glGetProgramiv, glGetProgramInfoLog).c_str());
    glDeleteProgram(program);
    return 0;
}

// The whole file, or false with the reason logged.
static bool readSource(const std::string& path, std::string& source) {
    struct stat info;
    const char* why = nullptr;
    if (stat(path.c_str(), &info) != 0)
        why = strerror(errno);
    else if (!S_ISREG(info.st_mode))
        why = "not a regular file";
    else if (info.st_size > maxSourceBytes)
        why = "larger than 1 MiB";
    std::ifstream in;
    if (why == nullptr) {
        in.open(path, std::ios::binary);
        if (!in) why = strerror(errno);
    }
    if (why != nullptr) {
        ofLog(OF_ERROR, "ofShader: cannot read %s: %s", path.c_str(), why);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    source = text.str();
    return true;
}

// ---- ofShader ------------------------------------------------------------------------

ofShader::ofShader()
    : program(0), bActive(false), bWatching(false), vertexStamp(), fragmentStamp(),
      lastCheckMillis(0), uniforms(), nUniforms(0) {}

ofShader::~ofShader() {
    unload();
}

ofShader::ofShader(ofShader&& other) noexcept : ofShader() {
    *this = std::move(other);
}

ofShader& ofShader::operator=(ofShader&& other) noexcept {
    if (this == &other) return *this;
    unload();
    std::swap(program, other.program);
    std::swap(bActive, other.bActive);
    std::swap(bWatching, other.bWatching);
    std::swap(vertexPath, other.vertexPath);
    std::swap(fragmentPath, other.fragmentPath);
    std::swap(vertexStamp, other.vertexStamp);
    std::swap(fragmentStamp, other.fragmentStamp);
    std::swap(lastCheckMillis, other.lastCheckMillis);
    std::swap(uniforms, other.uniforms);
    std::swap(nUniforms, other.nUniforms);
    return *this;
}

bool ofShader::FileStamp::operator==(const FileStamp& o) const {
    return bExists == o.bExists && device == o.device && inode == o.inode && size == o.size &&
           changedNs == o.changedNs;
}

ofShader::FileStamp ofShader::stampOf(const std::string& path) {
    FileStamp stamp = {};
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return stamp;
    stamp.bExists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.changedNs = (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

// A new program takes the old one's place; the old one stays when the new one failed.
void ofShader::replaceProgram(unsigned int newProgram) {
    if (newProgram == 0) return;
    if (program != 0) glDeleteProgram(program);
    program = newProgram;
    nUniforms = 0;
}

bool ofShader::loadFiles() {
    vertexStamp = stampOf(vertexPath);
    fragmentStamp = stampOf(fragmentPath);
    std::string vertex, fragment;
    if (!vertexPath.empty() && !readSource(vertexPath, vertex)) return false;
    if (!readSource(fragmentPath, fragment)) return false;
    GLuint built = build(vertex, fragment, vertexPath, fragmentPath);
    replaceProgram(built);
    return built != 0;
}

bool ofShader::load(const std::string& newVertexPath, const std::string& newFragmentPath) {
    unload();
    // Resolved once: the files watched are the ones loaded, wherever the data folder goes.
    vertexPath = ofToDataPath(newVertexPath);
    fragmentPath = ofToDataPath(newFragmentPath);
    bWatching = true;
    lastCheckMillis = ofGetSystemTime();
    return loadFiles();
}

bool ofShader::setupShaderFromSource(const std::string& vertex, const std::string& fragment) {
    unload();
    GLuint built = build(vertex, fragment, "vertex source", "fragment source");
    replaceProgram(built);
    return built != 0;
}

void ofShader::unload() {
    if (bActive) end();
    if (program != 0) glDeleteProgram(program);
    program = 0;
    nUniforms = 0;
    bWatching = false;
    vertexPath.clear();
    fragmentPath.clear();
}

bool ofShader::isLoaded() const {
    return program != 0;
}

unsigned int ofShader::getProgram() const {
    return program;
}

void ofShader::reloadIfChanged() {
    // The clock's readings wrap; their difference does not.
    int now = ofGetSystemTime();
    if ((unsigned int)(now - lastCheckMillis) < (unsigned int)reloadCheckMillis) return;
    lastCheckMillis = now;
    FileStamp vertexNow = stampOf(vertexPath);
    FileStamp fragmentNow = stampOf(fragmentPath);
    if (vertexNow == vertexStamp && fragmentNow == fragmentStamp) return;
    // A file being replaced may be missing for a moment: wait for it to be back.
    if (!fragmentNow.bExists || (!vertexPath.empty() && !vertexNow.bExists)) return;
    if (loadFiles()) ofLog(OF_NOTICE, "ofShader: reloaded %s", fragmentPath.c_str());
}

void ofShader::begin() {
    ofFlush();
    if (bWatching) reloadIfChanged();
    if (program == 0) return;
    ofRendererUseProgram(program);
    bActive = true;
}

void ofShader::end() {
    if (!bActive) return;
    ofFlush();
    ofRendererUseProgram(0);
    bActive = false;
}

int ofShader::locationOf(const char* name) {
    // Every uniform is set through here: what is batched is drawn with the values before.
    ofFlush();
    for (int i = 0; i < nUniforms; i++)
        if (strcmp(uniforms[i].name, name) == 0) return uniforms[i].location;
    GLint location = glGetUniformLocation(program, name);
    // Names past the table or its width are looked up every time, and not reported.
    if (nUniforms == maxUniforms || strlen(name) >= sizeof uniforms[0].name) return location;
    Uniform& u = uniforms[nUniforms++];
    strcpy(u.name, name);
    u.location = location;
    if (location < 0)
        ofLog(OF_WARNING, "ofShader: the program has no uniform \"%s\"; setting it does nothing",
              name);
    return location;
}

void ofShader::setUniform1f(const char* name, float v) {
    if (!bActive) return;
    GLint at = locationOf(name);
    if (at >= 0) glUniform1f(at, v);
}

void ofShader::setUniform2f(const char* name, float v1, float v2) {
    if (!bActive) return;
    GLint at = locationOf(name);
    if (at >= 0) glUniform2f(at, v1, v2);
}

void ofShader::setUniform3f(const char* name, float v1, float v2, float v3) {
    if (!bActive) return;
    GLint at = locationOf(name);
    if (at >= 0) glUniform3f(at, v1, v2, v3);
}

void ofShader::setUniform4f(const char* name, float v1, float v2, float v3, float v4) {
    if (!bActive) return;
    GLint at = locationOf(name);
    if (at >= 0) glUniform4f(at, v1, v2, v3, v4);
}

void ofShader::setUniform1i(const char* name, int v) {
    if (!bActive) return;
    GLint at = locationOf(name);
    if (at >= 0) glUniform1i(at, v);
}

void ofShader::setUniformTexture(const char* name, const ofTexture& texture, int unit) {
    if (!bActive || unit < 0) return;
    GLint at = locationOf(name);
    if (at < 0) return;
    glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
    glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
    glActiveTexture(GL_TEXTURE0);
    // Unit 0 is the renderer's, which binds its own texture again before it next draws.
    if (unit == 0) ofRendererForgetTextureBinding();
    glUniform1i(at, unit);
}
