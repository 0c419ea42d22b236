// A mesh whose arrays live in GL buffers: each draw hands GL only what changed since the
// last one (the range of items touched, per array), so a mesh that stays the same costs
// no copying at all, and one vertex moved costs one vertex.
//
// The buffers are made at the first draw, in the GL context current then, and deleted
// with the mesh; a mesh is drawn in one context only. Everything else is as ofMesh.
#pragma once

#include "ofMesh.h"

class ofVboMesh : public ofMesh {
public:
    ofVboMesh();
    ~ofVboMesh() override;
    ofVboMesh(const ofVboMesh&) = delete;
    ofVboMesh& operator=(const ofVboMesh&) = delete;

protected:
    void uploadArrays() override;
    void unbindArrays() override;

private:
    void upload(int array, const void* data, int nItems, int itemBytes);

    long bufferBytes[kNumArrays];  // what each buffer holds room for
};
