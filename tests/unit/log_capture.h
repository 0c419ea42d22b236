// What the log printed while a piece of code ran, for tests that expect one clear line or
// none.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

inline std::string logOf(const std::function<void()>& body) {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

inline int linesIn(const std::string& text) {
    return (int)std::count(text.begin(), text.end(), '\n');
}
