// mouse-trail-record: the same sketch rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (mouse-trail-record --help). Nobody moves the mouse here,
// so the trail circles the middle.
#include "ofRecordMain.h"
#include "trailApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new trailApp(); });
}
