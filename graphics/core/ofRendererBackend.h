// The renderer's backend: what puts a run of vertices on screen once the renderer has
// decided what is drawn with what. Two sit behind it: GL's fixed function from client
// arrays (ofRenderer.cpp), and the programmable one of vertex buffers and shaders
// (ofProgrammableBackend.cpp), which keeps to what GLES 2 and WebGL 1 accept.
// Internal to the runtime.
#pragma once

#include "ofRenderer.h"

class ofRendererBackend {
public:
    // Makes a texture current (0: none).
    virtual void useTexture(unsigned int texture) = 0;
    // Draws a run with the texture made current, its positions transformed by the
    // projection and by the model-view GL has been given (ofRendererLoadedModelView).
    virtual void draw(const ofVertexRun& run) = 0;
    // Lets go of the client state one draw left for the next of its layout.
    virtual void releaseArrays() = 0;
    // Runs what a sketch's shader begun (0: ended) draws with.
    virtual void useProgram(unsigned int program) = 0;

protected:
    // Backends live as long as the program and are never deleted through this; a trivial
    // destructor keeps them off the exit handlers' list, which is short before it
    // allocates.
    ~ofRendererBackend() = default;
};
