#include "ofMaterial.h"

#include <GL/gl.h>

#include "ofConstants.h"
#include "ofGraphics.h"
#include "ofLight.h"
#include "ofLogState.h"
#include "ofUtils.h"

// GL's starting surface, which end() puts back.
static const GLfloat glDefaultDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
static const GLfloat glDefaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
static const GLfloat glDefaultSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};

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

static void setMaterialColor(GLenum part, const ofColor& c) {
    const GLfloat v[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    glMaterialfv(GL_FRONT_AND_BACK, part, v);
}

void ofMaterial::begin() {
    ofFlush();
    if (bBegun) {
        ofLogRepeating(OF_ERROR, "ofMaterial::begin: the material is begun already; end() it first");
        return;
    }
    // With colour tracking on, the next colour would overwrite the material's.
    glDisable(GL_COLOR_MATERIAL);
    setMaterialColor(GL_DIFFUSE, diffuse);
    setMaterialColor(GL_AMBIENT, ambient);
    setMaterialColor(GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    bBegun = true;
}

void ofMaterial::end() {
    ofFlush();
    if (!bBegun) {
        ofLogRepeating(OF_ERROR, "ofMaterial::end: the material was not begun; nothing to end");
        return;
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, glDefaultDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, glDefaultAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, glDefaultSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    if (ofGetLighting()) glEnable(GL_COLOR_MATERIAL);
    bBegun = false;
}
