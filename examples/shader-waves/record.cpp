// shader-waves-record: the same sketch rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (shader-waves-record --help).
#include "ofRecordMain.h"
#include "wavesApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new wavesApp(); }, 640, 480);
}
