/*
 * Decides how many threads the software renderer and the writer's pools get, and whether each side
 * keeps to cores of its own. ofPlaceRecordingThreads collects the process's cores, its cgroup
 * limit and LP_NUM_THREADS; ofChooseThreadPlacement decides from its arguments alone. The
 * resulting placement then goes to the functions that set the variable, bind threads and describe
 * the choice. The variable has to be set before the renderer starts, as Mesa reads it then.
 */
#include "ofThreadPlacement.h"

#include <errno.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ofFrameWriter.h"
#include "ofQuoted.h"
#include "ofRecordOptions.h"

namespace {

// Below this many cores the frame loop's thread rasterises as fast alone as with
// threads of its own beside the writer's pools (measured with 2 and 4 cores at 1024 x 768
// and 1920 x 1080), and with less CPU; and below this many pixels a frame rasterising
// threads gain nothing either (320 x 240).
const int kCoresForRendererThreads = 5;
const long kPixelsForRendererThreads = 640L * 480L;
// The frame loop's thread and the read-back's, beside the rasterising threads.
const int kRendererOwnThreads = 2;

// The first character must be a digit because strtol would also take leading spaces, a sign or an
// empty string. n changes only on success, and 0 is a valid count.
bool parseCount(const char* text, int& n) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > kRecordMaxThreads) return false;
    n = (int)value;
    return true;
}

// Joins runs of consecutive numbers: 0, 1, 2, 5 becomes "0-2,5". The cores have to be in ascending
// order, as ofProcessCores lists them.
std::string coreList(const std::vector<int>& cores) {
    std::string text;
    for (size_t i = 0; i < cores.size();) {
        size_t j = i;
        while (j + 1 < cores.size() && cores[j + 1] == cores[j] + 1) j++;
        if (!text.empty()) text += ",";
        text += std::to_string(cores[i]);
        if (j > i) text += "-" + std::to_string(cores[j]);
        i = j + 1;
    }
    return text;
}

// The 0 given to sched_setaffinity means the calling thread. Threads it creates later inherit the
// mask, while those already running keep theirs, so the call belongs before a side starts its
// threads. An empty list changes nothing.
void keepTo(const std::vector<int>& cores) {
    if (cores.empty()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) CPU_SET(core, &set);
    // A refusal leaves the threads where the system puts them, which only costs speed.
    sched_setaffinity(0, sizeof set, &set);
}

// A file that cannot be read gives an empty line, which ofParseCpuMax takes as no limit.
std::string readLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

ofThreadPlacement ofChooseThreadPlacement(const std::vector<int>& cores, int cpuLimit, int width,
                                          int height, int nThreads, const char* lpNumThreads,
                                          std::string& warning) {
    warning.clear();
    ofThreadPlacement p;
    int nListed = std::max(1, (int)cores.size());
    // The limit caps the count but not the list: 16 listed cores under a limit of 4 count as 4.
    p.nCores = cpuLimit > 0 ? std::min(nListed, cpuLimit) : nListed;
    p.nPoolThreads = nThreads > 0 ? nThreads : std::max(1, std::min(kRecordPoolThreads, p.nCores));

    int given = 0;
    // A valid variable wins over nThreads, even when it is 0.
    if (lpNumThreads != nullptr && parseCount(lpNumThreads, given)) {
        p.nRendererThreads = given;
        p.bRendererGiven = true;
    } else {
        if (lpNumThreads != nullptr) {
            warning = "LP_NUM_THREADS=" + ofQuoted(lpNumThreads, kQuotedWordBytes) +
                      " is not a whole number from 0 to " + std::to_string(kRecordMaxThreads) +
                      ": ignored, the recorder chooses the renderer's threads";
        }
        if (nThreads > 0) {
            p.nRendererThreads = nThreads;
        } else if (p.nCores >= kCoresForRendererThreads &&
                   (long)width * height >= kPixelsForRendererThreads) {
            // Rasterising threads get the cores one pool leaves over, but no more than a pool's
            // own number.
            int n = std::min(kRecordPoolThreads, p.nCores - kRecordPoolThreads);
            // One rasterising thread only hands the frame loop's work over to another.
            p.nRendererThreads = n >= 2 ? n : 0;
        }
    }

    // Sides of their own only where each has a core for every thread it runs at once.
    int rendererSide = p.nRendererThreads + kRendererOwnThreads;
    // With 3 rasterising threads the renderer's side is 5; beside a pool of 4 it needs 9 cores. Of
    // 12, the first 5 go to the renderer and the other 7 to the writer. Where a limit lowers the
    // count below the list, both lists stay empty and nothing is bound.
    if (rendererSide + p.nPoolThreads <= p.nCores && p.nCores == (int)cores.size()) {
        p.rendererCores.assign(cores.begin(), cores.begin() + rendererSide);
        p.writerCores.assign(cores.begin() + rendererSide, cores.end());
    }
    return p;
}

// The line holds a quota and a period, and their quotient is rounded up to whole cores: "150000
// 100000" gives 249999 / 100000 = 2. The word max, an empty line or a malformed one gives 0, for
// no limit.
int ofParseCpuMax(const std::string& line) {
    std::istringstream in(line);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0) return 0;
    char* end = nullptr;
    long long q = strtoll(quota.c_str(), &end, 10);
    if (*end != '\0' || q <= 0) return 0;
    return (int)std::max(1LL, (q + period - 1) / period);
}

// Numbers come out ascending and may have gaps. If the system call fails, core 0 stands in, so the
// list is never empty.
std::vector<int> ofProcessCores() {
    std::vector<int> cores;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int core = 0; core < CPU_SETSIZE; core++)
            if (CPU_ISSET(core, &set)) cores.push_back(core);
    }
    if (cores.empty()) cores.push_back(0);
    return cores;
}

// The tightest cpu.max of the process's cgroup and those above it (cgroup v2).
int ofCgroupCpuLimit() {
    std::ifstream in("/proc/self/cgroup");
    std::string path;
    for (std::string line; std::getline(in, line);) {
        // The cgroup v2 entry begins with "0::"; the path after it starts at the hierarchy's root.
        if (line.rfind("0::", 0) == 0) path = line.substr(3);
    }
    if (path.empty() || path[0] != '/') return 0;
    int limit = 0;
    // A limit on a parent group binds its children too, so each level is read: /a/b, then /a, then
    // /. The smallest limit found is kept, and 0 means there was none.
    for (;;) {
        int n = ofParseCpuMax(readLine("/sys/fs/cgroup" + (path == "/" ? std::string() : path) + "/cpu.max"));
        if (n > 0 && (limit == 0 || n < limit)) limit = n;
        if (path == "/") break;
        size_t slash = path.rfind('/');
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return limit;
}

ofThreadPlacement ofPlaceRecordingThreads(int width, int height, int nThreads, std::string& warning) {
    return ofChooseThreadPlacement(ofProcessCores(), ofCgroupCpuLimit(), width, height, nThreads,
                                   getenv("LP_NUM_THREADS"), warning);
}

// A count the user gave validly stays as it is; one that was rejected with a warning is
// overwritten. setenv should run before other threads may read the environment.
void ofApplyRendererThreads(const ofThreadPlacement& p) {
    if (p.bRendererGiven) return;
    setenv("LP_NUM_THREADS", std::to_string(p.nRendererThreads).c_str(), 1);
}

void ofKeepToRendererCores(const ofThreadPlacement& p) {
    keepTo(p.rendererCores);
}

void ofKeepToWriterCores(const ofThreadPlacement& p) {
    keepTo(p.writerCores);
}

// Four cores without rasterising threads and a pool of 4 read "threads on 4 cores: the renderer
// rasterises on the frame loop's thread (LP_NUM_THREADS=0), the writer runs 4 a pool, both on any
// of them". The core lists are filled or empty together, so "both" holds.
std::string ofDescribeThreadPlacement(const ofThreadPlacement& p) {
    std::string text = "threads on " + std::to_string(p.nCores) + (p.nCores == 1 ? " core" : " cores") + ": the renderer ";
    text += p.nRendererThreads == 0 ? std::string("rasterises on the frame loop's thread")
                                    : "rasterises on " + std::to_string(p.nRendererThreads) + " threads";
    text += p.bRendererGiven ? " (LP_NUM_THREADS, as given)" : " (LP_NUM_THREADS=" + std::to_string(p.nRendererThreads) + ")";
    if (!p.rendererCores.empty()) text += " on cores " + coreList(p.rendererCores);
    text += ", the writer runs " + std::to_string(p.nPoolThreads) + " a pool";
    text += p.writerCores.empty() ? std::string(", both on any of them") : " on cores " + coreList(p.writerCores);
    return text;
}
