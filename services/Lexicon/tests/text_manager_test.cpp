/*
 * Exercises the manager's text tables from loading to unloading, on real files in a temporary game
 * folder. The tests write .str files, some intact and some altered byte by byte, load them by name
 * and compare both the returned values and the logged lines. The time/date table follows rules of
 * its own and is tested apart from the named tables. After each test the fixture stops the manager
 * and expects that no memory block is left, so a leak on any path tried here fails the test.
 */
#include "services/Lexicon/text_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/core/catalog_writer.h"
#include "host/core/file_manager.h"
#include "services/Lexicon/tests/lexicon_fixture.h"
#include "support/dates.h"

namespace {

using lexicon_test::LexiconTest;

// The order matters, since the position of an entry is its index: TXT_FLY is 2. TXT_LONG is there
// to overflow the 8-byte buffer of the copy test.
const std::vector<StrTableEntry> kMenuTexts = {
    {"TXT_TITLE", "Main Menu"}, {"TXT_QUIT", "Quit"}, {"TXT_FLY", "Fly"}, {"TXT_LONG", "A rather long text"}};

// Overwrites four bytes in place, lowest byte first; the string must already reach to at + 4, as
// nothing is appended.
void putInt32(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A load returns 1 only when it read a new table. A 0 means either that the table was already
// there or that loading failed, so the return value alone does not tell a caller whether the table
// can be used.
TEST_F(LexiconTest, TablesAreSharedByReferenceCount) {
    writeTable("MenuText.str", kMenuTexts);
    EXPECT_EQ(manager.txtLoadTextFile("MenuText"), 1);  // ".STR" added, found case-insensitively
    EXPECT_EQ(manager.txtLoadTextFile("MENUTEXT"), 0);  // already loaded: only the count rises
    EXPECT_EQ(manager.tableCount(), 1);
    EXPECT_EQ(manager.referenceCount("menutext"), 2);

    manager.txtUnloadTextFile("MenuText");
    EXPECT_STREQ(manager.txtGetText("MenuText", "TXT_QUIT"), "Quit");
    // The second unload matches the second load and takes the count to 0, which removes the table;
    // a third one finds nothing and logs it.
    manager.txtUnloadTextFile("MenuText");
    EXPECT_EQ(manager.tableCount(), 0);
    EXPECT_EQ(manager.txtGetText("MenuText", "TXT_QUIT"), nullptr);
    manager.txtUnloadTextFile("MenuText");
    EXPECT_TRUE(logged("Text File MenuText not found!"));

    // Loading by the full file name keeps that name: lookups must use it.
    EXPECT_EQ(manager.txtLoadTextFile("MenuText.str"), 1);
    EXPECT_EQ(manager.txtLoadTextFile("MenuText.str"), 0);
    EXPECT_EQ(manager.txtGetText("MenuText", "TXT_QUIT"), nullptr);
    EXPECT_STREQ(manager.txtGetText("menutext.STR", "TXT_QUIT"), "Quit");
    manager.txtUnloadAllTextFiles();  // whatever the counts
    EXPECT_EQ(manager.tableCount(), 0);
}

TEST_F(LexiconTest, LookupsByNameAndIndex) {
    writeTable("MenuText.str", kMenuTexts);
    ASSERT_EQ(manager.txtLoadTextFile("MenuText"), 1);
    EXPECT_EQ(manager.txtGetTextIndex("MenuText", "txt_fly"), 2);
    EXPECT_EQ(manager.txtGetTextIndex("MenuText", "TXT_NONE"), -1);
    EXPECT_STREQ(manager.txtGetTextByIndex("MenuText", 0), "Main Menu");
    EXPECT_STREQ(manager.txtGetTextByIndex("MenuText", 3), "A rather long text");
    EXPECT_EQ(manager.txtGetTextByIndex("MenuText", 4), nullptr);  // index N
    EXPECT_EQ(manager.txtGetTextByIndex("MenuText", -1), nullptr);

    char out[8] = "garbage";
    EXPECT_EQ(manager.txtCopyText("MenuText", "TXT_LONG", out, sizeof out), 1);
    EXPECT_STREQ(out, "A rathe");  // cut to size - 1 and terminated
    EXPECT_EQ(manager.txtCopyTextByIndex("MenuText", 1, out, sizeof out), 1);
    EXPECT_STREQ(out, "Quit");
    EXPECT_EQ(manager.txtCopyTextByIndex("MenuText", 9, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // Refills the buffer, which the failed copy above left empty, so that the next check proves
    // that this call clears it as well.
    std::strcpy(out, "xx");
    EXPECT_EQ(manager.txtCopyText("MenuText", "TXT_NONE", out, sizeof out), 0);
    EXPECT_STREQ(out, "");

    // Unknown files: the index and copy operations log, the pointer lookups do not.
    log.lines.clear();
    EXPECT_EQ(manager.txtGetText("Other", "TXT_QUIT"), nullptr);
    EXPECT_EQ(manager.txtGetTextByIndex("Other", 0), nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(manager.txtGetTextIndex("Other", "TXT_QUIT"), -1);
    EXPECT_EQ(manager.txtCopyTextByIndex("Other", 0, out, sizeof out), 0);
    EXPECT_EQ(manager.txtCopyText("Other", "TXT_QUIT", out, sizeof out), 0);
    // Exactly three lines: one from each of the last three calls.
    EXPECT_EQ(log.lines, std::vector<std::string>(3, "Text File Other not found!"));
}

// With duplicate names the answer depends on the lookup before it. After "OTHER" at index 1 the
// search for "SAME" moves on to index 2 and finds "second", although index 0 has the same name.
TEST_F(LexiconTest, NameSearchGoesOnFromTheEntryFoundLast) {
    writeTable("Dup.str", {{"SAME", "first"}, {"OTHER", "middle"}, {"SAME", "second"}});
    ASSERT_EQ(manager.txtLoadTextFile("Dup"), 1);
    EXPECT_STREQ(manager.txtGetText("Dup", "same"), "first");
    EXPECT_STREQ(manager.txtGetText("Dup", "SAME"), "first");  // the cursor's own entry first
    EXPECT_STREQ(manager.txtGetText("Dup", "OTHER"), "middle");
    EXPECT_STREQ(manager.txtGetText("Dup", "SAME"), "second");   // on from the cursor
    EXPECT_STREQ(manager.txtGetText("Dup", "OTHER"), "middle");  // wraps round
}

TEST_F(LexiconTest, TablesComeThroughTheFileManagerFromCatalogs) {
    std::string bytes;
    ASSERT_TRUE(strTableBuild(kMenuTexts, bytes));
    ASSERT_TRUE(catalogWriteFile("Text.cat", {{"CatText.str", bytes}, {"Noise.bin", "xyz"}}));
    // The text exists only inside a catalog that is not open yet, so the load fails with one line
    // for the open and one for the load.
    EXPECT_EQ(manager.txtLoadTextFile("CatText"), 0);
    EXPECT_TRUE(logged("Unable to open text file CatText.STR!"));
    EXPECT_TRUE(logged("Error reading Text File CatText!"));

    ASSERT_EQ(fileManager().fmgOpenCatalog("Text.cat"), 1);
    EXPECT_EQ(manager.txtLoadTextFile("cattext"), 1);
    EXPECT_STREQ(manager.txtGetText("CatText", "TXT_FLY"), "Fly");
    // The folder is part of the table's name, so this is a second table made from the same bytes
    // and the load returns 1, not 0.
    EXPECT_EQ(manager.txtLoadTextFile("Data\\CatText"), 1);  // catalogs are searched by the bare name
    EXPECT_STREQ(manager.txtGetText("Data\\CatText", "TXT_QUIT"), "Quit");
    EXPECT_EQ(fileManager().openFileCount(), 0);  // every handle was closed
}

// Feeds the loader headers that do not fit their contents. Each case must fail with its own
// message plus the general one, and must leave neither a table nor a memory block behind.
TEST_F(LexiconTest, DamagedFilesLeaveNoTable) {
    std::string good;
    ASSERT_TRUE(strTableBuild({{"ONE", "1"}, {"TWO", "22"}, {"THREE", "333"}}, good));
    // The texts start after the 8 header bytes and three 32-byte names, at 104; intact they take 2
    // + 3 + 4 = 9 bytes.
    const size_t textsAt = 8 + 3 * 32;
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    };
    // Replaces only the two counts, text bytes and names, and leaves the body as it was.
    auto withCounts = [&](int32_t s, int32_t n) {
        std::string b = good;
        putInt32(b, 0, s);
        putInt32(b, 4, n);
        return b;
    };
    // The first case has 5 text bytes, enough for "1" and "22" but not for the third name, hence
    // index 2. Its literal is split because "\022" would be read as one octal escape, and its
    // length is given because the text holds NULs. For the huge count, 32 bytes per name goes
    // beyond 32 bits, so a size worked out in 32 bits would wrap round.
    const Case cases[] = {
        {"fewer texts than names",
         withCounts(5, 3).substr(0, textsAt) + std::string("1\0"
                                                           "22\0",
                                                           5),
         "End of text buffer reached at index 2!"},
        {"texts longer than the file", withCounts(1000, 3), "Error reading text file Bad.STR!"},
        {"names beyond the file", withCounts(9, 1000000), "Error reading text file Bad.STR!"},
        {"huge name count", withCounts(9, 0x7FFFFFFF), "Error reading text file Bad.STR!"},
        {"negative text bytes", withCounts(-1, 3), "Error reading text file Bad.STR!"},
        {"negative count", withCounts(9, -3), "Error reading text file Bad.STR!"},
        {"short header", good.substr(0, 6), "Error reading text file Bad.STR!"},
        {"no texts at all", withCounts(0, 0).substr(0, 8), "Error reading Text File Bad!"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        dir.write("Bad.str", c.bytes);
        EXPECT_EQ(manager.txtLoadTextFile("Bad"), 0) << c.what;
        EXPECT_TRUE(logged(c.line)) << c.what;
        EXPECT_TRUE(logged("Error reading Text File Bad!")) << c.what;
        EXPECT_EQ(manager.tableCount(), 0) << c.what;
        EXPECT_EQ(mem.liveBlocks(), 0u) << c.what;
    }

    // A last text without its terminator still counts; a name of 32 characters is cut to 31.
    dir.write("Fine.str", withCounts(8, 3).substr(0, textsAt) + std::string("1\0"
                                                                            "22\0"
                                                                            "333",
                                                                            8));
    std::string longName = good;
    // Offset 8 is the first name slot. The 32 characters fill it without leaving a NUL, so the
    // loader has to end the name itself.
    longName.replace(8, 32, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    dir.write("Long.str", longName);
    EXPECT_EQ(manager.txtLoadTextFile("Fine"), 1);
    EXPECT_STREQ(manager.txtGetText("Fine", "THREE"), "333");
    EXPECT_EQ(manager.txtLoadTextFile("Long"), 1);
    EXPECT_STREQ(manager.txtGetText("Long", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), "1");
    // The sought name is not cut to 31 characters, so the full 32 no longer match.
    EXPECT_EQ(manager.txtGetTextIndex("Long", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), -1);
}

TEST_F(LexiconTest, NoMemoryIsReported) {
    writeTable("MenuText.str", kMenuTexts);
    mem.failAllocations(true);
    EXPECT_EQ(manager.txtLoadTextFile("MenuText"), 0);
    EXPECT_TRUE(logged("Unable to allocate memory for Text File MenuText !"));
    // No TimeDate.str was written in this test, so the message shows that the memory is asked for
    // before the file is opened.
    EXPECT_EQ(manager.txtLoadTimeDateTextFile("TimeDate"), 0);
    EXPECT_TRUE(logged("Unable to allocate memory for text file TimeDate!"));
    mem.failAllocations(false);
    EXPECT_EQ(manager.tableCount(), 0);
}

// Unlike a named table, the time/date table stays in place when its file cannot be read: the load
// returns 1, and another load is refused until the table is unloaded.
TEST_F(LexiconTest, TheTimeDateTableIsKeptEvenWhenUnreadable) {
    CalendarDate date{1999, 3, 7};
    char out[64];
    manager.txtFormatDate(&date, out, sizeof out, 4);
    EXPECT_STREQ(out, "");  // needs a month name and no table is loaded

    EXPECT_EQ(manager.txtLoadTimeDateTextFile("Missing"), 1);
    EXPECT_TRUE(logged("Unable to open text file Missing.STR!"));
    manager.txtFormatDate(&date, out, sizeof out, 4);
    EXPECT_STREQ(out, "07  1999");  // the month name the table does not hold reads as empty
    EXPECT_EQ(manager.txtLoadTimeDateTextFile("Other"), 0);
    EXPECT_TRUE(logged("Time/Date Text file Other already loaded!"));
    manager.txtUnloadTimeDateTextFile();

    // A file whose texts end early keeps the ones before the end.
    writeTable("Cut.str", lexicon_test::englishTimeDate());
    std::string bytes = dir.read("Cut.str");
    // The offset where the last text begins: back from the end over "%d %s" and its terminator, 6
    // bytes.
    size_t lastText = bytes.size() - std::strlen("%d %s") - 1;  // the last pattern
    bytes.resize(lastText);
    // The table has 24 month names and 11 other entries, so the texts start at 8 + 35 * 32 = 1128.
    // The count shrinks together with the file, so the loader runs out of texts at index 34 and
    // not out of file.
    putInt32(bytes, 0, static_cast<int32_t>(lastText - (8 + 35 * 32)));
    dir.write("Cut.str", bytes);
    EXPECT_EQ(manager.txtLoadTimeDateTextFile("Cut"), 1);
    EXPECT_TRUE(logged("End of text buffer reached at index 34!"));
    manager.txtFormatDate(&date, out, sizeof out, 4);
    EXPECT_STREQ(out, "07 March 1999");
    manager.txtUnloadTimeDateTextFile();
    // Kind 8 needs a month name, so the empty result shows that the table is gone.
    manager.txtFormatDate(&date, out, sizeof out, 8);
    EXPECT_STREQ(out, "");
}

}  // namespace
