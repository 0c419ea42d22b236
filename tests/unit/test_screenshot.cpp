// Screenshots: the GL calls that read the window back, the PNG they turn into, the file
// name's frame number and what a failure leaves behind.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture.h"
#include "ofImage.h"
#include "png_read.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
};

bool readPng(const std::string& path, Picture& picture) {
    return readPngRgb(path, picture.width, picture.height, picture.rgb);
}

// A scratch directory per test, removed with whatever is in it.
class Screenshot : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        std::string pattern = ::testing::TempDir() + "screenshot.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        for (const std::string& name : files()) {
            std::string path = dir + "/" + name;
            if (rmdir(path.c_str()) != 0) unlink(path.c_str());
        }
        rmdir(dir.c_str());
        RuntimeTest::TearDown();
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // An empty file in the scratch directory.
    bool makeFile(const std::string& name) {
        FILE* f = fopen((dir + "/" + name).c_str(), "w");
        return f != nullptr && fclose(f) == 0;
    }

    std::string logged(const std::string& path, bool& bSaved) {
        fflush(stdout);
        ::testing::internal::CaptureStdout();
        bSaved = ofSaveScreen(path);
        return ::testing::internal::GetCapturedStdout();
    }

    // The picture must be the fake's pattern for `buffer`, flipped: PNG rows run top down,
    // GL's bottom up.
    void expectPattern(const std::string& path, int w, int h, GLenum buffer) {
        Picture p;
        ASSERT_TRUE(readPng(path, p)) << path;
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.height, h);
        for (int row = 0; row < h; row++)
            for (int col = 0; col < w; col++) {
                const fake::Pixel want = fake::pixelPattern(col, h - 1 - row, buffer);
                const unsigned char* got = &p.rgb[((size_t)row * w + col) * 3];
                ASSERT_EQ(got[0], want.r) << col << "," << row;
                ASSERT_EQ(got[1], want.g) << col << "," << row;
                ASSERT_EQ(got[2], want.b) << col << "," << row;
            }
    }

    std::string dir;
};

// Saves the screen from inside the application's draw hook.
struct SavesWhileDrawing : ofBaseApp {
    std::string path;
    bool bSaved = false;
    void draw() override {
        if (!path.empty()) bSaved = ofSaveScreen(path);
        path.clear();
    }
};

}  // namespace

TEST_F(Screenshot, AfterAFrameItReadsTheFrontBufferAndWritesItTopRowFirst) {
    // An odd width: rows of 3-byte pixels are not 4-byte aligned.
    openWindow(33, 21);
    runApp(new ofBaseApp());
    frame();
    glPixelStorei(GL_PACK_ALIGNMENT, 8);  // whatever the application left
    fake::clearCalls();

    const std::string path = dir + "/after.png";
    EXPECT_TRUE(ofSaveScreen(path));
    EXPECT_EQ(fake::names({"glPixelStorei", "glReadBuffer", "glReadPixels"}),
              (std::vector<std::string>{"glPixelStorei", "glReadBuffer", "glReadPixels",
                                        "glReadBuffer", "glPixelStorei"}));
    const fake::Call* read = fake::last("glReadPixels");
    EXPECT_EQ(std::vector<double>(read->a, read->a + 6),
              (std::vector<double>{0, 0, 33, 21, GL_RGB, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(fake::calls("glReadBuffer")[0]->a[0], GL_FRONT);
    EXPECT_EQ(fake::calls("glPixelStorei")[0]->a[1], 1);
    // GL is left as it was found.
    EXPECT_EQ(fake::packAlignment(), 8);
    EXPECT_EQ(fake::readBuffer(), (GLenum)GL_BACK);

    expectPattern(path, 33, 21, GL_FRONT);
    EXPECT_EQ(files(), std::vector<std::string>{"after.png"});  // no temporary left
}

// Mesa's software rasterisers read a double-buffered window's front buffer back as black,
// while their back buffer keeps the frame they copied to the window.
TEST_F(Screenshot, AfterAFrameSoftwareRasterisersAreReadFromTheBackBuffer) {
    openWindow(12, 10);
    runApp(new ofBaseApp());
    frame();
    struct Case {
        const char* renderer;
        GLenum buffer;
    };
    for (Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", GL_BACK}, Case{"softpipe", GL_BACK},
                   Case{"Mesa X11 swrast", GL_BACK}, Case{"AMD Radeon RX 6600 (radeonsi)", GL_FRONT},
                   Case{"", GL_FRONT}}) {
        fake::setRenderer(c.renderer);
        fake::clearCalls();
        EXPECT_TRUE(ofSaveScreen(dir + "/shot.png")) << c.renderer;
        EXPECT_EQ(fake::calls("glReadBuffer")[0]->a[0], c.buffer) << c.renderer;
        expectPattern(dir + "/shot.png", 12, 10, c.buffer);
    }
}

TEST_F(Screenshot, WhileDrawingItReadsTheBackBuffer) {
    openWindow(40, 30);
    SavesWhileDrawing* app = new SavesWhileDrawing();
    runApp(app);
    frame();
    app->path = dir + "/during.png";
    frame();
    EXPECT_TRUE(app->bSaved);
    expectPattern(dir + "/during.png", 40, 30, GL_BACK);
    EXPECT_EQ(fake::readBuffer(), (GLenum)GL_BACK);
}

TEST_F(Screenshot, ARunOfHashesInTheFileNameBecomesTheZeroPaddedFrameNumber) {
    openWindow(8, 8);
    runApp(new ofBaseApp());
    for (int i = 0; i < 42; i++) frame();
    ASSERT_EQ(ofGetFrameNum(), 42);
    ASSERT_EQ(mkdir((dir + "/in#dir").c_str(), 0777), 0);

    struct Case {
        const char* name;
        const char* written;
    };
    const Case cases[] = {
        {"shot-####.png", "shot-0042.png"},
        {"#.png", "42.png"},       // shorter than the number: the whole number
        {"a##b###.png", "a42b###.png"},  // the first run only
        {"in#dir/x##.png", "in#dir/x42.png"},  // directories keep their hashes
        {"%s%n%d.png", "%s%n%d.png"},  // no format is read from the caller's string
        {"plain.png", "plain.png"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ofSaveScreen(dir + "/" + c.name)) << c.name;
        Picture p;
        EXPECT_TRUE(readPng(dir + "/" + c.written, p)) << c.name << " -> " << c.written;
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"%s%n%d.png", "42.png", "a42b###.png", "in#dir",
                                                 "plain.png", "shot-0042.png"}));
}

TEST_F(Screenshot, FailuresLogAnErrorReturnFalseAndLeaveNothingBehind) {
    const std::string noWindow = dir + "/no-window.png";
    bool bSaved = true;
    EXPECT_NE(logged(noWindow, bSaved).find("OF_ERROR: "), std::string::npos);
    EXPECT_FALSE(bSaved);

    openWindow(16, 16);
    runApp(new ofBaseApp());
    frame();
    ASSERT_EQ(mkdir((dir + "/a-directory.png").c_str(), 0777), 0);
    ASSERT_TRUE(makeFile("a-file"));
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing directory", dir + "/missing/x.png"},
        {"under a file", dir + "/a-file/x.png"},
        {"onto a directory", dir + "/a-directory.png"},  // fails at the rename
        {"empty path", ""},
        {"no file name", dir + "/"},
    };
    for (const Case& c : cases) {
        const std::string out = logged(c.path, bSaved);
        EXPECT_FALSE(bSaved) << c.what;
        EXPECT_EQ(out.rfind("OF_ERROR: ", 0), 0u) << c.what << ": " << out;
        EXPECT_NE(out.find(c.path), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"a-directory.png", "a-file"}));
}

// A sketch saving every frame into a folder nobody made hears of it once, not every frame;
// each folder is said once, and again once it has worked and gone missing again.
TEST_F(Screenshot, AMissingFolderIsSaidOnceUntilASaveIntoItWorks) {
    openWindow(8, 8);
    runApp(new ofBaseApp());
    frame();
    ASSERT_TRUE(makeFile("a-file"));
    struct Step {
        const char* what;
        std::string path;
        bool bSaved;
        int nLines;
    };
    const Step steps[] = {
        {"first into missing/", dir + "/missing/a.png", false, 1},
        {"again into missing/", dir + "/missing/b.png", false, 0},
        {"into another missing folder", dir + "/other/a.png", false, 1},
        {"under a file", dir + "/a-file/a.png", false, 1},
        {"under the file again", dir + "/a-file/b.png", false, 0},
        {"missing/ once more", dir + "/missing/c.png", false, 0},
    };
    auto run = [&](const Step& s) {
        bool bSaved = !s.bSaved;
        const std::string out = logged(s.path, bSaved);
        EXPECT_EQ(bSaved, s.bSaved) << s.what;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), s.nLines) << s.what << ": " << out;
        if (s.nLines > 0) {
            EXPECT_EQ(out.rfind("OF_ERROR: ", 0), 0u) << s.what << ": " << out;
        }
    };
    for (const Step& s : steps) run(s);

    // Made, saved into, removed: the next failure there is news again.
    ASSERT_EQ(mkdir((dir + "/missing").c_str(), 0777), 0);
    run({"into missing/ once made", dir + "/missing/d.png", true, 0});
    ASSERT_EQ(unlink((dir + "/missing/d.png").c_str()), 0);
    ASSERT_EQ(rmdir((dir + "/missing").c_str()), 0);
    run({"into missing/ once gone again", dir + "/missing/e.png", false, 1});
    run({"and after that", dir + "/missing/f.png", false, 0});
    EXPECT_EQ(files(), std::vector<std::string>{"a-file"});
}
