// The drawing state of the one GL context, in one record: the background and the current
// style. Internal to the runtime: the frame loop reads it, the tests reset it, and a sketch
// reaches it through ofGraphics.h. Automatic clearing is the one switch a sketch may assign
// itself, bBakgroundAuto, declared there; the reset puts it back too.
#pragma once

#include "ofGraphics.h"

struct ofGraphicsState {
    float bgColor[4];  // background colour, red, green, blue, alpha in the 0-1 scale
    ofStyle currentStyle;
};

// The one record.
ofGraphicsState& ofGetGraphicsState();

// Puts the record back to its values at program start, and has the next circle build its
// table afresh.
void ofResetGraphicsState();
