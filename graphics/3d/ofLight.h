// Lighting: switching it on and off, smooth or flat shading, and ofLight, one of GL's
// fixed-function lights.
//
// Under lighting, what is drawn takes its colour from the lights and from its surface:
// the drawing colour (ofSetColor) is the surface's ambient and diffuse colour, unless an
// ofMaterial is begun. Only the primitives of of3dGraphics.h carry the normals lighting
// needs; the 2D shapes are best drawn with lighting off. Lighting is off at the start.
//
// A light is placed in the coordinates in use when it is enabled or moved; and under a
// camera, where ofCamera::begin places every enabled light again, in the world's. A
// point light shines from its position in every direction, a directional light from the
// direction of its position as if from far away, a spotlight from its position along
// its spot direction within its cutoff angle.
//
// GL offers a fixed number of lights (8 on Mesa); enabling one more than that logs an
// OF_ERROR line and leaves it off. Nothing here allocates.
#pragma once

#include "ofGraphics.h"
#include "ofTypes.h"

void ofEnableLighting();
void ofDisableLighting();
bool ofGetLighting();
// Smooth shading (the start) blends the light across each triangle from its corners;
// flat shading gives each triangle one shade.
void ofSetSmoothLighting(bool bSmooth);

class ofLight {
public:
    // A white point light at the origin, off; its ambient part black, its specular white.
    ofLight();
    ~ofLight();
    // A light holds one of GL's few lights while enabled: it is not copied.
    ofLight(const ofLight&) = delete;
    ofLight& operator=(const ofLight&) = delete;

    // Takes one of GL's lights and shines; disable() gives it back.
    void enable();
    void disable();
    bool getIsEnabled() const;

    void setPosition(float x, float y, float z);
    void setPosition(const ofPoint& position);
    ofPoint getPosition() const;

    void setPointLight();
    void setDirectional();
    // A spotlight whose cone reaches `cutoffDegrees` off its direction, 0 to 90; other
    // values log an OF_ERROR line and change nothing.
    void setSpotlight(float cutoffDegrees = 45);
    // Where a spotlight points, (0, 0, -1) at the start.
    void setSpotDirection(float x, float y, float z);
    bool getIsPointLight() const;
    bool getIsDirectional() const;
    bool getIsSpotlight() const;

    // Colours 0-255 of the light's diffuse, ambient and specular parts.
    void setDiffuseColor(const ofColor& c);
    void setAmbientColor(const ofColor& c);
    void setSpecularColor(const ofColor& c);

    // Hands the light's position to GL again in the coordinates now in use.
    void place();

private:
    enum Kind { kPoint, kDirectional, kSpot };
    void apply();

    ofPoint position;
    ofPoint spotDirection;
    Kind kind;
    float cutoff;
    ofColor diffuse, ambient, specular;
    int slot;  // which GL light, -1 while off

    friend void ofResetLightState();
};
