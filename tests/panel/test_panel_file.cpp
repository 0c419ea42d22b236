// The panel's settings file: what save writes, load reads back into a fresh panel; a file
// load does not take leaves every value as it was, with one line naming the file and the
// line.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "log_capture.h"
#include "ofPanel.h"

namespace {

// A sketch's parameters and its panel, made fresh for each use.
struct Sketch {
    // The values here are the ones atDefaults() compares with, so change both together. The panel
    // is declared after the parameters it is given, so it is destroyed before them.
    ofParameter<float> radius{"radius", 20, 1, 100};
    ofParameter<int> count{"count", 100, 1, 500};
    ofParameter<bool> bTrails{"trails", false};
    ofParameter<ofColor> tint{"tint", ofColor(255, 128, 0, 255)};
    ofPanel panel{"blobs"};
    // Counts runs of the button's action, so a test can tell that loading a file presses nothing.
    int nPressed = 0;

    // The order of these calls is the order of the lines in a saved file, which the round-trip
    // test matches as one run of text.
    Sketch() {
        panel.add(radius);
        panel.add(count);
        panel.add(bTrails);
        panel.add(tint);
        panel.addButton("reseed", [this] { nPressed++; });
    }

    // True while no parameter has moved from its starting value; this is how the tests below tell
    // that a refused file changed nothing, not even in part.
    bool atDefaults() const {
        return radius.get() == 20 && count.get() == 100 && !bTrails.get() &&
               tint.get().r == 255 && tint.get().g == 128 && tint.get().b == 0 && tint.get().a == 255;
    }
};

// Gives each test a new folder of its own, so files of the same name in two tests never meet.
struct PanelFile : ::testing::Test {
    std::string folder;

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "panel_file.XXXXXX";
        // mkdtemp writes the unique name over the X's in place, so pattern holds the real folder
        // name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The quotes keep a temporary path with spaces in it as one word for the shell.
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    // Binary mode lets carriage returns and NUL bytes reach the disk unchanged. The unnamed stream
    // closes at the end of its statement, so the file is complete before its path is returned.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(PanelFile, WhatOneRunSavesAFreshOneLoadsExactly) {
    const std::string path = folder + "/blobs.ini";
    {
        // The first sketch is gone before the second is made, so the file is all that links them.
        Sketch first;
        first.radius = 33.3f;  // no short decimal holds it exactly
        // None of the four values set here is a default, so a value that load skipped would show
        // up below.
        first.count = 437;
        first.bTrails = true;
        first.tint = ofColor(1.5f, 2, 3, 4);
        ASSERT_TRUE(first.panel.save(path));
    }
    Sketch fresh;
    // A load that succeeds must also log nothing.
    ASSERT_EQ(logOf([&] { EXPECT_TRUE(fresh.panel.load(path)); }), "");
    EXPECT_EQ(fresh.radius.get(), 33.3f);
    EXPECT_EQ(fresh.count.get(), 437);
    EXPECT_TRUE(fresh.bTrails.get());
    EXPECT_EQ(fresh.tint.get().r, 1.5f);
    EXPECT_EQ(fresh.tint.get().a, 4);
    EXPECT_EQ(fresh.nPressed, 0) << "a button is no value";
    // A person may edit it: one value a line under the panel's name.
    EXPECT_NE(read(path).find("[blobs]\nradius = 33.2999992\ncount = 437\ntrails = true\n"),
              std::string::npos)
        << read(path);
}

TEST_F(PanelFile, ValuesPastTheirRangeAreBroughtWithinItAndThoseLeftOutStay) {
    // Mixes a CRLF line end, blanks inside the brackets, an indented name and an = without spaces,
    // all of which load accepts. The count is below what a 32-bit int holds, yet it is treated as
    // out of range and ends at the minimum, 1, not as a malformed number.
    const std::string path = write("edited.ini",
                                   "# edited by hand\r\n[ blobs ]\n  radius=1e9\ncount = -99999999999\n\n"
                                   "; tint and trails left out\n");
    Sketch s;
    ASSERT_TRUE(s.panel.load(path));
    EXPECT_EQ(s.radius.get(), 100);
    EXPECT_EQ(s.count.get(), 1);
    EXPECT_FALSE(s.bTrails.get());
    EXPECT_EQ(s.tint.get().g, 128);
}

// One file text and the result expected of load; a null said marks a file that must be taken.
struct BadFile {
    const char* what;
    const char* text;  // nullptr: no file at all
    const char* said;  // what the one line says after the file's name
};

TEST_F(PanelFile, AFileNotTakenLeavesEveryValueAsItWasWithOneLineNamingItsLine) {
    const BadFile cases[] = {
        {"missing", nullptr, ": No such file or directory"},
        {"empty", "", ": no [blobs] line"},
        {"of another panel", "[walkers]\nradius = 5\n", ": line 1: the values of the panel \"walkers\""},
        {"a value before the section", "radius = 5\n[blobs]\n", ": line 1: a value before the [blobs] line"},
        {"a second section", "[blobs]\nradius = 5\n[blobs]\n", ": line 3: a second section"},
        {"an unclosed section", "[blobs\n", ": line 1: a section's name ends with ]"},
        {"a parameter it lacks", "[blobs]\nradius = 5\nspeed = 3\n", ": line 3: no parameter \"speed\""},
        {"a button as a value", "[blobs]\nreseed = 1\n", ": line 2: no parameter \"reseed\""},
        {"a line without =", "[blobs]\nradius 5\n", ": line 2: not NAME = VALUE"},
        {"a value given twice", "[blobs]\nradius = 5\nradius = 6\n", ": line 3: \"radius\" is given twice"},
        {"a word for a float", "[blobs]\ncount = 3\nradius = big\n", ": line 3: \"big\" is not a finite number"},
        {"nan", "[blobs]\nradius = nan\n", ": line 2: \"nan\" is not a finite number"},
        {"inf", "[blobs]\nradius = inf\n", ": line 2: \"inf\" is not a finite number"},
        {"past a double", "[blobs]\nradius = 1e999\n", ": line 2: \"1e999\" is not a finite number"},
        {"trailing junk", "[blobs]\nradius = 5px\n", ": line 2: \"5px\" is not a finite number"},
        {"no value", "[blobs]\nradius =\n", ": line 2: \"\" is not a finite number"},
        {"a fraction for an int", "[blobs]\ncount = 2.5\n", ": line 2: \"2.5\" is not a whole number"},
        {"a number for a bool", "[blobs]\ntrails = 1\n", ": line 2: \"1\" is neither true nor false"},
        {"two numbers for a colour", "[blobs]\ntint = 1 2\n", ": line 2: \"1 2\" is not a colour"},
        {"five numbers for a colour", "[blobs]\ntint = 1 2 3 4 5\n", ": line 2: \"1 2 3 4 5\" is not a colour"},
        {"a word in a colour", "[blobs]\ntint = 1 red 3\n", ": line 2: \"1 red 3\" is not a colour"},
        {"a NUL byte", "[blobs]\nradius = 5\0\n", ": line 2: a NUL byte"},
        {"cut in its last line", "[blobs]\nradius = 5\ncount = 3", nullptr},  // taken
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing creates this file, so the case without a text loads a path that does not exist.
        std::string path = folder + "/absent.ini";
        // In the NUL case strlen stops after 18 characters; adding 2 takes in the NUL and the
        // newline behind it, 20 bytes in all.
        if (c.text != nullptr) {
            // The NUL byte case holds one past the end of its C string.
            std::string text(c.text, c.said == nullptr || std::string(c.what) != "a NUL byte"
                                         ? strlen(c.text)
                                         : strlen(c.text) + 2);
            path = write("bad.ini", text);
        }
        Sketch s;
        bool taken = true;
        const std::string log = logOf([&] { taken = s.panel.load(path); });
        // A last line without a newline still counts, so count becomes 3.
        if (c.said == nullptr) {
            EXPECT_TRUE(taken) << log;
            EXPECT_EQ(s.count.get(), 3);
            continue;
        }
        EXPECT_FALSE(taken);
        EXPECT_TRUE(s.atDefaults()) << "a value was set from a file not taken";
        EXPECT_EQ(linesIn(log), 1) << log;
        // The path and the reason are searched for as one string, so they must stand next to each
        // other in the log line.
        EXPECT_NE(log.find(path + c.said), std::string::npos) << log;
    }
}

TEST_F(PanelFile, WhatIsNoSettingsFileIsRefusedWithoutReadingIt) {
    // 2 << 20 is 2,097,152 bytes of one # comment under a correct section line, so only the size
    // gives a reason to refuse it.
    const std::string big = write("big.ini", "[blobs]\n" + std::string(2 << 20, '#') + "\n");
    ASSERT_EQ(mkdir((folder + "/a-folder").c_str(), 0700), 0);
    for (const std::string& path : {big, folder + "/a-folder"}) {
        Sketch s;
        const std::string log = logOf([&] { EXPECT_FALSE(s.panel.load(path)); });
        EXPECT_EQ(linesIn(log), 1) << log;
        EXPECT_NE(log.find(path + ": "), std::string::npos) << log;
        EXPECT_TRUE(s.atDefaults());
    }
}

TEST_F(PanelFile, ASaveThatCannotBeMadeSaysSoAndLeavesWhatWasThere) {
    Sketch s;
    const std::string log =
        logOf([&] { EXPECT_FALSE(s.panel.save(folder + "/no-such-folder/blobs.ini")); });
    EXPECT_EQ(linesIn(log), 1) << log;
    EXPECT_NE(log.find("no-such-folder/blobs.ini: "), std::string::npos) << log;

    // A name that would not read back is refused before anything is written.
    const std::string kept = write("kept.ini", "[blobs]\nradius = 7\n");
    // Written as a line, this name has an = of its own before the one that separates name and
    // value.
    ofParameter<float> odd{"a = b", 1, 0, 2};
    s.panel.add(odd);
    EXPECT_EQ(linesIn(logOf([&] { EXPECT_FALSE(s.panel.save(kept)); })), 1);
    EXPECT_EQ(read(kept), "[blobs]\nradius = 7\n");
    // grep succeeds only on a match, so a nonzero status means no name in the folder, hidden ones
    // included, contains "part".
    EXPECT_NE(system(("ls -A '" + folder + "' | grep -q part").c_str()), 0)
        << "a temporary file was left";
}

}  // namespace
