// Shaders on the recording fake: compile and link errors with the file's name and the GL's
// message, a failed shader drawing as if none were bound, uniforms set by name (a missing
// one said once), and reloading from files on the runtime's clock, a broken edit keeping
// the program that ran.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "log_capture.h"
#include "fixture.h"
#include "ofShader.h"

namespace {

const char* const kFragment = "uniform vec4 colour; void main() { gl_FragColor = colour; }";

// Gives each test a temporary directory of its own. SetUp() only fixes the two paths; neither file
// exists until the test calls write(), so a test can choose which of the two is there, broken or
// absent.
class Shaders : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // mkdtemp() overwrites the six X's in place, so it needs a writable buffer, and the string
        // holds the real directory name only after the call.
        std::string pattern = ::testing::TempDir() + "shaders.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        vertexPath = dir + "/wave.vert";
        fragmentPath = dir + "/wave.frag";
    }
    void TearDown() override {
        // rmdir() removes only an empty directory, so both files go first. For a file the test
        // never wrote, unlink() just fails and the result is ignored.
        unlink(vertexPath.c_str());
        unlink(fragmentPath.c_str());
        rmdir(dir.c_str());
        RuntimeTest::TearDown();
    }

    // Replaces the file as an editor does: a new file renamed over the old one.
    void write(const std::string& path, const std::string& text) {
        const std::string temporary = path + ".new";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. The rename below therefore puts a complete text in place, and a reload sees
        // the old text or the new one, not a half of either.
        std::ofstream(temporary) << text;
        ASSERT_EQ(rename(temporary.c_str(), path.c_str()), 0);
    }

    std::string dir, vertexPath, fragmentPath;
};

TEST_F(Shaders, ErrorsNameTheFileAndGiveTheGlsMessageAndAFailedShaderBindsNothing) {
    write(vertexPath, "void main() { gl_Position = ftransform(); }");
    write(fragmentPath, std::string("void main() { ") + fake::kCompileError + " }");
    // Each row fails for one reason, and message is the piece of the log that tells it. In the
    // second row the fragment file is broken as well, yet one line is expected: the unreadable
    // vertex file ends the load.
    const struct {
        const char* what;
        std::string vertex, fragment;
        const char* message;
    } cases[] = {
        {"a fragment shader that does not compile", vertexPath, fragmentPath,
         "cannot compile "},
        {"a missing vertex file", dir + "/missing.vert", fragmentPath,
         "cannot read "},
        {"a folder", vertexPath, dir, "not a regular file"},
    };
    for (const auto& c : cases) {
        ofShader shader;
        // Starts true, so the check below passes only if load() really returned false.
        bool bLoaded = true;
        const std::string log = logOf([&] { bLoaded = shader.load(c.vertex, c.fragment); });
        EXPECT_FALSE(bLoaded) << c.what;
        EXPECT_FALSE(shader.isLoaded()) << c.what;
        EXPECT_EQ(linesIn(log), 1) << c.what << ": " << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // "starts with" test.
        EXPECT_EQ(log.rfind("OF_ERROR: ofShader: ", 0), 0u) << log;
        // Drops the calls made by load(), so the zero counts below speak only of begin(), the
        // uniform and end(). Even the unbinding call of end() must be absent.
        fake::clearCalls();
        shader.begin();
        shader.setUniform4f("colour", 1, 0, 0, 1);
        shader.end();
        EXPECT_EQ(fake::count("glUseProgram"), 0u) << c.what;
        EXPECT_EQ(fake::count("glUniform4f"), 0u) << c.what;
    }
    // The compiler's message and the file it is about.
    ofShader shader;
    const std::string log = logOf([&] { shader.load(vertexPath, fragmentPath); });
    EXPECT_NE(log.find(fragmentPath + ": 0:1(1): error: fake error"), std::string::npos) << log;
    // This shader is still alive, so zero means that the failed load itself left no program
    // behind, not that a destructor removed it.
    EXPECT_EQ(fake::livePrograms(), 0);
}

// Sources that would cost the GL's compiler without bound are refused before it sees
// them, with one line: macros that expand past a million tokens, and a statement chaining
// more operators than the compiler's recursion has stack for. Sources just within both,
// and macros that expand modestly, compile.
TEST_F(Shaders, SourcesPastWhatTheCompilerSurvivesAreRefusedBeforeItSeesThem) {
    std::string doubling = "#define A0 x = x * 1.01;\n";
    for (int i = 1; i <= 22; i++)
        doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                    std::to_string(i - 1) + "\n";
    const std::string use22 = doubling + "void main() { float x = 1.0; A22 gl_FragColor = vec4(x); }";
    const std::string use10 = doubling + "void main() { float x = 1.0; A10 gl_FragColor = vec4(x); }";
    std::string fourTimes = "#define F(a) a a a a\nvoid main() { float x = 1.0; ";
    for (int i = 0; i < 12; i++) fourTimes += "F(";
    fourTimes += "x = x * 1.01;";
    for (int i = 0; i < 12; i++) fourTimes += ")";
    fourTimes += " gl_FragColor = vec4(x); }";
    std::string empty = "#define E\n#define B0 E E\n";
    for (int i = 1; i < 60; i++)
        empty += "#define B" + std::to_string(i) + " B" + std::to_string(i - 1) + " B" +
                 std::to_string(i - 1) + "\n";
    empty += "void main() { B59 gl_FragColor = vec4(1.0); }";
    auto chain = [](int nTerms) {
        std::string sum = "x";
        for (int i = 1; i < nTerms; i++) sum += "+x";
        return "void main() { float x = 1.0; x = " + sum + "; gl_FragColor = vec4(x); }";
    };
    // Each macro the one before it: nothing expands much, but deep.
    std::string nested = "#define M0 1.0\n";
    for (int i = 1; i <= 1100; i++)
        nested += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "\n";
    nested += "void main() { float x = M1100; gl_FragColor = vec4(x); }";
    const struct {
        const char* what;
        std::string source;
        const char* refusal;  // nullptr: compiles
    } cases[] = {
        {"2^22 statements from 23 doubling macros", use22, "its macros expand to more than 1000000 tokens"},
        {"a function macro four times its argument, nested 12 deep", fourTimes, "more than 1000000 tokens"},
        {"empty macros doubled 2^60 times", empty, "more than 1000000 tokens"},
        {"a sum of 35000 terms", chain(35000), "a statement chains more than 4096 operators"},
        // With its "=", a sum of n terms chains n operators.
        {"a sum of 4097 terms, an operator past the bound", chain(4097), "more than 4096 operators"},
        {"macros nested past the scan's depth", nested, "its macros nest more than 1024 deep"},
        {"a sum of 4096 terms, at the bound", chain(4096), nullptr},
        {"2^10 statements from doubling macros", use10, nullptr},
        {"a macro used inside its own body stays a word",
         "#define x x + 1.0\nvoid main() { float y = 1.0; gl_FragColor = vec4(y); }", nullptr},
    };
    for (const auto& c : cases) {
        fake::clearCalls();
        ofShader shader;
        bool bLoaded = false;
        const std::string log = logOf([&] { bLoaded = shader.setupShaderFromSource("", c.source); });
        if (c.refusal == nullptr) {
            EXPECT_TRUE(bLoaded) << c.what << ": " << log;
            EXPECT_EQ(log, "") << c.what;
            continue;
        }
        EXPECT_FALSE(bLoaded) << c.what;
        EXPECT_EQ(linesIn(log), 1) << c.what << ": " << log;
        EXPECT_EQ(log.rfind("OF_ERROR: ofShader: cannot compile fragment source: ", 0), 0u) << c.what << ": " << log;
        EXPECT_NE(log.find(c.refusal), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(fake::count("glCompileShader"), 0u) << c.what;
        EXPECT_EQ(fake::livePrograms(), 0) << c.what;
    }
}

TEST_F(Shaders, UniformsGoToTheProgramByNameAndAMissingOneIsSaidOnce) {
    ofShader shader;
    ASSERT_TRUE(shader.setupShaderFromSource("", kFragment));
    EXPECT_EQ(fake::count("glAttachShader"), 1u) << "no vertex shader for an empty source";
    // Outside begin() and end() nothing is set.
    shader.setUniform4f("colour", 1, 0, 0, 1);
    EXPECT_EQ(fake::count("glUniform4f"), 0u);

    std::string log;
    for (int frame = 0; frame < 3; frame++) {
        log += logOf([&] {
            shader.begin();
            shader.setUniform4f("colour", 0.25f, 0.5f, 0.75f, 1);
            shader.setUniform1f(std::string("missing"), 2);
            shader.end();
        });
    }
    EXPECT_EQ(fake::last("glUseProgram")->a[0], 0);
    // Three frames with two calls each: begin() binds the program and end() binds 0, which is why
    // the last call has 0.
    EXPECT_EQ(fake::count("glUseProgram"), 6u);
    EXPECT_EQ(fake::count("glUniform4f"), 3u);
    // Argument 0 is the uniform's location, so the four components are a[1] to a[4] and a[3] is
    // the third, 0.75.
    EXPECT_EQ(fake::last("glUniform4f")->a[3], 0.75);
    EXPECT_EQ(fake::count("glUniform1f"), 0u);
    EXPECT_EQ(linesIn(log), 1) << log;
    EXPECT_NE(log.find("no uniform \"missing\""), std::string::npos) << log;
    // Each name is asked for once.
    EXPECT_EQ(fake::count("glGetUniformLocation"), 2u);
}

TEST_F(Shaders, ATextureGoesToItsUnitAndTheSamplerGetsTheUnit) {
    ofShader shader;
    ASSERT_TRUE(shader.setupShaderFromSource("", "uniform sampler2D picture; void main() {}"));
    ofTexture texture;
    ASSERT_TRUE(texture.allocate(4, 4, 4));
    shader.begin();
    fake::clearCalls();
    shader.setUniformTexture("picture", texture, 2);
    EXPECT_EQ(fake::names({"glActiveTexture", "glBindTexture", "glUniform1i"}),
              (std::vector<std::string>{"glActiveTexture", "glBindTexture", "glActiveTexture",
                                        "glUniform1i"}));
    EXPECT_EQ(fake::calls("glActiveTexture")[0]->a[0], GL_TEXTURE2);
    // The active unit goes back to 0 after the bind. Otherwise a later bind that expects unit 0
    // would land on unit 2.
    EXPECT_EQ(fake::last("glActiveTexture")->a[0], GL_TEXTURE0);
    EXPECT_EQ(fake::last("glBindTexture")->a[1], texture.getTextureId());
    // A sampler takes the plain unit number, here 2, not GL_TEXTURE2 and not the texture's id.
    EXPECT_EQ(fake::last("glUniform1i")->a[1], 2);
    shader.end();
}

TEST_F(Shaders, AnEditedFileIsReloadedAtTheNextCheckAndABrokenEditKeepsTheProgramThatRan) {
    write(vertexPath, "void main() { gl_Position = ftransform(); }");
    write(fragmentPath, kFragment);
    ofShader shader;
    ASSERT_TRUE(shader.load(vertexPath, fragmentPath));
    const unsigned int first = shader.getProgram();

    // The files are looked at inside begin(), so an empty begin() and end() pair is enough to
    // trigger a reload that is due.
    auto frame = [&] {
        shader.begin();
        shader.end();
    };
    write(fragmentPath, std::string(kFragment) + " // edited");
    // The fake clock moves only when told, so the limit can be tested exactly: one millisecond
    // short nothing is checked, and the next one makes the check due.
    fake::advanceMs(ofShader::reloadCheckMillis - 1);
    frame();
    EXPECT_EQ(shader.getProgram(), first) << "looked at the files before the check was due";
    fake::advanceMs(1);
    frame();
    const unsigned int second = shader.getProgram();
    EXPECT_NE(second, first);
    // The replaced program must be deleted; a leaked one would make this 2.
    EXPECT_EQ(fake::livePrograms(), 1);

    // A broken edit: one line, and the program that ran goes on running.
    write(fragmentPath, std::string("void main() { ") + fake::kCompileError + " }");
    fake::advanceMs(ofShader::reloadCheckMillis);
    const std::string log = logOf([&] {
        frame();
        // Ten more checks fall due on the same broken file. None may log again, so the count below
        // stays at the one line of the first failure.
        for (int i = 0; i < 10; i++) {
            fake::advanceMs(ofShader::reloadCheckMillis);
            frame();
        }
    });
    EXPECT_EQ(linesIn(log), 1) << log;
    EXPECT_NE(log.find("cannot compile " + fragmentPath), std::string::npos) << log;
    EXPECT_EQ(shader.getProgram(), second);
    EXPECT_EQ(fake::last("glUseProgram")->a[0], 0);

    // A missing file is a file being replaced: nothing happens until it is back, fixed.
    ASSERT_EQ(unlink(fragmentPath.c_str()), 0);
    fake::advanceMs(ofShader::reloadCheckMillis);
    EXPECT_EQ(logOf(frame), "");
    write(fragmentPath, kFragment);
    fake::advanceMs(ofShader::reloadCheckMillis);
    frame();
    // The text is the one loaded at the start of the test, but coming back to it still builds a
    // new program.
    EXPECT_NE(shader.getProgram(), second);
    EXPECT_EQ(fake::livePrograms(), 1);
}

// Edits an editor can make that a check on the name, the size or one file alone would miss,
// and a uniform whose location moves with the edit.
TEST_F(Shaders, EveryKindOfEditToEitherFileIsReloadedWithTheNewProgramsLocations) {
    write(vertexPath, "void main() { gl_Position = ftransform(); }");
    std::string fragment = kFragment;
    write(fragmentPath, fragment);
    ofShader shader;
    ASSERT_TRUE(shader.load(vertexPath, fragmentPath));
    // Saved in place, same size, same inode: only the modification time tells. It moves a
    // second each time, so that a file system's coarse clock cannot hide the edit.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    auto inPlace = [&](const std::string& path, const std::string& text) {
        struct stat before, after;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        std::ofstream(path, std::ios::in | std::ios::out) << text;
        times[1].tv_sec += 1;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size) << text;
        ASSERT_EQ(after.st_ino, before.st_ino);
    };
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"the fragment file replaced, its uniform moved",
         [&] { write(fragmentPath, fragment = "uniform  vec4 colour; void main() { }"); }},
        {"the fragment file saved in place at the same size, its uniform moved",
         [&] { inPlace(fragmentPath, fragment = "uniform vec4 colour ; void main() { }"); }},
        {"the vertex file alone, replaced",
         [&] { write(vertexPath, "void main() { gl_Position = ftransform() ; }"); }},
        {"the vertex file alone, saved in place at the same size",
         [&] { inPlace(vertexPath, "void main() { gl_Position = ftransform();  }"); }},
        {"the fragment file saved in place at the same size, its uniform gone",
         [&] { inPlace(fragmentPath, fragment = "uniform vec4 COLOUR ; void main() { }"); }},
        {"the fragment file saved in place at the same size, its uniform back",
         [&] { inPlace(fragmentPath, fragment = "uniform vec4 colour;  void main() { }"); }},
    };
    for (const auto& e : edits) {
        const unsigned int before = shader.getProgram();
        e.edit();
        fake::advanceMs(ofShader::reloadCheckMillis);
        fake::clearCalls();
        logOf([&] {
            shader.begin();
            shader.setUniform4f("colour", 0, 0, 0, 1);
            shader.end();
        });
        EXPECT_NE(shader.getProgram(), before) << e.what;
        EXPECT_EQ(fake::livePrograms(), 1) << e.what;
        // The location is the new program's, asked for again and never carried over.
        const size_t at = fragment.find("colour");
        ASSERT_EQ(fake::count("glUniform4f"), at == std::string::npos ? 0u : 1u) << e.what;
        if (at != std::string::npos) {
            EXPECT_EQ(fake::last("glUniform4f")->a[0], at) << e.what;
        }
    }
}

TEST_F(Shaders, AShaderThatFailedAtFirstStartsWorkingWhenItsFileIsFixed) {
    write(fragmentPath, std::string("void main() { ") + fake::kCompileError + " }");
    ofShader shader;
    // logOf() is used here only to keep the expected error out of the test's output.
    logOf([&] { EXPECT_FALSE(shader.load("", fragmentPath)); });
    write(fragmentPath, kFragment);
    fake::advanceMs(ofShader::reloadCheckMillis);
    // One begin() both reloads and binds: the failed load kept its paths, so the repaired file is
    // picked up and its program is current at once.
    shader.begin();
    EXPECT_TRUE(shader.isLoaded());
    EXPECT_EQ(fake::currentProgram(), shader.getProgram());
    shader.end();
}

}  // namespace
