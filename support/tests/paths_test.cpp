/*
 * Tests the path and folder helpers, which work on backslash-separated names and write their
 * results into buffers of a given size. The first tests are tables of inputs and expected strings
 * for joining, splitting and changing extensions, with small buffers added to pin down the cutting
 * rules. The PathFolders tests run in a temporary working folder and cover counting, listing,
 * creating, moving and deleting. The last two cover the plainer join, which refuses a result that
 * does not fit, and the cleaning of file names in place.
 */
#include "support/file_names.h"
#include "support/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/packed_string_buffer.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// Folder and name may both be null, which the join treats like an empty string.
struct JoinCase {
    const char* folder;
    const char* name;
    const char* expected;
};

TEST(Paths, JoinResolvesLeadingComponents) {
    // Leading components of the name are resolved against the end of the folder. With Game\Objects
    // and ..\Modules\Jet, the ".." removes Objects and the rest is appended, giving
    // Game\Modules\Jet. With Objects and ..\..\a\b, the first ".." uses up Objects and the second
    // has nothing left to remove, so it stays in front: ..\a\b.
    const JoinCase cases[] = {
        {"Data", "", ""},
        {"Data", nullptr, ""},
        {"", "Options", ".\\Options"},
        {nullptr, "Options", ".\\Options"},
        {"Data", "Options.ini", "Data\\Options.ini"},
        {"Data\\", "Options.ini", "Data\\Options.ini"},
        {"", "Data\\x.ini", "Data\\x.ini"},                           // empty folder: the name as it stands
        {"Objects", "C:\\x\\y.dll", "C:\\x\\y.dll"},                  // a drive: as it stands
        {"Game\\Objects", "..\\Modules\\Jet", "Game\\Modules\\Jet"},  // lands in the first level
        {"Game\\Objects\\", "..\\Modules\\Jet", "Game\\Modules\\Jet"},
        {"Game\\Objects", ".\\Jet\\a.dll", "Game\\Objects\\Jet\\a.dll"},
        {"Game\\Objects", "..\\..\\a\\b", "a\\b"},
        {"Game\\Objects", "\\Missions\\m.msn", "Missions\\m.msn"},  // a leading "\" drops the folder
        {"Objects", "a\\..\\b", "Objects\\a\\..\\b"},  // the walk stops at the first plain component
        // Going above the folder's first level keeps the "..", so the name never lands lower.
        {"Objects", "..\\..\\a\\b", "..\\a\\b"},
        {".\\Objects", "..\\..\\x\\y", "..\\x\\y"},
        {".\\", "..\\x\\y", "..\\x\\y"},
        {"..", "..\\x\\y", "..\\..\\x\\y"},
        {"\\Game", "..\\..\\x\\y", "\\x\\y"},  // a root has no parent
    };
    for (const JoinCase& c : cases) {
        // Filled beforehand, so that an expected empty string has to be written by the join and is
        // not there by chance.
        char out[64] = "garbage";
        EXPECT_STREQ(pathJoin(c.folder, c.name, out, sizeof out), c.expected)
            << (c.folder ? c.folder : "null") << " + " << (c.name ? c.name : "null");
    }
    char small[8];
    // Eight bytes hold seven characters and the terminator, so the result is cut after Data\Lo and
    // no error is reported.
    EXPECT_STREQ(pathJoin("Data", "Long.ini", small, sizeof small), "Data\\Lo");
    char same[64] = "Data";  // the folder buffer may also be the output
    // The ".." removes Data, so nothing of the folder remains in front of x.
    EXPECT_STREQ(pathJoin(same, "..\\x", same, sizeof same), "x");
}

TEST(Paths, MakeFileNameAndDefaultExtension) {
    // The extension is added when the file name has none, with a dot supplied if it lacks one:
    // "ini" and ".ini" have the same effect. An empty name stays empty and does not turn into a
    // bare extension.
    struct Case {
        const char* folder;
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"", "Options", "INI", ".\\Options.INI"},
        {"", "dir.old\\file", "INI", "dir.old\\file.INI"},  // a dot in the folder part is no extension
        {"Cfg", "file.txt", "INI", "Cfg\\file.txt"},
        {"Cfg", "", "INI", ""},
        {"Cfg", "a", ".ini", "Cfg\\a.ini"},
        {"Cfg", "a", "", "Cfg\\a"},
        {"Cfg", "a", nullptr, "Cfg\\a"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_STREQ(pathMakeFileName(c.folder, c.name, c.extension, out, sizeof out), c.expected) << c.name;
    }
    char out[64];
    EXPECT_STREQ(pathSetDefaultExtension("x.y\\name", "INI", out, sizeof out), "x.y\\name.INI");
    EXPECT_STREQ(pathSetDefaultExtension("name.txt", "INI", out, sizeof out), "name.txt");

    // The buffer is filled exactly: abc, the dot and ini make seven characters, and the terminator
    // takes the eighth byte.
    char path[8] = "abc";
    pathAppendExtension(sizeof path, path, "ini");
    EXPECT_STREQ(path, "abc.ini");
    pathAppendComponent(sizeof path, path, "x");  // already fills size - 1 bytes: nothing
    EXPECT_STREQ(path, "abc.ini");
    char folder[16] = "";
    pathAppendComponent(sizeof folder, folder, "a");  // no separator before the first component
    pathAppendComponent(sizeof folder, folder, "b");
    EXPECT_STREQ(folder, "a\\b");
}

TEST(Paths, PartsOfAPath) {
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* baseName;
        const char* extension;
    } cases[] = {
        {"models\\jet.lod", "models", "jet.lod", "jet", "lod"},
        {"dir.old\\file", "dir.old", "file", "file", ""},
        {"a\\b.c.tga", "a", "b.c.tga", "b.c", "tga"},
        {"plain.ini", ".\\", "plain.ini", "plain", "ini"},
        {"folder\\", "folder", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_STREQ(pathGetDirectory(c.path, out, sizeof out), c.directory) << c.path;
        EXPECT_STREQ(pathGetFileName(c.path, out, sizeof out), c.fileName) << c.path;
        EXPECT_STREQ(pathGetBaseName(c.path, out, sizeof out), c.baseName) << c.path;
        EXPECT_STREQ(pathGetExtension(c.path, out, sizeof out), c.extension) << c.path;
    }
    // An empty or null extension removes the old one together with its dot, so a.b becomes a.
    struct Replace {
        const char* path;
        const char* extension;
        const char* expected;
    } replaces[] = {
        {"models\\jet.lod", "shd", "models\\jet.shd"},
        {"dir.old\\file", "ini", "dir.old\\file.ini"},
        {"a.b", "", "a"},
        {"a.b", ".c", "a.c"},
        {"a", nullptr, "a"},
    };
    for (const Replace& r : replaces) {
        char out[64];
        EXPECT_STREQ(pathReplaceExtension(r.path, r.extension, out, sizeof out), r.expected) << r.path;
    }
}

TEST(Paths, ExtensionAndStrippedPathLookOnlyAtTheFileNamePart) {
    struct Case {
        const char* path;
        const char* extension;
        const char* stripped;
    };
    // The name with a dot at its end has an empty extension, yet stripping still takes the dot
    // away.
    const Case cases[] = {
        {"dir.old\\file", "", "dir.old\\file"},
        {"a\\b.c.tga", "tga", "a\\b.c"},
        {"models\\jet.lod", "lod", "models\\jet"},
        {"plain", "", "plain"},
        {"name.", "", "name"},
        {".\\x.bmp", "bmp", ".\\x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char ext[16] = "junk";
        char stripped[64] = "junk";
        EXPECT_STREQ(pathGetExtension(c.path, ext, sizeof ext), c.extension) << c.path;
        EXPECT_STREQ(pathStripExtension(c.path, stripped, sizeof stripped), c.stripped) << c.path;
    }
    // Room for three characters and the terminator. The extension is removed first and the rest
    // cut afterwards, so abcdef.x gives abc.
    char small[4];
    EXPECT_STREQ(pathStripExtension("abcdef.x", small, sizeof small), "abc");
    EXPECT_STREQ(pathGetExtension("a.longext", small, sizeof small), "lon");
}

class PathFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // The set mixes upper and lower case and has a folder named like an ini file, so that
        // matching by pattern alone would count one too many.
        for (const char* f : {"a.ini", "B.INI", "c.txt", "d.ini/inside.txt", "Sub/x.ini"}) dir.write(f, "x");
    }
    // Rewinds first and then walks to the end, so it returns the whole content wherever the buffer
    // stood before.
    std::vector<std::string> read(PackedStringBuffer& buffer) {
        std::vector<std::string> names;
        for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
            names.emplace_back(buffer.strbufCurrent());
        return names;
    }
    testkit::CountingMem mem;
    testkit::TempDir dir;
    // Declared after dir because it is built from its path; it is therefore also destroyed before
    // dir.
    testkit::ScopedWorkingDir cwd{dir.path()};
};

TEST_F(PathFolders, CountAndListFilesAndFolders) {
    EXPECT_EQ(pathCountFiles("*.ini"), 2);  // the folder d.ini is not a file
    // Both the folder and the extension differ in case from what is on disk, and still match.
    EXPECT_EQ(pathCountFiles("sub\\*.INI"), 1);
    EXPECT_EQ(pathCountFiles("*.wav"), 0);
    EXPECT_EQ(pathCountFiles(nullptr), 0);

    PackedStringBuffer buffer;
    ASSERT_EQ(buffer.strbufAllocate(256), 1);
    // The last argument chooses whether extensions are dropped: 1 stores a and B, 0 stores a.ini
    // and B.INI. Each call appends to what the buffer already holds, which is why the list read
    // below has four names.
    EXPECT_EQ(pathListFiles(&buffer, "*.ini", 1), 2);
    EXPECT_EQ(pathListFiles(&buffer, "*.ini", 0), 2);
    // No match gives -1 here, whereas pathCountFiles gives 0, and the buffer stays as it was.
    EXPECT_EQ(pathListFiles(&buffer, "*.wav", 0), -1);
    EXPECT_EQ(read(buffer), (std::vector<std::string>{"a", "B", "a.ini", "B.INI"}));

    // Without the reset the folder names would follow the four file names.
    buffer.strbufReset();
    EXPECT_EQ(dirCountSubdirectories(), 2);
    EXPECT_EQ(dirListSubdirectories(&buffer), 2);
    EXPECT_EQ(read(buffer), (std::vector<std::string>{"d.ini", "Sub"}));
}

TEST_F(PathFolders, FolderOperations) {
    char start[260];
    pathGetCurrentDirectory(start, sizeof start);
    // The working folder is reported with backslashes, whatever separator the system uses.
    EXPECT_EQ(std::string(start).find('/'), std::string::npos);

    EXPECT_EQ(pathMakeDirectory("New"), 1);
    // Creating a folder that exists already counts as a failure.
    EXPECT_EQ(pathMakeDirectory("New"), 0);
    EXPECT_EQ(pathMakeDirectory(""), 0);
    EXPECT_EQ(pathDirectoryExists("sub"), 1);  // names are matched case-insensitively
    EXPECT_EQ(pathDirectoryExists("a.ini"), 0);
    EXPECT_EQ(pathDirectoryExists("Missing"), 0);
    char now[260];
    pathGetCurrentDirectory(now, sizeof now);
    EXPECT_STREQ(now, start);  // the existence test leaves the working folder as it was

    EXPECT_EQ(pathChangeDirectory(""), 0);
    EXPECT_EQ(pathChangeDirectory("Missing"), 0);
    ASSERT_EQ(pathChangeDirectory(".\\Sub"), 1);
    pathGetCurrentDirectory(now, sizeof now);
    EXPECT_EQ(std::string(now), std::string(start) + "\\Sub");
    // Back to the starting folder, because the names used below are relative to it.
    ASSERT_EQ(pathChangeDirectory(".."), 1);

    EXPECT_EQ(fileMove("moved.txt", "c.txt"), 1);  // new name first
    EXPECT_TRUE(dir.exists("moved.txt"));
    // The refused move leaves moved.txt in place, so the first delete below succeeds and the
    // second finds nothing.
    EXPECT_EQ(fileMove("a.ini", "moved.txt"), 0);  // the target exists
    EXPECT_EQ(fileDelete("moved.txt"), 1);
    EXPECT_EQ(fileDelete("moved.txt"), 0);
}

}  // namespace

// Unlike pathJoin, this join reports success as 1 or 0, resolves no components, and leaves a name
// without a folder as x.ini instead of .\x.ini.
TEST(PathJoinPlain, NamesWithAFolderStandAndOthersJoinTheFolder) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {".\\", "Sortiebook", ".\\Sortiebook"},
        {"Modules", "A.DLL", "Modules\\A.DLL"},
        {"Modules", "Data\\x.ini", "Data\\x.ini"},
        {"", "x.ini", "x.ini"},
        {nullptr, "x.ini", "x.ini"},
    };
    char out[64];
    for (const Case& c : cases) {
        ASSERT_EQ(pathJoinPlain(c.folder, c.name, out, sizeof out), 1) << c.name;
        EXPECT_STREQ(out, c.expected) << c.name;
    }
    // Six characters, the backslash and four more make 11, and the terminator needs one more byte.
    // Nothing is cut to fit: the join fails and empties the buffer, which still held the last
    // result of the loop.
    EXPECT_EQ(pathJoinPlain("Folder", "name", out, 11), 0);  // "Folder\name" needs 12 bytes
    EXPECT_STREQ(out, "");
}

TEST(PathCleanFileName, ForbiddenCharactersBecomeUnderscoresAndDotsAloneAreRefused) {
    // Every forbidden character is replaced by one underscore, so the length never changes and the
    // work can be done in place. Dots inside a longer name are kept: ..\..\x becomes .._.._x,
    // which has no separator left to climb with.
    struct Case {
        const char* name;
        const char* expected;
        int accepted;
    } cases[] = {
        {"Robin 2", "Robin 2", 1},
        {"a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j", 1},
        {"C:\\Windows", "C__Windows", 1},  // no drive prefix is kept
        {"..\\..\\x", ".._.._x", 1},
        {"v1.2", "v1.2", 1},
        {".", ".", 0},
        {"..", "..", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        char name[64];
        // Cleaning changes its argument, so the literal is copied into a writable array first.
        std::snprintf(name, sizeof name, "%s", c.name);
        EXPECT_EQ(pathCleanFileName(name), c.accepted) << c.name;
        EXPECT_STREQ(name, c.expected) << c.name;
    }
    EXPECT_EQ(pathCleanFileName(nullptr), 0);
}
