// What the headless window's tests share: running the test program with no display and
// reading its lines, and setting the environment of one program started from a test.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "xharness.h"

namespace rec {

// Sets environment variables for the programs started while it lives (a Child takes the
// test's environment), and puts back what was there.
class ScopedEnv {
public:
    explicit ScopedEnv(std::vector<std::pair<std::string, std::string>> vars) {
        for (auto& [name, value] : vars) {
            const char* old = std::getenv(name.c_str());
            saved_.push_back({name, old ? std::make_pair(true, std::string(old))
                                        : std::make_pair(false, std::string())});
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnv() {
        for (auto& [name, old] : saved_) {
            if (old.first)
                setenv(name.c_str(), old.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// What LD_PRELOAD of a shim needs: a sanitized program insists on its runtime coming first
// otherwise. The rest of the sanitizer's options are kept.
inline std::vector<std::pair<std::string, std::string>> preload(const std::string& shim) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan ? std::string(asan) + ":" : std::string();
    return {{"LD_PRELOAD", shim}, {"ASAN_OPTIONS", options + "verify_asan_link_order=0"}};
}

// A program's output, a line each.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Run {
    xh::ExitStatus status;
    std::string out, err;
    // The hash of each frame by its index, from the "frame K HASH" lines.
    std::map<int, std::string> frames;
};

// Runs the test program with no DISPLAY and waits for it.
inline Run runHeadless(const std::vector<std::string>& args) {
    xh::Child child(HEADLESS_FRAMES_PATH, args, "");
    Run run;
    run.status = child.waitExit(std::chrono::milliseconds(90000));
    run.out = child.stdoutText();
    run.err = child.stderrText();
    std::istringstream lines(run.out);
    std::string word, hash;
    int k = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        if (fields >> word >> k >> hash && word == "frame") run.frames[k] = hash;
    }
    return run;
}

}  // namespace rec
