/*
 * Turns a sketch path into a list of sources, a snapshot of file stamps to watch, and a shared
 * library made by a child compiler process. The constructor settles once whether the path is a
 * folder, and the later methods branch on that. build() asks findSources() afresh, sends the
 * compiler's output to a log file, then polls the process until it ends, the stop flag is set or
 * the time limit passes. Failures come back as one line of text for the caller to show.
 */
#include "ofLiveBuilder.h"

#include <ctype.h>
#include <stdio.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

// The name must be longer than the suffix, so a file called just ".cpp" does not count: its size
// of 4 is not above 4.
bool endsWith(const std::string& name, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    return name.size() > n && name.compare(name.size() - n, n, suffix) == 0;
}

bool isSource(const std::string& name) {
    return endsWith(name, ".cpp") || endsWith(name, ".cc") || endsWith(name, ".cxx");
}

bool isHeader(const std::string& name) {
    return endsWith(name, ".h") || endsWith(name, ".hpp") || endsWith(name, ".hh");
}

// A file that cannot be opened reads as "", the same as an empty one. definesMain() then answers
// false, and build() falls back to the compiler's exit status.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program's entry point: `int main(` with any spacing. Comments are not told apart; a
// sketch that mentions one in a comment names its source instead of its folder.
bool definesMain(const std::string& path) {
    const std::string text = readAll(path);
    auto isWordChar = [](char c) { return isalnum((unsigned char)c) || c == '_'; };
    for (size_t at = text.find("int"); at != std::string::npos; at = text.find("int", at + 1)) {
        // Skips an "int" that is only the tail of a longer word, such as the one in "print main(".
        if (at > 0 && isWordChar(text[at - 1])) continue;
        size_t i = at + 3;
        const size_t spaceStart = i;
        while (i < text.size() && isspace((unsigned char)text[i])) i++;
        // At least one space must follow "int". At the end of the text i equals text.size(), which
        // compare() still accepts and answers with "not equal".
        if (i == spaceStart || text.compare(i, 4, "main") != 0) continue;
        i += 4;
        while (i < text.size() && isspace((unsigned char)text[i])) i++;
        // The bracket must come right after the name and its spaces, so "int mainLoop(" stops at
        // the L and the search goes on.
        if (i < text.size() && text[i] == '(') return true;
    }
    return false;
}

}  // namespace

std::string ofLiveFirstErrorLine(const std::string& output) {
    std::istringstream lines(output);
    std::string first;
    for (std::string line; std::getline(lines, line);) {
        // "a.cpp:3:5: error: x" matches the first test. The form without a colon counts only at
        // the start of a line, so a warning that mentions an "error handler" is not taken for one.
        if (line.find("error:") != std::string::npos || line.find("error ") == 0) return line;
        if (first.empty() && !line.empty()) first = line;
    }
    return first;
}

ofLiveBuilder::ofLiveBuilder(const Settings& s)
    : settings(s), bFolder(ofPlatformIsFolder(s.sketch)) {
    // Paths are joined with "/" later, so "a//" becomes "a" here; the size test keeps the root
    // folder "/" from becoming empty.
    while (bFolder && settings.sketch.size() > 1 && settings.sketch.back() == '/') {
        settings.sketch.pop_back();
    }
}

std::string ofLiveBuilder::folder() const {
    if (bFolder) return settings.sketch;
    const size_t slash = settings.sketch.rfind('/');
    if (slash == std::string::npos) return ".";
    // "a/b/x.cpp" gives "a/b", while "/x.cpp" has its slash at 0 and would give an empty string
    // without this case.
    return slash == 0 ? "/" : settings.sketch.substr(0, slash);
}

bool ofLiveBuilder::findSources(std::vector<std::string>& sources, std::string& problem) const {
    sources.clear();
    if (!bFolder) {
        if (!ofPlatformStampOf(settings.sketch).bExists) {
            problem = settings.sketch + ": no such file";
            return false;
        }
        if (!isSource(settings.sketch)) {
            problem = settings.sketch + ": not a C++ source (.cpp, .cc or .cxx) or a folder";
            return false;
        }
        sources.push_back(settings.sketch);
        return true;
    }
    std::vector<std::string> names;
    if (!ofPlatformListFolder(settings.sketch, names)) {
        problem = settings.sketch + ": the folder cannot be read";
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = settings.sketch + "/" + name;
        // The name is tested first, so only sources are opened and read. A single file given as
        // the sketch is never put to the main() test.
        if (isSource(name) && !definesMain(path)) sources.push_back(path);
    }
    if (sources.empty()) {
        problem = settings.sketch + ": no sketch here: no C++ source without a main()";
        return false;
    }
    return true;
}

ofLiveSnapshot ofLiveBuilder::snapshot() const {
    ofLiveSnapshot files;
    if (!bFolder) files.emplace_back(settings.sketch, ofPlatformStampOf(settings.sketch));
    std::vector<std::string> names;
    ofPlatformListFolder(folder(), names);
    for (const std::string& name : names) {
        const std::string path = folder() + "/" + name;
        if (path == settings.sketch) continue;
        // A folder's sources that define main() are stamped too, since only the name is looked at
        // here; saving one starts a build although it is not compiled in.
        if (isHeader(name) || (bFolder && isSource(name))) {
            files.emplace_back(path, ofPlatformStampOf(path));
        }
    }
    return files;
}

ofLiveBuilder::Result ofLiveBuilder::build(const std::atomic<bool>& bStop) {
    Result result;
    std::vector<std::string> sources;
    if (!findSources(sources, result.message)) return result;

    // Failed and abandoned builds use up a number as well, so this count can run ahead of the
    // host's version numbers. It needs no lock while builds run one after another.
    nBuilds++;
    const std::string stem = settings.scratch + "/version-" + std::to_string(nBuilds);
    const std::string library = stem + ".so", output = stem + ".log";
    std::vector<std::string> argv = {settings.compiler};
    argv.insert(argv.end(), settings.flags.begin(), settings.flags.end());
    argv.insert(argv.end(), sources.begin(), sources.end());
    argv.push_back("-o");
    argv.push_back(library);

    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const int pid = ofPlatformStartProcess(argv, output, error);
    if (pid < 0) {
        result.message = "the compiler cannot be run: " + error;
        return result;
    }
    int status = 0;
    bool bEnded = false;
    while (!bEnded) {
        // Waiting in short slices lets bStop and the time limit be looked at in between. A
        // compiler that has ended is taken first, even if the limit has just passed.
        bEnded = ofPlatformWaitProcess(pid, 50, status);
        if (bEnded) break;
        // By the clock, not by the waits: on a busy machine a wait lasts longer than asked.
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start).count();
        if (bStop) {
            ofPlatformKillProcess(pid);
            result.message = "the build was abandoned";
            return result;
        }
        if (waited >= settings.timeLimitMillis) {
            ofPlatformKillProcess(pid);
            char line[96];
            // %g drops needless zeros: 60000 ms prints as 60 and 1500 ms as 1.5.
            snprintf(line, sizeof(line), "the build took longer than %g s and was stopped",
                     settings.timeLimitMillis / 1000.0);
            result.message = line;
            return result;
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        result.message = ofLiveFirstErrorLine(readAll(output));
        // A compiler can fail without printing anything, and the message must not stay empty
        // because the host shows it as the reason.
        if (result.message.empty()) {
            result.message = "the compiler ended with status " + std::to_string(status);
        }
        return result;
    }
    // What the compiler had to say about a good build (warnings) is the sketch's to see.
    const std::string said = readAll(output);
    if (!said.empty()) fputs(said.c_str(), stderr);
    result.bBuilt = true;
    result.library = library;
    return result;
}
