// panel-spiral-record: the same spiral rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (panel-spiral-record --help). The panel is left out of the
// frames; a replayed session (--replay) moves it, and the spiral with it, as it was moved.
#include "ofRecordMain.h"
#include "spiralApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new spiralApp(); }, 640, 480);
}
