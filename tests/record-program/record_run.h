// Running swaying-column-record from the outside for the tests: its status, what it
// printed, and the one line a failure prints.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "farm_support.h"
#include "xharness.h"

using Result = farm::Outcome;

// Waits for the child and takes what it printed.
inline Result collect(xh::Child& child) {
    Result r;
    r.status = child.waitExit(farm::kProgramDeadline);
    r.out = child.stdoutText();
    r.err = child.stderrText();
    return r;
}

// The program with args, and env ("NAME=value") set for it.
inline Result runRecord(const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}) {
    return farm::run(RECORD_PATH, args, env);
}

// The program's arguments after "sh -c SCRIPT": a script that ends with
// `exec "$0" "$@"` runs the program with them.
inline std::vector<std::string> shellArgs(const std::string& script,
                                          const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-c", script, RECORD_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The program run by /bin/sh after `setup` (a ulimit, say).
inline Result runUnderShell(const std::string& setup, const std::vector<std::string>& args) {
    xh::Child child("/bin/sh", shellArgs(setup + " && exec \"$0\" \"$@\"", args), "");
    return collect(child);
}

// One line, with the program's name in front.
inline void expectOneLine(const std::string& err, const std::string& message) {
    EXPECT_EQ(err.rfind("swaying-column-record: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(message), std::string::npos) << "wanted '" << message << "' in " << err;
}
