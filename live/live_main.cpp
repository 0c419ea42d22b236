// The live host: swaying-column-live --help.
#include "ofLiveMain.h"

int main(int argc, char** argv) {
    return ofLiveMain(argc, argv);
}
