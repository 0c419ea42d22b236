// The sketch's record program: the same testApp, rendered headless on a fixed clock and
// written to a file (swaying-column-record --help).
#include "ofRecordMain.h"
#include "testApp.h"

int main(int argc, char** argv) {
    return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new testApp(); }, 1024, 768);
}
