#include "ofQuoted.h"

std::string ofQuoted(const std::string& text, size_t maxBytes) {
    static const char digits[] = "0123456789abcdef";
    size_t n = text.size() < maxBytes ? text.size() : maxBytes;
    std::string quoted = "'";
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)text[i];
        // A backslash escaped too: every escape in the message is then one of ours.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
            quoted += (char)c;
            continue;
        }
        quoted += "\\x";
        quoted += digits[c >> 4];
        quoted += digits[c & 15];
    }
    if (n < text.size()) quoted += "...";
    return quoted + "'";
}
