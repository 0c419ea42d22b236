// The desktop's GL for the runtime's own shaders: Mesa's compatibility profile takes GLSL
// 1.20, which knows no precision qualifiers, so they are defined away. A GLES or WebGL
// platform says #version 100 and gives the fragment stage its precision instead.
#include "ofPlatform.h"

// Both stages alike here.
const char* ofPlatformShaderPrelude(bool) {
    return "#version 120\n#define lowp\n#define mediump\n#define highp\n";
}
