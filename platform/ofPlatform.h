// The few services the runtime needs from the platform's window layer beyond GLUT.
// Each platform implements them in source files of its own; nothing else in the runtime
// depends on the platform.
#pragma once

#include <string>
#include <vector>

// Sets the swap interval of the current GL context: 1 waits for the display refresh at
// each buffer swap, 0 does not. Does nothing without a current context or where the
// platform offers no control of the interval.
void ofPlatformSetSwapInterval(int interval);

// Whether a space-separated extension list (GLX's, EGL's) names this extension as a whole
// word; a plain substring test would take GLX_EXT_swap_control_tear for
// GLX_EXT_swap_control. A null list names none.
bool ofPlatformHasExtension(const char* list, const char* name);

// The lines that go before each of the runtime's own shaders, whose sources are written in
// what GLSL ES 1.00 and desktop GLSL 1.20 share: the version and what the stage needs of
// it to compile on this platform's GL.
const char* ofPlatformShaderPrelude(bool bFragment);

// System UI modes: OF_SYSTEM_UI_NORMAL shows the desktop's own bars, OF_SYSTEM_UI_ALL_HIDDEN
// hides them while the window is full screen.
enum {
    OF_SYSTEM_UI_NORMAL = 0,
    OF_SYSTEM_UI_ALL_HIDDEN = 3,
};

// Requests a system UI mode. Where the desktop has no such bars this only records it.
void ofPlatformSetSystemUIMode(int mode, int options);

// The mode last requested (OF_SYSTEM_UI_NORMAL before any request).
int ofPlatformSystemUIMode();

// The name the program was started under, its executable's file name: GLUT is told it,
// the window's class carries it and the runtime's error lines start with it.
const char* ofPlatformProgramName();

// The folder the running executable's file is in, absolute, links resolved; "" where the
// platform cannot say. The data folder is found beside it.
const char* ofPlatformExecutableFolder();

// ---- the display and the program's window --------------------------------------------
// A lost display (the server died, or another client killed the connection) ends the
// program at once: one line on standard error naming the display, status 1, and neither
// the application's exit hook nor any library's exit-time teardown, since both would talk
// to the dead connection. A window destroyed by another client is only noted here; the
// window ends the program from its own loop, where the exit hook can still run.

// Installs the runtime's handlers for a lost display connection and for X errors. Call
// once before GLUT opens the display. X errors that are not about the program's window
// go on to the handler that was in place before, as if none had been installed.
void ofPlatformWatchDisplay();

// Takes the current GL drawable as the program's window: gives it the window manager's
// instance and class name `className` (WM_CLASS) and the process id (_NET_WM_PID), and
// watches for its destruction. Call right after the window is created, with its context
// current; does nothing without one.
void ofPlatformAdoptWindow(const char* className);

// Holding the window system for a frame. GLX's software path asks the server for the
// window's size when a frame starts drawing and sizes its buffers by the answer, so a
// window another client makes larger than the GL renders between any check and that
// moment is drawn and swapped at a size the GL cannot hold. While held, the server serves
// no other client: the window keeps the size answered here until the release.
//
// Holds the window system and answers the current GL drawable's size as the server has it
// now, which may be ahead of the reshapes delivered so far. False, holding nothing,
// without a current drawable, while already held, or without an answer.
bool ofPlatformHoldWindowSystem(int& width, int& height);

// Asks the window system, while held, to make the held drawable width x height. The
// request reaches the server before any other client's request that the server takes up
// after the hold's answer, so a resize another client asks for later still wins. Does
// nothing without a hold.
void ofPlatformResizeHeldWindow(int width, int height);

// Ends the hold at once; does nothing without one. A program that exits while holding
// (from inside a frame) is released before its exit hooks run, once the window has called
// ofPlatformReleaseAtExit.
void ofPlatformReleaseWindowSystem();

// Has a hold still taken at exit end before the exit handlers registered so far run; the
// window calls it as its loop starts, after the runner has registered its own. Once per
// process; later calls do nothing.
void ofPlatformReleaseAtExit();

// Whether a window manager runs on the adopted window's display: some client redirects
// the root window's structure requests to itself. Without one, a window sits exactly where
// its program puts it. True before a window is adopted (nothing to correct then).
bool ofPlatformWindowManagerRuns();

// Whether the program's window was destroyed by another client, or the server reported
// it missing.
bool ofPlatformWindowLost();

// Writes the line saying the program's window was destroyed, naming the display.
void ofPlatformReportWindowLost();

// Whether a connection to an X server is open and the server has hung up on it.
bool ofPlatformDisplayConnectionLost();

// Leaves as a lost display does (the line, status 1, no exit handlers), for a library
// that noticed the loss and would otherwise report it in its own words and exit.
[[noreturn]] void ofPlatformExitForLostDisplay();

// Brackets library calls that open the display and create the window (glutInit,
// glutCreateWindow, glutEnterGameMode). Some of them crash rather than report when the
// connection breaks under them; while inside, such a crash on a connection that is known
// dead ends the program as a lost display does. Calls do not nest.
void ofPlatformEnterWindowSystemCall();
void ofPlatformLeaveWindowSystemCall();

// ---- live coding: sources, the compiler, libraries and faults -------------------------
// What the live host (swaying-column-live) needs of the system to watch a sketch's files,
// build them into a library, load each build and survive a build that crashes.

// What a file is now: whether it exists, its modification time to the nanosecond and its
// size; two stamps differ when the file was written or replaced.
struct ofPlatformFileStamp {
    bool bExists = false;
    long long mtimeNanos = 0;
    long long size = 0;
    bool operator==(const ofPlatformFileStamp& o) const {
        return bExists == o.bExists && mtimeNanos == o.mtimeNanos && size == o.size;
    }
    bool operator!=(const ofPlatformFileStamp& o) const { return !(*this == o); }
};
ofPlatformFileStamp ofPlatformStampOf(const std::string& path);
bool ofPlatformIsFolder(const std::string& path);
// The names of the regular files directly inside a folder, sorted; false if it cannot be
// read.
bool ofPlatformListFolder(const std::string& folder, std::vector<std::string>& names);
// A new empty folder of the temporary area, named from prefix; "" with the error in
// `error` where none can be made. ofPlatformRemoveTree removes a folder and all it holds.
std::string ofPlatformMakeScratchFolder(const char* prefix, std::string& error);
void ofPlatformRemoveTree(const std::string& folder);

// Starts a program (argv[0] looked up on PATH) in a process group of its own, with its
// standard output and errors into the file at outputPath and nothing on its input; its
// process id, or -1 with the reason in `error`.
int ofPlatformStartProcess(const std::vector<std::string>& argv, const std::string& outputPath,
                           std::string& error);
// Waits up to waitMillis for the process to end; true once it has, with its exit status
// (or 128 + the signal that ended it) in `status`.
bool ofPlatformWaitProcess(int pid, int waitMillis, int& status);
// Ends the process and everything it started at once, and reaps it.
void ofPlatformKillProcess(int pid);

// Reads a shared library's dynamic symbol table without loading it: whether it defines
// each of `wanted`, and the first symbol it defines outright that this program itself
// defines (so the library would bring a second copy of the runtime), "" if none. False,
// with the reason in `error`, where the file is no shared library of this machine.
bool ofPlatformInspectLibrary(const std::string& path, const std::vector<std::string>& wanted,
                              std::vector<bool>& bDefined, std::string& hostSymbol,
                              std::string& error);
// Loads a library, its symbols resolved against this program's at once; null with the
// loader's reason in `error`. A library loaded stays loaded until the process ends.
void* ofPlatformOpenLibrary(const std::string& path, std::string& error);
void* ofPlatformLibrarySymbol(void* library, const char* name);
// The readable form of a symbol's name (C++ names demangled).
std::string ofPlatformReadableSymbol(const std::string& name);

// Runs fn(arg); a crash inside it (a bad access, a bad instruction, an arithmetic fault,
// an abort) comes back here as false with the signal's number in `signal` instead of
// ending the program. What fn was doing is abandoned where it stood. Outside these calls
// a crash is an ordinary crash. Calls do not nest.
bool ofPlatformRunGuarded(void (*fn)(void*), void* arg, int& signal);
// The signal's name, "SIGSEGV".
const char* ofPlatformSignalName(int signal);

// ---- the audio device ------------------------------------------------------------------
// The system's default sound device, as interleaved 32-bit floats in -1..1. Reads and
// writes block until the device has taken or given the whole buffer.
struct ofPlatformAudioDevice;

// Opens the default device for playback (bCapture false) or recording, with these
// settings exactly (no other rate or channel count is accepted in their place); null where
// it cannot, with the system's reason in `why` (a message that stays valid).
ofPlatformAudioDevice* ofPlatformAudioOpen(bool bCapture, int nChannels, int sampleRate,
                                           int bufferSize, const char** why);
// False when the device is lost; an underrun or an overrun is recovered from, not lost.
bool ofPlatformAudioWrite(ofPlatformAudioDevice* device, const float* samples, int nFrames,
                          const char** why);
bool ofPlatformAudioRead(ofPlatformAudioDevice* device, float* samples, int nFrames,
                         const char** why);
// Drops what is queued and closes; null does nothing.
void ofPlatformAudioClose(ofPlatformAudioDevice* device);
