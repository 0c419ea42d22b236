// What the X11 platform's two files share about a lost display: the name of the display
// the program watches and the one way out when it is gone. ofPlatformX11.cpp owns both;
// the crash guard (ofPlatformCrashGuard.cpp) leaves through them from its signal handler.
// Internal to the platform layer.
#pragma once

// The display named in the environment when the watch began, which is what GLUT opens:
// the name for the line where no connection is at hand. Null before the watch.
const char* ofPlatformWatchedDisplayName();

// Writes the line naming displayName and ends the program with status 1 and no exit
// handlers. Only write(2) and _exit: safe in a signal handler.
[[noreturn]] void ofPlatformLeaveForLostDisplay(const char* displayName);
