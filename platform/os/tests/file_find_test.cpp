/*
 * Exercises the file, folder and search calls with game-style paths, where backslashes separate
 * folders and letter case does not matter. Each fixture test works in its own temporary folder,
 * made the working folder, so relative names reach real files there. Files are set up and read
 * back through dir with their exact names, which shows what the calls did on the case-sensitive
 * file system below.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/find.h"
#include "testing/temp_dir.h"

namespace {

using namespace plat::os;

// The order of the members matters: cwd takes its path from dir, and is destroyed before it.
class FileTest : public ::testing::Test {
protected:
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
};

TEST_F(FileTest, OpenReadWriteSeekSizeClose) {
    // kOpenCreate makes a missing file but not the folders on the way to it.
    int fd = fileOpen("Sub\\File.bin", kOpenWrite | kOpenCreate);
    EXPECT_EQ(fd, -1);  // the folder does not exist
    ASSERT_TRUE(makeDir("Sub"));
    EXPECT_FALSE(makeDir("SUB"));  // exists already (case-insensitively)
    fd = fileOpen("sub\\File.bin", kOpenWrite | kOpenCreate | kOpenTruncate);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fileWrite(fd, "0123456789", 10), 10);
    EXPECT_EQ(fileClose(fd), 0);

    fd = fileOpen("SUB\\FILE.BIN", kOpenRead);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fileSize(fd), 10);
    char buf[16] = {};
    // Four bytes before the end of ten is position 6, so the read below asks for 16 bytes and gets
    // the last 4.
    EXPECT_EQ(fileSeek(fd, -4, kSeekEnd), 6);
    EXPECT_EQ(fileRead(fd, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(fileRead(fd, buf, sizeof buf), 0);  // end of file
    EXPECT_EQ(fileSeek(fd, 2, kSeekSet), 2);
    EXPECT_EQ(fileSeek(fd, 3, kSeekCur), 5);
    EXPECT_EQ(fileSeek(fd, 0, 7), -1);  // unknown origin
    EXPECT_EQ(fileClose(fd), 0);
    EXPECT_EQ(fileOpen("Sub", kOpenRead), -1);  // a folder is not a file
    EXPECT_EQ(fileOpen("missing.bin", kOpenRead), -1);
}

TEST_F(FileTest, RenameRefusesAnExistingTargetAndStatReportsFolders) {
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    // Both names are found despite their case, and the existing b.txt blocks the rename.
    // Overwriting is left to replaceFile.
    EXPECT_FALSE(renameFile("A.TXT", "B.TXT"));
    EXPECT_TRUE(renameFile("A.TXT", "c.txt"));
    EXPECT_TRUE(fileExists("C.txt"));
    EXPECT_FALSE(fileExists("a.txt"));
    EXPECT_TRUE(removeFile("c.TXT"));
    EXPECT_FALSE(removeFile("c.TXT"));
    ASSERT_TRUE(makeDir("Folder"));
    EXPECT_TRUE(dirExists("folder"));
    EXPECT_FALSE(fileExists("folder"));
    FileStatus st;
    ASSERT_TRUE(fileStat("b.txt", st));
    EXPECT_EQ(st.size, 1);
}

TEST_F(FileTest, ReplaceRenamesOverAnExistingTargetOfAnyCase) {
    dir.write("new.tmp", "new");
    dir.write("Old.dat", "old");
    EXPECT_TRUE(replaceFile("NEW.TMP", "old.DAT"));
    EXPECT_FALSE(fileExists("new.tmp"));
    EXPECT_EQ(dir.read("Old.dat"), "new");             // the existing file's name is kept
    EXPECT_TRUE(replaceFile("Old.dat", "fresh.dat"));  // no target yet
    EXPECT_EQ(dir.read("fresh.dat"), "new");
    // A missing source must fail without touching the target, as the next check confirms.
    EXPECT_FALSE(replaceFile("missing.tmp", "fresh.dat"));
    EXPECT_EQ(dir.read("fresh.dat"), "new");
}

TEST_F(FileTest, CurrentFolderFollowsGamePaths) {
    ASSERT_TRUE(makeDir("Inner"));
    // Later results are compared with this spelling of the folder, so the test does not rely on
    // dir.path() being written the same way.
    std::string before = getCurrentDir();
    ASSERT_TRUE(setCurrentDir(".\\INNER"));
    // The folder's real name comes back, not the INNER that was asked for.
    EXPECT_EQ(getCurrentDir(), before + "/Inner");
    ASSERT_TRUE(setCurrentDir(".."));
    EXPECT_EQ(getCurrentDir(), before);
    EXPECT_FALSE(setCurrentDir("NoSuchFolder"));
}

TEST_F(FileTest, RealPathFollowsLinksToWhereTheyLead) {
    ASSERT_TRUE(makeDir("Inner"));
    ASSERT_TRUE(makeDir("Elsewhere"));
    // The link lies in Inner but leads to its sibling, so a result that merely tidied up the text
    // of the path would be wrong.
    ASSERT_EQ(::symlink((getCurrentDir() + "/Elsewhere").c_str(), "Inner/Out"), 0);
    std::string real;
    ASSERT_TRUE(realPath(".\\INNER\\out", real));
    EXPECT_EQ(real, getCurrentDir() + "/Elsewhere");
    ASSERT_TRUE(realPath("Inner\\..\\Inner", real));
    EXPECT_EQ(real, getCurrentDir() + "/Inner");
    // The path must exist to be resolved, and a drive letter is refused even though Inner exists.
    EXPECT_FALSE(realPath("Inner\\Missing", real));
    EXPECT_FALSE(realPath("C:\\Inner", real));
}

TEST_F(FileTest, ListingsMatchPatternsCaseInsensitivelyInSortedOrder) {
    for (const char* name :
         {"pilot2.PLT", "Pilot1.plt", "notes.txt", "alpha.plt", "mission01.msn", "mission1.msn"})
        dir.write(name, "x");
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.plt", {"alpha.plt", "Pilot1.plt", "pilot2.PLT"}},
        {"PILOT?.PLT", {"Pilot1.plt", "pilot2.PLT"}},
        {"mission??.msn", {"mission01.msn"}},
        {".\\*.TXT", {"notes.txt"}},
        {"*.xyz", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        FindData data;
        FindHandle h = findFirst(c.pattern, data);
        // Without a match there is no handle to advance or close, and found stays empty.
        if (h != -1) {
            do found.push_back(data.name);
            while (findNext(h, data));
            findClose(h);
        }
        EXPECT_EQ(found, c.names) << c.pattern;
    }
}

TEST(Wildcard, Matches) {
    // As in DOS, *.* also takes names without a dot.
    EXPECT_TRUE(wildcardMatch("*.*", "noextension"));
    EXPECT_TRUE(wildcardMatch("a*b*c", "AxxBxxC"));
    EXPECT_FALSE(wildcardMatch("a*b*c", "axxbxx"));
    EXPECT_TRUE(wildcardMatch("*", ""));
    EXPECT_FALSE(wildcardMatch("?", ""));
}

}  // namespace
