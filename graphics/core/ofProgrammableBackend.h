// The programmable backend: runs drawn from vertex buffers through shaders of the kind
// GLES 2 and WebGL 1 take, with nothing of GL's fixed function (no client arrays, no GL
// matrices or lights, no quads). Its shaders do what the fixed function does with the same
// equations: the colour, modulated by a texture (or only its alpha, by a font's coverage),
// and the lights and materials per vertex. A sketch's shader written for it (GLSL ES, its
// attributes and matrices by the names below) runs in its place; one written for GL's own
// matrices and arrays is handed to the fixed function, where there is one.
//
// Chosen with ofSetRenderer(OF_RENDERER_PROGRAMMABLE), or for a whole run with the
// environment variable SWAYING_COLUMN_RENDERER=programmable. Internal to the runtime.
#pragma once

class ofRendererBackend;

// The names a sketch's shader takes its inputs by: vertex attributes, and uniforms set
// before each draw where the program has them.
#define OF_ATTRIBUTE_POSITION "position"    // vec4
#define OF_ATTRIBUTE_COLOR "color"          // vec4, 0-1; the drawing colour without one
#define OF_ATTRIBUTE_TEXCOORD "texcoord"    // vec2
#define OF_ATTRIBUTE_NORMAL "normal"        // vec3
#define OF_UNIFORM_MODELVIEW "modelViewMatrix"
#define OF_UNIFORM_PROJECTION "projectionMatrix"
#define OF_UNIFORM_MODELVIEW_PROJECTION "modelViewProjectionMatrix"

// Whether the programmable backend is the one in use.
bool ofProgrammableBackendChosen();

// The backend, which hands to `fixedFunction` what only that one can draw (a sketch's
// shader of GL's own inputs).
ofRendererBackend* ofGetProgrammableBackend(ofRendererBackend& fixedFunction);

// Its reset, ofResetProgrammableBackend, is declared with graphics' others
// (ofGraphicsReset.h): the programs and buffers forgotten without a GL call (the context
// they were made in may be gone), and the choice of renderer the environment's again.
