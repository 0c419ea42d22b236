// ofBuffer: a run of bytes a sketch fills and reads back, for the state a live sketch
// carries from one version of its code to the next (ofBaseApp::saveState and loadState).
// What goes in is data the sketch chose to write, never an object's own bytes, so a
// version whose class is laid out differently reads it safely.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

class ofBuffer {
public:
    ofBuffer() {}
    explicit ofBuffer(const std::string& text) { set(text); }

    // Replaces the contents with n bytes from data, or with the text's characters.
    void set(const void* data, size_t n);
    void set(const std::string& text);
    // Adds n bytes from data, or the text's characters, at the end.
    void append(const void* data, size_t n);
    void append(const std::string& text);
    void clear();

    // The bytes; null only while empty.
    const char* getData() const;
    size_t size() const;
    bool empty() const { return bytes.empty(); }
    // The contents as text: every byte, zero bytes included.
    std::string getText() const;

private:
    std::vector<char> bytes;
};
