// Inside the runtime: how a camera places the enabled lights in its view, and the lights
// and surface as GL was given them, for a backend that lights in a shader of its own.
#pragma once

// Hands every enabled light's position to GL in the coordinates now in use.
void ofPlaceLightsInView();

// Lights a shader takes: GL's minimum, and Mesa's number.
static const int ofMaxShaderLights = 8;

// One light as GL holds it: position and spot direction in eye coordinates (turned by the
// model-view of the moment they were given), colours 0-1.
struct ofLitLight {
    bool bOn;
    float position[4];  // w 0: a direction
    float spotDirection[3];
    float spotCutoff;   // degrees; 180: no cone
    float ambient[4], diffuse[4], specular[4];
};

// The lights by GL light number, and the surface: GL's material, and whether the drawing
// colour stands for its ambient and diffuse parts (colour tracking).
struct ofLitState {
    ofLitLight lights[ofMaxShaderLights];
    float ambient[4], diffuse[4], specular[4];
    float shininess;
    bool bColorMaterial;
};

// Kept by ofLight.cpp and ofMaterial.cpp beside their GL calls, reset with the lights.
const ofLitState& ofGetLitState();
ofLitState& ofEditLitState();
