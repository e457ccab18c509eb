/*
 * Tests CatalogFile on small archives that catalogBuild makes in memory and the fixture writes to
 * a temporary directory. The tests follow the normal path of finding or selecting an entry,
 * opening a stream, reading, seeking and closing it. They then cover damaged directories, stream
 * ids, and a catalog closed while a stream is open. Damaged archives are made by patching the good
 * one at fixed byte offsets, so those offsets depend on the layout catalogBuild writes.
 */
#include "host/core/catalog_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/core/catalog_writer.h"
#include "platform/os/file.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

// Stores v in four bytes, lowest first: 260 becomes 04 01 00 00. The cast to unsigned keeps the
// shifts well defined for negative values such as -1.
void setInt(std::string& bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

class CatalogTest : public ::testing::Test {
protected:
    // Four entries with three different extensions, mixed-case names and one empty body; the tests
    // rely on this order for their indexes.
    void SetUp() override {
        ASSERT_TRUE(catalogBuild({{"Alpha.ini", "[Alpha]\r\nKey=1\r\n"},
                                  {"bravo.txt", "0123456789"},
                                  {"Empty.txt", ""},
                                  {"Charlie.BMP", std::string(300, 'c')}},
                                 good));
    }
    // Returns the full path, which is what the catalog opens and what its log lines quote.
    std::string write(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        return dir.file(name);
    }
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::TempDir dir;
    std::string good;
};

TEST_F(CatalogTest, OpensFindsAndDerivesSizes) {
    CatalogFile cat(write("Game.cat", good).c_str());
    ASSERT_TRUE(cat.isOpen());
    EXPECT_EQ(cat.entryCount(), 4);
    EXPECT_EQ(cat.extensionCount(), 3);
    // The entry went in as Alpha.ini, so names come back in upper case.
    EXPECT_STREQ(cat.entry(0)->name, "ALPHA.INI");
    EXPECT_STREQ(cat.extension(2), "BMP");
    EXPECT_EQ(cat.entry(1)->size, 10);
    EXPECT_EQ(cat.entry(2)->size, 0);
    EXPECT_EQ(cat.entry(3)->size, 300);  // the last from the data size

    ASSERT_EQ(cat.catalogFind("CHARLIE.BMP", "BMP"), 1);
    EXPECT_TRUE(cat.foundFlag());
    EXPECT_EQ(cat.catalogGetSelectedSize(), 300);
    // Asking for the selected size has used up the flag that catalogFind set.
    EXPECT_FALSE(cat.foundFlag());
    ASSERT_EQ(cat.catalogFind("BRAVO.TXT", "TXT"), 1);  // found again after wrapping round
    EXPECT_EQ(cat.catalogFind("DELTA.TXT", "TXT"), 0);
    EXPECT_EQ(cat.catalogFind("ALPHA.INI", ""), 0);
    EXPECT_STREQ(cat.catalogSelectEntry(0), "ALPHA.INI");
    // Four entries make 0 to 3 the valid indexes, so 4 is the first one outside.
    EXPECT_EQ(cat.catalogSelectEntry(4), nullptr);
    EXPECT_FALSE(cat.foundFlag());
}

TEST_F(CatalogTest, StreamsShareTheDescriptorAndKeepTheirOwnPositions) {
    CatalogFile cat(write("Game.cat", good).c_str());
    ASSERT_EQ(cat.catalogFind("BRAVO.TXT", "TXT"), 1);
    CatalogEntryStream* a = cat.catalogOpenEntry();
    ASSERT_EQ(cat.catalogFind("CHARLIE.BMP", "BMP"), 1);
    CatalogEntryStream* b = cat.catalogOpenEntry();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(cat.openEntryCount(), 2);
    // Ids are multiples of 65536, so the low 16 bits are zero.
    EXPECT_EQ(a->streamId % 65536, 0);
    EXPECT_NE(a->streamId, b->streamId);

    char buf[64] = {};
    EXPECT_EQ(cat.catalogReadEntry(a, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(cat.catalogReadEntry(b, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "cc");
    // Asks for 64 bytes, but 4 of the 10 are already read, so 6 come back.
    EXPECT_EQ(cat.catalogReadEntry(a, buf, 64), 6);  // only what is left of the entry
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(cat.catalogReadEntry(a, buf, 64), 0);  // at the end

    int32_t before = b->position;
    cat.catalogSeekEntry(b, 5, 2);  // origin 2 leaves the position
    EXPECT_EQ(b->position, before);
    EXPECT_EQ(cat.catalogSeekEntry(b, 10, 0), b->start + 10);  // the position in the archive
    // Origin 1 counts from the current position: 10 + 1000 = 1010. The seek itself is not clamped
    // to the entry's 300 bytes; the read that follows returns nothing instead.
    EXPECT_EQ(cat.catalogSeekEntry(b, 1000, 1), b->start + 1010);
    EXPECT_EQ(cat.catalogReadEntry(b, buf, 8), 0);  // past the end: nothing read
    cat.catalogSeekEntry(a, -100, 0);
    EXPECT_EQ(cat.catalogReadEntry(a, buf, 8), 0);  // before the start: nothing either

    cat.catalogCloseEntry(a);
    cat.catalogCloseEntry(b);
    // Closing a stream does not free its block; that stays with the caller and goes back through
    // the memory service.
    mem.memFree(a);
    mem.memFree(b);
    EXPECT_EQ(cat.openEntryCount(), 0);
}

TEST_F(CatalogTest, MalformedDirectoriesAreRefusedWithTheirLogLines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
        bool opens;
    };
    std::string lowerTag = good;
    lowerTag.replace(0, 3, "cat");
    std::string badTag = good;
    badTag.replace(0, 3, "DOG");
    std::string len260 = good;
    // The header takes 28 bytes. The first record follows with its data offset at 28, its name
    // length at 32 and its name from 36.
    setInt(len260, 28 + 4, 260);
    std::string lenMinus1 = good;
    setInt(lenMinus1, 28 + 4, -1);
    std::string descending = good;
    setInt(descending, 28, 0x7FFFFF00);  // the first offset past everything
    std::string hugeData = good;
    // The data size is the header's last integer, at offset 24.
    setInt(hugeData, 24, 0x7FFFFFFF);
    std::string empty;
    ASSERT_TRUE(catalogBuild({}, empty));
    Case cases[] = {
        {"lower-case tag", lowerTag, "", true},
        {"no files", empty, "", true},
        {"other tag", badTag, "%s is not a catalog file!", false},
        {"length 260", len260, "Error while reading catalog %s: invalid filename length 260!", false},
        {"length -1", lenMinus1, "Error while reading catalog %s: invalid filename length -1!", false},
        {"offset outside", descending, "Error reading CatalogHeader for %s!", false},
        {"data size outside", hugeData, "Error reading CatalogHeader for %s!", false},
        {"truncated header", good.substr(0, 20), "Error reading CatalogHeader for %s!", false},
        {"truncated name", good.substr(0, 28 + 8 + 3),
         "Error while reading catalog %s: unable to read filename 0!", false},
    };
    for (const Case& c : cases) {
        std::string path = write("case.cat", c.bytes);
        // Emptied for each case, so that a matching line can only come from this archive.
        log.lines.clear();
        CatalogFile cat(path.c_str());
        EXPECT_EQ(cat.isOpen(), c.opens) << c.what;
        // Cases with no line expected are checked only for whether they open.
        if (!c.line.empty()) {
            std::string expected = c.line;
            size_t at = expected.find("%s");
            if (at != std::string::npos) expected.replace(at, 2, path);
            EXPECT_TRUE(log.contains(expected)) << c.what << ": " << (log.lines.empty() ? "" : log.lines[0]);
        }
    }
    CatalogFile none;
    EXPECT_EQ(none.catalogOpen(dir.file("missing.cat").c_str()), 0);
    EXPECT_TRUE(log.contains("Unable to open catalog file " + dir.file("missing.cat") + "!"));
    // A search has to end at once when there are no entries to go round.
    CatalogFile zero(write("zero.cat", empty).c_str());
    EXPECT_EQ(zero.catalogFind("A.TXT", "TXT"), 0);
}

TEST_F(CatalogTest, AnUnlistedExtensionIsNotFoundEvenWhenTheNameIsThere) {
    std::string bytes = good;
    // Rename the extension record "BMP" to "PCX": CHARLIE.BMP stays in the directory.
    size_t at = bytes.find("BMP\0", 28 + 4 * 8 + 40);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 3, "PCX");
    CatalogFile cat(write("Game.cat", bytes).c_str());
    ASSERT_TRUE(cat.isOpen());
    EXPECT_EQ(cat.catalogFind("CHARLIE.BMP", "BMP"), 0);
}

TEST_F(CatalogTest, StreamIdsWrapRoundWithoutZeroOrIdsInUse) {
    CatalogFile cat(write("Game.cat", good).c_str());
    catalogSetNextStreamCounter(1);
    cat.catalogSelectEntry(1);
    CatalogEntryStream* first = cat.catalogOpenEntry();  // id 0x10000 stays open
    ASSERT_EQ(first->streamId, 0x10000);
    // An id is the counter times 65536. 0x7FFF0000 is the largest such value a positive int32_t
    // holds, so the third stream below has to wrap round.
    catalogSetNextStreamCounter(0x7FFE);
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        cat.catalogSelectEntry(1);
        CatalogEntryStream* s = cat.catalogOpenEntry();
        ASSERT_NE(s, nullptr);
        ids.push_back(s->streamId);
        // Closed before the next one opens, yet each id is new: the counter moves on rather than
        // reusing an id just given back.
        cat.catalogCloseEntry(s);
        mem.memFree(s);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{0x7FFE0000, 0x7FFF0000, 0x20000}));  // 0 and 0x10000 skipped
    cat.catalogCloseEntry(first);
    mem.memFree(first);
    // The ids in use are counted across all catalogs, so one left open here would show up in other
    // tests.
    EXPECT_EQ(catalogStreamIdsInUse(), 0);
}

TEST_F(CatalogTest, ClosingUnderOpenStreamsDetachesThem) {
    auto* cat = new CatalogFile(write("Game.cat", good).c_str());
    cat->catalogSelectEntry(1);
    CatalogEntryStream* s = cat->catalogOpenEntry();
    ASSERT_NE(s, nullptr);
    // The close goes through despite the open stream and only logs it. The stream's block outlives
    // the catalog, so it can still be examined after the delete.
    cat->catalogClose();
    EXPECT_TRUE(
        log.contains("Catalog file " + dir.file("Game.cat") + " is still in use! (OpenFileCount = 1)"));
    char buf[8];
    EXPECT_EQ(cat->catalogReadEntry(s, buf, 8), 0);
    delete cat;
    EXPECT_EQ(s->catalog, nullptr);
    cat = new CatalogFile;  // closing through any catalog object is harmless now
    cat->catalogCloseEntry(s);
    delete cat;
    mem.memFree(s);
    EXPECT_EQ(catalogStreamIdsInUse(), 0);
}

TEST_F(CatalogTest, RandomAndTruncatedArchivesNeverReadOutOfBounds) {
    // A fixed seed makes every run try the same archives, so a failing round can be repeated.
    std::mt19937 rng(1234);
    std::string path = dir.file("fuzz.cat");
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        switch (round % 3) {
        // The rounds take turns: cut the archive short, overwrite four random bytes, or put random
        // integers in the header fields at 16, 20 or 24 and, half the time, near the first record.
        case 0: bytes.resize(rng() % bytes.size()); break;
        case 1:
            for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
            break;
        default:
            setInt(bytes, 16 + 4 * (rng() % 3), static_cast<int32_t>(rng()));
            if (rng() % 2) setInt(bytes, 28 + 8 * (rng() % 2), static_cast<int32_t>(rng()));
        }
        dir.write("fuzz.cat", bytes);  // a plain write: thousands of flushed replacements take seconds
        CatalogFile cat(path.c_str());
        // Refusing a damaged archive is a valid outcome; only those that open have to keep their
        // entries within the file.
        if (!cat.isOpen()) continue;
        for (int32_t i = 0; i < cat.entryCount(); ++i) {
            ASSERT_GE(cat.entry(i)->size, 0);
            // Added in 64 bits, so a large offset and size cannot wrap round and pass the check.
            ASSERT_LE(cat.entry(i)->dataOffset + static_cast<int64_t>(cat.entry(i)->size),
                      static_cast<int64_t>(bytes.size()));
            cat.catalogSelectEntry(i);
            CatalogEntryStream* s = cat.catalogOpenEntry();
            ASSERT_NE(s, nullptr);
            // One byte more than the entry holds: the read asks for size + 1 and has to return
            // exactly size.
            std::string data(static_cast<size_t>(s->size) + 1, '\0');
            int32_t n = cat.catalogReadEntry(s, data.data(), static_cast<int32_t>(data.size()));
            EXPECT_EQ(n, s->size);
            cat.catalogCloseEntry(s);
            mem.memFree(s);
        }
    }
}

}  // namespace
