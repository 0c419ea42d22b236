// The entry point of a sketch's record program: the command line of ofRecordOptions.h,
// the headless window, the recorder and the progress bar, put together. A sketch's
// record program is one line, with the size its live main gives the window:
//     int main(int argc, char** argv) {
//         return ofRecordMain(argc, argv, [] () -> ofBaseApp* { return new testApp(); },
//                             640, 480);
//     }
#pragma once

class ofBaseApp;

// Runs a sketch headless for the frames the command line asks for and records them;
// returns the process's exit status: 0 done, 1 the recording failed (the output's
// folder, a full disk, no EGL), 2 a bad command line, 128 + the signal's number when
// SIGINT or SIGTERM stopped it. Every failure prints one line on standard error and
// leaves nothing under the requested name.
// Without --size (or a replay's captured size) the window is width x height, the size the
// sketch draws for; a size past what --size takes is refused as a bad command line, with
// its line. Without a size, 1024 x 768.
int ofRecordMain(int argc, char** argv, ofBaseApp* (*makeApp)(), int width, int height);
int ofRecordMain(int argc, char** argv, ofBaseApp* (*makeApp)());
