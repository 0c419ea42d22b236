// What the runtime's log printed while a piece of a test ran, for tests of the lines that
// refusals and failures print.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

// The lines ofLog printed to standard output while `body` ran.
template <class F>
std::string logOf(F body) {
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    body();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

inline int lineCount(const std::string& text) {
    return (int)std::count(text.begin(), text.end(), '\n');
}
