/*
 * Checks how game paths, with backslashes and any letter case, are turned into the real names on a
 * case-sensitive file system. Failures must leave the output alone, and create mode tolerates a
 * missing last component. Two tests aim at the cached folder scans, which must neither hide a new
 * file nor be mistaken for those of another folder.
 */
#include "platform/os/path_resolver.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/os/file.h"
#include "testing/temp_dir.h"

namespace {

using plat::os::ResolveMode;
using plat::os::resolvePath;

class PathResolverTest : public ::testing::Test {
protected:
    // The names mix upper and lower case so that a lookup has to find the real spelling, not just
    // fold the path to one case.
    void SetUp() override {
        dir.write("Data/Menus/MainMenu.INI", "x");
        dir.write("Data/readme.txt", "y");
        dir.write("top.txt", "z");
    }
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
};

TEST_F(PathResolverTest, ResolvesGamePathsToRealFiles) {
    // Expected results use forward slashes and the spelling on disk; a path that names nothing
    // beyond the working folder becomes a single dot.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"Data\\Menus\\MainMenu.INI", "Data/Menus/MainMenu.INI"},
        {"data\\menus\\mainmenu.ini", "Data/Menus/MainMenu.INI"},  // every component folded
        {"DATA/MENUS/MAINMENU.ini", "Data/Menus/MainMenu.INI"},    // forward slashes too
        {".\\Data\\README.TXT", "Data/readme.txt"},                // leading ".\"
        {"Data\\Menus\\..\\readme.txt", "Data/readme.txt"},        // ".." goes up
        {"Data\\.\\Menus\\.\\mainmenu.ini", "Data/Menus/MainMenu.INI"},
        {"Data\\\\Menus\\\\MainMenu.ini", "Data/Menus/MainMenu.INI"},  // doubled separators
        {"TOP.TXT", "top.txt"},
        {"", "."},
        {".\\", "."},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(resolvePath(c.path, out)) << c.path;
        EXPECT_EQ(out, c.expected) << c.path;
    }
}

TEST_F(PathResolverTest, RefusesMissingFilesDriveLettersAndNull) {
    // The starting value reveals a refusal that writes to out anyway.
    std::string out = "unchanged";
    EXPECT_FALSE(resolvePath("Data\\Missing.ini", out));
    EXPECT_FALSE(resolvePath("Nowhere\\MainMenu.INI", out));
    EXPECT_FALSE(resolvePath("C:\\Data\\readme.txt", out));
    // A drive letter is refused without a separator after it, too.
    EXPECT_FALSE(resolvePath("c:readme.txt", out));
    EXPECT_FALSE(resolvePath(nullptr, out));
    EXPECT_EQ(out, "unchanged");
}

TEST_F(PathResolverTest, CreateModeKeepsANewLastComponentInTheRealFolder) {
    std::string out;
    // The existing folders take their real spelling while the new name keeps the caller's.
    ASSERT_TRUE(resolvePath("data\\menus\\New.ini", out, ResolveMode::kCreate));
    EXPECT_EQ(out, "Data/Menus/New.ini");
    // A folder on the way must exist.
    EXPECT_FALSE(resolvePath("data\\nothere\\New.ini", out, ResolveMode::kCreate));
}

TEST_F(PathResolverTest, SeesFilesCreatedAfterTheFolderWasScanned) {
    std::string out;
    // This miss has to come first: without a scan made before Later.txt exists, the second lookup
    // would prove nothing about stale scans.
    ASSERT_FALSE(resolvePath("data\\LATER.TXT", out));  // scans Data
    dir.write("Data/Later.txt", "new");
    ASSERT_TRUE(resolvePath("data\\LATER.TXT", out));
    EXPECT_EQ(out, "Data/Later.txt");
}

TEST_F(PathResolverTest, RelativeNamesFollowTheWorkingFolderWhenFoldersShareAModificationTime) {
    dir.write("One/First.txt", "1");
    dir.write("Two/Second.txt", "2");
    // Same time stamps on both folders: only their identity tells the cached scans apart.
    const timespec times[2] = {{1000000000, 5}, {1000000000, 5}};
    // Set after the files are written, because adding a file changes its folder's modification
    // time.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("One").c_str(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("Two").c_str(), times, 0), 0);
    std::string out;
    {
        testkit::ScopedWorkingDir one(dir.file("One"));
        ASSERT_TRUE(resolvePath("FIRST.TXT", out));  // scans "."
        EXPECT_EQ(out, "First.txt");
    }
    testkit::ScopedWorkingDir two(dir.file("Two"));
    ASSERT_TRUE(resolvePath("SECOND.TXT", out));
    EXPECT_EQ(out, "Second.txt");
    // A scan of One reused for Two would still find First.txt here.
    EXPECT_FALSE(resolvePath("FIRST.TXT", out));
}

TEST_F(PathResolverTest, AbsolutePathsStayAbsolute) {
    std::string out;
    // The temporary folder's own path is joined to a part in the wrong case, so one path mixes
    // both separators.
    std::string game = dir.path() + "\\DATA\\README.TXT";
    ASSERT_TRUE(resolvePath(game.c_str(), out));
    EXPECT_EQ(out, dir.path() + "/Data/readme.txt");
}

}  // namespace
