// mouse-trail-record: the same sketch rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (mouse-trail-record --help). Nobody moves the mouse here,
// so the trail circles the middle, unless it replays a session captured live:
//
//     OF_CAPTURE=session.txt ./mouse-trail                        draw, then Escape
//     ./mouse-trail-record --replay session.txt --out trail.mp4   the session's frames
#include "ofRecordMain.h"
#include "trailApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new trailApp(); }, 640, 480);
}
