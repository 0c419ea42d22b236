// mesh-terrain-record: the same terrain rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (mesh-terrain-record --help).
#include "ofRecordMain.h"
#include "terrainApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new terrainApp(); }, 640, 480);
}
