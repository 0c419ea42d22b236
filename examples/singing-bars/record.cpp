// singing-bars-record: the same bars rendered headless on a fixed clock and written to a
// PNG sequence, an MP4 or a GIF (singing-bars-record --help).
#include "ofRecordMain.h"
#include "barsApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new barsApp(); });
}
