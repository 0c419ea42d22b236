// The live host's parts on their own, without a window: reading a library's symbols from
// its file (bad files included), the crash guard, the builder's choice of sources and its
// stamps, the first error line, and the buffer that carries a sketch's state.
#include <gtest/gtest.h>
#include <elf.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ofBuffer.h"
#include "ofLiveBuilder.h"
#include "ofPlatform.h"

namespace {

// Runs the live host's pieces against real files, child processes and crashes, and checks what
// they report. The file-based tests get a new scratch folder each, write or compile their inputs
// there, and lose it when they end. For the inspection tests a small library is compiled, and its
// bytes are read back, damaged in one place and written out under another name. The builder tests
// create sources, then ask for the source list, the stamps or a build. The crash guard, error line
// and buffer tests need no folder.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The whole file, NUL bytes included. A file that cannot be opened comes back as an empty string,
// not as an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LiveParts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        folder = ofPlatformMakeScratchFolder("live-parts", error);
        // A fatal failure here makes gtest skip the test's body, so no test goes on to write under
        // an empty folder name.
        ASSERT_FALSE(folder.empty()) << error;
    }
    void TearDown() override { ofPlatformRemoveTree(folder); }

    // A library built from source, with the package's include folders.
    std::string build(const std::string& name, const std::string& source) {
        const std::string cpp = folder + "/" + name + ".cpp", so = folder + "/" + name + ".so";
        writeFile(cpp, source);
        const std::string command = "c++ -std=c++17 -shared -fPIC -o '" + so + "' '" + cpp + "'";
        // Only an EXPECT, since gtest's ASSERT cannot be used in a function that returns a value.
        // The path is returned even when the compiler failed.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return so;
    }

    // Set before each test and removed with all its contents after it, so tests can reuse file
    // names without meeting each other's files.
    std::string folder;
};

// The program's own symbols: what a library must not define again.
extern "C" __attribute__((visibility("default"), noinline)) int liveTestsOwnSymbol() { return 1; }

TEST_F(LiveParts, InspectionFindsTheEntryPointsAndASecondCopyOfTheProgram) {
    // Defines one of the two names asked for below. The inline function is there as an ordinary
    // definition that the program does not share, which must not be reported as a clash.
    const std::string plain = build("plain", "extern \"C\" int ofLiveCreateApp() { return 1; }\n"
                                             "inline int shared() { return 2; }\n"
                                             "int use() { return shared(); }\n");
    // extern "C" keeps the name unmangled on both sides, so it is the very symbol the program
    // itself defines.
    const std::string copy = build("copy", "extern \"C\" int liveTestsOwnSymbol() { return 3; }\n");
    std::vector<bool> bDefined;
    std::string hostSymbol, error;
    ASSERT_TRUE(ofPlatformInspectLibrary(plain, {"ofLiveCreateApp", "ofLiveRuntimeVersion"},
                                         bDefined, hostSymbol, error)) << error;
    // The answers stand in the order of the names asked: the first is defined, the second is not.
    EXPECT_EQ(bDefined, (std::vector<bool>{true, false}));
    EXPECT_EQ(hostSymbol, "");
    // With no names to look for, the search for a clash with the program still takes place.
    ASSERT_TRUE(ofPlatformInspectLibrary(copy, {}, bDefined, hostSymbol, error)) << error;
    EXPECT_EQ(hostSymbol, "liveTestsOwnSymbol");
    EXPECT_EQ(liveTestsOwnSymbol(), 1);
}

// Files that are no library of this machine: each refused with a line naming the file,
// read no further than they go (the sanitizers watch the reads).
TEST_F(LiveParts, InspectionRefusesFilesThatAreNoLibrary) {
    const std::string good = readFile(build("good", "extern \"C\" int f() { return 1; }\n"));
    // The header copy below and the truncated cases need at least a whole header's worth of bytes.
    ASSERT_GT(good.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    memcpy(&header, good.data(), sizeof(header));
    // Changes a copy of the good header, so each case differs from a valid library in a single
    // field.
    auto withHeader = [&](void (*change)(Elf64_Ehdr&)) {
        Elf64_Ehdr h = header;
        change(h);
        std::string bytes = good;
        memcpy(&bytes[0], &h, sizeof(h));
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cuts are measured from the good file: a 64-byte header less 8 leaves 56 bytes, and
    // e_shoff + 10 ends inside the first section header. An e_shnum of 0xffff claims 65535 headers
    // of 64 bytes, about 4 MB, far more than this tiny library holds.
    const Case cases[] = {
        {"empty", ""},
        {"text", "#!/bin/sh\necho not a library\n"},
        {"the magic alone", std::string(ELFMAG, SELFMAG)},
        {"cut inside the header", good.substr(0, sizeof(Elf64_Ehdr) - 8)},
        {"cut before the sections", good.substr(0, header.e_shoff + 10)},
        {"32-bit", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_CLASS] = ELFCLASS32; })},
        {"an executable", withHeader([](Elf64_Ehdr& h) { h.e_type = ET_EXEC; })},
        {"sections past the end", withHeader([](Elf64_Ehdr& h) { h.e_shoff = 1u << 30; })},
        {"too many sections", withHeader([](Elf64_Ehdr& h) { h.e_shnum = 0xffff; })},
        {"odd section size", withHeader([](Elf64_Ehdr& h) { h.e_shentsize = 12; })},
        {"no sections", withHeader([](Elf64_Ehdr& h) { h.e_shnum = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/bad.so";
        writeFile(path, c.bytes);
        std::vector<bool> bDefined;
        std::string hostSymbol, error;
        EXPECT_FALSE(ofPlatformInspectLibrary(path, {"f"}, bDefined, hostSymbol, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::vector<bool> bDefined;
    std::string hostSymbol, error;
    // For a file that does not exist only the refusal is checked, not the wording.
    EXPECT_FALSE(ofPlatformInspectLibrary(folder + "/missing.so", {}, bDefined, hostSymbol, error));
}

// Symbol entries whose names point past the name table, or sections that run past the
// file: read as far as they are whole, nothing past.
TEST_F(LiveParts, InspectionStaysInsideTheFile) {
    const std::string good = readFile(build("tables", "extern \"C\" int f() { return 1; }\n"));
    Elf64_Ehdr header;
    memcpy(&header, good.data(), sizeof(header));
    for (int i = 0; i < header.e_shnum; i++) {
        Elf64_Shdr section;
        // Section header i starts i whole entries after e_shoff. The offset is kept because the
        // damaged header is written back to the same place.
        const size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        memcpy(&section, good.data() + at, sizeof(section));
        if (section.sh_type != SHT_DYNSYM) continue;
        // Three kinds of damage, each to a new copy: 0 makes the symbol table claim 1 GiB, 1 links
        // it to a section index that does not exist, 2 leaves the header alone and spoils the
        // names of the symbols.
        for (int change = 0; change < 3; change++) {
            SCOPED_TRACE(change);
            std::string bytes = good;
            Elf64_Shdr bad = section;
            if (change == 0) bad.sh_size = 1u << 30;
            if (change == 1) bad.sh_link = 0xffff;
            if (change == 2) {
                // Every symbol's name past the end of the names.
                for (size_t k = 0; k < section.sh_size / sizeof(Elf64_Sym); k++) {
                    Elf64_Sym sym;
                    const size_t symAt = section.sh_offset + k * sizeof(Elf64_Sym);
                    memcpy(&sym, bytes.data() + symAt, sizeof(sym));
                    sym.st_name = 0x7fffffff;
                    memcpy(&bytes[symAt], &sym, sizeof(sym));
                }
            }
            // For change 2 this writes back the header unchanged, as the damage is in the symbols.
            memcpy(&bytes[at], &bad, sizeof(bad));
            const std::string path = folder + "/odd.so";
            writeFile(path, bytes);
            std::vector<bool> bDefined;
            std::string hostSymbol, error;
            // The result is not checked: the inspection may refuse the file or accept it. Either
            // way it must give one answer for the one name.
            ofPlatformInspectLibrary(path, {"f"}, bDefined, hostSymbol, error);
            // The undamaged library does define f, but here its entry or its name cannot be
            // reached, so it counts as not found.
            EXPECT_EQ(bDefined, std::vector<bool>{false});
        }
    }
}

// Not instrumented: the sanitizers would report the store before it faults, as a sketch
// built by the host (without them) would not.
__attribute__((no_sanitize("undefined", "address"))) void nullWrite(void* p) {
    *(volatile int*)p = 1;
}
// Returns normally, and its store shows that the guard passes the pointer on.
void fine(void* p) {
    *(int*)p = 5;
}
void aborts(void*) {
    abort();
}

TEST(LiveCrashGuard, ACrashComesBackAsItsSignalAndTheGuardGoesAfter) {
    int signal = -1;
    EXPECT_FALSE(ofPlatformRunGuarded(nullWrite, nullptr, signal));
    EXPECT_STREQ(ofPlatformSignalName(signal), "SIGSEGV");
    // A second crash after the first: the guard has to work again once it has caught one.
    EXPECT_FALSE(ofPlatformRunGuarded(aborts, nullptr, signal));
    EXPECT_STREQ(ofPlatformSignalName(signal), "SIGABRT");
    int value = 0;
    EXPECT_TRUE(ofPlatformRunGuarded(fine, &value, signal));
    // The variable still held the abort's signal, so a clean run must reset it to 0.
    EXPECT_EQ(signal, 0);
    EXPECT_EQ(value, 5);
    // Outside a guarded call a crash is an ordinary one.
    EXPECT_DEATH(nullWrite(nullptr), "");
}

TEST(LiveFirstErrorLine, PicksTheFirstErrorOverNotesAndWarnings) {
    struct Case {
        const char* output;
        const char* line;
    };
    // Empty output gives an empty line. A line of context or a warning is passed over for the
    // first error, and "fatal error:" counts as one. Where no line is marked as an error, the
    // first line that is not blank is taken, as with the linker's message.
    const Case cases[] = {
        {"", ""},
        {"a.cpp: In member function 'void f()':\na.cpp:3:5: error: 'x' was not declared\n"
         "a.cpp:4:1: error: second\n",
         "a.cpp:3:5: error: 'x' was not declared"},
        {"a.cpp:2:1: warning: unused\na.cpp:9:1: fatal error: b.h: No such file\n",
         "a.cpp:9:1: fatal error: b.h: No such file"},
        {"\ncollect2: ld returned 1 exit status\n", "collect2: ld returned 1 exit status"},
    };
    for (const Case& c : cases) EXPECT_EQ(ofLiveFirstErrorLine(c.output), c.line) << c.output;
}

TEST_F(LiveParts, AFolderBuildsItsSourcesButNotItsEntryPoints) {
    writeFile(folder + "/main.cpp", "int main() { return 0; }\n");
    // Spaces before the name and before the bracket must not hide an entry point, while mainly()
    // below only begins like one and stays a source.
    writeFile(folder + "/record.cpp", "int  main (int argc, char** argv) { return 0; }\n");
    writeFile(folder + "/app.cpp", "int mainly() { return 0; }\n");
    writeFile(folder + "/more.cc", "int x;\n");
    writeFile(folder + "/app.h", "#pragma once\n");
    writeFile(folder + "/notes.txt", "");
    ofLiveBuilder::Settings settings;
    // The trailing slash is deliberate: the paths expected below have a single slash.
    settings.sketch = folder + "/";
    ofLiveBuilder builder(settings);
    std::vector<std::string> sources;
    std::string problem;
    ASSERT_TRUE(builder.findSources(sources, problem)) << problem;
    EXPECT_EQ(sources, (std::vector<std::string>{folder + "/app.cpp", folder + "/more.cc"}));
    // Watched: the sources, entry points and headers; not the notes.
    std::vector<std::string> watched;
    for (const auto& file : builder.snapshot()) watched.push_back(file.first);
    EXPECT_EQ(watched, (std::vector<std::string>{folder + "/app.cpp", folder + "/app.h",
                                                 folder + "/main.cpp", folder + "/more.cc",
                                                 folder + "/record.cpp"}));
    // What remains is two entry points, a header and the notes, which together do not make a
    // sketch.
    unlink((folder + "/app.cpp").c_str());
    unlink((folder + "/more.cc").c_str());
    EXPECT_FALSE(builder.findSources(sources, problem));
    EXPECT_NE(problem.find("no sketch here"), std::string::npos) << problem;
}

// A rewrite of the same size within the same second is still a change.
TEST_F(LiveParts, StampsTellSameSizedRewritesApart) {
    const std::string path = folder + "/sketch.cpp";
    writeFile(path, "int a = 1;\n");
    ofLiveBuilder::Settings settings;
    settings.sketch = path;
    ofLiveBuilder builder(settings);
    const ofLiveSnapshot before = builder.snapshot();
    // Starts equal so that the loop runs at least once.
    ofLiveSnapshot after = before;
    // File times may advance in coarse steps, so one rewrite could land on the old stamp. The same
    // 11 bytes are written again until the stamp differs, at most 1000 times.
    for (int i = 0; i < 1000 && after == before; i++) {
        writeFile(path, "int a = 2;\n");
        after = builder.snapshot();
    }
    EXPECT_NE(after, before);
    unlink(path.c_str());
    // A deleted sketch keeps its entry, marked as not existing, so its removal also shows as a
    // change.
    ASSERT_EQ(builder.snapshot().size(), 1u);
    EXPECT_FALSE(builder.snapshot()[0].second.bExists);
}

// A build that cannot start, fails or hangs gives one line and no library.
TEST_F(LiveParts, FailedBuildsSayWhyInOneLine) {
    const std::string path = folder + "/sketch.cpp";
    writeFile(path, "int broken = ;\n");
    // exec puts sleep in the shell's own process, leaving no separate child behind when the time
    // limit ends it.
    writeFile(folder + "/hang.sh", "#!/bin/sh\nexec sleep 1000\n");
    // Without the execute bit this case would fail to start and never reach its time limit.
    chmod((folder + "/hang.sh").c_str(), 0755);
    struct Case {
        std::string compiler;
        int limitMillis;
        const char* line;
    };
    const Case cases[] = {
        {"c++", 60000, "sketch.cpp:1:14: error:"},
        {folder + "/no-such-compiler", 60000, "the compiler cannot be run"},
        {folder + "/hang.sh", 300, "the build took longer than 0.3 s"},
        {"false", 60000, "the compiler ended with status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compiler);
        ofLiveBuilder::Settings settings;
        settings.sketch = path;
        settings.compiler = c.compiler;
        settings.flags = {"-shared", "-fPIC"};
        settings.timeLimitMillis = c.limitMillis;
        settings.scratch = folder;
        ofLiveBuilder builder(settings);
        // Stays false, so each build ends by itself or by its time limit.
        std::atomic<bool> bStop{false};
        const ofLiveBuilder::Result result = builder.build(bStop);
        EXPECT_FALSE(result.bBuilt);
        EXPECT_NE(result.message.find(c.line), std::string::npos) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos);
        EXPECT_EQ(access((folder + "/version-1.so").c_str(), F_OK), -1);
    }
}

TEST(LiveBuffer, HoldsBytesAndTextAsWritten) {
    ofBuffer buffer;
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.getData(), nullptr);
    const int numbers[2] = {7, -1};
    buffer.set(numbers, sizeof(numbers));
    // The explicit length carries the NUL through; without it the string would end at "a".
    buffer.append(std::string("a\0b", 3));
    // A null source adds nothing, whatever length is given: the size stays 8 + 3 = 11 with 4-byte
    // ints.
    buffer.append(nullptr, 10);
    ASSERT_EQ(buffer.size(), sizeof(numbers) + 3);
    int back[2];
    memcpy(back, buffer.getData(), sizeof(back));
    EXPECT_EQ(back[0], 7);
    EXPECT_EQ(back[1], -1);
    EXPECT_EQ(buffer.getText().substr(sizeof(numbers)), std::string("a\0b", 3));
    // Replaces all that was there, where append adds to it.
    buffer.set(std::string("count=3"));
    EXPECT_EQ(ofBuffer(buffer).getText(), "count=3");
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
}

}  // namespace
