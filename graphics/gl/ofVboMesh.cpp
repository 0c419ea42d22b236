#include "ofVboMesh.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

ofVboMesh::ofVboMesh() : bufferBytes() {
    bInBuffers = true;
}

ofVboMesh::~ofVboMesh() {
    if (buffers[0] != 0) glDeleteBuffers(kNumArrays, buffers);
}

// Sends the changed items of one array to its buffer: the whole array when the buffer is
// too small for it (GL then holds the new room), else only the changed range.
void ofVboMesh::upload(int array, const void* data, int nItems, int itemBytes) {
    const GLenum target = array == kIndices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    glBindBuffer(target, buffers[array]);
    Dirty& d = dirty[array];
    const long bytes = (long)nItems * itemBytes;
    if (bytes > bufferBytes[array]) {
        glBufferData(target, bytes, data, GL_DYNAMIC_DRAW);
        bufferBytes[array] = bytes;
    } else {
        const int end = d.end < nItems ? d.end : nItems;
        if (d.begin < end)
            glBufferSubData(target, (GLintptr)d.begin * itemBytes,
                            (GLsizeiptr)(end - d.begin) * itemBytes,
                            (const char*)data + (size_t)d.begin * itemBytes);
    }
    d = Dirty();
}

// The index buffer stays bound for the draw.
void ofVboMesh::uploadArrays() {
    if (buffers[0] == 0) glGenBuffers(kNumArrays, buffers);
    const struct {
        int array;
        const void* data;
        int nItems, itemBytes;
    } arrays[] = {
        {kVertices, vertices.data(), getNumVertices(), 3 * (int)sizeof(float)},
        {kColors, colors.data(), getNumColors(), 4 * (int)sizeof(float)},
        {kTexCoords, texCoords.data(), getNumTexCoords(), 2 * (int)sizeof(float)},
        {kNormals, normals.data(), getNumNormals(), 3 * (int)sizeof(float)},
        {kIndices, indices.data(), getNumIndices(), (int)sizeof(unsigned int)},
    };
    for (const auto& a : arrays)
        if (dirty[a.array].begin != dirty[a.array].end) upload(a.array, a.data, a.nItems, a.itemBytes);
    if (!indices.empty()) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[kIndices]);
}

void ofVboMesh::unbindArrays() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
