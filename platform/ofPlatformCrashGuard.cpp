// The guard around window-system calls on X11: library calls that open the display and
// create the window may crash rather than report when the connection breaks under them,
// and a crash inside one on a connection that is known dead ends the program as a lost
// display does (ofPlatformLostDisplay.h).
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>

#include "ofPlatform.h"
#include "ofPlatformLostDisplay.h"

// The crash handler the guard replaced, and whether a guarded call is running.
static struct sigaction crashActionBefore;
static volatile sig_atomic_t bGuardArmed = 0;

// Whether the socket is connected to an X server (a local socket under .X11-unix, or a
// TCP port from 6000 up) and the server's end has hung up. Only calls that are safe in a
// signal handler.
static bool isDeadXConnection(int fd) {
    struct sockaddr_storage peer;
    socklen_t length = sizeof(peer);
    if (getpeername(fd, (struct sockaddr*)&peer, &length) != 0) return false;
    bool isX = false;
    if (peer.ss_family == AF_UNIX) {
        const struct sockaddr_un* local = (const struct sockaddr_un*)&peer;
        // An abstract address starts with a zero byte; both forms name .X11-unix.
        size_t pathLength = length - offsetof(struct sockaddr_un, sun_path);
        isX = memmem(local->sun_path, pathLength, ".X11-unix/X", 11) != nullptr;
    } else if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) {
        const in_port_t* port = peer.ss_family == AF_INET
                                    ? &((const struct sockaddr_in*)&peer)->sin_port
                                    : &((const struct sockaddr_in6*)&peer)->sin6_port;
        unsigned number = ntohs(*port);
        isX = number >= 6000 && number < 7000;
    }
    if (!isX) return false;
    struct pollfd probe = {fd, POLLRDHUP, 0};
    return poll(&probe, 1, 0) == 1 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

static bool anXConnectionIsDead() {
    static const int highestDescriptorLooked = 1024;
    for (int fd = 3; fd < highestDescriptorLooked; fd++) {
        if (isDeadXConnection(fd)) return true;
    }
    return false;
}

// A crash inside the guarded call on a dead connection is the library reading a reply it
// never got: nothing of the program's is damaged, so it leaves as a lost display does.
// Any other crash is put back to whoever handled it before, and happens again as it would
// have without the guard.
static void onCrashInWindowSystemCall(int signalNumber) {
    if (bGuardArmed && anXConnectionIsDead())
        ofPlatformLeaveForLostDisplay(ofPlatformWatchedDisplayName());
    sigaction(signalNumber, &crashActionBefore, nullptr);
}

bool ofPlatformDisplayConnectionLost() {
    return anXConnectionIsDead();
}

void ofPlatformEnterWindowSystemCall() {
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = onCrashInWindowSystemCall;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(SIGSEGV, &action, &crashActionBefore);
    bGuardArmed = 1;
}

void ofPlatformLeaveWindowSystemCall() {
    if (!bGuardArmed) return;
    bGuardArmed = 0;
    sigaction(SIGSEGV, &crashActionBefore, nullptr);
}
