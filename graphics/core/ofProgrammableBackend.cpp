// Buffers, shaders and generic attributes are glext.h's entry points, declared only when
// asked for.
#define GL_GLEXT_PROTOTYPES
#include "ofProgrammableBackend.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "ofGraphics.h"
#include "ofGraphicsReset.h"
#include "ofGraphicsState.h"
#include "ofLight.h"
#include "ofLightPlacement.h"
#include "ofLogState.h"
#include "ofPlatform.h"
#include "ofRendererBackend.h"
#include "ofUtils.h"

namespace {

// Where each attribute is bound, in every program of the backend's own.
enum { kPosition = 0, kColor = 1, kTexCoord = 2, kNormal = 3, kAttributes = 4 };

// What the fragment does with the texture: none, a colour to modulate, or coverage for
// the alpha alone.
enum { kNoTexture = 0, kColorTexture = 1, kCoverageTexture = 2 };

// The shaders are written in what GLSL ES 1.00 and desktop GLSL 1.20 share; the platform
// gives each stage the lines that make it one or the other.

// Shared by both programs: the vertex's inputs and the fragment's.
const char* const vertexCommon = R"(
attribute vec4 position;
attribute vec4 color;
attribute vec2 texcoord;
attribute vec3 normal;
uniform mat4 modelViewProjectionMatrix;
varying vec4 vColor;
varying vec2 vTexCoord;
)";

const char* const unlitVertex = R"(
void main() {
    vColor = color;
    vTexCoord = texcoord;
    gl_Position = modelViewProjectionMatrix * position;
}
)";

// GL's fixed-function lighting per vertex, as its equations give it: a single-sided,
// non-local viewer, the scene's ambient light of 0.2, no attenuation and spot exponent 0;
// the normal normalised after the normal matrix. The surface's ambient and diffuse parts
// are the vertex colour while colour tracking is on.
const char* const litVertex = R"(
uniform mat4 modelViewMatrix;
uniform mat3 normalMatrix;
uniform bool colorMaterial;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 materialSpecular;
uniform float shininess;
uniform bool lightOn[8];
uniform vec4 lightPosition[8];
uniform vec3 lightSpotDirection[8];
uniform float lightSpotCosCutoff[8];  // below -1: no cone
uniform vec4 lightAmbient[8];
uniform vec4 lightDiffuse[8];
uniform vec4 lightSpecular[8];

void main() {
    vec4 ambientPart = colorMaterial ? color : materialAmbient;
    vec4 diffusePart = colorMaterial ? color : materialDiffuse;
    vec3 eye = (modelViewMatrix * position).xyz;
    vec3 n = normalize(normalMatrix * normal);
    vec3 sum = ambientPart.rgb * 0.2;
    for (int i = 0; i < 8; i++) {
        if (!lightOn[i]) continue;
        vec3 l = lightPosition[i].w == 0.0 ? normalize(lightPosition[i].xyz)
                                           : normalize(lightPosition[i].xyz - eye);
        float spot = 1.0;
        if (lightSpotCosCutoff[i] >= -1.0 &&
            dot(-l, normalize(lightSpotDirection[i])) < lightSpotCosCutoff[i])
            spot = 0.0;
        float nl = max(dot(n, l), 0.0);
        vec3 c = ambientPart.rgb * lightAmbient[i].rgb + nl * diffusePart.rgb * lightDiffuse[i].rgb;
        if (nl > 0.0) {
            float nh = max(dot(n, normalize(l + vec3(0.0, 0.0, 1.0))), 0.0);
            float f = shininess == 0.0 ? 1.0 : pow(nh, shininess);
            c += f * materialSpecular.rgb * lightSpecular[i].rgb;
        }
        sum += spot * c;
    }
    vColor = clamp(vec4(sum, diffusePart.a), 0.0, 1.0);
    vTexCoord = texcoord;
    gl_Position = modelViewProjectionMatrix * position;
}
)";

const char* const fragment = R"(
varying mediump vec4 vColor;
varying mediump vec2 vTexCoord;
uniform sampler2D tex0;
uniform int textureKind;
void main() {
    if (textureKind == 1)
        gl_FragColor = vColor * texture2D(tex0, vTexCoord);
    else if (textureKind == 2)
        gl_FragColor = vec4(vColor.rgb, vColor.a * texture2D(tex0, vTexCoord).a);
    else
        gl_FragColor = vColor;
}
)";

// One program's name and where its uniforms are.
struct Program {
    GLuint id;
    GLint mvp, modelView, projection, normalMatrix, textureKind;
    GLint colorMaterial, materialAmbient, materialDiffuse, materialSpecular, shininess;
    GLint lightOn, lightPosition, lightSpotDirection, lightSpotCosCutoff, lightAmbient,
        lightDiffuse, lightSpecular;
    GLint attributes[kAttributes];  // -1: the program has none of that name
};

// Generic attribute indices the backend keeps track of: GLES 2 and WebGL offer at least 8,
// desktop GL 16.
const int maxArrayIndex = 32;

// Quads drawn at most in one call: their indices fit GLES 2's unsigned shorts.
const int maxQuadsPerDraw = 16384;

struct BackendState {
    // Whether the environment's choice has been read, and the choice.
    bool bChoiceRead;
    bool bChosen;
    // Programs and buffers are made at the first draw in the context.
    bool bBuilt;
    bool bBroken;  // they could not be: the fixed function draws instead
    Program unlit, lit;
    Program user;                // what a sketch's begun shader has of the names
    unsigned int userProgram;    // the shader a sketch has begun, 0 for none
    bool bUserTakesAttributes;   // it is written for this backend
    GLuint current;              // the program GL runs, as far as known; 0 for none
    GLuint arrayBuffer, elementBuffer, quadIndices;
    // The generic arrays GL has on, by index; a sketch's program may have its inputs
    // anywhere below GL's limit.
    bool bArraysOn[maxArrayIndex];
};

BackendState state;

bool chosenByEnvironment() {
    const char* value = getenv("SWAYING_COLUMN_RENDERER");
    return value != nullptr && strcmp(value, "programmable") == 0;
}

GLuint compile(GLenum kind, const char* prelude, const char* a, const char* b) {
    GLuint shader = glCreateShader(kind);
    const char* parts[3] = {prelude, a, b};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint bDone = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &bDone);
    if (bDone) return shader;
    char message[512] = "";
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    ofLog(OF_ERROR, "programmable renderer: its %s shader does not compile: %s",
          kind == GL_VERTEX_SHADER ? "vertex" : "fragment", message);
    glDeleteShader(shader);
    return 0;
}

// Where a program has each of the names; the uniforms a program lacks stay -1, which GL
// ignores.
void locate(Program& p) {
    static const char* const attributeNames[kAttributes] = {
        OF_ATTRIBUTE_POSITION, OF_ATTRIBUTE_COLOR, OF_ATTRIBUTE_TEXCOORD, OF_ATTRIBUTE_NORMAL};
    for (int i = 0; i < kAttributes; i++)
        p.attributes[i] = glGetAttribLocation(p.id, attributeNames[i]);
    p.mvp = glGetUniformLocation(p.id, OF_UNIFORM_MODELVIEW_PROJECTION);
    p.modelView = glGetUniformLocation(p.id, OF_UNIFORM_MODELVIEW);
    p.projection = glGetUniformLocation(p.id, OF_UNIFORM_PROJECTION);
    p.normalMatrix = glGetUniformLocation(p.id, "normalMatrix");
    p.textureKind = glGetUniformLocation(p.id, "textureKind");
    p.colorMaterial = glGetUniformLocation(p.id, "colorMaterial");
    p.materialAmbient = glGetUniformLocation(p.id, "materialAmbient");
    p.materialDiffuse = glGetUniformLocation(p.id, "materialDiffuse");
    p.materialSpecular = glGetUniformLocation(p.id, "materialSpecular");
    p.shininess = glGetUniformLocation(p.id, "shininess");
    p.lightOn = glGetUniformLocation(p.id, "lightOn");
    p.lightPosition = glGetUniformLocation(p.id, "lightPosition");
    p.lightSpotDirection = glGetUniformLocation(p.id, "lightSpotDirection");
    p.lightSpotCosCutoff = glGetUniformLocation(p.id, "lightSpotCosCutoff");
    p.lightAmbient = glGetUniformLocation(p.id, "lightAmbient");
    p.lightDiffuse = glGetUniformLocation(p.id, "lightDiffuse");
    p.lightSpecular = glGetUniformLocation(p.id, "lightSpecular");
}

bool link(Program& p, const char* vertexMain) {
    GLuint vs = compile(GL_VERTEX_SHADER, ofPlatformShaderPrelude(false), vertexCommon, vertexMain);
    GLuint fs = compile(GL_FRAGMENT_SHADER, ofPlatformShaderPrelude(true), "", fragment);
    if (vs == 0 || fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        if (fs != 0) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    // Position at 0: GL draws nothing without an array there.
    glBindAttribLocation(p.id, kPosition, OF_ATTRIBUTE_POSITION);
    glBindAttribLocation(p.id, kColor, OF_ATTRIBUTE_COLOR);
    glBindAttribLocation(p.id, kTexCoord, OF_ATTRIBUTE_TEXCOORD);
    glBindAttribLocation(p.id, kNormal, OF_ATTRIBUTE_NORMAL);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint bLinked = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &bLinked);
    if (!bLinked) {
        char message[512] = "";
        glGetProgramInfoLog(p.id, sizeof message, nullptr, message);
        ofLog(OF_ERROR, "programmable renderer: its program does not link: %s", message);
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    locate(p);
    return true;
}

// The programs, the streaming buffers, and the indices that make quads two triangles
// each, with GL's own split (0 1 2, 0 2 3).
bool build() {
    if (state.bBuilt) return !state.bBroken;
    state.bBuilt = true;
    if (!link(state.unlit, unlitVertex) || !link(state.lit, litVertex)) {
        ofLog(OF_ERROR, "programmable renderer: the fixed function draws instead");
        state.bBroken = true;
        return false;
    }
    glGenBuffers(1, &state.arrayBuffer);
    glGenBuffers(1, &state.elementBuffer);
    glGenBuffers(1, &state.quadIndices);
    static unsigned short quads[maxQuadsPerDraw * 6];
    for (int q = 0; q < maxQuadsPerDraw; q++) {
        const unsigned short v = (unsigned short)(q * 4);
        const unsigned short six[6] = {v, (unsigned short)(v + 1), (unsigned short)(v + 2), v,
                                       (unsigned short)(v + 2), (unsigned short)(v + 3)};
        memcpy(&quads[q * 6], six, sizeof six);
    }
    // Made at a draw, perhaps of a mesh whose indices are bound already: that binding stays.
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quads, quads, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, (GLuint)bound);
    return true;
}

void use(GLuint program) {
    if (state.current == program) return;
    glUseProgram(program);
    state.current = program;
}

void setArrayOn(int attribute, bool bOn) {
    if (attribute < 0 || attribute >= maxArrayIndex) return;
    if (state.bArraysOn[attribute] == bOn) return;
    if (bOn)
        glEnableVertexAttribArray((GLuint)attribute);
    else
        glDisableVertexAttribArray((GLuint)attribute);
    state.bArraysOn[attribute] = bOn;
}

// Every generic array off: for the fixed function, and for a program that reads fewer.
void setArraysOff() {
    for (int i = 0; i < maxArrayIndex; i++) setArrayOn(i, false);
}

// One attribute of a run as it is to be pointed at.
struct Source {
    const ofVertexAttribute* a;
    int size;    // floats a vertex
    int stride;  // bytes, never 0
};

int strideOf(const ofVertexAttribute& a, int size) {
    return a.stride != 0 ? a.stride : size * (int)sizeof(float);
}

// The highest vertex the run reaches through its indices.
int largestIndex(const unsigned int* indices, int n) {
    unsigned int most = 0;
    for (int i = 0; i < n; i++)
        if (indices[i] > most) most = indices[i];
    return (int)most;
}

// Points attribute `slot` at each source, from vertex `from` on: those in a buffer where
// they are, those in client memory copied into the stream buffer first. Attributes woven
// into one block (the batch's vertices) are copied as the one block.
void pointAttributes(const Source* sources, const int* slots, int n, int from, int nVertices) {
    const char* blockStart = nullptr;
    const char* blockEnd = nullptr;
    bool bWoven = true;
    size_t total = 0;
    for (int i = 0; i < n; i++) {
        const Source& s = sources[i];
        if (s.a->buffer != 0) continue;
        const char* start = (const char*)s.a->data + (size_t)from * s.stride;
        const char* end = start + (size_t)(nVertices - 1) * s.stride + s.size * sizeof(float);
        total += (size_t)(end - start);
        if (blockStart == nullptr) {
            blockStart = start;
            blockEnd = end;
            continue;
        }
        bWoven = bWoven && s.stride == sources[0].stride && start >= blockStart - s.stride &&
                 start < blockStart + s.stride;
        if (start < blockStart) blockStart = start;
        if (end > blockEnd) blockEnd = end;
    }
    if (blockStart != nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, state.arrayBuffer);
        if (bWoven) {
            glBufferData(GL_ARRAY_BUFFER, blockEnd - blockStart, blockStart, GL_STREAM_DRAW);
        } else {
            // A new store each draw: the one GL may still be drawing from is not waited on.
            glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)total, nullptr, GL_STREAM_DRAW);
        }
    }
    size_t offset = 0;
    for (int i = 0; i < n; i++) {
        const Source& s = sources[i];
        const GLuint slot = (GLuint)slots[i];
        if (s.a->buffer != 0) {
            glBindBuffer(GL_ARRAY_BUFFER, s.a->buffer);
            glVertexAttribPointer(slot, s.size, GL_FLOAT, GL_FALSE, s.stride,
                                  (const char*)s.a->data + (size_t)from * s.stride);
            continue;
        }
        const char* start = (const char*)s.a->data + (size_t)from * s.stride;
        if (bWoven) {
            glBindBuffer(GL_ARRAY_BUFFER, state.arrayBuffer);
            glVertexAttribPointer(slot, s.size, GL_FLOAT, GL_FALSE, s.stride,
                                  (const void*)(start - blockStart));
            continue;
        }
        const size_t bytes = (size_t)(nVertices - 1) * s.stride + s.size * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, state.arrayBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)offset, (GLsizeiptr)bytes, start);
        glVertexAttribPointer(slot, s.size, GL_FLOAT, GL_FALSE, s.stride, (const void*)offset);
        offset += bytes;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void setMatrices(const Program& p) {
    const glm::mat4& projection = ofRendererProjection();
    const glm::mat4& modelView = ofRendererLoadedModelView();
    const glm::mat4 mvp = projection * modelView;
    glUniformMatrix4fv(p.mvp, 1, GL_FALSE, &mvp[0][0]);
    if (p.modelView >= 0) glUniformMatrix4fv(p.modelView, 1, GL_FALSE, &modelView[0][0]);
    if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, &projection[0][0]);
    if (p.normalMatrix >= 0) {
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(modelView));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normal[0][0]);
    }
}

void setLights(const Program& p) {
    const ofLitState& lit = ofGetLitState();
    glUniform1i(p.colorMaterial, lit.bColorMaterial ? 1 : 0);
    glUniform4fv(p.materialAmbient, 1, lit.ambient);
    glUniform4fv(p.materialDiffuse, 1, lit.diffuse);
    glUniform4fv(p.materialSpecular, 1, lit.specular);
    glUniform1f(p.shininess, lit.shininess);
    GLint on[ofMaxShaderLights];
    float position[ofMaxShaderLights * 4], direction[ofMaxShaderLights * 3],
        cosCutoff[ofMaxShaderLights], ambient[ofMaxShaderLights * 4],
        diffuse[ofMaxShaderLights * 4], specular[ofMaxShaderLights * 4];
    for (int i = 0; i < ofMaxShaderLights; i++) {
        const ofLitLight& l = lit.lights[i];
        on[i] = l.bOn ? 1 : 0;
        memcpy(&position[i * 4], l.position, sizeof l.position);
        memcpy(&direction[i * 3], l.spotDirection, sizeof l.spotDirection);
        cosCutoff[i] = l.spotCutoff >= 180.0f ? -2.0f : cosf(l.spotCutoff * (float)M_PI / 180.0f);
        memcpy(&ambient[i * 4], l.ambient, sizeof l.ambient);
        memcpy(&diffuse[i * 4], l.diffuse, sizeof l.diffuse);
        memcpy(&specular[i * 4], l.specular, sizeof l.specular);
    }
    glUniform1iv(p.lightOn, ofMaxShaderLights, on);
    glUniform4fv(p.lightPosition, ofMaxShaderLights, position);
    glUniform3fv(p.lightSpotDirection, ofMaxShaderLights, direction);
    glUniform1fv(p.lightSpotCosCutoff, ofMaxShaderLights, cosCutoff);
    glUniform4fv(p.lightAmbient, ofMaxShaderLights, ambient);
    glUniform4fv(p.lightDiffuse, ofMaxShaderLights, diffuse);
    glUniform4fv(p.lightSpecular, ofMaxShaderLights, specular);
}

class ProgrammableBackend : public ofRendererBackend {
public:
    ofRendererBackend* fixedFunction = nullptr;

    // Only the binding: the shader decides whether it samples.
    void useTexture(unsigned int texture) override {
        ofRendererState& r = ofGetGraphicsState().renderer;
        if (texture == r.boundTexture && r.bTextureKnown && r.bTexturing == (texture != 0)) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        r.bTexturing = texture != 0;
        r.boundTexture = texture;
        r.bTextureKnown = true;
    }

    void draw(const ofVertexRun& run) override {
        if ((state.userProgram != 0 && !state.bUserTakesAttributes) || !build()) {
            // A shader of GL's own inputs: the fixed function feeds it, with no generic
            // array left on, since the one at 0 would stand for its vertex array.
            setArraysOff();
            fixedFunction->draw(run);
            return;
        }
        const bool bUser = state.userProgram != 0;
        const bool bLit = !bUser && ofGetLighting();
        const Program& p = bUser ? state.user : bLit ? state.lit : state.unlit;
        use(p.id);
        setMatrices(p);
        if (bLit) setLights(p);
        const ofRendererState& r = ofGetGraphicsState().renderer;
        if (p.textureKind >= 0)
            glUniform1i(p.textureKind, !r.bTexturing ? kNoTexture
                                       : run.bCoverage ? kCoverageTexture : kColorTexture);

        // The attributes the run has come from arrays; the others are constant, the colour
        // the drawing colour and the normal GL's starting one, as the fixed function has
        // them.
        Source sources[kAttributes];
        int slots[kAttributes];
        int n = 0;
        const ofVertexAttribute* attributes[kAttributes] = {&run.position, &run.color,
                                                            &run.texCoord, &run.normal};
        const int sizes[kAttributes] = {run.positionSize, 4, 2, 3};
        for (int i = 0; i < kAttributes; i++) {
            const int slot = p.attributes[i];
            const bool bHas = attributes[i]->data != nullptr || attributes[i]->buffer != 0;
            if (slot < 0) continue;
            if (bHas) {
                sources[n] = {attributes[i], sizes[i], strideOf(*attributes[i], sizes[i])};
                slots[n++] = slot;
            }
        }
        // Arrays on where this draw reads them, and only there.
        for (int index = 0; index < maxArrayIndex; index++) {
            if (!state.bArraysOn[index]) continue;
            bool bRead = false;
            for (int j = 0; j < n; j++) bRead = bRead || slots[j] == index;
            if (!bRead) setArrayOn(index, false);
        }
        for (int i = 0; i < kAttributes; i++) {
            const int slot = p.attributes[i];
            if (slot < 0) continue;
            bool bArray = false;
            for (int j = 0; j < n; j++) bArray = bArray || slots[j] == slot;
            setArrayOn(slot, bArray);
            if (bArray) continue;
            if (i == kColor) {
                const ofColor& c = ofGetStyle().color;
                glVertexAttrib4f((GLuint)slot, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f,
                                 c.a / 255.0f);
            } else if (i == kNormal) {
                glVertexAttrib3f((GLuint)slot, 0.0f, 0.0f, 1.0f);
            } else if (i == kTexCoord) {
                glVertexAttrib4f((GLuint)slot, 0.0f, 0.0f, 0.0f, 1.0f);
            }
        }
        // The array that GL draws nothing without.
        if (p.attributes[kPosition] < 0) return;

        if (run.bIndexed && run.indices == nullptr) {
            // The mesh's own element buffer, bound by the mesh.
            pointAttributes(sources, slots, n, 0, 1);
            glDrawElements(run.mode, run.count, GL_UNSIGNED_INT, nullptr);
            return;
        }
        if (run.bIndexed) {
            if (run.count <= 0) return;
            pointAttributes(sources, slots, n, 0, largestIndex(run.indices, run.count) + 1);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.elementBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)run.count * sizeof(unsigned int),
                         run.indices, GL_STREAM_DRAW);
            glDrawElements(run.mode, run.count, GL_UNSIGNED_INT, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            return;
        }
        if (run.mode == GL_QUADS) {
            // GLES has no quads: each is its two triangles, a bounded number a call.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.quadIndices);
            for (int q = 0, nQuads = run.count / 4; q < nQuads; q += maxQuadsPerDraw) {
                const int now = nQuads - q < maxQuadsPerDraw ? nQuads - q : maxQuadsPerDraw;
                pointAttributes(sources, slots, n, run.first + q * 4, now * 4);
                glDrawElements(GL_TRIANGLES, now * 6, GL_UNSIGNED_SHORT, nullptr);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            return;
        }
        if (run.count <= 0) return;
        pointAttributes(sources, slots, n, run.first, run.count);
        glDrawArrays(run.mode, 0, run.count);
    }

    // Nothing is left on for GL of a sketch's own but the attribute arrays, which only
    // shaders read; the fixed function's own client state is its to let go.
    void releaseArrays() override {
        fixedFunction->releaseArrays();
    }

    void useProgram(unsigned int program) override {
        state.userProgram = program;
        state.bUserTakesAttributes = false;
        if (program == 0) {
            glUseProgram(0);
            state.current = 0;
            return;
        }
        state.user = {};
        state.user.id = program;
        locate(state.user);
        state.bUserTakesAttributes = state.user.attributes[kPosition] >= 0;
        glUseProgram(program);
        state.current = program;
    }
};

ProgrammableBackend programmable;

}  // namespace

bool ofProgrammableBackendChosen() {
    if (!state.bChoiceRead) {
        state.bChoiceRead = true;
        state.bChosen = chosenByEnvironment();
    }
    return state.bChosen;
}

ofRendererBackend* ofGetProgrammableBackend(ofRendererBackend& fixedFunction) {
    programmable.fixedFunction = &fixedFunction;
    return &programmable;
}

void ofResetProgrammableBackend() {
    state = {};
}

void ofReleaseProgrammableBackend() {
    ofFlush();
    setArraysOff();
    if (state.current != 0 && state.current != state.userProgram) glUseProgram(0);
    if (!state.bBuilt || state.bBroken) return;
    glDeleteProgram(state.unlit.id);
    glDeleteProgram(state.lit.id);
    const GLuint buffers[3] = {state.arrayBuffer, state.elementBuffer, state.quadIndices};
    glDeleteBuffers(3, buffers);
}

void ofSetRenderer(int renderer) {
    if (renderer != OF_RENDERER_FIXED_FUNCTION && renderer != OF_RENDERER_PROGRAMMABLE) {
        ofLog(OF_ERROR, "ofSetRenderer: %d is not a renderer; the renderer stays %s", renderer,
              ofGetRenderer() == OF_RENDERER_PROGRAMMABLE ? "the programmable one"
                                                          : "the fixed-function one");
        return;
    }
    const bool bProgrammable = renderer == OF_RENDERER_PROGRAMMABLE;
    if (bProgrammable == ofProgrammableBackendChosen()) return;
    // What is gathered is drawn by the backend it was gathered for, and the one left
    // lets go of what it holds: its arrays, and its program (a sketch's shader stays).
    ofFlush();
    ofRendererState& r = ofGetGraphicsState().renderer;
    if (!bProgrammable) {
        setArraysOff();
        glUseProgram(state.userProgram);
        state.current = state.userProgram;
    } else {
        // Only the fixed function reads GL's switch; the backend leaves it off.
        if (r.bTexturing) glDisable(GL_TEXTURE_2D);
        // A sketch's shader begun before the change is what the backend draws with.
        GLint running = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &running);
        if (running != 0) programmable.useProgram((unsigned int)running);
    }
    state.bChosen = bProgrammable;
    r.bTexturing = false;
    r.boundTexture = 0;
    r.bTextureKnown = false;
}

int ofGetRenderer() {
    return ofProgrammableBackendChosen() ? OF_RENDERER_PROGRAMMABLE : OF_RENDERER_FIXED_FUNCTION;
}
