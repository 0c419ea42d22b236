/*
 * Holds a surface's colours and shininess, and hands them to GL only in begin(); a setter called
 * while the material is begun shows at the next begin(). Each GL call goes through a small helper
 * that writes the same value into the shared lit state, so a backend that lights in a shader sees
 * the same surface. end() puts back GL's default surface rather than whatever was set before
 * begin().
 */
#include "ofMaterial.h"

#include <GL/gl.h>

#include "ofConstants.h"
#include "ofGraphics.h"
#include "ofLight.h"
#include "ofLightPlacement.h"
#include "ofLogState.h"
#include "ofUtils.h"

// GL's starting surface, which end() puts back.
static const GLfloat glDefaultDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
static const GLfloat glDefaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
static const GLfloat glDefaultSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// These match GL's defaults in 0-255 form: 204 / 255 is 0.8 and 51 / 255 is 0.2.
ofMaterial::ofMaterial()
    : diffuse(204, 204, 204), ambient(51, 51, 51), specular(0, 0, 0), shininess(0),
      bBegun(false) {}

void ofMaterial::setDiffuseColor(const ofColor& c) {
    diffuse = c;
}

void ofMaterial::setAmbientColor(const ofColor& c) {
    ambient = c;
}

void ofMaterial::setSpecularColor(const ofColor& c) {
    specular = c;
}

void ofMaterial::setShininess(float value) {
    // GL accepts shininess only from 0 to 128; the negated test refuses NaN as well.
    if (!(value >= 0.0f && value <= 128.0f)) {
        ofLog(OF_ERROR, "ofMaterial::setShininess: %g is outside 0 to 128; the material keeps %g",
              value, shininess);
        return;
    }
    shininess = value;
}

float ofMaterial::getShininess() const {
    return shininess;
}

// GL's surface, and the same kept for a backend that lights in a shader.
static void setMaterial(GLenum part, const GLfloat v[4]) {
    glMaterialfv(GL_FRONT_AND_BACK, part, v);
    ofLitState& lit = ofEditLitState();
    // Any part other than diffuse or ambient lands in specular, so a new kind of part needs its
    // own case here.
    float* to = part == GL_DIFFUSE ? lit.diffuse : part == GL_AMBIENT ? lit.ambient : lit.specular;
    for (int i = 0; i < 4; i++) to[i] = v[i];
}

static void setGlShininess(float value) {
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, value);
    ofEditLitState().shininess = value;
}

static void setColorMaterial(bool bOn) {
    if (bOn)
        glEnable(GL_COLOR_MATERIAL);
    else
        glDisable(GL_COLOR_MATERIAL);
    ofEditLitState().bColorMaterial = bOn;
}

static void setMaterialColor(GLenum part, const ofColor& c) {
    const GLfloat v[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    setMaterial(part, v);
}

void ofMaterial::begin() {
    ofFlush();
    if (bBegun) {
        ofLogRepeating(OF_ERROR, "ofMaterial::begin: the material is begun already; end() it first");
        return;
    }
    // With colour tracking on, the next colour would overwrite the material's.
    setColorMaterial(false);
    setMaterialColor(GL_DIFFUSE, diffuse);
    setMaterialColor(GL_AMBIENT, ambient);
    setMaterialColor(GL_SPECULAR, specular);
    setGlShininess(shininess);
    bBegun = true;
}

void ofMaterial::end() {
    ofFlush();
    if (!bBegun) {
        ofLogRepeating(OF_ERROR, "ofMaterial::end: the material was not begun; nothing to end");
        return;
    }
    // The defaults go in while colour tracking is still off; with it on, GL would not take the
    // ambient and diffuse values given here.
    setMaterial(GL_DIFFUSE, glDefaultDiffuse);
    setMaterial(GL_AMBIENT, glDefaultAmbient);
    setMaterial(GL_SPECULAR, glDefaultSpecular);
    setGlShininess(0.0f);
    // Tracking belongs to lighting, which turns it on and off with itself, so it comes back only
    // if lighting is on now.
    if (ofGetLighting()) setColorMaterial(true);
    bBegun = false;
}
