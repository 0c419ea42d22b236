// Shaders: ofShader, a GLSL program (a vertex and a fragment shader, as Mesa's compatibility
// profile takes them; #version 120 is safe everywhere) that drawing between its begin() and
// end() goes through, with its uniforms set by name. One loaded from files reloads itself
// when either file changes, and keeps running the last program that compiled when the new
// source does not: a shader can be edited while the sketch runs.
//
// Needs the window's GL context to be current; moved, never copied.
#pragma once

#include <sys/types.h>

#include <string>

#include "ofTexture.h"

class ofShader {
public:
    // How often, in milliseconds of the runtime's clock, begin() looks at the files of a
    // shader loaded from them.
    static const int reloadCheckMillis = 250;

    ofShader();
    ~ofShader();
    ofShader(ofShader&& other) noexcept;
    ofShader& operator=(ofShader&& other) noexcept;
    ofShader(const ofShader&) = delete;
    ofShader& operator=(const ofShader&) = delete;

    // Compiles and links the two files, relative paths found in the data folder
    // (ofToDataPath); an empty vertexPath leaves the vertex stage to the
    // fixed pipeline (a fragment shader alone). A file that cannot be read, a compile or a
    // link error logs an OF_ERROR line with the file's full path and the GL's own message and
    // returns false. Either way the files are watched from then on: begin() reloads them
    // after either changes, so a shader that failed starts working once its file is fixed.
    bool load(const std::string& vertexPath, const std::string& fragmentPath);
    // The same from source text, named "vertex source" and "fragment source" in messages;
    // an empty vertex source leaves the vertex stage to the fixed pipeline. Not watched.
    bool setupShaderFromSource(const std::string& vertex, const std::string& fragment);
    // Deletes the program and stops watching files.
    void unload();
    // Whether a program is there to run.
    bool isLoaded() const;

    // Drawing between begin() and end() goes through the program. A shader whose files
    // changed is reloaded first (at most every reloadCheckMillis); without a program,
    // drawing goes on as if no shader were bound. Neither allocates, short of a reload.
    void begin();
    void end();

    // Set a uniform of the program while it is begun (ignored otherwise). A name the
    // program does not have is ignored, with one OF_WARNING line the first time (for up to
    // 32 names of up to 47 characters). Allocate nothing for a name given as a C string.
    void setUniform1f(const char* name, float v);
    void setUniform2f(const char* name, float v1, float v2);
    void setUniform3f(const char* name, float v1, float v2, float v3);
    void setUniform4f(const char* name, float v1, float v2, float v3, float v4);
    void setUniform1i(const char* name, int v);
    // Binds the texture to texture unit `unit` (0 and up) and hands the unit to the
    // sampler uniform.
    void setUniformTexture(const char* name, const ofTexture& texture, int unit);

    void setUniform1f(const std::string& name, float v) { setUniform1f(name.c_str(), v); }
    void setUniform2f(const std::string& name, float v1, float v2) {
        setUniform2f(name.c_str(), v1, v2);
    }
    void setUniform3f(const std::string& name, float v1, float v2, float v3) {
        setUniform3f(name.c_str(), v1, v2, v3);
    }
    void setUniform4f(const std::string& name, float v1, float v2, float v3, float v4) {
        setUniform4f(name.c_str(), v1, v2, v3, v4);
    }
    void setUniform1i(const std::string& name, int v) { setUniform1i(name.c_str(), v); }
    void setUniformTexture(const std::string& name, const ofTexture& texture, int unit) {
        setUniformTexture(name.c_str(), texture, unit);
    }

    // The GL program name, 0 when there is none, for GL calls of a sketch's own.
    unsigned int getProgram() const;

private:
    // What tells a file changed: its identity, size and time of change.
    struct FileStamp {
        bool bExists;
        dev_t device;
        ino_t inode;
        off_t size;
        long long changedNs;
        bool operator==(const FileStamp& o) const;
    };
    static FileStamp stampOf(const std::string& path);

    // A uniform's location as the program answered it, remembered by name.
    struct Uniform {
        char name[48];
        int location;
    };
    static const int maxUniforms = 32;

    bool loadFiles();
    void replaceProgram(unsigned int newProgram);
    void reloadIfChanged();
    int locationOf(const char* name);

    unsigned int program;
    bool bActive;

    bool bWatching;
    std::string vertexPath;
    std::string fragmentPath;
    FileStamp vertexStamp;
    FileStamp fragmentStamp;
    int lastCheckMillis;

    Uniform uniforms[maxUniforms];
    int nUniforms;
};
