// The patch tool's dialog through the scripted backend, and its apply mode, on the host core.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/core/catalog_writer.h"
#include "platform/dialog/backends.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "tools/Archdiff/archdiff_app.h"

namespace {

using Lines = std::vector<std::string>;

class ArchdiffApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string old, changed;
        ASSERT_TRUE(catalogBuild({{"Map.bmp", "old map"}, {"Radio.wav", "same"}}, old));
        ASSERT_TRUE(catalogBuild({{"Map.bmp", "new map!"}, {"Radio.wav", "same"}}, changed));
        dir.write("Old/Hangar.cat", old);
        dir.write("New/Hangar.cat", changed);
        dir.write("Out/.keep", "");
        root = game(dir.path());
    }

    // Runs the program's part after the core start with the script; the transcript is kept.
    int run(const Lines& script) {
        IniFile settings(".\\Archdiff.ini", 1, 0, 0xF000);
        plat::dialog::ScriptedBackend backend(script);
        std::ostringstream err;
        const int code = archdiffRun(settings, backend, err);
        transcript = backend.transcript;
        errors = err.str();
        return code;
    }
    std::string value(const char* key) {
        IniFile saved(".\\Archdiff.ini", 0, 0, 0);
        char text[260];
        return saved.iniGetString("Archdiff", key, "<missing>", text, sizeof text);
    }
    static std::string game(std::string path) {
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }
    bool shown(const std::string& prefix) const {
        for (const std::string& line : transcript)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }

    testkit::CoreBringup core;
    const testkit::TempDir& dir = core.dir;
    std::string root;
    Lines transcript;
    std::string errors;
};

TEST_F(ArchdiffApp, AFirstRunWritesAllSixKeys) {
    EXPECT_EQ(run({"close"}), 0);
    for (const char* key : {"SrcDirectory", "DstDirectory", "OutDirectory"})
        EXPECT_EQ(value(key), root) << key;
    for (const char* key : {"SrcFilename", "DstFilename", "PatchFilename"}) EXPECT_EQ(value(key), "") << key;
    EXPECT_EQ(value("ApplyPatch"), "<missing>");
}

TEST_F(ArchdiffApp, EnterDoesNothingAndEscapeClosesAndSaves) {
    EXPECT_EQ(run({"enter", "press 1002", "file Old\\Hangar.cat", "enter", "escape", "press 1003"}), 0);
    // The form is shown again after each Enter; Escape ends it before the last line.
    EXPECT_EQ(transcript,
              (Lines{"form Archdiff", "enter", "form Archdiff", "press 1002",
                     "open " + root + " (Catalog Files (*.cat), All Files (*.*))", "file Old\\Hangar.cat",
                     "form Archdiff", "enter", "form Archdiff", "escape"}));
    EXPECT_EQ(value("SrcFilename"), root + "\\Old\\Hangar.cat");
    EXPECT_EQ(value("SrcDirectory"), root + "\\Old");
    EXPECT_EQ(value("DstFilename"), "");
}

TEST_F(ArchdiffApp, ACancelledBrowseLeavesTheNameEmpty) {
    ASSERT_EQ(run({"press 1003", "file New\\Hangar.cat", "close"}), 0);
    EXPECT_EQ(value("DstFilename"), root + "\\New\\Hangar.cat");
    // The browse opens in the destination's folder and, cancelled, leaves no name.
    ASSERT_EQ(run({"press 1003", "cancel", "close"}), 0);
    EXPECT_TRUE(shown("open " + root + "\\New ("));
    EXPECT_EQ(value("DstFilename"), "");
    EXPECT_EQ(value("DstDirectory"), root + "\\New");
}

TEST_F(ArchdiffApp, CreateWritesThePatchAndTellsTheResult) {
    ASSERT_EQ(run({"press 1002", "file Old\\Hangar.cat", "press 1003", "file New\\Hangar.cat", "press 1014",
                   "file Out\\Update", "close"}),
              0);
    EXPECT_TRUE(dir.exists("Out/Update.PAT"));
    EXPECT_TRUE(shown("message Archdiff: Patch written: " + root + "\\Out\\Update.PAT 2 files, 1 of them"));
    EXPECT_EQ(value("PatchFilename"), root + "\\Out\\Update.PAT");
    EXPECT_EQ(value("OutDirectory"), root + "\\Out");
    // Again: the save chooser opens in the patch's folder and asks before replacing it; a no asks
    // again, a cancel writes nothing.
    const std::string before = dir.read("Out/Update.PAT");
    ASSERT_EQ(run({"press 1014", "file Update", "no", "cancel", "close"}), 0);
    EXPECT_TRUE(shown("save " + root + "\\Out ("));
    EXPECT_TRUE(shown("message Save As: Update.PAT already exists."));
    EXPECT_EQ(dir.read("Out/Update.PAT"), before);
    // A typed source name counts; a failure is told.
    ASSERT_EQ(run({"type 1011 Old\\Missing.cat", "press 1014", "file Other", "close"}), 0);
    EXPECT_TRUE(shown("message Archdiff: The patch was not written: the source catalog " + root +
                      "\\Old\\Missing.cat does not exist."));
    EXPECT_FALSE(dir.exists("Out/Other.PAT"));
}

TEST_F(ArchdiffApp, ApplyPatchRunsWithoutTheDialog) {
    ASSERT_EQ(run({"press 1002", "file Old\\Hangar.cat", "press 1003", "file New\\Hangar.cat", "press 1014",
                   "file Old\\Update", "close"}),
              0);
    dir.write("Archdiff.ini", "[Archdiff]\r\nApplyPatch=Old\\Update.PAT\r\n");
    EXPECT_EQ(run({"close"}), 0);
    EXPECT_TRUE(transcript.empty());
    EXPECT_EQ(dir.read("Old/Hangar.cat"), dir.read("New/Hangar.cat"));
    // Applied once more, and with an empty name: refused with a line, no dialog.
    EXPECT_EQ(run({}), 1);
    EXPECT_NE(errors.find("Archdiff: the patch Old\\Update.PAT was not applied: "), std::string::npos)
        << errors;
    dir.write("Archdiff.ini", "[Archdiff]\r\nApplyPatch=\r\n");
    EXPECT_EQ(run({"close"}), 1);
    EXPECT_TRUE(transcript.empty());
    EXPECT_NE(errors.find("the patch \"\" was not applied: no patch file was named"), std::string::npos)
        << errors;
}

}  // namespace
