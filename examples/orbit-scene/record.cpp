// orbit-scene-record: the same scene rendered headless on a fixed clock, the camera going
// round it once every 8 seconds (orbit-scene-record --help):
//     orbit-scene-record --out turntable.gif --seconds 8 --fps 25 --size 480x360
#include "ofRecordMain.h"
#include "sceneApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new sceneApp(true); }, 640, 480);
}
