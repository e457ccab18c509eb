/*
 * Runs the file manager on real files in a temporary working folder: search order, catalogs,
 * handles, writes that replace a file on close, checksums, the directory stack and the cache
 * folder. Every test starts from the same loose files and two catalogs, some with the same names
 * but different contents, so the text read back shows which source answered. The memory manager is
 * started before the file manager and stopped after it, and the teardown between those two stops
 * checks for leaks. Many checks also rely on the log lines captured by the fixture.
 */
#include "host/core/file_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/core/catalog_writer.h"
#include "host/core/crc32.h"
#include "host/core/memory_manager.h"
#include "platform/os/file.h"
#include "platform/os/heap.h"
#include "testing/core_log.h"
#include "testing/temp_dir.h"

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        memoryManagerStart();
        fileManagerStart();
        dir.write("root.txt", "root file");
        dir.write("Data/Mission.ini", "[Mission]\r\n");
        // Mission.ini is also a loose file under Data, and shared.txt is in Extra.cat too; each
        // copy has its own text, so a wrong search order shows up as wrong contents.
        ASSERT_TRUE(catalogWriteFile("Game.cat", {{"shared.txt", "from catalog"},
                                                  {"Mission.ini", "[Catalog]\r\n"},
                                                  {"only.dat", "catalog only"}}));
        ASSERT_TRUE(catalogWriteFile("Extra.cat", {{"shared.txt", "from extra"}, {"extra.txt", "extra"}}));
    }
    // The heap can only be counted here, after the file manager has given its blocks back and
    // while the memory manager still runs. A test that stops the file manager itself starts it
    // again, so that this stop finds it running.
    void TearDown() override {
        fileManagerStop();
        EXPECT_EQ(fm.openFileCount(), 0);
        EXPECT_EQ(plat::os::heapBlockCount(memoryManager().heap), 0u);  // nothing leaked
        memoryManagerStop();
    }
    // Reads at most 256 bytes, enough for the small files used here. A failed open gives the
    // marker text, while an empty file or a failed read gives an empty string.
    std::string readAll(const char* name) {
        int32_t h = fm.fmgOpenFile(name, 0);
        if (h == -1) return "<missing>";
        char buf[256];
        int32_t n = fm.fmgReadFile(h, buf, sizeof buf);
        fm.fmgCloseFile(h);
        return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    }
    testkit::TempDir dir;
    // Must be declared after dir, whose path it needs. Members are destroyed in reverse order, so
    // this one also goes before the folder does.
    testkit::ScopedWorkingDir cwd{dir.path()};
    testkit::CoreLog log;
    FileManager& fm = fileManager();
};

TEST_F(FileManagerTest, SearchesTheCacheThenTheRootThenTheCatalogsInOrder) {
    ASSERT_EQ(fm.fmgOpenCatalog("Game.cat"), 1);
    EXPECT_TRUE(log.contains("Catalog file Game.cat opened successfully."));
    ASSERT_EQ(fm.fmgOpenCatalog("Extra.cat"), 1);
    EXPECT_EQ(readAll("shared.txt"), "from catalog");  // the first catalog opened wins
    EXPECT_EQ(readAll("extra.txt"), "extra");

    // From here on shared.txt exists in the cache, in the root and in both catalogs, so switching
    // the cache on and off changes which copy wins.
    dir.write("Cache/shared.txt", "cached");
    dir.write("shared.txt", "local");
    fm.fmgSetCacheFolder("Cache");
    EXPECT_EQ(readAll("shared.txt"), "local");  // cache not enabled yet
    fm.fmgEnableCache(1);
    EXPECT_EQ(readAll("shared.txt"), "cached");
    EXPECT_TRUE(log.contains("_OpenLocalFile: Cache\\shared.txt found in cache directory!"));
    fm.fmgEnableCache(0);
    // The file on disk has a lower-case name, so this read also shows that local lookup ignores
    // case.
    EXPECT_EQ(readAll("SHARED.TXT"), "local");

    EXPECT_EQ(readAll("nothing.txt"), "<missing>");
    EXPECT_TRUE(log.contains("File nothing.txt not found!"));
    EXPECT_EQ(fm.fmgOpenFile("", 0), -1);
}

TEST_F(FileManagerTest, AFolderInTheNameIsRelativeToTheWorkingFolderAndBareInCatalogs) {
    ASSERT_EQ(fm.fmgOpenCatalog("Game.cat"), 1);
    // A decoy: if the root were put in front of names that carry a folder, the read below would
    // return this text.
    dir.write("Root/Data/Mission.ini", "[Root]\r\n");
    fm.fmgSetRootDirectory("Root");
    EXPECT_EQ(readAll("Data\\Mission.ini"), "[Mission]\r\n");  // not Root\Data
    EXPECT_EQ(readAll("Other\\only.dat"), "catalog only");     // by its bare name in the catalog
    EXPECT_EQ(readAll("Mission.ini"), "[Catalog]\r\n");        // Root has no Mission.ini
    char buf[8];
    fm.fmgGetRootDirectory(buf, sizeof buf);
    EXPECT_STREQ(buf, "Root");
    fm.fmgSetRootDirectory(nullptr);
    // Three bytes hold exactly the two characters of the default root and the closing zero.
    // Setting a null root brought that default back.
    fm.fmgGetRootDirectory(buf, 3);  // bounded
    EXPECT_STREQ(buf, ".\\");
}

TEST_F(FileManagerTest, CatalogsAreReferenceCounted) {
    ASSERT_EQ(fm.fmgOpenCatalog("Game.cat"), 1);
    // The same catalog in another case raises its use count to 2 instead of adding an entry, so
    // the first close below leaves its files reachable and only the second removes them.
    ASSERT_EQ(fm.fmgOpenCatalog("GAME.CAT"), 1);
    EXPECT_TRUE(log.contains("Catalog file GAME.CAT already opened..."));
    EXPECT_EQ(fm.catalogCount(), 1);
    fm.fmgCloseCatalog("game.cat");
    EXPECT_TRUE(log.contains("Catalog file game.cat still in use..."));
    EXPECT_EQ(fm.fmgFileExists("only.dat", 0), 1);
    fm.fmgCloseCatalog("Game.cat");
    EXPECT_EQ(fm.catalogCount(), 0);
    EXPECT_EQ(fm.fmgFileExists("only.dat", 0), 0);
    fm.fmgCloseCatalog("Game.cat");  // not open: nothing
    EXPECT_EQ(fm.fmgOpenCatalog("Missing.cat"), 0);
    EXPECT_TRUE(log.contains("Error opening catalog file Missing.cat!"));
}

TEST_F(FileManagerTest, CatalogHandlesReadSeekButNeverWrite) {
    ASSERT_EQ(fm.fmgOpenCatalog("Game.cat"), 1);
    EXPECT_EQ(fm.fmgFileExists("only.dat", 1), 0);  // local only
    EXPECT_EQ(fm.fmgFileExists("only.dat", 0), 1);
    EXPECT_EQ(fm.fmgGetFileSize("only.dat"), 12);
    EXPECT_EQ(fm.fmgGetFileSize("root.txt"), 9);
    EXPECT_EQ(fm.fmgGetFileSize("none.txt"), 0);

    int32_t a = fm.fmgOpenFile("only.dat", 0);
    // A second handle on the same entry must keep its own read position, which the interleaved
    // reads below check.
    int32_t b = fm.fmgOpenFile("only.dat", 0);
    int32_t local = fm.fmgOpenFile("root.txt", 0);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    EXPECT_NE(a, b);
    // The low 16 bits of this catalog handle are zero.
    EXPECT_EQ(a % 65536, 0);
    EXPECT_EQ(fm.fmgWriteFile(a, "x", 1), 0);
    char buf[16] = {};
    EXPECT_EQ(fm.fmgReadFile(a, buf, 7), 7);
    EXPECT_EQ(fm.fmgReadFile(b, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "cata");
    // Handle a has read 7 of 12 bytes, so a request for 16 returns the remaining 5; the read
    // through b in between has not moved it.
    EXPECT_EQ(fm.fmgReadFile(a, buf, 16), 5);
    EXPECT_EQ(std::string(buf, 5), " only");
    // Origin 2 counts from the end: 9 bytes minus 4 gives position 5, which is also the return
    // value.
    EXPECT_EQ(fm.fmgSeekFile(local, -4, 2), 5);
    EXPECT_EQ(fm.fmgReadFile(local, buf, 16), 4);
    EXPECT_EQ(std::string(buf, 4), "file");
    fm.fmgCloseFile(a);
    EXPECT_EQ(fm.fmgReadFile(a, buf, 4), 0);  // closed
    fm.fmgCloseFile(a);                       // twice: nothing
    fm.fmgCloseFile(b);
    fm.fmgCloseFile(local);
    EXPECT_EQ(fm.openFileCount(), 0);

    // Raw opens share one descriptor and are not counted as open files, which is why no close
    // follows.
    EXPECT_EQ(fm.fmgOpenFile("only.dat", 1), fm.fmgOpenFile("only.dat", 1));  // raw: the catalog's descriptor
    EXPECT_EQ(fm.openFileCount(), 0);
}

TEST_F(FileManagerTest, CreatesAndWritesLocalFilesUnderTheRoot) {
    dir.write("Out/.keep", "");
    fm.fmgSetRootDirectory("Out");
    int32_t h = fm.fmgCreateFile("new.bin");
    ASSERT_NE(h, -1);
    EXPECT_EQ(fm.fmgWriteFile(h, "abc", 3), 3);
    fm.fmgCloseFile(h);
    EXPECT_EQ(dir.read("Out/new.bin"), "abc");
    EXPECT_EQ(fm.fmgCreateFile(""), -1);
    // Creating a file does not create a missing folder on the way.
    EXPECT_EQ(fm.fmgCreateFile("NoFolder\\x.bin"), -1);
    EXPECT_TRUE(log.contains("Unable to create file NoFolder\\x.bin!"));
}

TEST_F(FileManagerTest, ACreatedFileReplacesTheOldOneOnlyWhenClosedAfterEveryWriteSucceeded) {
    dir.write("Pilot.plt", "previous pilot");
    int32_t h = fm.fmgCreateFile("Pilot.plt");
    ASSERT_NE(h, -1);
    EXPECT_EQ(fm.fmgWriteFile(h, "new ", 4), 4);
    EXPECT_EQ(dir.read("Pilot.plt"), "previous pilot");  // written beside it until closed
    // Makes the following write fail as on a full disk, after an earlier write to the same handle
    // has succeeded.
    plat::os::fileInjectWriteFailure(3, ENOSPC);
    EXPECT_EQ(fm.fmgWriteFile(h, "pilot", 5), -1);
    // Lifted before the close, so the old file survives because the failed write was remembered,
    // not because the close hit an error of its own.
    plat::os::fileInjectWriteFailure(-1, 0);
    fm.fmgCloseFile(h);
    EXPECT_EQ(dir.read("Pilot.plt"), "previous pilot");
    EXPECT_TRUE(log.contains("Unable to write file: cannot write .\\Pilot.plt: No space left on device"));

    h = fm.fmgCreateFile("Pilot.plt");
    EXPECT_EQ(fm.fmgWriteFile(h, "new pilot", 9), 9);
    fm.fmgCloseFile(h);
    EXPECT_EQ(dir.read("Pilot.plt"), "new pilot");
    // A file still open when the file manager stops is closed like any other.
    h = fm.fmgCreateFile("Last.bin");
    EXPECT_EQ(fm.fmgWriteFile(h, "last", 4), 4);
    fileManagerStop();
    EXPECT_EQ(dir.read("Last.bin"), "last");
    // The teardown expects a running file manager.
    fileManagerStart();
}

TEST_F(FileManagerTest, ChecksumsAndValidation) {
    ASSERT_EQ(fm.fmgOpenCatalog("Game.cat"), 1);
    dir.write("empty.txt", "");
    // An empty file and a missing one give the same value here, although crc32 of no bytes is 0.
    // The checksum alone cannot tell them apart; validation can, since it accepts the empty file
    // and refuses the missing one.
    EXPECT_EQ(fm.fmgGetCheckSum("empty.txt"), 0xFFFFFFFFu);
    EXPECT_EQ(fm.fmgValidateFile("empty.txt", 0, 0xFFFFFFFFu), 1);
    EXPECT_EQ(fm.fmgGetCheckSum("missing.txt"), 0xFFFFFFFFu);
    const uint32_t crc = crc32("catalog only", 12);
    EXPECT_EQ(fm.fmgGetCheckSum("only.dat"), crc);
    EXPECT_EQ(fm.fmgValidateFile("only.dat", 12, crc), 1);
    // The checksum is right and only the size is off by one, so the refusal comes from the size
    // check. Below, the size is right and one flipped bit fails the checksum.
    EXPECT_EQ(fm.fmgValidateFile("only.dat", 13, crc), 0);
    EXPECT_TRUE(log.contains("...local file is wrong size!"));
    EXPECT_EQ(fm.fmgValidateFile("only.dat", 12, crc ^ 1), 0);
    EXPECT_TRUE(log.contains("...local file fails CRC-32 check!"));
    EXPECT_EQ(fm.fmgValidateFile("missing.txt", 0, 0), 0);
    EXPECT_TRUE(log.contains("...local file does not exist!"));
    char expected[80];
    std::snprintf(expected, sizeof expected, "fmgGetCheckSum for only.dat, CRC-32: %08X", crc);
    EXPECT_TRUE(log.contains(expected));
}

TEST_F(FileManagerTest, DirectoryStack) {
    std::string start = plat::os::getCurrentDir();
    fm.fmgPopDirectory();  // nothing pushed: nothing changes
    EXPECT_EQ(plat::os::getCurrentDir(), start);
    ASSERT_EQ(fm.fmgPushDirectory(), 1);
    // Changes the folder behind the file manager's back, so the pop has to restore the saved path.
    ASSERT_TRUE(plat::os::setCurrentDir("Data"));
    fm.fmgPopDirectory();
    EXPECT_EQ(plat::os::getCurrentDir(), start);
    // The query ignores case and must leave both the working folder and the stack as they were.
    EXPECT_EQ(fm.fmgDirectoryExists("DATA"), 1);
    EXPECT_EQ(fm.fmgDirectoryExists("Nowhere"), 0);
    EXPECT_EQ(plat::os::getCurrentDir(), start);
    EXPECT_EQ(fm.directoryDepth(), 0);
    ASSERT_EQ(fm.fmgPushDirectory(), 1);  // left for the shutdown to free
}

TEST_F(FileManagerTest, CachingWritesOnlyIntoASetCacheFolder) {
    EXPECT_EQ(fm.fmgCacheFile("a.txt", "x", 1), 0);  // cache disabled
    fm.fmgEnableCache(1);
    EXPECT_EQ(fm.fmgCacheFile("a.txt", "x", 1), 0);  // no cache folder: the game folder is not written
    EXPECT_FALSE(dir.exists("a.txt"));
    fm.fmgSetCacheFolder("Cache");
    EXPECT_TRUE(log.contains("fmgSetCacheFolder: local cache directory set to Cache"));
    EXPECT_TRUE(dir.exists("Cache"));  // created
    // The folder part of the name is dropped: Sub\a.txt is stored as Cache/a.txt.
    EXPECT_EQ(fm.fmgCacheFile("Sub\\a.txt", "xyz", 3), 1);
    EXPECT_EQ(dir.read("Cache/a.txt"), "xyz");
    EXPECT_EQ(fm.fmgCacheFile("b.txt", "x", 0), 0);
    EXPECT_EQ(fm.fmgCacheFile("b.txt", nullptr, 1), 0);
}

TEST_F(FileManagerTest, ClearCacheDeletesOnlyTheFilesOfARealCacheFolder) {
    dir.write("Cache/one.txt", "1");
    dir.write("Cache/two.dat", "2");
    dir.write("Cache/Keep/inner.txt", "3");
    // Unset, empty and the working or root folder are all refused.
    fm.fmgClearCache();
    // Data\.. is the working folder under another spelling, so comparing the text of the paths
    // would not be enough. root.txt would be among the first files lost if a clear went through.
    for (const char* bad : std::initializer_list<const char*>{"", ".\\", ".", "Data\\..", nullptr}) {
        fm.fmgSetCacheFolder(bad);
        fm.fmgClearCache();
        EXPECT_TRUE(dir.exists("root.txt")) << (bad ? bad : "null");
    }
    // Data is not the working folder, so the refusal here depends on it being the root.
    fm.fmgSetRootDirectory("Data");
    fm.fmgSetCacheFolder("Data");
    fm.fmgClearCache();
    EXPECT_TRUE(dir.exists("Data/Mission.ini"));

    std::string start = plat::os::getCurrentDir();
    // The cache is never enabled in this test; clearing needs only a valid folder.
    fm.fmgSetCacheFolder("Cache");
    fm.fmgClearCache();
    EXPECT_FALSE(dir.exists("Cache/one.txt"));
    EXPECT_FALSE(dir.exists("Cache/two.dat"));
    EXPECT_TRUE(dir.exists("Cache/Keep/inner.txt"));  // sub-folders stay
    EXPECT_EQ(plat::os::getCurrentDir(), start);
}

TEST_F(FileManagerTest, ShutdownClosesFilesAndCatalogs) {
    ASSERT_EQ(fm.fmgOpenCatalog("Game.cat"), 1);
    // One catalog handle and one local handle are left open on purpose, for the stop to close.
    ASSERT_NE(fm.fmgOpenFile("only.dat", 0), -1);
    ASSERT_NE(fm.fmgOpenFile("root.txt", 0), -1);
    // Emptied so that the first line found afterwards is the first one the stop writes.
    log.clear();
    fileManagerStop();
    EXPECT_EQ(log.lines.front(), "File Manager deinitialized...");
    EXPECT_EQ(fm.catalogCount(), 0);
    fileManagerStart();
}

}  // namespace
