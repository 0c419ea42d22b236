// What the render-farm tests share: running a program to its end, and the check of a
// joined MP4 against the PNG frames of the same timeline.
#pragma once

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode.h"
#include "xharness.h"

namespace farm {

// Every program here ends by itself; the bound only catches one that hangs. A busy machine
// renders slowly, so it is generous.
const std::chrono::milliseconds kProgramDeadline(240000);

struct Outcome {
    xh::ExitStatus status;
    std::string out;
    std::string err;
};

// Runs program with args, with the variables env ("NAME=value") set for it alone.
inline Outcome run(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const std::string& e : env) {
        std::string name = e.substr(0, e.find('='));
        const char* old = getenv(name.c_str());
        saved.push_back({name, old ? old : std::string("\x01")});
        setenv(name.c_str(), e.substr(e.find('=') + 1).c_str(), 1);
    }
    xh::Child child(program, args, "");
    Outcome r;
    r.status = child.waitExit(kProgramDeadline);
    r.out = child.stdoutText();
    r.err = child.stderrText();
    for (auto& [name, old] : saved) {
        if (old == "\x01") unsetenv(name.c_str());
        else setenv(name.c_str(), old.c_str(), 1);
    }
    return r;
}

// The names of the files in folder, sorted.
inline std::vector<std::string> list(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The timeline the MP4 tests render, at the random walk's own size: smaller, its dots'
// colour suffers more from yuv420p's shared colour samples.
struct Timeline {
    int nFrames = 40;
    int fps = 30;
    std::vector<std::string> args() const {
        return {"--frames", std::to_string(nFrames), "--fps", std::to_string(fps), "--size", "640x480"};
    }
};

inline double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++) sum += (double)(a[i] - b[i]) * (a[i] - b[i]);
    double mse = sum / a.size();
    return mse == 0 ? 99 : 10 * log10(255.0 * 255.0 / mse);
}

// The joined file holds exactly the timeline's frames, at k / fps from 0, and each
// decoded frame is nearest (by PSNR) its own frame of the PNG run (pngPath's sequence),
// at 38 dB or more.
inline void expectTimeline(const std::string& mp4Path, const std::string& pngPath,
                           const Timeline& timeline) {
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(decodeVideo(mp4Path, video, error)) << error;
    ASSERT_EQ(video.frames.size(), (size_t)timeline.nFrames);
    EXPECT_EQ(video.frameRateNum, timeline.fps);
    EXPECT_EQ(video.frameRateDen, 1);
    for (int k = 0; k < timeline.nFrames; k++)
        EXPECT_NEAR(video.seconds[k], (double)k / timeline.fps, 1e-6) << "frame " << k;
    std::string stem = pngPath.substr(0, pngPath.size() - 4);
    std::vector<std::vector<uint8_t>> pngs;
    for (int k = 0; k < timeline.nFrames; k++) {
        char suffix[32];
        snprintf(suffix, sizeof suffix, "-%05d.png", k);
        int w = 0, h = 0;
        pngs.emplace_back();
        ASSERT_TRUE(readPng(stem + suffix, w, h, pngs.back())) << stem + suffix;
    }
    for (int k = 0; k < timeline.nFrames; k++) {
        double own = psnr(video.frames[k], pngs[k]);
        EXPECT_GE(own, 38) << "frame " << k;
        for (int j = 0; j < timeline.nFrames; j++)
            if (j != k) {
                EXPECT_LT(psnr(video.frames[k], pngs[j]), own) << "frame " << k << " against " << j;
            }
    }
}

}  // namespace farm
