// Where a recording's threads run. Two sides share the cores: the renderer's (the frame
// loop's thread, the read-back's and Mesa's rasterising threads, whose number llvmpipe
// reads from LP_NUM_THREADS when the context is made) and the writer's (the colour
// conversion's and the encoder's pools, or the PNG workers). The choice is made once,
// before anything starts, from the cores the process may use (its affinity, and a CPU
// limit of its cgroup) and the frame's size:
// - llvmpipe rasterises on threads of its own only where there are cores to spare beside
//   the writer's pools and the frame is large enough to gain; elsewhere the frame loop's
//   thread rasterises itself, which is as fast and costs less CPU than threads fighting
//   the encoder for the same cores;
// - on a machine with cores enough for both, each side keeps to cores of its own, so
//   that the encoder's threads do not take the renderer's cores from under it.
// A count the user gave (--threads, LP_NUM_THREADS) wins over the choice.
#pragma once

#include <string>
#include <vector>

struct ofThreadPlacement {
    int nCores = 1;               // the cores the process may use
    int nRendererThreads = 0;     // llvmpipe's rasterising threads (0: none of its own)
    bool bRendererGiven = false;  // LP_NUM_THREADS was the user's, and kept
    int nPoolThreads = 1;         // threads of each of the writer's pools
    // The cores each side keeps to, by number; both empty: any the process may use.
    std::vector<int> rendererCores;
    std::vector<int> writerCores;
};

// The choice for a recording of width x height on the cores listed (the process's own,
// in order), at most cpuLimit of them busy at once (its cgroup's limit, 0: none), with
// --threads nThreads (0: not given) and LP_NUM_THREADS as the environment holds it
// (nullptr: not set). A value of LP_NUM_THREADS that is not a whole number from 0 to
// kRecordMaxThreads is not used: warning then says so in one line, else it is cleared.
ofThreadPlacement ofChooseThreadPlacement(const std::vector<int>& cores, int cpuLimit, int width,
                                          int height, int nThreads, const char* lpNumThreads,
                                          std::string& warning);

// The cores this process may use, in order, and its cgroup's limit on the CPUs it may keep
// busy (cpu.max's quota over its period, rounded up; 0 where none is set).
std::vector<int> ofProcessCores();
int ofCgroupCpuLimit();
// A cgroup v2 cpu.max line ("max 100000", "150000 100000") as a number of CPUs, rounded
// up; 0 for no limit or a line it cannot read.
int ofParseCpuMax(const std::string& line);

// The choice for this process: ofChooseThreadPlacement on its own cores and limit and on
// its environment.
ofThreadPlacement ofPlaceRecordingThreads(int width, int height, int nThreads, std::string& warning);

// Puts LP_NUM_THREADS in the environment, for the renderer to read when its context is
// made (a value the user gave and that was kept stays as it is).
void ofApplyRendererThreads(const ofThreadPlacement& placement);
// Keeps the calling thread, and the threads it starts from now on, to one side's cores;
// nothing where the side has none of its own.
void ofKeepToRendererCores(const ofThreadPlacement& placement);
void ofKeepToWriterCores(const ofThreadPlacement& placement);

// The choice in one line, for --verbose.
std::string ofDescribeThreadPlacement(const ofThreadPlacement& placement);
