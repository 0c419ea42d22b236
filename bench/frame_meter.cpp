// A frame meter that measures a running GLX program from outside: loaded with LD_PRELOAD
// (bench/frame_meter_run.c does that), it wraps glXSwapBuffers and the allocator, lets
// FRAME_METER_WARMUP frames pass (default 120), measures the next FRAME_METER_FRAMES
// (default 1000), prints one line on standard error and ends the process.
//
// Every allocation in the measured frames is charged to the shared object that asked for
// it. The immediate caller of malloc is often not the one that wants the memory
// (std::string asks through libstdc++, strdup through libc), so an allocation whose caller
// lies in libc, libstdc++, libgcc_s or the dynamic loader is charged to the first frame up
// the stack outside them. A program's own code is its main executable: "own" in the line.
//
// Optional environment, all the meter's:
//   FRAME_METER_T0_NS       CLOCK_MONOTONIC at exec, for the time to the first swap
//                           (set by frame_meter_run; without it the meter's own load
//                           time is used)
//   FRAME_METER_INTERVALS   file to write the measured frame intervals to, ms a line
//   FRAME_METER_SITES       file to write every allocating call site to, with counts
//   FRAME_METER_RENDERER    file to write the GL renderer and version strings to
//   FRAME_METER_FLUSH_ENDS_FRAME  set: glFlush ends a frame too (the headless window's)
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include <GL/glx.h>

// Under callgrind the measured frames alone are counted (a dump of their own); elsewhere
// these requests cost a few instructions.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(reason)
#endif

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

// ---- configuration and phase -----------------------------------------------------------

long warmupFrames = 120;
long measuredFrames = 1000;
const long kMaxFrames = 1000000;

long long t0Ns;  // exec (or load) time, CLOCK_MONOTONIC
long swapCount;
volatile int measuring;  // 1 from the end of the warm-up to the last measured frame

long long nowNs(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

long envLong(const char* name, long fallback) {
    const char* v = getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    return strtol(v, nullptr, 10);
}

// ---- shared objects that only pass an allocation on ------------------------------------

struct Range {
    uintptr_t begin, end;
};
Range passThrough[64];
int nPassThrough;

bool isPassThroughName(const char* path) {
    const char* base = strrchr(path, '/');
    base = base ? base + 1 : path;
    static const char* const prefixes[] = {"libc.so", "libstdc++.so", "libgcc_s.so",
                                           "ld-linux", "libframe_meter.so"};
    for (const char* p : prefixes) {
        if (strncmp(base, p, strlen(p)) == 0) return true;
    }
    return false;
}

int collectPassThrough(struct dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name == nullptr || !isPassThroughName(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum && nPassThrough < 64; i++) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        passThrough[nPassThrough++] = {begin, begin + ph.p_memsz};
    }
    return 0;
}

bool inPassThrough(uintptr_t address) {
    for (int i = 0; i < nPassThrough; i++) {
        if (address >= passThrough[i].begin && address < passThrough[i].end) return true;
    }
    return false;
}

// ---- allocation sites ------------------------------------------------------------------

// Call sites seen while measuring, resolved to their objects only at the end, so the
// measured frames pay for a hash lookup and not for dladdr.
struct Site {
    uintptr_t address;  // 0: free slot
    unsigned long calls;
    unsigned long long bytes;
};
const int kSites = 1 << 14;
Site sites[kSites];
unsigned long droppedSites;
volatile int siteLock;

unsigned long long totalCalls, totalBytes;

// Initial-exec: the meter is preloaded, so its TLS is static and reading it never allocates.
__attribute__((tls_model("initial-exec"))) thread_local int inMeter;  // the meter's own are not counted

uintptr_t chargedAddress(uintptr_t caller) {
    if (!inPassThrough(caller)) return caller;
    void* frames[16];
    int n = backtrace(frames, 16);
    for (int i = 1; i < n; i++) {
        uintptr_t a = (uintptr_t)frames[i];
        if (!inPassThrough(a)) return a;
    }
    return caller;
}

void record(void* caller, size_t size) {
    if (!measuring || inMeter) return;
    inMeter = 1;
    uintptr_t address = chargedAddress((uintptr_t)caller);
    while (__atomic_exchange_n(&siteLock, 1, __ATOMIC_ACQUIRE)) {
    }
    totalCalls++;
    totalBytes += size;
    unsigned slot = (unsigned)((address * 0x9E3779B97F4A7C15ULL) >> 50) & (kSites - 1);
    for (int probe = 0;; probe++, slot = (slot + 1) & (kSites - 1)) {
        if (probe == kSites) {
            droppedSites++;
            break;
        }
        Site& s = sites[slot];
        if (s.address == 0) s.address = address;
        if (s.address == address) {
            s.calls++;
            s.bytes += size;
            break;
        }
    }
    __atomic_store_n(&siteLock, 0, __ATOMIC_RELEASE);
    inMeter = 0;
}

// ---- the measurement -------------------------------------------------------------------

long long startWallNs, startCpuNs, startMainCpuNs, lastSwapNs, firstSwapNs;
double* intervals;  // ms, one per measured frame

// Totals per shared object, for the report.
struct ObjectTotal {
    const char* name;
    unsigned long calls;
    unsigned long long bytes;
};

const char* baseName(const char* path) {
    const char* b = strrchr(path, '/');
    return b ? b + 1 : path;
}

void writeIntervals(const char* path) {
    FILE* f = fopen(path, "w");
    if (f == nullptr) return;
    for (long i = 0; i < measuredFrames; i++) fprintf(f, "%.4f\n", intervals[i]);
    fclose(f);
}

void writeSites(const char* path) {
    FILE* f = fopen(path, "w");
    if (f == nullptr) return;
    for (const Site& s : sites) {
        if (s.address == 0) continue;
        Dl_info info;
        const char* object = "?";
        const char* symbol = "?";
        if (dladdr((void*)s.address, &info)) {
            if (info.dli_fname) object = baseName(info.dli_fname);
            if (info.dli_sname) symbol = info.dli_sname;
        }
        fprintf(f, "%lu\t%llu\t%s\t%s\t%#lx\n", s.calls, s.bytes, object, symbol,
                (unsigned long)s.address);
    }
    fclose(f);
}

[[noreturn]] void finish(long long endNs) {
    CALLGRIND_DUMP_STATS_AT("measured frames");
    measuring = 0;
    inMeter = 1;
    long long wallNs = endNs - startWallNs;
    long long cpuNs = nowNs(CLOCK_PROCESS_CPUTIME_ID) - startCpuNs;
    long long mainCpuNs = nowNs(CLOCK_THREAD_CPUTIME_ID) - startMainCpuNs;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);

    // Charge every site to its object. The main executable is recognised by its link map,
    // since its dli_fname is whatever the program was started as.
    ObjectTotal objects[64];
    int nObjects = 0;
    unsigned long ownCalls = 0;
    unsigned long long ownBytes = 0;
    struct link_map* mainMap = (struct link_map*)dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    for (const Site& s : sites) {
        if (s.address == 0) continue;
        Dl_info info;
        struct link_map* map = nullptr;
        const char* name = "?";
        if (dladdr1((void*)s.address, &info, (void**)&map, RTLD_DL_LINKMAP)) {
            if (map == mainMap) {
                ownCalls += s.calls;
                ownBytes += s.bytes;
                name = "(program)";
            } else if (info.dli_fname) {
                name = baseName(info.dli_fname);
            }
        }
        int i = 0;
        while (i < nObjects && strcmp(objects[i].name, name) != 0) i++;
        if (i == nObjects) {
            if (nObjects == 64) continue;
            objects[nObjects++] = {name, 0, 0};
        }
        objects[i].calls += s.calls;
        objects[i].bytes += s.bytes;
    }
    std::sort(objects, objects + nObjects,
              [](const ObjectTotal& a, const ObjectTotal& b) { return a.calls > b.calls; });

    // Percentiles from a sorted copy; the intervals themselves stay in frame order.
    double* sorted = intervals + measuredFrames;
    memcpy(sorted, intervals, sizeof(double) * measuredFrames);
    std::sort(sorted, sorted + measuredFrames);
    double sum = 0, sumSquares = 0;
    for (long i = 0; i < measuredFrames; i++) sum += intervals[i];
    double mean = sum / (double)measuredFrames;
    for (long i = 0; i < measuredFrames; i++) {
        sumSquares += (intervals[i] - mean) * (intervals[i] - mean);
    }
    double sd = sqrt(sumSquares / (double)measuredFrames);
    auto percentile = [sorted](double q) {
        long i = (long)(q * (double)(measuredFrames - 1) + 0.5);
        return sorted[i];
    };
    double frames = (double)measuredFrames;

    char line[4096];
    int n = snprintf(
        line, sizeof line,
        "frame-meter: frames=%ld fps=%.2f cpu_ms_per_frame=%.4f main_cpu_ms_per_frame=%.4f "
        "allocs_per_frame=%.3f bytes_per_frame=%.1f own_allocs_per_frame=%.3f "
        "own_bytes_per_frame=%.1f interval_mean_ms=%.3f interval_sd_ms=%.3f "
        "interval_p50_ms=%.3f interval_p99_ms=%.3f interval_max_ms=%.3f first_swap_ms=%.2f peak_rss_kb=%ld allocs_by=",
        measuredFrames, frames * 1e9 / (double)wallNs, (double)cpuNs / 1e6 / frames,
        (double)mainCpuNs / 1e6 / frames, (double)totalCalls / frames,
        (double)totalBytes / frames, (double)ownCalls / frames, (double)ownBytes / frames, mean, sd,
        percentile(0.5), percentile(0.99), sorted[measuredFrames - 1],
        (double)(firstSwapNs - t0Ns) / 1e6, usage.ru_maxrss);
    for (int i = 0; i < nObjects && n < (int)sizeof line - 128; i++) {
        n += snprintf(line + n, sizeof line - n, "%s%s:%.2f", i ? "," : "", objects[i].name,
                      (double)objects[i].calls / frames);
    }
    if (nObjects == 0) n += snprintf(line + n, sizeof line - n, "none");
    if (droppedSites) n += snprintf(line + n, sizeof line - n, " dropped_sites=%lu", droppedSites);
    line[n++] = '\n';
    if (write(2, line, n) < 0) {
    }

    if (const char* path = getenv("FRAME_METER_INTERVALS")) writeIntervals(path);
    if (const char* path = getenv("FRAME_METER_SITES")) writeSites(path);
    _exit(0);
}

void writeRenderer(const char* path) {
    auto getString = (const unsigned char* (*)(unsigned))dlsym(RTLD_DEFAULT, "glGetString");
    FILE* f = fopen(path, "w");
    if (f == nullptr || getString == nullptr) {
        if (f) fclose(f);
        return;
    }
    const unsigned char* renderer = getString(GL_RENDERER);
    const unsigned char* version = getString(GL_VERSION);
    fprintf(f, "renderer: %s\nversion: %s\n", renderer ? (const char*)renderer : "?",
            version ? (const char*)version : "?");
    fclose(f);
}

void onSwap() {
    long long now = nowNs(CLOCK_MONOTONIC);
    swapCount++;
    if (swapCount == 1) firstSwapNs = now;
    if (swapCount == warmupFrames) {
        // Every object the program will use is loaded by now.
        dl_iterate_phdr(collectPassThrough, nullptr);
        if (const char* path = getenv("FRAME_METER_RENDERER")) writeRenderer(path);
        inMeter = 1;
        intervals = (double*)__libc_malloc(sizeof(double) * 2 * measuredFrames);
        inMeter = 0;
        startWallNs = now;
        startCpuNs = nowNs(CLOCK_PROCESS_CPUTIME_ID);
        startMainCpuNs = nowNs(CLOCK_THREAD_CPUTIME_ID);
        lastSwapNs = now;
        measuring = 1;
        CALLGRIND_ZERO_STATS;
        return;
    }
    if (!measuring) return;
    long frame = swapCount - warmupFrames - 1;
    intervals[frame] = (double)(now - lastSwapNs) / 1e6;
    lastSwapNs = now;
    if (frame + 1 == measuredFrames) finish(now);
}

__attribute__((constructor)) void start() {
    t0Ns = nowNs(CLOCK_MONOTONIC);
    long t0 = envLong("FRAME_METER_T0_NS", 0);
    if (t0 > 0) t0Ns = t0;
    warmupFrames = std::max(1L, std::min(kMaxFrames, envLong("FRAME_METER_WARMUP", 120)));
    measuredFrames = std::max(1L, std::min(kMaxFrames, envLong("FRAME_METER_FRAMES", 1000)));
    // backtrace loads its unwinder on first use; do that now, not inside a measured frame.
    void* frames[2];
    backtrace(frames, 2);
}

}  // namespace

// ---- the wrapped entry points ----------------------------------------------------------

extern "C" {

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static void (*real)(Display*, GLXDrawable) =
        (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    real(display, drawable);
    onSwap();
}

// The headless window ends each frame with glFlush where a window swaps; other programs
// may flush for their own reasons, so it marks frames only when asked to.
void glFlush(void) {
    static void (*real)(void) = (void (*)(void))dlsym(RTLD_NEXT, "glFlush");
    static const bool bFrames = getenv("FRAME_METER_FLUSH_ENDS_FRAME") != nullptr;
    real();
    if (bFrames) onSwap();
}

void* malloc(size_t size) {
    record(__builtin_return_address(0), size);
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
    record(__builtin_return_address(0), n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
    record(__builtin_return_address(0), size);
    return __libc_realloc(p, size);
}

void free(void* p) {
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
    record(__builtin_return_address(0), size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    record(__builtin_return_address(0), size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    record(__builtin_return_address(0), size);
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr && size != 0) return 12;  // ENOMEM
    *out = p;
    return 0;
}

}  // extern "C"

// operator new is wrapped too, so that an allocation is charged to the code that said
// `new` and not to libstdc++.
static void* newBlock(void* caller, size_t size) {
    record(caller, size);
    void* p = __libc_malloc(size ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

static void* newAligned(void* caller, size_t size, std::align_val_t alignment) {
    record(caller, size);
    void* p = __libc_memalign((size_t)alignment, size ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* operator new(size_t size) {
    return newBlock(__builtin_return_address(0), size);
}
void* operator new[](size_t size) {
    return newBlock(__builtin_return_address(0), size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    record(__builtin_return_address(0), size);
    return __libc_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    record(__builtin_return_address(0), size);
    return __libc_malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return newAligned(__builtin_return_address(0), size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return newAligned(__builtin_return_address(0), size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    record(__builtin_return_address(0), size);
    return __libc_memalign((size_t)alignment, size ? size : 1);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    record(__builtin_return_address(0), size);
    return __libc_memalign((size_t)alignment, size ? size : 1);
}
