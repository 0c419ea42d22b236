// WebGL 1 takes GLSL ES 1.00 only, and its fragment stage has no default float precision.
#include "ofPlatform.h"

const char* ofPlatformShaderPrelude(bool bFragment) {
    return bFragment ? "#version 100\nprecision mediump float;\n" : "#version 100\n";
}
