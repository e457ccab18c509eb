/*
 * Checks parseTextSource with sources built in memory and with the sample game's own tables. The
 * in-memory cases fix the exact entries of a good source and the exact message, line number
 * included, of a bad one. The tables are read from SAMPLE_TEXT_DIR, which the build must define.
 */
#include "tools/textgen/text_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/file.h"
#include "support/checked_format.h"

namespace {

TEST(TextSourceTest, LinesBecomeEntriesInOrder) {
    // Eight lines with mixed CRLF and LF ends; the two comments and the blank line give no entry,
    // so five remain.
    const std::string source = "\xEF\xBB\xBF; comment\r\n"
                               "# another\r\n"
                               "\r\n"
                               "  TXT_ONE = First text \r\n"
                               "TXT_TWO=Two\\nlines, a \\\\ and a \\q\n"
                               "TXT_EMPTY=\n"
                               "TXT_EQUALS=a=b\n"
                               "TXT_ACCENT=Caf\xC3\xA9";  // UTF-8 in, Windows-1252 out; no final line end
    std::vector<StrTableEntry> entries;
    std::string error;
    ASSERT_TRUE(parseTextSource(source, entries, error)) << error;
    ASSERT_EQ(entries.size(), 5u);
    // The spaces around "First text" stay because only names are trimmed, and the unknown escape
    // \q keeps its backslash.
    const StrTableEntry expected[] = {{"TXT_ONE", " First text "},
                                      {"TXT_TWO", "Two\nlines, a \\ and a \\q"},
                                      {"TXT_EMPTY", ""},
                                      {"TXT_EQUALS", "a=b"},
                                      {"TXT_ACCENT", "Caf\xE9"}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].text, expected[i].text);
    }
}

TEST(TextSourceTest, MistakesNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"A=1\nno equals sign\n", "line 2: no \"=\""},
        {"=text\n", "line 1: empty name"},
        {"A=1\r\n\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ0123456=x\r\n", "line 3: name longer than 31 characters"},
        {"Name=1\nNAME=2\n", "line 2: name NAME given twice"},
    };
    for (const auto& [source, message] : cases) {
        // Filled beforehand to show that a failed parse leaves the caller's entries alone.
        std::vector<StrTableEntry> entries{{"KEEP", "me"}};
        std::string error;
        EXPECT_FALSE(parseTextSource(source, entries, error)) << source;
        EXPECT_EQ(error, message);
        EXPECT_EQ(entries.size(), 1u);  // untouched
    }
    std::vector<StrTableEntry> entries;
    std::string error;
    // The length 10 is given because a string built from the bare literal would stop at the NUL.
    EXPECT_FALSE(parseTextSource(std::string("A=1\nB=x\0y\n", 10), entries, error));
    EXPECT_EQ(error, "line 2: a NUL character");
}

}  // namespace

namespace {

std::vector<StrTableEntry> sampleTable(const char* name) {
    std::string source;
    std::vector<StrTableEntry> entries;
    std::string error;
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(plat::os::readWholeFile((std::string(SAMPLE_TEXT_DIR) + "/" + name).c_str(), source)) << name;
    EXPECT_TRUE(parseTextSource(source, entries, error)) << name << ": " << error;
    return entries;
}

TEST(TextSourceTest, TheSampleGameTablesAreWellFormed) {
    for (const char* name : {"MenuText.txt", "FlightText.txt"})
        EXPECT_FALSE(sampleTable(name).empty()) << name;
    // The time/date table is read by position: 35 entries, the last three duration patterns.
    std::vector<StrTableEntry> timeDate = sampleTable("TimeDate.txt");
    // ASSERT stops the test here on a wrong count, before the loop indexes entries 32 to 34.
    ASSERT_EQ(timeDate.size(), 35u);
    for (size_t i = 32; i < 35; ++i) {
        EXPECT_EQ(formatPatternAccepts(timeDate[i].text.c_str(), "ds"), 1) << i;
        EXPECT_NE(timeDate[i].text.find("%d"), std::string::npos) << i;
    }
}

}  // namespace
