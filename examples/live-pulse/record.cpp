// live-pulse-record: the same disc rendered headless on a fixed clock and written to a PNG
// sequence, an MP4 or a GIF (live-pulse-record --help).
#include "ofRecordMain.h"
#include "pulseApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new pulseApp(); }, 640, 480);
}
