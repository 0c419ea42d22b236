// The data folder: a relative name a loader is given resolves inside it (data/ beside the
// executable when there is one, else the working directory, or the folder
// ofSetDataPathRoot names), an absolute one stays as it is, and every loader's error line
// names the full path it tried. The default beside the executable is seen from a small
// program copied beside folders the test makes.
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "log_capture.h"
#include "ofImage.h"
#include "ofShader.h"
#include "ofTrueTypeFont.h"
#include "picture_files.h"

namespace {

namespace fs = std::filesystem;

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string workingDirectory() {
    return fs::current_path().string();
}

class DataPath : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        std::string pattern = ::testing::TempDir() + "data-path.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = fs::canonical(pattern).string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        RuntimeTest::TearDown();
    }

    void write(const std::string& path, const std::vector<unsigned char>& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }

    std::string dir;
};

TEST_F(DataPath, RelativeNamesResolveInTheFolderAndAbsoluteOnesStayAsTheyAre) {
    const std::string here = workingDirectory();
    const struct {
        std::string root;  // given to ofSetDataPathRoot; "" for the default
        std::string name, full;
    } cases[] = {
        // No data/ beside the test executable: the working directory.
        {"", "a.png", here + "/a.png"},
        {"", "sub/a.png", here + "/sub/a.png"},
        {dir, "a.png", dir + "/a.png"},
        {dir + "//", "sub/a.png", dir + "/sub/a.png"},
        {dir, "../a.png", dir + "/../a.png"},
        {"relative/folder", "a.png", here + "/relative/folder/a.png"},
        {"/", "a.png", "/a.png"},
        {dir, "/etc/hosts", "/etc/hosts"},
        {dir, "", ""},
    };
    for (const auto& c : cases) {
        ofSetDataPathRoot(c.root);
        EXPECT_EQ(ofToDataPath(c.name), c.full) << "'" << c.name << "' in '" << c.root << "'";
    }
    // Back to the default.
    ofSetDataPathRoot(dir);
    ofSetDataPathRoot("");
    EXPECT_EQ(ofToDataPath("a.png"), here + "/a.png");
    // A folder longer than a path may be: one line, and the folder stays.
    ofSetDataPathRoot(dir);
    const std::string log = logOf([] { ofSetDataPathRoot("/" + std::string(PATH_MAX, 'x')); });
    EXPECT_EQ(linesIn(log), 1) << log;
    EXPECT_EQ(ofToDataPath("a.png"), dir + "/a.png");
}

TEST_F(DataPath, EveryLoaderOpensTheFileInTheDataFolder) {
    fake::makeContextCurrent(true);
    write(dir + "/pictures/dot.png", pictures::png(2, 2, 3, std::vector<unsigned char>(12, 200)));
    std::ifstream real(kDejaVuSans, std::ios::binary);
    write(dir + "/font.ttf", std::vector<unsigned char>((std::istreambuf_iterator<char>(real)), {}));
    const std::string fragment = "uniform vec4 colour; void main() { gl_FragColor = colour; }";
    write(dir + "/glow.frag", std::vector<unsigned char>(fragment.begin(), fragment.end()));
    ofSetDataPathRoot(dir);
    std::string log = logOf([&] {
        ofImage image;
        EXPECT_TRUE(image.load("pictures/dot.png"));
        EXPECT_EQ(image.getWidth(), 2);
        ofTrueTypeFont font;
        EXPECT_TRUE(font.load("font.ttf", 12));
        EXPECT_EQ(font.getFilePath(), dir + "/font.ttf");
        // A family is still a family, though the data folder is looked in first.
        EXPECT_TRUE(font.load("DejaVu Sans", 12));
        EXPECT_EQ(font.getFilePath(), kDejaVuSans);
        ofShader shader;
        EXPECT_TRUE(shader.load("", "glow.frag"));
    });
    EXPECT_EQ(log, "");
}

// A missing or wrong file, under a data folder that is there and one that is not: one line,
// naming the full path that was tried.
TEST_F(DataPath, EveryLoadersErrorNamesTheFullPathItTried) {
    fake::makeContextCurrent(true);
    fs::create_directories(dir + "/folder.png");
    write(dir + "/plain", {1, 2, 3});
    const std::string gone = dir + "/no-such-folder";
    const struct {
        const char* what;
        std::string root;
        std::function<bool()> load;
        std::string path;
    } cases[] = {
        {"a missing image", dir, [] { ofImage i; return i.load("missing.png"); },
         dir + "/missing.png"},
        {"a folder for an image", dir, [] { ofImage i; return i.load("folder.png"); },
         dir + "/folder.png"},
        {"an image in a data folder that is not there", gone,
         [] { ofImage i; return i.load("a.png"); }, gone + "/a.png"},
        {"an image under a data folder that is a file", dir + "/plain",
         [] { ofImage i; return i.load("a.png"); }, dir + "/plain/a.png"},
        {"a missing font file", dir, [] { ofTrueTypeFont f; return f.load("fonts/none.ttf", 12); },
         dir + "/fonts/none.ttf"},
        {"a name that is no file and no family", dir,
         [] { ofTrueTypeFont f; return f.load("none.ttf", 12); }, dir + "/none.ttf"},
        {"a missing fragment shader", dir, [] { ofShader s; return s.load("", "none.frag"); },
         dir + "/none.frag"},
        {"a missing vertex shader", dir,
         [] { ofShader s; return s.load("none.vert", "none.frag"); }, dir + "/none.vert"},
        {"a shader in a data folder that is not there", gone,
         [] { ofShader s; return s.load("", "a.frag"); }, gone + "/a.frag"},
    };
    for (const auto& c : cases) {
        ofSetDataPathRoot(c.root);
        bool bLoaded = true;
        const std::string log = logOf([&] { bLoaded = c.load(); });
        EXPECT_FALSE(bLoaded) << c.what;
        EXPECT_EQ(linesIn(log), 1) << c.what << ":\n" << log;
        EXPECT_NE(log.find(c.path), std::string::npos) << c.what << ":\n" << log;
    }
}

// The probe copied into bin/ of a folder of the test's making, run from another folder.
std::string probeSays(const std::string& top, const std::string& name) {
    const std::string probe = top + "/bin/probe";
    fs::create_directories(top + "/bin");
    fs::create_directories(top + "/elsewhere");
    if (!fs::exists(probe)) fs::copy_file(DATA_PATH_PROBE, probe);
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        if (chdir((top + "/elsewhere").c_str()) != 0) _exit(3);
        execl(probe.c_str(), probe.c_str(), name.c_str(), (char*)nullptr);
        _exit(4);
    }
    close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, (size_t)n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (status " + std::to_string(status) + ")";
    return out;
}

TEST_F(DataPath, TheDefaultIsDataBesideTheExecutableWhenItIsAFolder) {
    const std::vector<unsigned char> dot = pictures::png(1, 1, 3, {9, 9, 9});
    // Without data/ beside it: the working directory.
    const std::string none = dir + "/none/elsewhere/dot.png";
    EXPECT_EQ(probeSays(dir + "/none", "dot.png"),
              "OF_ERROR: ofImage: cannot load " + none + ": No such file or directory\n" + none +
                  " not loaded\n");
    // With it: there, whatever the working directory.
    write(dir + "/with/bin/data/dot.png", dot);
    EXPECT_EQ(probeSays(dir + "/with", "dot.png"), dir + "/with/bin/data/dot.png loaded\n");
    EXPECT_EQ(probeSays(dir + "/with", dir + "/with/bin/data/dot.png"),
              dir + "/with/bin/data/dot.png loaded\n");
    // A file called data is no data folder.
    write(dir + "/file/bin/data", dot);
    write(dir + "/file/elsewhere/dot.png", dot);
    EXPECT_EQ(probeSays(dir + "/file", "dot.png"), dir + "/file/elsewhere/dot.png loaded\n");
}

}  // namespace
