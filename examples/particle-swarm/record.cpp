// particle-swarm-record: the same sketch rendered headless on a fixed clock
// (particle-swarm-record --help).
#include "ofRecordMain.h"
#include "swarmApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new swarmApp(); }, 640, 480);
}
