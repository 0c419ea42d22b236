// What the checks that work an example's frames out pixel by pixel share: a scratch folder
// for the record program's frames, and the comparison of a frame with its model.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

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
