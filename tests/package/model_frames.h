// What the checks that work an example's frames out pixel by pixel share: a scratch folder
// for the record program's frames, the recording and reading of them, and the comparison
// of a frame with its model.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "png_read.h"
#include "xharness.h"

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        std::string name = "/tmp/" + prefix + ".XXXXXX";
        if (mkdtemp(&name[0]) != nullptr) path = name;
    }
    ~ScratchFolder() {
        if (!path.empty()) xh::Child("rm", {"-rf", path}, "").waitExit();
    }
    std::string path;
};

// The pixels of an RGB frame w wide more than one level away from the model's in any
// channel: how many, and the first five, each as "(x, y) got not model".
inline int countWrongPixels(const std::vector<unsigned char>& frame,
                            const std::vector<unsigned char>& model, int w, std::string& where) {
    int nWrong = 0;
    for (size_t p = 0; p + 2 < model.size() && p + 2 < frame.size(); p += 3) {
        bool bSame = true;
        for (int c = 0; c < 3; c++) bSame = bSame && std::abs(frame[p + c] - model[p + c]) <= 1;
        if (bSame) continue;
        if (nWrong++ < 5)
            where += " (" + std::to_string(p / 3 % w) + ", " + std::to_string(p / 3 / w) + ") " +
                     std::to_string(frame[p]) + "," + std::to_string(frame[p + 1]) + "," +
                     std::to_string(frame[p + 2]) + " not " + std::to_string(model[p]) + "," +
                     std::to_string(model[p + 1]) + "," + std::to_string(model[p + 2]);
    }
    return nWrong;
}

// Has PROGRAM-record write its first nFrames frames at 320 x 240 into folder, as f-NNNNN.png.
inline void recordFrames(const std::string& program, const std::string& folder, int nFrames) {
    xh::Child child(program + "-record", {"--frames", std::to_string(nFrames), "--size", "320x240",
                                          "--out", folder + "/f.png"}, "");
    xh::ExitStatus status = child.waitExit(std::chrono::milliseconds(120000));
    ASSERT_TRUE(status.exitedWith(0)) << status.describe() << "\n" << child.stderrText();
}

// Frame k of those, as RGB: it must be there and 320 x 240.
inline void readFrame(const std::string& folder, int k, std::vector<unsigned char>& rgb) {
    char name[32];
    snprintf(name, sizeof name, "/f-%05d.png", k);
    int w = 0, h = 0;
    ASSERT_TRUE(readPngRgb(folder + name, w, h, rgb)) << name;
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
}
