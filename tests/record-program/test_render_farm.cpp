// A render split into ranges, from the outside: the record programs of the column and of
// a sketch that carries state from frame to frame (examples/random-walk), run chunk by
// chunk in parallel and in any order, against one unbroken run; MP4 chunks made by GNU
// parallel and joined, against the PNG frames of the same timeline.
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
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

// A record program that fails on chunk 1 of 4 while the file `marker` exists, as a
// machine that dies in the middle of its chunk would.
std::string failingRecord(const ScratchDir& dir, const std::string& marker) {
    std::string path = dir / "flaky-record";
    FILE* f = fopen(path.c_str(), "w");
    fprintf(f, "#!/bin/sh\nif [ -e '%s' ]; then case \"$*\" in *'--chunk 1/4'*) exit 3;; esac; fi\n"
               "exec '%s' \"$@\"\n", marker.c_str(), WALK_RECORD_PATH);
    fclose(f);
    chmod(path.c_str(), 0755);
    return path;
}

// The chunks of the job log that ended with exit status 0, by their argument.
std::multiset<std::string> succeededChunks(const std::string& jobLog) {
    std::multiset<std::string> chunks;
    std::ifstream in(jobLog);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        // Seq Host Starttime JobRuntime Send Receive Exitval Signal Command
        if (fields.size() >= 9 && fields[6] == "0") chunks.insert(fields[8].substr(fields[8].find("--chunk")));
    }
    return chunks;
}

// The GNU parallel recipe on this machine: four MP4 chunks of the stateful sketch, one of
// which fails the first time and alone is run again with --resume-failed; then the join
// holds the timeline's frames at k / fps from 0, each nearest its own PNG frame.
TEST(RenderFarm, GnuParallelRecipeRetriesAFailedChunkAloneAndJoinsTheTimeline) {
    if (GNU_PARALLEL_PATH[0] == '\0') GTEST_SKIP() << "GNU parallel is not installed";
    ScratchDir dir;
    farm::Timeline timeline;
    Outcome png = farm::run(WALK_RECORD_PATH, farm::with(timeline.args(), {"--out", dir / "f.png"}));
    ASSERT_TRUE(png.status.exitedWith(0)) << png.err;

    std::string marker = dir / "fail-chunk-1";
    fclose(fopen(marker.c_str(), "w"));
    std::string timelineText;
    for (const std::string& a : timeline.args()) timelineText += a + " ";
    std::vector<std::string> env = {"RECORD=" + failingRecord(dir, marker), "OUT_DIR=" + dir.path,
                                    "TIMELINE=" + timelineText, "CHUNKS=4", "NAME=all",
                                    std::string("PARALLEL_COMMAND=") + GNU_PARALLEL_PATH};
    std::string recipe = std::string(SOURCE_DIR) + "/scripts/farm/render-parallel.sh";
    Outcome first = farm::run("/bin/bash", {recipe}, env);
    EXPECT_FALSE(first.status.exitedWith(0)) << "a chunk failed, yet the recipe went on";
    EXPECT_FALSE(std::filesystem::exists(dir / "all.mp4"));
    EXPECT_EQ(succeededChunks(dir / "all.joblog"),
              (std::multiset<std::string>{"--chunk 0/4", "--chunk 2/4", "--chunk 3/4"}));

    unlink(marker.c_str());
    Outcome again = farm::run("/bin/bash", {recipe, "--resume-failed"}, env);
    ASSERT_TRUE(again.status.exitedWith(0)) << again.err;
    // Chunk 1 ran again, and only it.
    EXPECT_EQ(succeededChunks(dir / "all.joblog"),
              (std::multiset<std::string>{"--chunk 0/4", "--chunk 1/4", "--chunk 2/4", "--chunk 3/4"}));
    farm::expectTimeline(dir / "all.mp4", dir / "f.png", timeline);
}

// A container of a Kubernetes manifest, from the plain list form the manifests keep:
// its command, its env and the job's completions.
struct Container {
    std::vector<std::string> command;
    std::map<std::string, std::string> env;
    int completions = 1;
};

std::string unquoted(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

Container readManifest(const std::string& path) {
    Container c;
    std::ifstream in(path);
    std::string line, list;  // the list being read: "command" or "env"
    size_t listIndent = 0;
    std::string name;
    while (std::getline(in, line)) {
        size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#') continue;
        std::string text = line.substr(indent);
        bool bItem = text.rfind("- ", 0) == 0;
        if (!list.empty() && (indent < listIndent || (indent == listIndent && !bItem))) list.clear();
        if (text.rfind("completions: ", 0) == 0) c.completions = std::stoi(text.substr(13));
        if (text == "command:" || text == "env:") {
            list = text.substr(0, text.size() - 1);
            listIndent = indent;
        } else if (list == "command" && bItem) {
            c.command.push_back(unquoted(text.substr(2)));
        } else if (list == "env" && bItem && text.rfind("- name: ", 0) == 0) {
            name = text.substr(8);
        } else if (list == "env" && text.rfind("value: ", 0) == 0) {
            c.env[name] = unquoted(text.substr(7));
        }
    }
    return c;
}

// Runs a manifest's container command as its pod would, with env on top of its own.
std::unique_ptr<xh::Child> startPod(const Container& c, std::map<std::string, std::string> env) {
    for (auto& [name, value] : c.env) env.insert({name, value});
    std::vector<std::pair<std::string, std::string>> saved;
    for (auto& [name, value] : env) {
        const char* old = getenv(name.c_str());
        saved.push_back({name, old ? old : std::string("\x01")});
        setenv(name.c_str(), value.c_str(), 1);
    }
    auto child = std::make_unique<xh::Child>(
        c.command.at(0), std::vector<std::string>(c.command.begin() + 1, c.command.end()), "");
    for (auto& [name, old] : saved) {
        if (old == "\x01") unsetenv(name.c_str());
        else setenv(name.c_str(), old.c_str(), 1);
    }
    return child;
}

// The Indexed Job's pods, one per JOB_COMPLETION_INDEX, run at once with the manifest's
// own command and settings but for the sketch, the volume and a short timeline; then the
// join job's command. The manifests agree with each other and with the program.
TEST(RenderFarm, KubernetesManifestsCommandsRenderAndJoinTheTimeline) {
    Container render = readManifest(std::string(SOURCE_DIR) + "/scripts/farm/k8s-render.yaml");
    Container join = readManifest(std::string(SOURCE_DIR) + "/scripts/farm/k8s-join.yaml");
    ASSERT_EQ(render.command.size(), 3u);
    ASSERT_EQ(join.command.size(), 3u);
    EXPECT_EQ(std::to_string(render.completions), render.env["CHUNKS"]) << "completions and CHUNKS differ";
    for (const char* shared : {"CHUNKS", "NAME", "OUT_DIR", "RECORD"})
        EXPECT_EQ(render.env[shared], join.env[shared]) << shared;
    // The manifest's own timeline and last chunk parse: the program goes on to open the
    // output, which fails in a folder that is not there, before it renders anything.
    std::vector<std::string> args = {"--out", "/nonexistent-render-folder/x.mp4", "--chunk",
                                     std::to_string(render.completions - 1) + "/" + render.env["CHUNKS"]};
    std::stringstream words(render.env["TIMELINE"]);
    for (std::string word; words >> word;) args.push_back(word);
    Outcome parsed = farm::run(WALK_RECORD_PATH, args);
    EXPECT_TRUE(parsed.status.exitedWith(1)) << parsed.err;
    EXPECT_NE(parsed.err.find("No such file or directory"), std::string::npos) << parsed.err;

    ScratchDir dir;
    farm::Timeline timeline;
    Outcome png = farm::run(WALK_RECORD_PATH, farm::with(timeline.args(), {"--out", dir / "f.png"}));
    ASSERT_TRUE(png.status.exitedWith(0)) << png.err;
    std::string timelineText;
    for (const std::string& a : timeline.args()) timelineText += a + " ";
    std::map<std::string, std::string> env = {{"RECORD", WALK_RECORD_PATH}, {"OUT_DIR", dir.path},
                                              {"TIMELINE", timelineText}, {"CHUNKS", "4"}};
    std::vector<std::unique_ptr<xh::Child>> pods;
    for (int k : {3, 0, 2, 1}) {
        env["JOB_COMPLETION_INDEX"] = std::to_string(k);
        pods.push_back(startPod(render, env));
    }
    for (auto& pod : pods) {
        xh::ExitStatus status = pod->waitExit(farm::kProgramDeadline);
        ASSERT_TRUE(status.exitedWith(0)) << pod->stderrText();
    }
    env.erase("JOB_COMPLETION_INDEX");
    std::unique_ptr<xh::Child> joinPod = startPod(join, env);
    xh::ExitStatus status = joinPod->waitExit(farm::kProgramDeadline);
    ASSERT_TRUE(status.exitedWith(0)) << joinPod->stderrText();
    farm::expectTimeline(dir / (render.env["NAME"] + ".mp4"), dir / "f.png", timeline);
}

// The Slurm recipe on a cluster of one node that the test starts and stops: a job array
// of four chunks and a join that waits for it.
TEST(RenderFarm, SlurmJobArrayAndDependentJoinMakeTheTimeline) {
    ScratchDir dir;
    std::string cluster = dir / "slurm", out = dir / "out";
    mkdir(cluster.c_str(), 0755);
    mkdir(out.c_str(), 0755);
    Outcome up = farm::run("/bin/bash", {SLURM_CLUSTER_SCRIPT, "start", cluster});
    if (up.status.exitedWith(77)) GTEST_SKIP() << up.err;
    ASSERT_TRUE(up.status.exitedWith(0)) << up.status.describe() << "\n" << up.err;
    struct Stop {
        std::string cluster;
        ~Stop() { farm::run("/bin/bash", {SLURM_CLUSTER_SCRIPT, "stop", cluster}); }
    } stop{cluster};

    farm::Timeline timeline;
    Outcome png = farm::run(WALK_RECORD_PATH, farm::with(timeline.args(), {"--out", dir / "f.png"}));
    ASSERT_TRUE(png.status.exitedWith(0)) << png.err;
    std::string timelineText;
    for (const std::string& a : timeline.args()) timelineText += a + " ";
    std::string conf = "SLURM_CONF=" + cluster + "/slurm.conf";
    // One core a chunk: the recipe asks for four, more than a small machine has.
    Outcome submitted = farm::run("/bin/bash", {std::string(SOURCE_DIR) + "/scripts/farm/slurm-submit.sh",
                                                "--cpus-per-task=1"},
                                  {conf, std::string("RECORD=") + WALK_RECORD_PATH, "OUT_DIR=" + out,
                                   "TIMELINE=" + timelineText, "CHUNKS=4"});
    ASSERT_TRUE(submitted.status.exitedWith(0)) << submitted.err;
    std::string joinJob = submitted.out.substr(submitted.out.find(' ') + 1);
    joinJob.erase(joinJob.find_last_not_of("\n") + 1);

    std::string state;
    bool bEnded = xh::waitFor([&] {
        Outcome show = farm::run("scontrol", {"show", "job", joinJob}, {conf});
        size_t at = show.out.find("JobState=");
        state = at == std::string::npos ? "" : show.out.substr(at + 9, show.out.find(' ', at) - at - 9);
        return state == "COMPLETED" || state == "FAILED" || state == "CANCELLED" || state == "TIMEOUT";
    }, farm::kProgramDeadline);
    ASSERT_TRUE(bEnded) << "the join is still " << state;
    ASSERT_EQ(state, "COMPLETED");
    farm::expectTimeline(out + "/render.mp4", dir / "f.png", timeline);
}

}  // namespace
