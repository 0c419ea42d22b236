// The live host's system calls on Linux: stat for the stamps, posix_spawn for the
// compiler, the ELF dynamic symbol table read from the file, dlopen, and a crash guard of
// signal handlers and a jump back.
#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ofPlatform.h"

// Gives the live host what it needs to notice a saved source, compile it, check the result and run
// it without dying with it. Stamps and folder listings show changes; a build runs as a child
// process that is started, then polled or killed by its process id. The finished library is read
// as plain bytes before the loader touches it, because loading cannot be undone here: nothing
// calls dlclose. Code from a loaded library can then run under the crash guard, whose jump buffer,
// armed flag and handler stack are shared statics, so one guarded call runs at a time.
extern char** environ;

ofPlatformFileStamp ofPlatformStampOf(const std::string& path) {
    ofPlatformFileStamp stamp;
    struct stat st;
    // A path that cannot be read keeps the default stamp, so two looks at a missing file compare
    // equal.
    if (stat(path.c_str(), &st) != 0) return stamp;
    stamp.bExists = true;
    // Seconds are widened before the multiplication: 2 s and 5 ns give 2000000005.
    stamp.mtimeNanos = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.size = (long long)st.st_size;
    return stamp;
}

bool ofPlatformIsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ofPlatformListFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        struct stat st;
        // The entry's bare name would be looked up in the working directory, hence the joined
        // path. stat follows links, so a link to a regular file is listed too.
        if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            names.push_back(name);
        }
    }
    closedir(dir);
    // readdir promises no order; sorting lets two listings of an unchanged folder compare equal.
    std::sort(names.begin(), names.end());
    return true;
}

std::string ofPlatformMakeScratchFolder(const char* prefix, std::string& error) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" +
                          prefix + ".XXXXXX";
    // mkdtemp writes the chosen letters over the X's in place, so it needs a writable,
    // zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        error = pattern + ": " + strerror(errno);
        return "";
    }
    return name.data();
}

void ofPlatformRemoveTree(const std::string& folder) {
    std::vector<std::string> names;
    if (!ofPlatformListFolder(folder, names)) return;
    for (const std::string& name : names) unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

int ofPlatformStartProcess(const std::vector<std::string>& argv, const std::string& outputPath,
                           std::string& error) {
    std::vector<char*> args;
    // These pointers borrow the strings in argv, which must hold at least the program's name and
    // outlive the spawn.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child carries the actions out in the order added, so descriptor 1 is already the file
    // when 2 is copied from it. Sharing one open file gives both streams one write position, and
    // neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so that a build that hangs is ended with all it started.
    posix_spawnattr_setpgroup(&attr, 0);
    // The host's blocked signals and handlers are not the compiler's business.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The group, mask and default signals set above are ignored unless their flags are named here.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawnp returns its error number instead of setting errno.
        error = argv[0] + ": " + strerror(rc);
        return -1;
    }
    return pid;
}

// Polls every 5 ms and counts the sleeps, not the clock: a wait of 12 checks at 0, 5, 10 and 15,
// then gives up; a wait of 0 checks once. True means the process has been reaped, so its id must
// not be waited for or killed afterwards.
bool ofPlatformWaitProcess(int pid, int waitMillis, int& status) {
    struct timespec step = {0, 5 * 1000 * 1000};
    for (int waited = 0;; waited += 5) {
        int raw = 0;
        pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            // An exit status of 1 stays 1; an end by SIGKILL (9) gives 137.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        }
        // There is no such child to wait for; reporting an end with 127 keeps the caller from
        // polling forever.
        if (done < 0) {
            status = 127;
            return true;
        }
        if (waited >= waitMillis) return false;
        nanosleep(&step, nullptr);
    }
}

void ofPlatformKillProcess(int pid) {
    // The negative id addresses the whole group, which the start made the child lead. Pass only an
    // id from a successful start that has not been reaped, since kill gives 0 and -1 meanings of
    // their own.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int raw = 0;
    waitpid(pid, &raw, 0);
}

// ---- libraries --------------------------------------------------------------------------

namespace {

// Where the program's own symbols are: the executable the runtime is linked into.
const void* programBase() {
    Dl_info info;
    if (dladdr((const void*)&ofPlatformOpenLibrary, &info) == 0) return nullptr;
    return info.dli_fbase;
}

bool definedByProgram(const char* name) {
    // This finds names in shared libraries such as libc as well, so the base address decides
    // whether the program itself is the definer.
    void* address = dlsym(RTLD_DEFAULT, name);
    if (address == nullptr) return false;
    Dl_info info;
    return dladdr(address, &info) != 0 && info.dli_fbase == programBase();
}

}  // namespace

bool ofPlatformInspectLibrary(const std::string& path, const std::vector<std::string>& wanted,
                              std::vector<bool>& bDefined, std::string& hostSymbol,
                              std::string& error) {
    bDefined.assign(wanted.size(), false);
    hostSymbol.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* data = file.data();
    const size_t n = file.size();
    Elf64_Ehdr header;
    if (n < sizeof(header) || memcmp(data, ELFMAG, SELFMAG) != 0) {
        error = path + ": not a shared library";
        return false;
    }
    memcpy(&header, data, sizeof(header));
    // The offset is checked before the subtraction, which would otherwise wrap. With 1000 bytes
    // and an offset of 800, 200 / 64 leaves room for 3 headers, so a count of 4 is refused.
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff > n ||
        (n - header.e_shoff) / sizeof(Elf64_Shdr) < header.e_shnum) {
        error = path + ": not a shared library of this machine";
        return false;
    }
    auto section = [&](size_t i) {
        Elf64_Shdr s;
        // Copying avoids reading a structure at an address that may not be aligned for it.
        memcpy(&s, data + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof(s));
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; i++) {
        Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM) continue;
        // sh_link is the index of the string table holding these symbols' names. A bad index or
        // range leaves the loop and ends in the error at the bottom.
        if (symbols.sh_link >= header.e_shnum || symbols.sh_offset > n ||
            symbols.sh_size > n - symbols.sh_offset) break;
        Elf64_Shdr names = section(symbols.sh_link);
        if (names.sh_offset > n || names.sh_size > n - names.sh_offset) break;
        const char* table = data + names.sh_offset;
        for (size_t k = 0; k + 1 <= symbols.sh_size / sizeof(Elf64_Sym); k++) {
            Elf64_Sym sym;
            memcpy(&sym, data + symbols.sh_offset + k * sizeof(Elf64_Sym), sizeof(sym));
            // An undefined entry is something the library asks for, not something it offers.
            if (sym.st_shndx == SHN_UNDEF || sym.st_name >= names.sh_size) continue;
            const char* name = table + sym.st_name;
            // The name must end inside its table before it is compared as a C string.
            if (memchr(name, '\0', names.sh_size - sym.st_name) == nullptr) continue;
            for (size_t w = 0; w < wanted.size(); w++) {
                // Weak definitions count here too; the search goes on so that a name wanted twice
                // is marked twice.
                if (wanted[w] == name) bDefined[w] = true;
            }
            // Inline functions and templates are the library's own weak copies, which the
            // loader resolves to the program's; a strong definition is a second runtime.
            const int binding = ELF64_ST_BIND(sym.st_info), type = ELF64_ST_TYPE(sym.st_info);
            if (hostSymbol.empty() && binding == STB_GLOBAL &&
                (type == STT_FUNC || type == STT_OBJECT) && definedByProgram(name)) {
                hostSymbol = name;
            }
        }
        return true;
    }
    error = path + ": has no dynamic symbol table";
    return false;
}

void* ofPlatformOpenLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a run; RTLD_LOCAL
    // keeps one build's symbols from serving libraries loaded later. A file already loaded yields
    // its old handle again, so a new build needs a new file.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror clears its message once read, so it is called once and kept.
        const char* why = dlerror();
        error = why != nullptr ? why : path + ": cannot be loaded";
    }
    return library;
}

void* ofPlatformLibrarySymbol(void* library, const char* name) {
    // A null handle would mean RTLD_DEFAULT to dlsym and search the whole program.
    return library != nullptr ? dlsym(library, name) : nullptr;
}

std::string ofPlatformReadableSymbol(const std::string& name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    // A name that is not a mangled C++ one is returned as it came.
    if (readable == nullptr) return name;
    std::string result = readable;
    free(readable);
    return result;
}

// ---- the crash guard --------------------------------------------------------------------

namespace {

const int guardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const int nGuardedSignals = sizeof(guardedSignals) / sizeof(guardedSignals[0]);

sigjmp_buf guardJump;
volatile sig_atomic_t bGuardArmed = 0;
// A stack of its own for the handler: a runaway recursion leaves none on the thread's.
alignas(16) char guardStack[64 * 1024];

void onGuardedCrash(int signal) {
    if (bGuardArmed) {
        // Disarmed before the jump, so a further crash before the next guarded call takes the
        // default path below.
        bGuardArmed = 0;
        // The signal's number becomes sigsetjmp's second return value; it is never 0, which marks
        // the first return.
        siglongjmp(guardJump, signal);
    }
    // Not inside a guarded call (another thread): crash as without the guard.
    struct sigaction plain;
    memset(&plain, 0, sizeof(plain));
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
    // SA_NODEFER leaves the signal unblocked in its own handler, so this takes effect at once.
    raise(signal);
}

}  // namespace

bool ofPlatformRunGuarded(void (*fn)(void*), void* arg, int& signal) {
    static bool bStackSet = false;
    if (!bStackSet) {
        stack_t stack;
        memset(&stack, 0, sizeof(stack));
        stack.ss_sp = guardStack;
        stack.ss_size = sizeof(guardStack);
        // The alternate stack applies to the calling thread alone, so guarded calls belong on one
        // thread.
        sigaltstack(&stack, nullptr);
        bStackSet = true;
    }
    struct sigaction guard, before[nGuardedSignals];
    memset(&guard, 0, sizeof(guard));
    guard.sa_handler = onGuardedCrash;
    guard.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&guard.sa_mask);
    for (int i = 0; i < nGuardedSignals; i++) sigaction(guardedSignals[i], &guard, &before[i]);

    signal = 0;
    // Saving the mask lets the jump restore it. The jump runs no destructors in fn, so whatever it
    // held or had half changed stays that way.
    int caught = sigsetjmp(guardJump, 1);
    if (caught == 0) {
        // Armed after the jump point is saved, since the handler would otherwise jump through an
        // unset buffer.
        bGuardArmed = 1;
        fn(arg);
    }
    bGuardArmed = 0;
    for (int i = 0; i < nGuardedSignals; i++) sigaction(guardedSignals[i], &before[i], nullptr);
    signal = caught;
    return caught == 0;
}

const char* ofPlatformSignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        default: return "a signal";
    }
}
