// A shown panel's pass, its GUI's frame included, allocates nothing once the GUI has
// settled. (Drawn, the GL driver underneath may: llvmpipe allocates in some of the draws
// of client arrays, the sketch's own included.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(PanelFrames, AShownPanelsPassAllocatesNothingAFrame) {
    // On the real Mesa, a sanitized program ends with reports of what the driver keeps for
    // the whole run, which are not the panel's; memory errors still end it.
    FILE* out = popen("ASAN_OPTIONS=detect_leaks=0 '" PANEL_FRAMES_PATH "'", "r");
    ASSERT_NE(out, nullptr);
    char line[256] = "";
    std::string text;
    while (fgets(line, sizeof line, out) != nullptr) text += line;
    ASSERT_EQ(pclose(out), 0) << text;
    EXPECT_EQ(text, "allocations 0 frames 60\n");
}

}  // namespace
