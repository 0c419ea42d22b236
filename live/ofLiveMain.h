// The live host's entry point: swaying-column-live [options] SKETCH builds the sketch's
// sources into a library, runs it in a GLUT window (or, with --headless, in the headless
// window on the real clock), and swaps each new build in as the sources are saved. The
// sketch's standard output and errors pass through; the host's own lines go to standard
// error, each one line starting with the program's name.
#pragma once

// Returns the process's exit status: 0 when the sketch's window ended as it does, 2 a bad
// command line or no sketch to build, 1 no window.
int ofLiveMain(int argc, char** argv);
