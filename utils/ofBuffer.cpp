/*
 * Keeps a growable run of bytes; both set overloads and the text append end in the raw append, so
 * its check covers them.
 */
#include "ofBuffer.h"

void ofBuffer::set(const void* data, size_t n) {
    // Clearing first means a null source or zero count leaves the buffer empty.
    bytes.clear();
    append(data, n);
}

void ofBuffer::set(const std::string& text) {
    set(text.data(), text.size());
}

void ofBuffer::append(const void* data, size_t n) {
    // A null source with a count would be read past; it adds nothing instead.
    if (data == nullptr || n == 0) return;
    const char* first = static_cast<const char*>(data);
    bytes.insert(bytes.end(), first, first + n);
}

void ofBuffer::append(const std::string& text) {
    append(text.data(), text.size());
}

void ofBuffer::clear() {
    bytes.clear();
}

const char* ofBuffer::getData() const {
    // A cleared vector may still return a non-null data(), so emptiness is tested explicitly.
    return bytes.empty() ? nullptr : bytes.data();
}

size_t ofBuffer::size() const {
    return bytes.size();
}

std::string ofBuffer::getText() const {
    return std::string(bytes.begin(), bytes.end());
}
