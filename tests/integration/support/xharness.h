// Harness for tests that drive real X11 programs on a private Xvfb server.
//
// Every test starts its own server (XServer picks a free display through
// -displayfd, so tests can run in parallel and beside other X servers), runs the
// program under test as a Child with DISPLAY pointing at that server, and then
// looks at and pokes the program's window through the test's own connection.
// Nothing here reads or changes the test process's own DISPLAY.
//
// Errors that make a test meaningless (no Xvfb, a program that cannot be run,
// a window that never appears) throw std::runtime_error with a message saying
// what went wrong; gtest reports it as a failure of the test.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The two Xlib types the API needs, declared exactly as Xlib does, so that tests
// which don't talk Xlib themselves stay free of its macros (None, Bool, Status).
struct _XDisplay;
typedef struct _XDisplay Display;
typedef unsigned long Window;

namespace xh {

// CI machines may have two busy cores and llvmpipe renders on the CPU, so every
// wait is generous; a passing test never waits for the full deadline.
constexpr std::chrono::milliseconds kDeadline{30000};

// Polls `condition` every 20 ms until it returns true (→ true) or `deadline`
// has passed (→ false). The condition is always tried at least once.
template <class F>
bool waitFor(F condition, std::chrono::milliseconds deadline = kDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// How a Child ended, or that it had not ended yet.
struct ExitStatus {
    bool finished = false;  // false: still running when the wait gave up
    bool signaled = false;  // true: `code` is the signal that ended it
    int code = -1;          // exit status, or signal number if `signaled`

    bool exitedWith(int status) const { return finished && !signaled && code == status; }
    std::string describe() const;  // "exit 0", "signal 9", "still running"
};

// A program run with stdout and stderr captured. Its environment is the test's,
// with DISPLAY replaced by the given display (or removed, if that is empty), and
// its stdin is /dev/null. It is sent SIGTERM if the thread that started it ends
// (so a crashed test leaves nothing behind: start it on the test's own thread),
// and the destructor ends it if it is still running.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::string& display);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits up to `deadline` for the program to end; once it has, the captured
    // output is complete.
    ExitStatus waitExit(std::chrono::milliseconds deadline = kDeadline);
    // Ends the program if it still runs: SIGTERM, then SIGKILL if it lingers.
    void kill();
    std::string stdoutText() const;
    std::string stderrText() const;

private:
    friend class XServer;
    // `keepFd` stays open across exec (the server's -displayfd pipe).
    Child(const std::vector<std::string>& argv, const std::string& display, int keepFd);
    void start(const std::vector<std::string>& argv, const std::string& display, int keepFd);
    void drain();

    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    int outFd_ = -1;
    int errFd_ = -1;
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    std::atomic<bool> drained_{false};
    mutable std::mutex mutex_;
    std::string out_;
    std::string err_;
};

// A private Xvfb server (GLX is on by default and Mesa renders with llvmpipe)
// plus one connection to it for the test. The destructor closes the connection
// and stops the server by its process id.
class XServer {
public:
    explicit XServer(const std::string& screen = "1280x1024x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }  // ":N"
    Display* connection() const { return dpy_; }
    pid_t pid() const { return server_->pid(); }
    // Ends the server at once with SIGKILL, as a crash would, without waiting for it
    // (the destructor reaps it). The test's connection is closed first (Xlib would end
    // the test on a dead one), so connection() is null afterwards. Until the destructor,
    // the display's address stays taken and refuses every connection, so a program
    // started for this server never reaches a server started after it on that number.
    void crash();

private:
    std::unique_ptr<Child> server_;
    std::string display_;
    Display* dpy_ = nullptr;
    std::vector<int> heldAddress_;  // the killed server's listening sockets
};

// Finds the mapped top-level window of client `pid`, waiting up to `deadline`.
// freeglut sets _NET_WM_PID only when a window manager announces EWMH support,
// so on a bare Xvfb a bare freeglut window carries no pid (the runtime sets it). Such a window is accepted when it
// is the only viewable top-level window that has WM_NAME or WM_PROTOCOLS: with
// one server per test, the program under test is its only other client.
Window findTopLevelWindowOf(Display* dpy, pid_t pid,
                            std::chrono::milliseconds deadline = kDeadline);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // row-major, 3 bytes a pixel, top row first

    Rgb at(int x, int y) const;
};

// Reads the window's current contents. Only what is on screen can be read, and
// a window without a window manager may hang off it (freeglut puts windows with
// no given position at -1,-1): such pixels come back black, so coordinates in
// the Image stay window coordinates. Throws if the window is not viewable.
Image grab(Display* dpy, Window win);

// Paints the whole window in `colour` from the test's own connection, as a mark: a GL
// swap puts the whole window at once, so the mark is gone from a grab exactly when the
// program has shown a frame since. Throws if the window is gone.
void paintWindow(Display* dpy, Window win, Rgb colour);

// Writes an 8-bit RGB PNG; false if it could not.
bool savePng(const Image& image, const std::string& path);

// Keyboard input through XTest, after focusing `win`: with no window manager
// nothing else gives it focus. Keys are keysym names ("a", "A", "Escape",
// "Left", "F1"); one that needs Shift gets it. Throws on an unknown name.
void sendKey(Display* dpy, Window win, const char* keysymName);  // press + release
void keyDown(Display* dpy, Window win, const char* keysymName);
void keyUp(Display* dpy, Window win, const char* keysymName);

// Pointer input through XTest. moveMouse takes window coordinates (the pointer
// cannot leave the screen, so off-screen points land on its edge); buttons are
// X buttons (1 left, 2 middle, 3 right, 4/5 wheel) pressed wherever the pointer is.
void moveMouse(Display* dpy, Window win, int x, int y);
void buttonDown(Display* dpy, unsigned button);
void buttonUp(Display* dpy, unsigned button);

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

void resizeWindow(Display* dpy, Window win, int width, int height);
// Moves the window (x, y on the root); at 0,0 every pixel of it can be grabbed.
void moveWindow(Display* dpy, Window win, int x, int y);
Size windowSize(Display* dpy, Window win);
// _NET_WM_NAME if set, else WM_NAME; empty if neither is.
std::string windowTitle(Display* dpy, Window win);
// What a window manager sends when the user clicks the close button.
void sendDeleteWindow(Display* dpy, Window win);

// WM_CLASS: the instance and the class name; both empty if the window has none.
struct WindowClass {
    std::string instance;
    std::string className;
};
WindowClass windowClass(Display* dpy, Window win);
// _NET_WM_PID, or -1 if the window has none.
long windowPid(Display* dpy, Window win);

// Faults another client can cause: destroying the window (its owner's connection
// stays up), and killing the owner's connection to the server (XKillClient).
// Neither fails if the window is already gone.
void destroyWindow(Display* dpy, Window win);
void killClientOf(Display* dpy, Window win);

}  // namespace xh
