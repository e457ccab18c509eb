/*
 * Checks that replacing a file is all or nothing: after a failed or abandoned write the old
 * contents stand, no temporary file remains and the error names the file and the cause. Failures
 * come from an injected byte budget or from a full tmpfs, and the folder is listed afterwards to
 * catch leftovers. The injection outlasts the write it was set for, so a test that sets it has to
 * switch it off again with -1.
 */
#include "platform/os/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/find.h"
#include "testing/small_tmpfs.h"
#include "testing/temp_dir.h"

namespace {

using namespace plat::os;

// Names of the matching entries in the working folder, without subfolders; empty when nothing
// matches. findFirst already fills data with the first match, hence the do loop.
std::vector<std::string> listing(const char* pattern = "*") {
    std::vector<std::string> names;
    FindData data;
    FindHandle h = findFirst(pattern, data);
    if (h == -1) return names;
    do {
        if (!(data.attributes & kAttrSubdir)) names.push_back(data.name);
    } while (findNext(h, data));
    findClose(h);
    return names;
}

// dir stands before cwd because cwd is built from its path. TearDown switches the injection off
// even when a failed ASSERT leaves a test early.
class SafeWriteTest : public ::testing::Test {
protected:
    void TearDown() override { fileInjectWriteFailure(-1, 0); }
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
};

TEST_F(SafeWriteTest, AFailedWriteKeepsThePreviousFileAndSaysWhy) {
    const std::string previous = "[Options]\r\nVolume=80\r\n";
    const std::string next(20000, 'n');
    // The budget is the number of bytes let through before the error: 0 stops the first byte,
    // 19999 the last of the 20000.
    for (int64_t budget : {int64_t{0}, int64_t{1}, int64_t{8192}, static_cast<int64_t>(next.size()) - 1}) {
        dir.write("Data.bin", previous);
        fileInjectWriteFailure(budget, ENOSPC);
        std::string why;
        EXPECT_FALSE(writeWholeFile("Data.bin", next.data(), next.size(), &why)) << budget;
        EXPECT_EQ(why, "cannot write Data.bin: No space left on device");
        EXPECT_EQ(dir.read("Data.bin"), previous) << budget;
        EXPECT_EQ(listing(), std::vector<std::string>{"Data.bin"}) << "a temporary file was left behind";
    }
    fileInjectWriteFailure(-1, 0);
    ASSERT_TRUE(writeWholeFile("Data.bin", next.data(), next.size()));
    EXPECT_EQ(dir.read("Data.bin"), next);
}

TEST_F(SafeWriteTest, ReplacesTheFileOfAnyLetterCaseAndKeepsItsPermissions) {
    dir.write("Options.ini", "old");
    // 0640 differs from the usual modes of a new file, 0644 or 0600, so a lost permission shows.
    ASSERT_EQ(::chmod(dir.file("Options.ini").c_str(), 0640), 0);
    ASSERT_TRUE(writeWholeFile("OPTIONS.INI", "new", 3));
    // The pattern ignores case, so a second file named OPTIONS.INI would be listed too.
    EXPECT_EQ(listing("Options*"), std::vector<std::string>{"Options.ini"});
    EXPECT_EQ(dir.read("Options.ini"), "new");
    struct stat st;
    ASSERT_EQ(::stat(dir.file("Options.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A link keeps pointing at the file it named, which gets the new contents.
    dir.write("Real.ini", "old");
    ASSERT_EQ(::symlink("Real.ini", dir.file("Link.ini").c_str()), 0);
    ASSERT_TRUE(writeWholeFile("Link.ini", "linked", 6));
    EXPECT_EQ(dir.read("Real.ini"), "linked");
    struct stat link;
    // lstat looks at the link itself; stat would follow it to Real.ini.
    ASSERT_EQ(::lstat(dir.file("Link.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    // A new file in a folder of the game path.
    ASSERT_TRUE(makeDir("Sub"));
    ASSERT_TRUE(writeWholeFile("sub\\New.txt", "", 0));
    EXPECT_TRUE(dir.exists("Sub/New.txt"));
}

TEST_F(SafeWriteTest, OnlyACommitReplacesTheTarget) {
    dir.write("Keep.txt", "keep");
    {
        AtomicFile file;
        ASSERT_TRUE(file.open("Keep.txt"));
        ASSERT_TRUE(file.write("lost", 4));
        EXPECT_EQ(dir.read("Keep.txt"), "keep");  // not yet
    }                                             // never committed
    EXPECT_EQ(dir.read("Keep.txt"), "keep");
    EXPECT_EQ(listing(), std::vector<std::string>{"Keep.txt"});

    AtomicFile file;
    ASSERT_TRUE(file.open("Keep.txt"));
    ASSERT_TRUE(file.write("abc", 3));
    fileInjectWriteFailure(0, EIO);
    EXPECT_FALSE(file.write("def", 3));
    // With the injection off the next write could pass by itself, so its refusal shows that the
    // earlier failure sticks.
    fileInjectWriteFailure(-1, 0);
    EXPECT_FALSE(file.write("ghi", 3));  // the failure is remembered
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), "cannot write Keep.txt: Input/output error");
    EXPECT_EQ(dir.read("Keep.txt"), "keep");

    ASSERT_TRUE(makeDir("Folder"));
    EXPECT_FALSE(file.open("Folder"));
    EXPECT_EQ(file.error(), "cannot create Folder: Is a directory");
    EXPECT_FALSE(file.open("Missing\\File.txt"));
    EXPECT_EQ(listing(), std::vector<std::string>{"Keep.txt"});
}

TEST(SafeWriteFullDisk, AFullFileSystemKeepsThePreviousFile) {
    // Beside the 16 KiB file at most 48 KiB are free, too little for 128 KiB. The closing 32 KiB
    // write fits only if the failed attempt's space was released.
    testkit::SmallTmpfs disk(64 * 1024);
    testkit::TempDir plain;
    // Where mounting is refused, an injected failure stands in for the full disk.
    const bool injected = !disk.available();
    testkit::ScopedWorkingDir cwd(injected ? plain.path() : disk.path());
    const std::string previous(16 * 1024, 'p');
    ASSERT_TRUE(writeWholeFile("Data.bin", previous.data(), previous.size()));
    const std::string next(128 * 1024, 'n');
    std::string why;
    if (injected) fileInjectWriteFailure(48 * 1024, ENOSPC);
    EXPECT_FALSE(writeWholeFile("Data.bin", next.data(), next.size(), &why));
    if (injected) fileInjectWriteFailure(-1, 0);
    EXPECT_EQ(why, "cannot write Data.bin: No space left on device");
    std::string kept;
    ASSERT_TRUE(readWholeFile("Data.bin", kept));
    // Compared inside EXPECT_TRUE so that a mismatch does not print 16 KiB of text.
    EXPECT_TRUE(kept == previous);
    EXPECT_EQ(listing(), std::vector<std::string>{"Data.bin"});
    // The space of the failed file was given back.
    EXPECT_TRUE(writeWholeFile("Data.bin", next.data(), 32 * 1024));
}

}  // namespace
