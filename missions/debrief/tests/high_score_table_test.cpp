// The high-score table: ranking, qualification, the file read back and bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "missions/debrief/high_score_table.h"
#include "testing/core_bringup.h"

namespace {

// Flattens the table into name=score pairs in rank order, joined by commas, so one comparison
// checks order, content and count together; an empty table gives an empty string.
std::string rows(const HighScoreTable& table) {
    std::string out;
    for (int32_t i = 0; i < table.count; ++i)
        out += std::string(out.empty() ? "" : ",") + hsGetEntry(table, i)->name + "=" +
               std::to_string(hsGetScore(table, i));
    return out;
}

TEST(HighScoreTable, RanksByScoreEqualScoresBelowTheEarlierAndAFullTableLosesItsLast) {
    HighScoreTable table;
    hsResize(table, 3);
    EXPECT_EQ(hsQualifies(table, 0), 0);  // a score of 0 never enters, even an empty table
    EXPECT_EQ(hsInsert(table, 100, "A"), 0);
    EXPECT_EQ(hsInsert(table, 300, "B"), 0);
    // The tie with A at 100 lands behind it, at index 2: the return value is the zero-based rank.
    EXPECT_EQ(hsInsert(table, 100, "C"), 2);
    EXPECT_EQ(rows(table), "B=300,A=100,C=100");
    // In the full table another 100 would rank below the last entry, so there is no place for it;
    // 101 is the lowest score that still gets in.
    EXPECT_EQ(hsQualifies(table, 100), 0);
    EXPECT_EQ(hsQualifies(table, 101), 1);
    // D passes both entries of 100 and takes index 1; A moves down to index 2 and C drops off the
    // end.
    EXPECT_EQ(hsInsert(table, 101, "D"), 1);
    EXPECT_EQ(rows(table), "B=300,D=101,A=100");
    EXPECT_EQ(table.dirty, 1);
    // Index 3 is one past the end and -1 lies before the start: reads outside the table give a
    // score of 0 and a null entry.
    EXPECT_EQ(hsGetScore(table, 3), 0);
    EXPECT_EQ(hsGetEntry(table, -1), nullptr);
}

TEST(HighScoreTable, WithoutStorageNothingQualifiesOrEnters) {
    HighScoreTable table;
    hsResize(table, 0);
    EXPECT_EQ(table.current, -1);
    EXPECT_EQ(hsQualifies(table, 500), 0);
    EXPECT_EQ(hsInsert(table, 500, "A"), -1);
    EXPECT_EQ(table.count, 0);
}

TEST(HighScoreTable, NamesThatWouldBreakTheFileAreMendedAndCut) {
    HighScoreTable table;
    hsResize(table, 2);
    // The bar separates name from score and the line break ends a row in the file, so both become
    // spaces.
    hsInsert(table, 5, "Red|Baron\nII");
    EXPECT_STREQ(hsGetEntry(table, 0)->name, "Red Baron II");
    hsInsert(table, 4, std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(hsGetEntry(table, 1)->name), std::string(63, 'x'));
}

TEST(HighScoreTable, FilesReadUpToTheFirstBadLineAndWithinTheCapacity) {
    // In the digits case A and B are clamped to the int32 limits, C keeps the digits before its
    // letters and D, without digits, scores 0. The binary case passes its length of 8 because the
    // string would otherwise end at the embedded zero byte.
    struct Case {
        const char* name;
        std::string file;
        int32_t capacity;
        std::string rows;
    } cases[] = {
        {"third line without a bar", "A|9\r\nB|8\r\nC 7\r\nD|6\r\n", 10, "A=9,B=8"},
        {"more lines than the capacity", "A|9\nB|8\nC|7\n", 2, "A=9,B=8"},
        {"long name", std::string(80, 'n') + "|5\n", 10, std::string(63, 'n') + "=5"},
        {"digits beyond int32", "A|99999999999999999999\nB|-99999999999\nC|12abc\nD|x\n", 10,
         "A=2147483647,B=-2147483648,C=12,D=0"},
        {"binary junk", std::string("A|1\n\0|2\n", 8), 10, "A=1"},
        {"empty name", "|5\n", 10, ""},
        {"capacity 0", "A|1\n", 0, ""},
    };
    testkit::CoreBringup core;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.dir.write("Scores.txt", c.file);
        HighScoreTable table;
        hsOpen(table, "Scores.txt", c.capacity);
        EXPECT_EQ(rows(table), c.rows);
        // Loading does not count as a change, even when lines were dropped or scores clamped.
        EXPECT_EQ(table.dirty, 0);
    }
}

TEST(HighScoreTable, SavedTableReadsBackAndAnUnwritableFileKeepsTheOldOne) {
    testkit::CoreBringup core;
    HighScoreTable table;
    hsOpen(table, "Scores.txt", 10);  // no file yet: empty
    EXPECT_EQ(table.count, 0);
    hsInsert(table, 700, "Ace");
    hsInsert(table, 900, "Viper");
    ASSERT_EQ(hsSave(table), 1);
    // Rows are written in rank order, not in the order they were inserted.
    EXPECT_EQ(core.dir.read("Scores.txt"), "Viper|900\r\nAce|700\r\n");
    HighScoreTable again;
    hsOpen(again, "Scores.txt", 10);
    EXPECT_EQ(rows(again), "Viper=900,Ace=700");

    // A folder in the file's place cannot be written over: logged, nothing lost.
    core.dir.write("Blocked/keep.txt", "x");
    HighScoreTable blocked;
    hsOpen(blocked, "Blocked", 10);
    hsInsert(blocked, 5, "Late");
    EXPECT_EQ(hsSave(blocked), 0);
    EXPECT_EQ(core.dir.read("Blocked/keep.txt"), "x");
    EXPECT_TRUE(std::any_of(core.log.lines.begin(), core.log.lines.end(), [](const std::string& line) {
        return line.find("High scores: cannot write") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(core.log.lines.begin(), core.log.lines.end(), [](const std::string& line) {
        return line.find("Not saved: the high scores could not be saved (") != std::string::npos &&
               line.find("); the table saved before is kept") != std::string::npos;
    }));
}

}  // namespace
