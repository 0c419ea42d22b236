// How long a live edit takes to show: the live host runs a one-file sketch headless, and
// the benchmark saves an edit of its colour again and again. For each save it measures
// the time from the save to the sketch's first line from the new version (printed from
// its draw, so the new picture is being drawn), and reads the host's own line for that
// version: how long the compiler ran, and the time from the end of the build to the end
// of the new version's first frame (the load, the swap, and the wait for the frame).
//
// Usage: live_reload [SAVES]   (default 10); prints the median, least and most of each.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string sketch(int version) {
    std::ostringstream s;
    s << "#include \"ofMain.h\"\n#include <stdio.h>\n"
         "class benchApp : public ofBaseApp {\npublic:\n"
         "    void draw() override {\n"
         "        ofSetColor(" << (version * 37) % 256 << ", 120, 200);\n"
         "        ofRect(0, 0, ofGetWidth(), ofGetHeight());\n"
         "        printf(\"version " << version << "\\n\");\n"
         "        fflush(stdout);\n"
         "    }\n};\nOF_LIVE_APP(benchApp);\n";
    return s.str();
}

void summarise(const char* what, std::vector<double> v, const char* unit) {
    std::sort(v.begin(), v.end());
    printf("%-34s median %8.1f %s   least %8.1f   most %8.1f   (%zu saves)\n", what,
           v[v.size() / 2], unit, v.front(), v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int nSaves = argc > 1 ? atoi(argv[1]) : 10;
    if (nSaves < 1) {
        fprintf(stderr, "usage: live_reload [SAVES]\n");
        return 2;
    }
    char folder[] = "/tmp/live-reload.XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string source = std::string(folder) + "/sketch.cpp";
    const std::string said = std::string(folder) + "/host.txt";
    std::ofstream(source) << sketch(0);

    // The host's output comes through a pipe, its lines into a file.
    int out[2];
    if (pipe(out) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {SWAYING_COLUMN_LIVE_PATH, "--headless", "--size", "640x480",
                                     source};
    std::vector<char*> argvHost;
    for (std::string& a : args) argvHost.push_back(&a[0]);
    argvHost.push_back(nullptr);
    extern char** environ;
    pid_t pid = -1;
    if (posix_spawn(&pid, argvHost[0], &actions, nullptr, argvHost.data(), environ) != 0) return 1;
    close(out[1]);
    FILE* host = fdopen(out[0], "r");
    char line[256];
    auto waitFor = [&](int version) {
        const std::string wanted = "version " + std::to_string(version) + "\n";
        while (fgets(line, sizeof(line), host) != nullptr) {
            if (wanted == line) return true;
        }
        return false;
    };
    if (!waitFor(0)) return 1;

    std::vector<double> toPicture;
    for (int k = 1; k <= nSaves; k++) {
        // Half a second after the last swap, so each save is a build of its own.
        usleep(500 * 1000);
        const auto saved = std::chrono::steady_clock::now();
        std::ofstream(source) << sketch(k);
        if (!waitFor(k)) return 1;
        toPicture.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - saved)
                .count());
    }
    std::vector<double> builds, toFrame;
    std::ifstream lines(said);
    for (std::string l; std::getline(lines, l);) {
        int version = 0;
        double build = 0, frame = 0;
        const size_t at = l.find("version ");
        if (at != std::string::npos &&
            sscanf(l.c_str() + at, "version %d running: built in %lf s, first frame %lf ms", &version,
                   &build, &frame) == 3 &&
            version > 1) {
            builds.push_back(build * 1000);
            toFrame.push_back(frame);
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    fclose(host);
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    if (builds.empty()) return 1;
    summarise("save -> new picture", toPicture, "ms");
    summarise("compiler run", builds, "ms");
    summarise("build end -> first new frame", toFrame, "ms");
    return 0;
}
