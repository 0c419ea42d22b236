// The runner's own pointers to the application and the window, for diagnostics and tests.
// Internal to the runtime: a sketch reaches the window through the runner's functions.
#pragma once

class ofAppBaseWindow;
class ofBaseApp;

struct ofRunnerState {
    ofBaseApp** OFSAptr;       // the running application; owned from ofRunApp on
    ofAppBaseWindow** window;  // the window; owned by the entry point
};

// Where the runner keeps the two pointers.
ofRunnerState ofGetRunnerState();
