#include "ofQuoted.h"

// A backslash is escaped too, so that every escape in a message is one of ours, and within
// quotes the quote.
static std::string escape(const std::string& text, size_t maxBytes, bool bInQuotes) {
    static const char digits[] = "0123456789abcdef";
    size_t n = text.size() < maxBytes ? text.size() : maxBytes;
    std::string escaped;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7f && c != '\\' && !(bInQuotes && c == '\'')) {
            escaped += (char)c;
            continue;
        }
        escaped += "\\x";
        escaped += digits[c >> 4];
        escaped += digits[c & 15];
    }
    if (n < text.size()) escaped += "...";
    return escaped;
}

std::string ofEscaped(const std::string& text, size_t maxBytes) {
    return escape(text, maxBytes, false);
}

std::string ofQuoted(const std::string& text, size_t maxBytes) {
    return "'" + escape(text, maxBytes, true) + "'";
}
