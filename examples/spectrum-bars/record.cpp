// spectrum-bars-record: the same bars rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 with the tune as its sound track, or a GIF
// (spectrum-bars-record --help).
#include "ofRecordMain.h"
#include "spectrumApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new spectrumApp(); });
}
