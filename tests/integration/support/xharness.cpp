#include "xharness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace xh {
namespace {

using std::chrono::milliseconds;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("xharness: " + what); }

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A pipe whose ends are not 0, 1 or 2, so that wiring a child's standard streams
// cannot clobber them even when the test itself runs with stdin closed.
void makePipe(int fds[2])
{
    int raw[2];
    if (pipe(raw) != 0) fail(errnoText("pipe"));
    for (int i = 0; i < 2; ++i) {
        fds[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, 3);
        close(raw[i]);
        if (fds[i] < 0) fail(errnoText("fcntl"));
    }
}

std::vector<std::string> environmentWithDisplay(const std::string& display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    return env;
}

std::vector<char*> cStrings(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Xlib's default handler exits the process; a window that disappears while we
// look at it (the program just quit) must be a failed call, not a dead test.
std::atomic<int> lastXError{0};
int recordXError(Display*, XErrorEvent* e)
{
    lastXError = e->error_code;
    return 0;
}

// Runs `request` and reports whether the server accepted it.
template <class F>
bool xSucceeds(Display* dpy, F request)
{
    XSetErrorHandler(recordXError);
    XSync(dpy, False);
    lastXError = 0;
    request();
    XSync(dpy, False);
    return lastXError == 0;
}

// The listening sockets of process `pid`, duplicated into this process, where they stay
// bound for as long as it holds them. Empty where the system does not let them be taken
// (a kernel without pidfd_getfd, or no right to look into the process).
std::vector<int> takeListeningSockets(pid_t pid)
{
    std::vector<int> taken;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return taken;
    if (DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (const dirent* entry = readdir(fds)) {
            if (entry->d_name[0] == '.') continue;
            const int fd = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, std::atoi(entry->d_name), 0));
            if (fd < 0) continue;
            int listening = 0;
            socklen_t size = sizeof listening;
            if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
                taken.push_back(fd);
            else
                close(fd);
        }
        closedir(fds);
    }
    close(pidfd);
    return taken;
}

// Makes a listening socket refuse every connection from now on while keeping its
// address, and hangs up on those that arrived before and were not yet accepted: to a
// client, as if the server had died under it.
void refuseConnections(int listener)
{
    shutdown(listener, SHUT_RD);
    pollfd waiting{listener, POLLIN, 0};
    while (poll(&waiting, 1, 0) == 1) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) break;
        close(client);
    }
}

}  // namespace

std::string ExitStatus::describe() const
{
    if (!finished) return "still running";
    return (signaled ? "signal " : "exit ") + std::to_string(code);
}

// ---------------------------------------------------------------- Child

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const std::string& display)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    start(argv, display, -1);
}

Child::Child(const std::vector<std::string>& argv, const std::string& display, int keepFd)
{
    start(argv, display, keepFd);
}

void Child::start(const std::vector<std::string>& argvIn, const std::string& display, int keepFd)
{
    int out[2], err[2], execStatus[2];
    makePipe(out);
    makePipe(err);
    makePipe(execStatus);
    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls are allowed in a threaded process.
    std::vector<std::string> argvStore = argvIn, envStore = environmentWithDisplay(display);
    std::vector<char*> argv = cStrings(argvStore), env = cStrings(envStore);
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) fail(errnoText("fork"));
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        execvpe(argv[0], argv.data(), env.data());
        int e = errno;
        ssize_t ignored = write(execStatus[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    close(execStatus[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    reader_ = std::thread([this] { drain(); });

    int e = 0;
    ssize_t n = read(execStatus[0], &e, sizeof e);  // EOF once exec succeeded
    close(execStatus[0]);
    if (n == static_cast<ssize_t>(sizeof e)) {
        waitExit(milliseconds(5000));
        stopReading_ = true;
        reader_.join();
        close(outFd_);
        close(errFd_);
        errno = e;
        fail(errnoText("cannot run " + argvIn[0]));
    }
}

Child::~Child()
{
    kill();
    stopReading_ = true;
    if (reader_.joinable()) reader_.join();
    close(outFd_);
    close(errFd_);
}

void Child::drain()
{
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    std::string* sinks[2] = {&out_, &err_};
    int openCount = 2;
    while (openCount > 0) {
        // After a stop request, only what is already buffered is read: a
        // grandchild holding the pipe open must not hang the destructor.
        int ready = poll(fds, 2, stopReading_ ? 0 : 50);
        if (ready == 0 && stopReading_) break;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --openCount;
            }
        }
    }
    drained_ = true;
}

bool Child::running()
{
    if (reaped_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

ExitStatus Child::waitExit(milliseconds deadline)
{
    ExitStatus result;
    if (!waitFor([this] { return !running(); }, deadline)) return result;
    // Output written just before exit may still sit in the pipes.
    waitFor([this] { return drained_.load(); }, milliseconds(2000));
    result.finished = true;
    result.signaled = WIFSIGNALED(status_);
    result.code = result.signaled ? WTERMSIG(status_) : WEXITSTATUS(status_);
    return result;
}

void Child::kill()
{
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    if (waitExit(milliseconds(5000)).finished) return;
    ::kill(pid_, SIGKILL);
    if (waitpid(pid_, &status_, 0) == pid_) reaped_ = true;
}

std::string Child::stdoutText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string Child::stderrText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

// ---------------------------------------------------------------- XServer

XServer::XServer(const std::string& screen)
{
    int fd[2];
    makePipe(fd);
    try {
        server_.reset(new Child({"Xvfb", "-displayfd", std::to_string(fd[1]), "-screen", "0", screen,
                                 "-nolisten", "tcp", "-noreset"},
                                "", fd[1]));
    } catch (...) {
        close(fd[0]);
        close(fd[1]);
        throw;
    }
    close(fd[1]);

    // Xvfb writes the display number and a newline once it accepts clients.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + milliseconds(20000);
    while (number.empty() || number.back() != '\n') {
        auto left = std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        if (read(fd[0], &c, 1) != 1) break;  // Xvfb died
        number += c;
    }
    close(fd[0]);
    if (number.empty() || number.back() != '\n')
        fail("Xvfb did not report a display within 20 s (" + server_->waitExit(milliseconds(0)).describe() +
             "); its stderr:\n" + server_->stderrText());
    display_ = ":" + number.substr(0, number.size() - 1);

    dpy_ = XOpenDisplay(display_.c_str());
    if (!dpy_) fail("cannot connect to Xvfb at " + display_);
}

// A killed server's display number is free at once, and the next server started on the
// machine takes it: a program that had not connected yet would then connect to that one
// and run on as if nothing had happened. So the address is kept, refusing everyone,
// until this server object ends. The sockets are taken while the server still holds
// them, so there is no moment at which another server could bind the address.
void XServer::crash()
{
    if (dpy_) XCloseDisplay(dpy_);
    dpy_ = nullptr;
    heldAddress_ = takeListeningSockets(server_->pid());
    if (heldAddress_.empty())
        std::fprintf(stderr, "xharness: the address of %s cannot be kept after its crash; a program "
                             "that connects late may reach a later server\n", display_.c_str());
    ::kill(server_->pid(), SIGKILL);
    for (int listener : heldAddress_) refuseConnections(listener);
}

XServer::~XServer()
{
    if (dpy_) XCloseDisplay(dpy_);
    server_.reset();  // SIGTERM, then SIGKILL if it lingers
    for (int listener : heldAddress_) close(listener);
}

// ---------------------------------------------------------------- windows

namespace {

// A window property's value; `type` is None if the window has no such property.
struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    std::vector<unsigned char> data;  // Xlib hands 32-bit items over as longs
};

Property readProperty(Display* dpy, Window win, Atom name, Atom type = AnyPropertyType)
{
    Property p;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, win, name, 0, 1024, False, type, &p.type, &p.format, &p.count, &after,
                           &data) == Success &&
        data) {
        const size_t itemSize = p.format == 32 ? sizeof(long) : static_cast<size_t>(p.format / 8);
        p.data.assign(data, data + p.count * itemSize);
    }
    if (data) XFree(data);
    return p;
}

std::string textProperty(Display* dpy, Window win, Atom name, Atom type)
{
    Property p = readProperty(dpy, win, name, type);
    return p.type == type && p.format == 8 ? std::string(p.data.begin(), p.data.end()) : std::string();
}

// The value of _NET_WM_PID, or -1 if the window has none.
long netWmPid(Display* dpy, Window win)
{
    Property p = readProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL);
    if (p.type != XA_CARDINAL || p.format != 32 || p.count != 1) return -1;
    long pid;
    std::memcpy(&pid, p.data.data(), sizeof pid);
    return pid;
}

bool isViewableTopLevel(Display* dpy, Window win)
{
    XWindowAttributes a;
    return xSucceeds(dpy, [&] { XGetWindowAttributes(dpy, win, &a); }) && a.map_state == IsViewable &&
           a.c_class == InputOutput && !a.override_redirect;
}

}  // namespace

Window findTopLevelWindowOf(Display* dpy, pid_t pid, milliseconds deadline)
{
    Window found = None;
    size_t unclaimed = 0;
    const Atom wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    auto look = [&] {
        Window root = DefaultRootWindow(dpy), parent = None, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> candidates;
        xSucceeds(dpy, [&] { XQueryTree(dpy, root, &root, &parent, &children, &count); });
        for (unsigned i = 0; i < count && found == None; ++i) {
            Window w = children[i];
            if (!isViewableTopLevel(dpy, w)) continue;
            long owner = netWmPid(dpy, w);
            if (owner == pid) found = w;
            else if (owner < 0 && (readProperty(dpy, w, XA_WM_NAME).type != None ||
                                   readProperty(dpy, w, wmProtocols).type != None))
                candidates.push_back(w);
        }
        if (children) XFree(children);
        unclaimed = candidates.size();
        if (found == None && unclaimed == 1) found = candidates.front();
        return found != None;
    };
    if (!waitFor(look, deadline))
        fail("no mapped top-level window of pid " + std::to_string(pid) + " within " +
             std::to_string(deadline.count()) + " ms (" + std::to_string(unclaimed) +
             " windows without _NET_WM_PID)");
    return found;
}

Rgb Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("xharness: pixel " + std::to_string(x) + "," + std::to_string(y) +
                                " outside " + std::to_string(width) + "x" + std::to_string(height));
    const std::uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return {p[0], p[1], p[2]};
}

namespace {

std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

Image grab(Display* dpy, Window win)
{
    XWindowAttributes a;
    if (!xSucceeds(dpy, [&] { XGetWindowAttributes(dpy, win, &a); }) || a.map_state != IsViewable)
        fail("window is gone or not viewable: cannot grab it");
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(dpy, win, a.root, 0, 0, &rootX, &rootY, &child);

    // XGetImage on a window fails unless the whole rectangle is on screen.
    const int x0 = std::max(0, -rootX), y0 = std::max(0, -rootY);
    const int x1 = std::min(a.width, a.screen->width - rootX);
    const int y1 = std::min(a.height, a.screen->height - rootY);
    Image image;
    image.width = a.width;
    image.height = a.height;
    image.rgb.assign(3 * static_cast<size_t>(a.width) * a.height, 0);
    if (x1 <= x0 || y1 <= y0) return image;

    XImage* xi = nullptr;
    xSucceeds(dpy, [&] {
        xi = XGetImage(dpy, win, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0),
                       AllPlanes, ZPixmap);
    });
    if (!xi) fail("XGetImage failed on the window");
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            unsigned long pixel = XGetPixel(xi, x - x0, y - y0);
            std::uint8_t* p = &image.rgb[3 * (static_cast<size_t>(y) * a.width + x)];
            p[0] = channel(pixel, xi->red_mask);
            p[1] = channel(pixel, xi->green_mask);
            p[2] = channel(pixel, xi->blue_mask);
        }
    XDestroyImage(xi);
    return image;
}

namespace {

// The pixel value of 8-bit `level` in the channel of `mask`: channel() turned round.
unsigned long pixelOf(std::uint8_t level, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return ((level * (mask >> shift) + 127) / 255) << shift;
}

}  // namespace

void paintWindow(Display* dpy, Window win, Rgb colour)
{
    XWindowAttributes a;
    if (!xSucceeds(dpy, [&] { XGetWindowAttributes(dpy, win, &a); }))
        fail("window is gone: cannot paint it");
    const Visual* v = a.visual;
    XGCValues values;
    values.foreground = pixelOf(colour.r, v->red_mask) | pixelOf(colour.g, v->green_mask) |
                        pixelOf(colour.b, v->blue_mask);
    const bool bPainted = xSucceeds(dpy, [&] {
        GC gc = XCreateGC(dpy, win, GCForeground, &values);
        XFillRectangle(dpy, win, gc, 0, 0, static_cast<unsigned>(a.width),
                       static_cast<unsigned>(a.height));
        XFreeGC(dpy, gc);
    });
    if (!bPainted) fail("cannot paint the window (gone?)");
}

// ---------------------------------------------------------------- PNG

namespace {

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body)
{
    putBe32(out, static_cast<std::uint32_t>(body.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, static_cast<std::uint32_t>(crc32(0, &out[typeAt], static_cast<uInt>(out.size() - typeAt))));
}

}  // namespace

bool savePng(const Image& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0) return false;
    std::vector<std::uint8_t> raw;
    const size_t row = 3 * static_cast<size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter type: none
        const auto start = image.rgb.begin() + static_cast<long>(y * row);
        raw.insert(raw.end(), start, start + static_cast<long>(row));
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putBe32(header, static_cast<std::uint32_t>(image.width));
    putBe32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file.flush());
}

// ---------------------------------------------------------------- input

namespace {

void focus(Display* dpy, Window win)
{
    if (!xSucceeds(dpy, [&] { XSetInputFocus(dpy, win, RevertToPointerRoot, CurrentTime); }))
        fail("cannot focus the window (gone or not viewable?)");
}

// Presses or releases the key for `name`, with Shift around it when the keysym
// sits on the shifted level of its key ("A", "exclam").
void fakeKey(Display* dpy, const char* name, bool press)
{
    KeySym sym = XStringToKeysym(name);
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (code == 0) fail(std::string("no key for keysym '") + name + "'");
    const bool shifted =
        XkbKeycodeToKeysym(dpy, code, 0, 0) != sym && XkbKeycodeToKeysym(dpy, code, 0, 1) == sym;
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    if (shifted && press) XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, press, CurrentTime);
    if (shifted && !press) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
    XSync(dpy, False);
}

}  // namespace

void keyDown(Display* dpy, Window win, const char* keysymName)
{
    focus(dpy, win);
    fakeKey(dpy, keysymName, true);
}

void keyUp(Display* dpy, Window win, const char* keysymName)
{
    focus(dpy, win);
    fakeKey(dpy, keysymName, false);
}

void sendKey(Display* dpy, Window win, const char* keysymName)
{
    // Focused once for both: a key that ends the program (Escape) may take its window
    // away before the release, and focusing a window that is gone fails.
    focus(dpy, win);
    fakeKey(dpy, keysymName, true);
    fakeKey(dpy, keysymName, false);
}

void moveMouse(Display* dpy, Window win, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child;
    if (!xSucceeds(dpy, [&] {
            XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
        }))
        fail("cannot place the pointer on the window (gone?)");
    focus(dpy, win);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rootX, rootY, CurrentTime);
    XSync(dpy, False);
}

void buttonDown(Display* dpy, unsigned button)
{
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XSync(dpy, False);
}

void buttonUp(Display* dpy, unsigned button)
{
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    XSync(dpy, False);
}

// ---------------------------------------------------------------- window state

void resizeWindow(Display* dpy, Window win, int width, int height)
{
    if (!xSucceeds(dpy, [&] {
            XResizeWindow(dpy, win, static_cast<unsigned>(width), static_cast<unsigned>(height));
        }))
        fail("cannot resize the window (gone?)");
}

void moveWindow(Display* dpy, Window win, int x, int y)
{
    if (!xSucceeds(dpy, [&] { XMoveWindow(dpy, win, x, y); })) fail("cannot move the window (gone?)");
}

Size windowSize(Display* dpy, Window win)
{
    XWindowAttributes a;
    if (!xSucceeds(dpy, [&] { XGetWindowAttributes(dpy, win, &a); })) fail("window is gone");
    return {a.width, a.height};
}

std::string windowTitle(Display* dpy, Window win)
{
    std::string title;
    xSucceeds(dpy, [&] {
        title = textProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False),
                             XInternAtom(dpy, "UTF8_STRING", False));
        if (title.empty()) title = textProperty(dpy, win, XA_WM_NAME, XA_STRING);
    });
    return title;
}

void sendDeleteWindow(Display* dpy, Window win)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    if (!xSucceeds(dpy, [&] { XSendEvent(dpy, win, False, NoEventMask, &e); }))
        fail("cannot send WM_DELETE_WINDOW (window gone?)");
}

WindowClass windowClass(Display* dpy, Window win)
{
    WindowClass result;
    xSucceeds(dpy, [&] {
        XClassHint hint{};
        if (!XGetClassHint(dpy, win, &hint)) return;
        if (hint.res_name) result.instance = hint.res_name;
        if (hint.res_class) result.className = hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    });
    return result;
}

long windowPid(Display* dpy, Window win)
{
    long pid = -1;
    xSucceeds(dpy, [&] { pid = netWmPid(dpy, win); });
    return pid;
}

void destroyWindow(Display* dpy, Window win)
{
    xSucceeds(dpy, [&] { XDestroyWindow(dpy, win); });
}

void killClientOf(Display* dpy, Window win)
{
    xSucceeds(dpy, [&] { XKillClient(dpy, win); });
}

}  // namespace xh
