#include "ofLight.h"

#include <math.h>

#include <GL/gl.h>

#include "ofConstants.h"
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "ofGraphicsState.h"
#include "ofRenderer.h"
#include "ofLightPlacement.h"
#include "ofLogState.h"
#include "ofGraphicsReset.h"
#include "ofUtils.h"

// The lights holding GL's lights, by GL light number. GL promises at least 8 and says
// how many it has; the table has room for more than any driver offers.
static const int maxLightSlots = 32;
static ofLight* lightInSlot[maxLightSlots];
static int nGlLights = 0;  // asked of GL at the first enable
// GL's lights and surface as given, for a backend that lights in a shader.
static ofLitState lit;

// GL's starting surface.
static void resetLitState() {
    lit = {};
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    for (int i = 0; i < 4; i++) {
        lit.ambient[i] = ambient[i];
        lit.diffuse[i] = diffuse[i];
    }
    lit.specular[3] = 1.0f;
}
static const bool bLitStarted = (resetLitState(), true);

const ofLitState& ofGetLitState() {
    return lit;
}

ofLitState& ofEditLitState() {
    return lit;
}

// No GL call: the context the lights were on may be gone. A light left in a slot is off
// from now on, and takes a slot again when it is next enabled.
void ofResetLightState() {
    for (int i = 0; i < maxLightSlots; i++) {
        if (lightInSlot[i] != nullptr) lightInSlot[i]->slot = -1;
        lightInSlot[i] = nullptr;
    }
    nGlLights = 0;
    resetLitState();
}

void ofEnableLighting() {
    ofFlush();
    glEnable(GL_LIGHTING);
    // Normals come out of the sketch's scales at length 1, and the drawing colour is the
    // surface's until a material is begun.
    glEnable(GL_NORMALIZE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    lit.bColorMaterial = true;
    ofGetGraphicsState().bLighting = true;
}

void ofDisableLighting() {
    ofFlush();
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    glDisable(GL_COLOR_MATERIAL);
    lit.bColorMaterial = false;
    ofGetGraphicsState().bLighting = false;
}

bool ofGetLighting() {
    return ofGetGraphicsState().bLighting;
}

void ofSetSmoothLighting(bool bSmooth) {
    ofFlush();
    glShadeModel(bSmooth ? GL_SMOOTH : GL_FLAT);
}

void ofPlaceLightsInView() {
    for (int i = 0; i < nGlLights; i++)
        if (lightInSlot[i] != nullptr) lightInSlot[i]->place();
}

static int lightsGlOffers() {
    if (nGlLights == 0) {
        GLint n = 8;
        glGetIntegerv(GL_MAX_LIGHTS, &n);
        nGlLights = n < 8 ? 8 : n > maxLightSlots ? maxLightSlots : n;
    }
    return nGlLights;
}

// ---- ofLight ---------------------------------------------------------------------------

ofLight::ofLight()
    : position(0, 0, 0), spotDirection(0, 0, -1), kind(kPoint), cutoff(45),
      diffuse(255, 255, 255), ambient(0, 0, 0), specular(255, 255, 255), slot(-1) {}

ofLight::~ofLight() {
    disable();
}

void ofLight::enable() {
    ofFlush();
    if (slot < 0) {
        int n = lightsGlOffers();
        for (int i = 0; i < n && slot < 0; i++)
            if (lightInSlot[i] == nullptr) slot = i;
        if (slot < 0) {
            ofLogRepeating(OF_ERROR, "ofLight::enable: all %d lights GL offers are in use; this one stays off",
                  n);
            return;
        }
        lightInSlot[slot] = this;
    }
    apply();
    glEnable(GL_LIGHT0 + slot);
    if (slot < ofMaxShaderLights) lit.lights[slot].bOn = true;
}

void ofLight::disable() {
    ofFlush();
    if (slot < 0) return;
    glDisable(GL_LIGHT0 + slot);
    if (slot < ofMaxShaderLights) lit.lights[slot].bOn = false;
    lightInSlot[slot] = nullptr;
    slot = -1;
}

bool ofLight::getIsEnabled() const {
    return slot >= 0;
}

void ofLight::setPosition(float x, float y, float z) {
    position.set(x, y, z);
    if (slot >= 0) place();
}

void ofLight::setPosition(const ofPoint& p) {
    setPosition(p.x, p.y, p.z);
}

ofPoint ofLight::getPosition() const {
    return position;
}

void ofLight::setPointLight() {
    kind = kPoint;
    if (slot >= 0) apply();
}

void ofLight::setDirectional() {
    kind = kDirectional;
    if (slot >= 0) apply();
}

void ofLight::setSpotlight(float cutoffDegrees) {
    if (!(cutoffDegrees >= 0.0f && cutoffDegrees <= 90.0f)) {
        ofLog(OF_ERROR, "ofLight::setSpotlight: a cutoff of %g degrees is outside 0 to 90; "
              "the light stays as it was", cutoffDegrees);
        return;
    }
    kind = kSpot;
    cutoff = cutoffDegrees;
    if (slot >= 0) apply();
}

void ofLight::setSpotDirection(float x, float y, float z) {
    spotDirection.set(x, y, z);
    if (slot >= 0) place();
}

bool ofLight::getIsPointLight() const {
    return kind == kPoint;
}

bool ofLight::getIsDirectional() const {
    return kind == kDirectional;
}

bool ofLight::getIsSpotlight() const {
    return kind == kSpot;
}

static void setLightColor(int slot, GLenum part, const ofColor& c) {
    const GLfloat v[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    glLightfv(GL_LIGHT0 + slot, part, v);
    if (slot >= ofMaxShaderLights) return;
    ofLitLight& l = lit.lights[slot];
    float* to = part == GL_DIFFUSE ? l.diffuse : part == GL_AMBIENT ? l.ambient : l.specular;
    for (int i = 0; i < 4; i++) to[i] = v[i];
}

void ofLight::setDiffuseColor(const ofColor& c) {
    diffuse = c;
    if (slot >= 0) setLightColor(slot, GL_DIFFUSE, diffuse);
}

void ofLight::setAmbientColor(const ofColor& c) {
    ambient = c;
    if (slot >= 0) setLightColor(slot, GL_AMBIENT, ambient);
}

void ofLight::setSpecularColor(const ofColor& c) {
    specular = c;
    if (slot >= 0) setLightColor(slot, GL_SPECULAR, specular);
}

// GL turns a light's position and spot direction by the model-view matrix of the moment
// it is given them.
void ofLight::place() {
    if (slot < 0) return;
    ofFlush();
    const GLfloat at[4] = {position.x, position.y, position.z, kind == kDirectional ? 0.0f : 1.0f};
    glLightfv(GL_LIGHT0 + slot, GL_POSITION, at);
    const GLfloat towards[3] = {spotDirection.x, spotDirection.y, spotDirection.z};
    glLightfv(GL_LIGHT0 + slot, GL_SPOT_DIRECTION, towards);
    if (slot >= ofMaxShaderLights) return;
    // As GL keeps them: the position by the whole model-view, the direction by its
    // upper 3 x 3.
    const glm::mat4& m = ofRendererModelView();
    const glm::vec4 eye = m * glm::vec4(at[0], at[1], at[2], at[3]);
    const glm::vec3 dir = glm::mat3(m) * glm::vec3(towards[0], towards[1], towards[2]);
    ofLitLight& l = lit.lights[slot];
    for (int i = 0; i < 4; i++) l.position[i] = eye[i];
    for (int i = 0; i < 3; i++) l.spotDirection[i] = dir[i];
}

void ofLight::apply() {
    setLightColor(slot, GL_DIFFUSE, diffuse);
    setLightColor(slot, GL_AMBIENT, ambient);
    setLightColor(slot, GL_SPECULAR, specular);
    // 180 is GL's "no cone".
    glLightf(GL_LIGHT0 + slot, GL_SPOT_CUTOFF, kind == kSpot ? cutoff : 180.0f);
    if (slot < ofMaxShaderLights) lit.lights[slot].spotCutoff = kind == kSpot ? cutoff : 180.0f;
    place();
}
