// The limit on how often the runtime's lines about a wrong call repeated every frame get
// out, for the runtime's own use. Its record is the log's, which ofResetClockAndLog puts
// back (ofRuntimeReset.h).
#pragma once

#include "ofUtils.h"

// ofLog for the runtime's own line about a wrong call that a sketch may make every frame (a
// pop without a push, an end without a begin, a vertex outside a shape): the first is
// printed, then at most one a second, saying how many like it were left out since the last
// one printed. Each call site is known by its format string, so each passes a literal of its
// own. Allocates nothing.
void ofLogRepeating(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
