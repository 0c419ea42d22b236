// A render split into ranges, from the outside: the record programs of the column and of
// a sketch that carries state from frame to frame (examples/random-walk), run chunk by
// chunk in parallel and in any order, against one unbroken run; MP4 chunks made by GNU
// parallel and joined, against the PNG frames of the same timeline.
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "decode.h"
#include "farm_support.h"
#include "scratch.h"
#include "xharness.h"

namespace {

using farm::Outcome;

struct Sketch {
    const char* name;
    const char* recordPath;
};

const Sketch kSketches[] = {{"column", COLUMN_RECORD_PATH}, {"random walk", WALK_RECORD_PATH}};

// The PNG frames of an unbroken run, then of four chunks started together in a shuffled
// order into one folder: the same bytes, frame by frame, under the same names.
TEST(RenderFarm, PngChunksInAnyOrderAndAtOnceMatchAnUnbrokenRun) {
    const int nFrames = 24;
    for (const Sketch& sketch : kSketches) {
        ScratchDir dir;
        mkdir((dir / "whole").c_str(), 0755);
        mkdir((dir / "chunks").c_str(), 0755);
        std::vector<std::string> common = {"--frames", std::to_string(nFrames), "--size", "320x240"};
        Outcome whole = farm::run(sketch.recordPath, farm::with(common, {"--out", dir / "whole/f.png"}));
        ASSERT_TRUE(whole.status.exitedWith(0)) << sketch.name << ": " << whole.err;

        std::vector<std::unique_ptr<xh::Child>> chunks;
        for (int k : {2, 0, 3, 1})
            chunks.push_back(std::make_unique<xh::Child>(
                sketch.recordPath,
                farm::with(common, {"--out", dir / "chunks/f.png", "--chunk", std::to_string(k) + "/4"}),
                ""));
        for (auto& chunk : chunks) {
            xh::ExitStatus status = chunk->waitExit(farm::kProgramDeadline);
            ASSERT_TRUE(status.exitedWith(0)) << sketch.name << ": " << chunk->stderrText();
        }

        std::vector<std::string> names = farm::list(dir / "whole");
        ASSERT_EQ(farm::list(dir / "chunks"), names) << sketch.name;
        ASSERT_EQ(names.size(), (size_t)nFrames) << sketch.name;
        for (const std::string& name : names) {
            std::vector<uint8_t> a = readFile(dir / "whole/" + name), b = readFile(dir / "chunks/" + name);
            ASSERT_FALSE(a.empty()) << name;
            EXPECT_TRUE(a == b) << sketch.name << ": " << name << " differs";
        }
        // The frames move, so a chunk that began its sketch afresh would show.
        EXPECT_NE(readFile(dir / "whole/f-00006.png"), readFile(dir / "whole/f-00012.png")) << sketch.name;
    }
}

// Four MP4 chunks of the stateful sketch run by GNU parallel on this machine, joined:
// the timeline's frames at k / fps from 0, each nearest its own PNG frame.
TEST(RenderFarm, Mp4ChunksFromGnuParallelJoinIntoTheTimeline) {
    if (GNU_PARALLEL_PATH[0] == '\0') GTEST_SKIP() << "GNU parallel is not installed";
    ScratchDir dir;
    farm::Timeline timeline;
    Outcome png = farm::run(WALK_RECORD_PATH, farm::with(timeline.args(), {"--out", dir / "f.png"}));
    ASSERT_TRUE(png.status.exitedWith(0)) << png.err;

    Outcome chunks = farm::run(GNU_PARALLEL_PATH,
                           farm::with({"--will-cite", "--halt", "now,fail=1", "--joblog", dir / "jobs.log",
                                       WALK_RECORD_PATH, "--out", dir / "part-{}.mp4", "--chunk", "{}/4"},
                                      farm::with(timeline.args(), {":::", "3", "1", "0", "2"})));
    ASSERT_TRUE(chunks.status.exitedWith(0)) << chunks.err;
    Outcome join = farm::run(WALK_RECORD_PATH, {"--join", dir / "all.mp4", dir / "part-2.mp4",
                                            dir / "part-0.mp4", dir / "part-3.mp4", dir / "part-1.mp4"});
    ASSERT_TRUE(join.status.exitedWith(0)) << join.err;
    farm::expectTimeline(dir / "all.mp4", dir / "f.png", timeline);
}

}  // namespace
