// What a shader's source may cost the GL's compiler before it is handed over. Mesa's
// preprocessor expands macros without a bound, so a short source of nested #defines can
// take gigabytes; its compiler recurses once for each operator of a chained expression,
// so a long enough statement overflows the stack. A scan of the source, its macros
// expanded as a count, finds both first. Internal to the runtime.
#pragma once

#include <string>

// The most tokens the source may come to with its macros expanded (about what a source
// of the largest size read, 1 MiB, holds without any), and the most operators one
// statement may chain (a few times fewer than the compiler survives on a thread's
// usual 8 MiB stack).
const long kShaderMaxExpandedTokens = 1000000;
const long kShaderMaxStatementOperators = 4096;

// True when the source is within both bounds; false with why, a phrase, when not.
bool ofShaderSourceFits(const std::string& source, std::string& why);
