// A surface for lit drawing: between begin() and end() what is drawn reflects the lights
// with the material's colours instead of the drawing colour.
#pragma once

#include "ofGraphics.h"

class ofMaterial {
public:
    // GL's own default surface: diffuse 204, ambient 51 (grey), no specular highlight,
    // shininess 0.
    ofMaterial();

    // Colours 0-255.
    void setDiffuseColor(const ofColor& c);
    void setAmbientColor(const ofColor& c);
    void setSpecularColor(const ofColor& c);
    // How tight the specular highlight is, 0 (broad) to 128 (sharp); other values log an
    // OF_ERROR line and change nothing.
    void setShininess(float shininess);
    float getShininess() const;

    // Makes the material the surface of what is drawn; end() goes back to the drawing
    // colour. end() without begin(), or begin() while begun, logs an OF_ERROR line and
    // changes nothing.
    void begin();
    void end();

private:
    ofColor diffuse, ambient, specular;
    float shininess;
    bool bBegun;
};
