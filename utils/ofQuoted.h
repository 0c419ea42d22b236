// Outside input quoted in a message: a file's name, a word of a capture, an argument, a
// compiler's log.
// Such text can hold anything, and a message goes to a terminal as one line, so what is
// not printable is written as an escape and what is too long is cut. Internal to the
// runtime.
#pragma once

#include <stddef.h>

#include <string>

// How much of a word read from a file a message quotes, and how much of a name (a
// path, whole up to the longest the system takes).
const size_t kQuotedWordBytes = 64;
const size_t kQuotedNameBytes = 4096;

// text between single quotes, each byte that is not printable ASCII, a backslash or a
// quote written as \xHH; more than maxBytes of text are cut there and end in "...".
std::string ofQuoted(const std::string& text, size_t maxBytes = kQuotedNameBytes);
// The same without the quotes (and a quote kept as it is), for a message that is outside
// input as a whole: a GL's log, which repeats what the source said, line ends included.
std::string ofEscaped(const std::string& text, size_t maxBytes = kQuotedNameBytes);
