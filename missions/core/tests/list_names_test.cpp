// List files and the nations' name, rank and callsign lists, on the test's module globals with the
// core's file manager, counting doubles and a random source whose draws the test scripts.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "missions/core/list_file.h"
#include "missions/core/nation_list.h"
#include "missions/core/pilot_names.h"
#include "support/interfaces/rnd.h"
#include "support/module_entry.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

// Draws the scripted fractions (0 when the script is empty), scaled; counts the draws.
class ScriptedDraws final : public RndInterface {
public:
    // The seed calls do nothing: a test sets the outcome of a draw through the script alone.
    void rndSetSeed(uint32_t) override {}
    uint32_t rndGetSeed() override { return 0; }
    float rndRandomFloat(float scale) override { return next() * scale; }
    // The cast drops the fraction, so a scripted value below 1 picks an index from 0 to n - 1:
    // 0.99999 with n = 4 gives 3.99996 and so 3. A script value of 1.0 would give n itself, one
    // past the last line.
    int rndRandomInt(int n) override { return static_cast<int>(next() * static_cast<float>(n)); }
    int rndRandom() override { return static_cast<int>(next() * 32768.0f); }
    // Takes the front of the script and counts the call before looking at it, so a draw from an
    // empty script is counted too and gives 0, the first line of a section.
    float next() {
        ++draws;
        if (script.empty()) return 0.0f;
        const float v = script.front();
        script.pop_front();
        return v;
    }
    std::deque<float> script;
    int draws = 0;
};

class ListNamesTest : public ::testing::Test {
protected:
    // One push and pop of the folder comes before the block count, so whatever the pair leaves
    // allocated belongs to the baseline and does not show up as a leak in TearDown.
    void SetUp() override {
        dirPush();
        dirPop();
        baselineBlocks = mem.liveBlocks();
    }
    // Frees the fixture's own nation record before comparing the blocks. A record a test declares
    // itself has to be freed in that test, or the count here is off.
    void TearDown() override {
        nationFree(nation);
        EXPECT_EQ(mem.liveBlocks(), baselineBlocks) << "the lists were freed";
    }
    // Collects a section through the same count and copy calls the tests check. The copy goes
    // through 64 bytes, so an expected line has to stay below 64 characters.
    std::vector<std::string> lines(ListFile& file, const char* section) {
        std::vector<std::string> out;
        char line[64];
        for (int32_t i = 0; i < file.listFileLineCount(section); ++i) {
            file.listFileGetLine(i, section, line, sizeof line);
            out.emplace_back(line);
        }
        return out;
    }

    // The order of these members matters: core is handed the address of rnd, so rnd has to be
    // constructed before it and outlive it. mem and log likewise exist before core and go after
    // it.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    ScriptedDraws rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    NationRecord nation{};
    size_t baselineBlocks = 0;
};

using Sections = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST_F(ListNamesTest, FilesSplitIntoSectionsOfLines) {
    // CR, LF or both end a line, and blank lines and lines starting with a semicolon are dropped.
    // A header without its closing bracket still opens a section, a second bracket stays in the
    // name, lines before the first header belong to nothing, and spaces within a line are kept.
    const struct {
        const char* text;
        Sections sections;
    } cases[] = {
        {"[LastNames]\r\nSmith\r\n;Jones\r\n\r\nBrown", {{"LastNames", {"Smith", "Brown"}}}},
        {"[Short\nA\n", {{"Short", {"A"}}}},
        {"[A]\r\n[B]]\r\n", {{"A", {}}, {"B]", {}}}},
        {"orphan\r\n[S]\r  spaced \r\r;\r", {{"S", {"  spaced "}}}},
        {"[One]\nx\n[TWO]\ny\n", {{"One", {"x"}}, {"two", {"y"}}}},  // names match in any case
        {"", {}},
    };
    for (const auto& c : cases) {
        core.dir.write("Case.lst", c.text);
        ListFile* file = listFileLoad("Case");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->sectionCount(), static_cast<int32_t>(c.sections.size())) << c.text;
        for (const auto& [name, expected] : c.sections) {
            EXPECT_EQ(lines(*file, name.c_str()), expected) << c.text << " [" << name << "]";
        }
        listFileDestroy(&file);
        EXPECT_EQ(file, nullptr);
    }
    // A file that does not exist still gives a list, one without sections, so callers need no
    // special case for it but still have to destroy it.
    ListFile* missing = listFileLoad("Nowhere");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->sectionCount(), 0);
    char buffer[16] = "kept";
    // With no line to choose, the answer is -1, the caller's buffer keeps its text and the random
    // source is not touched.
    EXPECT_EQ(missing->listFileRandomLine("Any", buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "kept");
    EXPECT_EQ(rnd.draws, 0);
    listFileDestroy(&missing);
}

TEST_F(ListNamesTest, CountsDrawsAndCopies) {
    core.dir.write("Calls.LST", "[CallsignSet001]\r\na\r\n[CallsignSet002]\r\nb\r\n[CallsignSet004]\r\nc\r\n"
                                "[Four]\r\nw\r\nx\r\ny\r\nzulu-long-line\r\n");
    ListFile* file = listFileLoad("calls");
    // The count formats 1, 2, 3 and so on into the pattern and stops at the first name not found:
    // 003 is missing, so 004 is not reached.
    EXPECT_EQ(file->listFileCountSections("CallsignSet%03d"), 2);
    EXPECT_EQ(file->listFileCountSections("Four"), 1) << "a pattern without a number";
    EXPECT_EQ(file->listFileCountSections("%s"), 0) << "a pattern the checker refuses names no section";
    EXPECT_EQ(file->listFileLineCount("four"), 4);
    EXPECT_EQ(file->listFileLineCount("Five"), 0);
    char buffer[8] = "kept";
    // Index 4 is one past the last of four lines. An index outside the section leaves the buffer
    // alone rather than emptying it.
    file->listFileGetLine(4, "Four", buffer, sizeof buffer);
    file->listFileGetLine(-1, "Four", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "kept");
    file->listFileGetLine(3, "Four", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "zulu-lo") << "bounded by the buffer";
    rnd.script = {0.5f, 0.99999f, 0.0f};
    EXPECT_EQ(file->listFileRandomLine("Four", buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "y");
    EXPECT_EQ(file->listFileRandomLine("Four", buffer, sizeof buffer), 3);
    EXPECT_EQ(file->listFileRandomLine("CallsignSet004", buffer, sizeof buffer), 0);
    EXPECT_EQ(rnd.draws, 3);
    listFileDestroy(&file);
}

TEST_F(ListNamesTest, PilotNamesDifferFromTheFirstName) {
    core.dir.write("Names.lst", "[MaleFirstNames]\r\nJohn\r\nRobin\r\n[FemaleFirstNames]\r\nAnn\r\n"
                                "[LastNames]\r\nROBIN\r\nHale\r\n");
    nation.pilotNameList = strDuplicate("Names");
    char first[32] = {}, last[32] = {};
    // One draw for the first name, 0.6 x 2 = 1.2, gives Robin. The first last-name draw gives
    // ROBIN, which is refused because the comparison ignores case, and 0.9 x 2 = 1.8 gives Hale.
    rnd.script = {0.6f, 0.0f, 0.9f};
    EXPECT_EQ(nationPickPilotName(nation, 0, first, last, sizeof first), 0);
    EXPECT_STREQ(first, "Robin");
    EXPECT_STREQ(last, "Hale") << "ROBIN equals the first name";
    EXPECT_EQ(rnd.draws, 3);

    // Every last name equals the first: sixteen draws, then the last one drawn stands.
    core.dir.write("Same.lst", "[FemaleFirstNames]\r\nKim\r\n[LastNames]\r\nkim\r\nKIM\r\n");
    NationRecord same{};
    same.pilotNameList = strDuplicate("Same");
    // The counter runs on through the whole test, so it starts again here. The script holds one
    // zero for the first name, fifteen zeros that draw kim, and 0.9, which makes the sixteenth
    // draw KIM.
    rnd.draws = 0;
    rnd.script = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f};
    EXPECT_EQ(nationPickPilotName(same, 1, first, last, sizeof first), 0);
    EXPECT_STREQ(first, "Kim");
    EXPECT_STREQ(last, "KIM");
    EXPECT_EQ(rnd.draws, 1 + kMaxLastNameDraws);
    nationFree(same);

    // Without last names no draw is made for them; without the file the names stay as they were.
    NationRecord none{};
    none.pilotNameList = strDuplicate("Nowhere");
    strCopy(first, "First", sizeof first);
    EXPECT_EQ(nationPickPilotName(none, 0, first, last, sizeof first), 0);
    EXPECT_STREQ(first, "First");
    // The last name does not keep the KIM of the pick before: it comes back empty, while the first
    // name keeps the caller's text.
    EXPECT_STREQ(last, "");
    nationFree(none);

    NationRecord noMemory{};
    // Makes requests of exactly this size fail, so the list object itself cannot be created. That
    // is the -1 case, unlike a missing file, which gives an empty list and a result of 0.
    mem.failRequestsOf(sizeof(ListFile));
    EXPECT_EQ(nationPickPilotName(noMemory, 0, first, last, sizeof first), -1);
    EXPECT_EQ(rankListGetShortName(noMemory, 0, first, sizeof first), -1);
    EXPECT_EQ(callsignPickFAC(noMemory, first, sizeof first), -1);
    mem.failRequestsOf(0);
    nationFree(noMemory);
}

TEST_F(ListNamesTest, RankNamesByLine) {
    core.dir.write("Ranks.lst", "[FullName]\r\nPilot Officer\r\nFlying Officer\r\n"
                                "[ShortName]\r\nP/O\r\nF/O\r\nFlt Lt\r\nSqn Ldr\r\nWg Cdr\r\n");
    nation.rankList = strDuplicate("Ranks");
    char name[32] = "kept";
    // Ranks count from 0, so rank 4 is the fifth line of the section.
    EXPECT_EQ(rankListGetShortName(nation, 4, name, sizeof name), 0);
    EXPECT_STREQ(name, "Wg Cdr");
    EXPECT_EQ(rankListGetFullName(nation, 1, name, sizeof name), 0);
    EXPECT_STREQ(name, "Flying Officer");
    // A rank past the end of the list still reports 0. The buffer shows the difference, as it
    // keeps the name of the call before.
    EXPECT_EQ(rankListGetFullName(nation, 2, name, sizeof name), 0);
    EXPECT_STREQ(name, "Flying Officer") << "no line for that rank";
}

TEST_F(ListNamesTest, CallsignSetsAndTheirLookup) {
    core.dir.write("Calls.lst",
                   "[DefaultCallsign]\r\nAlpha\r\nBravo\r\n"
                   "[CallsignSet001]\r\nCobra\r\nDagger\r\n[CallsignSet002]\r\nEagle\r\nCobra\r\n"
                   "[CallsignSet003]\r\nFox\r\n[CallsignSet005]\r\nGhost\r\n"
                   "[TACCCallsign]\r\nMagic\r\n[FACCallsign]\r\nNail\r\n");
    nation.callsignList = strDuplicate("Calls");
    char name[16] = {};
    EXPECT_EQ(callsignSetGetName(nation, 2, name, sizeof name), 0);
    EXPECT_STREQ(name, "Fox");
    // Sets are counted up to the first gap, so CallsignSet005 is left out although the file has
    // it.
    EXPECT_EQ(nation.callsignSetCount, 3);
    rnd.script = {0.0f, 0.7f};
    EXPECT_EQ(callsignSetGetName(nation, 3, name, sizeof name), 0);
    EXPECT_STREQ(name, "Alpha") << "set 3 lies beyond the sets";
    EXPECT_EQ(callsignSetGetName(nation, -1, name, sizeof name), 1);
    EXPECT_STREQ(name, "Bravo");
    EXPECT_EQ(callsignPickTACC(nation, name, sizeof name), 0);
    EXPECT_STREQ(name, "Magic");
    EXPECT_EQ(callsignPickFAC(nation, name, sizeof name), 0);
    // The file has no section for this pick, so it answers -1 and leaves the name of the pick
    // before in the buffer.
    EXPECT_EQ(callsignPickGround(nation, name, sizeof name), -1);
    EXPECT_STREQ(name, "Nail");

    // A set of -1 means the default callsigns. Cobra stands in two sets and the earlier one wins.
    // A name that is not found gives entry 0 and set -1, the same pair as the first default
    // callsign.
    const struct {
        const char* name;
        int32_t entry;
        int32_t set;
    } finds[] = {{"cobra", 0, 0},  {"Bravo", 1, -1}, {"FOX", 0, 2},
                 {"Ghost", 0, -1}, {"Zulu", 0, -1},  {"", 0, -1}};
    for (const auto& f : finds) {
        // Both start at 7, a value no row expects, so a look-up that left an output unwritten
        // would show.
        int32_t entry = 7, set = 7;
        callsignFind(nation, f.name, &entry, &set);
        EXPECT_EQ(entry, f.entry) << f.name;
        EXPECT_EQ(set, f.set) << f.name;
    }
}

}  // namespace
