// noise-blobs-record: the same blobs rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (noise-blobs-record --help).
#include "ofRecordMain.h"
#include "blobsApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new blobsApp(); }, 640, 480);
}
