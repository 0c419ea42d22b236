// Says, for each name on its command line, the full path the data folder gives it and
// whether an image of that name loads: the unit tests copy it beside folders they make, to
// see the default data folder found beside the executable.
#include <stdio.h>

#include "ofImage.h"
#include "ofUtils.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        ofImage image;
        const bool bLoaded = image.load(argv[i]);
        printf("%s %s\n", ofToDataPath(argv[i]).c_str(), bLoaded ? "loaded" : "not loaded");
    }
    return 0;
}
