// feedback-trail-record: the same sketch rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (feedback-trail-record --help).
#include "ofRecordMain.h"
#include "trailTargetApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new trailTargetApp(); }, 640, 480);
}
