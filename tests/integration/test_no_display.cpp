// Without a usable display the program, a test application on the same runtime and the
// harness's bare freeglut probe stop at once with a message on standard error and a non-zero status: never
// a hang, never a signal.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "xharness.h"

namespace {

// Holds a local TCP port bound but not listening, so a connection to it is refused and
// no X server can be on it while the test runs. X display N listens on port 6000 + N.
class RefusedDisplay {
public:
    RefusedDisplay() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int n = 100; fd_ >= 0 && n < 1000; n++) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + n));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                display_ = "127.0.0.1:" + std::to_string(n);
                return;
            }
        }
        throw std::runtime_error("no free local port for a display that refuses");
    }
    ~RefusedDisplay() {
        if (fd_ >= 0) close(fd_);
    }
    RefusedDisplay(const RefusedDisplay&) = delete;
    RefusedDisplay& operator=(const RefusedDisplay&) = delete;

    const std::string& display() const { return display_; }

private:
    int fd_ = -1;
    std::string display_;
};

const char* const kPrograms[] = {SWAYING_COLUMN_PATH, TEST_APPS_DIR "/close_probe", GLUT_PROBE_PATH};

// Runs `program` with DISPLAY set to `display`, or without DISPLAY if `unset`.
void expectFailsFast(const std::string& program, bool unset, const std::string& display) {
    SCOPED_TRACE(program);
    std::vector<std::string> args;
    if (!unset) args.push_back("DISPLAY=" + display);
    args.push_back(program);
    xh::Child child{"env", args, ""};
    const xh::ExitStatus status = child.waitExit();
    ASSERT_TRUE(status.finished) << "still running: it hangs";
    EXPECT_FALSE(status.signaled) << status.describe() << "\n" << child.stderrText();
    EXPECT_NE(status.code, 0);
    EXPECT_NE(child.stderrText().find("failed to open display '" + display + "'"),
              std::string::npos)
        << child.stderrText();
    EXPECT_EQ(child.stdoutText(), "");
}

// GLUT's line carries the name of the program it comes from, a sketch's as the program's.
TEST(NoDisplay, EachProgramsLineCarriesItsOwnName) {
    for (const char* program : {SWAYING_COLUMN_PATH, TEST_APPS_DIR "/close_probe"}) {
        std::string name = program;
        name = name.substr(name.rfind('/') + 1);
        xh::Child child{"env", {"DISPLAY=", program}, ""};
        ASSERT_TRUE(child.waitExit().finished) << name;
        EXPECT_EQ(child.stderrText(), "freeglut (" + name + "): failed to open display ''\n");
    }
}

TEST(NoDisplay, WithoutDisplayTheProgramsFailFast) {
    for (const char* program : kPrograms) expectFailsFast(program, true, "");
}

TEST(NoDisplay, WithAnEmptyOrMalformedDisplayTheProgramsFailFast) {
    for (const char* display : {"", "no-such-display"})
        for (const char* program : kPrograms) expectFailsFast(program, false, display);
}

TEST(NoDisplay, WithADisplayThatRefusesTheProgramsFailFast) {
    RefusedDisplay refused;
    for (const char* program : kPrograms) expectFailsFast(program, false, refused.display());
}

}  // namespace
