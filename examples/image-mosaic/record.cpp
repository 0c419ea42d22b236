// image-mosaic-record: the same sketch rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (image-mosaic-record --help).
#include "ofRecordMain.h"
#include "mosaicApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new mosaicApp(); }, 640, 480);
}
