// random-walk-record: the same sketch rendered headless on a fixed clock, whole or one
// range of its timeline at a time (random-walk-record --help; docs/render-farm.md splits a
// render over machines with it).
#include "ofRecordMain.h"
#include "walkApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new walkApp(); }, 640, 480);
}
