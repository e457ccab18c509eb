// The nation list with its medals and the theatre's nations, and the formation type list, on the
// test's module globals with the core's file manager and counting doubles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "missions/core/formation_list.h"
#include "missions/core/medals.h"
#include "missions/core/mission_records.h"
#include "missions/core/nation_list.h"
#include "missions/core/tests/test_constants.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/pilot_profile.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/terrain_double.h"

namespace {

using missiontest::kRad;

// A text manager with one table of texts the test sets; loads and unloads are counted.
class MedalTexts final : public TxtInterface {
public:
    // Succeeds for any name and keeps the last one, so a test can see which file was asked for
    // without a file being there.
    int txtLoadTextFile(const char* name) override {
        ++loads;
        lastFile = name;
        return 1;
    }
    void txtUnloadTextFile(const char*) override { ++unloads; }
    void txtUnloadAllTextFiles() override {}
    int txtGetTextIndex(const char*, const char*) override { return -1; }
    int txtCopyTextByIndex(const char*, int, char*, int) override { return 0; }
    int txtCopyText(const char*, const char*, char*, int) override { return 0; }
    const char* txtGetTextByIndex(const char*, int) override { return nullptr; }
    // Ignores the file name and looks only at the text name. The pointer belongs to the map entry
    // and holds until that entry is changed or removed; a missing text gives null, which makes the
    // medal code fall back to the medal's own name.
    const char* txtGetText(const char*, const char* textName) override {
        auto it = texts.find(textName);
        return it != texts.end() ? it->second.c_str() : nullptr;
    }
    int txtLoadTimeDateTextFile(const char*) override { return 0; }
    void txtUnloadTimeDateTextFile() override {}
    int txtGetYesNoKey(const InputMessage*) override { return -1; }
    int txtIsPrintableKey(const InputMessage*) override { return 0; }
    // Like the other stubs with an output buffer, it leaves an empty string there, so a caller
    // does not read unset characters.
    void txtGetKeyText(const InputMessage*, char* out, int size) override { strCopy(out, "", size); }
    void txtJoinWords(const char*, const char*, char* out, int size) override { strCopy(out, "", size); }
    void txtFormatKeyedItem(const char*, const char*, char* out, int size) override {
        strCopy(out, "", size);
    }
    void txtFormatDate(const CalendarDate*, char* out, int size, int) override { strCopy(out, "", size); }
    void txtFormatTime(const TimeOfDay*, char* out, int size, int) override { strCopy(out, "", size); }
    void txtEmpty17() override {}
    void txtEmpty18() override {}
    void txtEmpty19() override {}

    std::map<std::string, std::string> texts;
    std::string lastFile;
    int loads = 0;
    int unloads = 0;
};

// The tests number types from 0, so [FormationType001] is type 0 and [FormationType008] is type 7.
// Types 0 to 2 are plain; the later ones each carry a special case: a base level above the last
// (3), a commander (4), too many levels and a base level out of range (5), huge sizes and no name
// (6), and a negative size (7). The sections after them hold the positions that the Formation
// entries name.
const char* const kFormations =
    "[FormationType001]\r\nName=Pair\r\nLevel[01].Name=Element\r\nLevel[01].Size=2\r\n"
    "Level[01].Formation[01]=PairRight\r\nLevel[01].Formation[02]=PairLeft\r\n"
    "[FormationType002]\r\nName=Finger Four\r\nLevel[01].Name=Flight\r\nLevel[01].Size=2\r\n"
    "Level[01].Formation[01]=Elements\r\nLevel[02].Name=Element\r\nLevel[02].Size=2\r\n"
    "Level[02].Formation[01]=PairRight\r\n"
    "[FormationType003]\r\nName=Column\r\nLevel[01].Name=Convoy\r\nLevel[01].Size=4\r\n"
    "Level[01].Formation[01]=Line\r\n"
    "[FormationType004]\r\nName=Wide\r\nBaseLevel=1\r\nLevel[01].Name=Pairs\r\nLevel[01].Size=2\r\n"
    "Level[01].Formation[01]=Line\r\nLevel[02].Name=Wings\r\nLevel[02].Size=2\r\nLevel[02].Formation[01]="
    "Nowhere\r\n"
    "[FormationType005]\r\nName=Led\r\nBaseLevel=0\r\nLevel[01].Name=Group\r\nLevel[01].Size=2\r\n"
    "Level[01].HasCommandObject=TRUE\r\nLevel[02].Name=Pair\r\nLevel[02].Size=2\r\n"
    "[FormationType006]\r\nName=Big\r\nBaseLevel=5\r\nLevel[01].Name=A\r\nLevel[01].Size=6\r\n"
    "Level[02].Name=B\r\nLevel[02].Size=6\r\nLevel[03].Name=C\r\nLevel[03].Size=1\r\nLevel[04].Name=D\r\n"
    "[FormationType007]\r\nLevel[01].Name=Huge\r\nLevel[01].Size=2000000000\r\nLevel[02].Name=Huge\r\n"
    "Level[02].Size=2000000000\r\nLevel[03].Name=Huge\r\nLevel[03].Size=2000000000\r\n"
    "[FormationType008]\r\nName=Broken\r\nLevel[01].Name=Less\r\nLevel[01].Size=-4\r\n"
    "[PairRight]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=30,-30,0\r\nPosition[02].Heading=5\r\n"
    "[PairLeft]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=-30,-30,1\r\n"
    "[Elements]\r\nPosition[01].Offset=0,0\r\nPosition[02].Offset=100,-50,0\r\nPosition[02].Heading=10\r\n"
    "[Line]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=0,-50,0\r\nPosition[02].Heading=1\r\n"
    "Position[03].Offset=0,-100,0\r\nPosition[03].Heading=2\r\nPosition[04].Offset=0,-150,0\r\n";

class NationFormationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One push and pop before the count is taken: a block that the first use of the folder
        // stack leaves allocated is then part of the baseline and is not mistaken for a leak of
        // the lists.
        dirPush();
        dirPop();
        baselineBlocks = mem.liveBlocks();
    }
    // The lists are freed by hand because the fixture's members are destroyed only after TearDown,
    // too late for the count. A test may have freed or never filled a list, so the free calls must
    // stand being made on an empty one.
    void TearDown() override {
        nations.nationListFree();
        nations.theaterDataFree();
        formations.formationListFree();
        EXPECT_EQ(mem.liveBlocks(), baselineBlocks) << "the lists were freed";
    }
    void readFormations() {
        core.dir.write("Formations.ini", kFormations);
        formations.readFormationFile("Formations.ini");
    }
    // Gives a member's offset as a vector that can be compared in one step. The sets are the
    // choice of position set for each level; levels left out use set 0, and more than four entries
    // would overrun the array.
    std::vector<float> position(int32_t type, int32_t member,
                                std::initializer_list<int16_t> sets = {0, 0, 0, 0}) {
        int16_t choices[4] = {0, 0, 0, 0};
        std::copy(sets.begin(), sets.end(), choices);
        // Starts at 9 so that an expected 0 shows the call wrote it, not that the output was left
        // alone.
        float out[3] = {9, 9, 9};
        formations.formationListGetPosition(type, member, choices, out);
        return {out[0], out[1], out[2]};
    }
    float heading(int32_t type, int32_t member, std::initializer_list<int16_t> sets = {0, 0, 0, 0}) {
        int16_t choices[4] = {0, 0, 0, 0};
        std::copy(sets.begin(), sets.end(), choices);
        float out = 9;
        formations.formationListGetHeading(type, member, choices, &out);
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the memory counter and the log
    // exist for as long as the core and the lists do.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    NationList nations;
    FormationList formations;
    size_t baselineBlocks = 0;
};

TEST_F(NationFormationTest, FormationTypesAndTheirLevels) {
    readFormations();
    ASSERT_EQ(formations.typeCount(), 8);
    const FormationTypeRecord& pair = *formations.types.record(0);
    EXPECT_EQ(pair.levelCount, 1);
    EXPECT_EQ(pair.baseLevel, 0);
    EXPECT_EQ(pair.levels[0].setCount, 2);
    // The file gives headings in degrees and the record holds radians: Position[02].Heading=5
    // becomes 5 * kRad.
    EXPECT_NEAR(pair.levels[0].sets[0].positions[1].heading, 5 * kRad, 1e-6);
    // Positions are the product of the level sizes, plus one for a commander: type 4 has 2 x 2 + 1
    // = 5. The base count takes only the levels from the base level on: type 1 has base level 1
    // and so 2, type 3 has base level 0 and so 2 x 2 = 4. Type 5 has 6 x 6 x 1 = 36 positions but
    // only 31 slots, the most that are kept, and type 6 stops at INT32_MAX instead of wrapping.
    const struct {
        int32_t type;
        int32_t levels;
        int32_t base;  // 0-based
        int32_t positions;
        int32_t baseCount;
        int32_t slots;  // of a type that exists
    } types[] = {
        {1, 2, 1, 4, 2, 4},                    // BaseLevel missing: the last level
        {3, 2, 0, 4, 4, 4},                    // BaseLevel 1
        {4, 2, 0, 5, 5, 5},                    // BaseLevel 0 reads as 1
        {5, 3, 2, 36, 1, 31},                  // four levels: three read; BaseLevel 5: the last
        {6, 3, 2, INT32_MAX, 2000000000, 31},  // sizes past the int32 range
        {7, 1, 0, 0, 0, 0},                    // a size below 0 counts as 0
        {9, -1, 0, 1, 1, 0},                   // no such type
    };
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(formations.formationListGetLevelCount(t.type), t.levels);
        // Type 9 has no record to look into, so only the getters are asked about it; they answer
        // -1 levels and a count of 1.
        if (t.levels > 0) {
            EXPECT_EQ(formations.types.record(t.type)->baseLevel, t.base);
            EXPECT_EQ(formations.types.record(t.type)->slotCount, t.slots);
        }
        EXPECT_EQ(formations.formationListGetPositionCount(t.type, 0), t.positions);
        EXPECT_EQ(formations.formationListGetBaseCount(t.type), t.baseCount);
    }
    EXPECT_EQ(formations.types.record(7)->levels[0].size, 0);
    // The second argument is the level to start from: level 1 of type 1 leaves one level of 2.
    // Past the last level nothing is left to multiply, which gives 1.
    EXPECT_EQ(formations.formationListGetPositionCount(1, 1), 2);
    EXPECT_EQ(formations.formationListGetPositionCount(1, 7), 1) << "beyond the last level";
    EXPECT_EQ(formations.types.record(3)->levels[1].setCount, 0) << "after the base level: no sets";
    EXPECT_TRUE(log.contains("Formation B has no no position"));
    // Names are compared without regard to case, and the answer is the 0-based type index.
    EXPECT_EQ(formations.formationListFindIndex("finger FOUR"), 1);
    EXPECT_EQ(formations.formationListFindIndex(""), -1) << "even though type 7 has no name";
    EXPECT_EQ(formations.formationListFindIndex("Vic"), -1);
}

TEST_F(NationFormationTest, SlotsCountTheLastLevelFastestWithTheCommanderFirst) {
    readFormations();
    // Collects a type's slots from member 0 until the getter returns null, so the loop also checks
    // that the list ends where it should.
    auto slots = [&](int32_t type) {
        std::vector<std::vector<int>> out;
        for (int32_t m = 0; const FormationSlot* s = formations.formationListGetSlot(type, m); ++m)
            out.push_back(
                {s->levelPosition[0], s->levelPosition[1], s->levelPosition[2], s->levelPosition[3]});
        return out;
    };
    using V = std::vector<std::vector<int>>;
    EXPECT_EQ(slots(2), (V{{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}));
    // Two levels of 2 count like digits with the last one fastest: member 2 is {1, 0} and member 3
    // is {1, 1}.
    EXPECT_EQ(slots(1), (V{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}}));
    // With a commander, member 0 is all zeros and the first level counts from 1, so that {1, 0} is
    // the first ordinary member and cannot be confused with the commander.
    EXPECT_EQ(slots(4), (V{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}}));
    EXPECT_EQ(formations.formationListGetSlot(0, -1), nullptr);
    EXPECT_EQ(formations.formationListGetSlot(-1, 0), nullptr);
    // Member 30 is the last of the 31 slots. The last level has room for 2000000000, so the count
    // never carries into the levels before it.
    const FormationSlot& last = *formations.formationListGetSlot(6, 30);
    EXPECT_EQ(last.levelPosition[2], 30) << "31 slots of the huge type";
}

TEST_F(NationFormationTest, OffsetsAndHeadingsOfMembers) {
    readFormations();
    using V = std::vector<float>;
    EXPECT_EQ(position(2, 2), (V{0, -100, 0})) << "a single level: position 2 of the set";
    // Type 0 has two sets, PairRight and PairLeft. Choice 1 takes PairLeft, whose second position
    // is -30,-30,1.
    EXPECT_EQ(position(0, 1, {1}), (V{-30, -30, 1})) << "the second set";
    EXPECT_EQ(position(0, 1, {7}), (V{-30, -30, 1})) << "a choice past the sets: the last set";
    // A choice below 0 gives the first set, here PairRight, just as one past the end gives the
    // last.
    EXPECT_EQ(position(0, 1, {-2}), (V{30, -30, 0}));
    // Member 3 is slot {1, 1}: the second place of Elements, 100,-50,0, plus the second place of
    // PairRight, 30,-30,0, gives 130,-80,0. The headings add up in the same way, 10 + 5 = 15
    // degrees.
    EXPECT_EQ(position(1, 3), (V{130, -80, 0})) << "the element's place plus the wingman's";
    EXPECT_NEAR(heading(1, 3), 15 * kRad, 1e-6);
    // Base level 0 of two: the base set is indexed by the combined index 2 x s0 + s1.
    EXPECT_EQ(position(3, 3), (V{0, -150, 0}));
    EXPECT_NEAR(heading(3, 3), 1 * kRad, 1e-6) << "the member's own position at the base level";
    EXPECT_EQ(position(4, 4), (V{0, 0, 0})) << "levels without sets add nothing";
    // A type that does not exist, and a member past the end of one that does, still write zeros to
    // the output.
    EXPECT_EQ(position(9, 0), (V{0, 0, 0}));
    EXPECT_EQ(position(0, 2), (V{0, 0, 0}));
    EXPECT_EQ(heading(0, 2), 0.0f);
    float out[3] = {1, 1, 1};
    formations.formationListGetPosition(1, 3, nullptr, out);
    EXPECT_EQ(out[0], 130.0f) << "no choices: the first sets";
    // Two levels naming one section share its positions.
    const FormationTypeRecord& wide = *formations.types.record(3);
    EXPECT_STREQ(wide.levels[0].sets[0].sectionName, "Line");
    EXPECT_EQ(formations.types.record(2)->levels[0].sets[0].positionCount, 4);
}

// The sections stop at the gap before Nation005, so three nations are read and "Lost" is not. The
// NationID values differ from the section numbers on purpose, to show which of the two becomes the
// id.
const char* const kNations =
    "[NationData]\r\nGenericNationName=Any\r\n"
    "[Nation001]\r\nNationID=9\r\nName=Northern Air Arm\r\nDisplayName=North\r\n"
    "PlayerFlyable=TRUE\r\nPilotNameList=NorthNames\r\nFormation.Fighter=Pair\r\n"
    "Formation.MobileAD=Pair\r\nFormation.MovileAD=Column\r\nFormation.Bomber=Vic\r\n"
    "PilotTrainingStandard=EXCELLENT\r\nGenderRatio=12\r\nMedals=NorthMedals.ini\r\n"
    "MedalTextFile=Medals.str\r\nCampaignWinMusic=Win.wav\r\n"
    "[Nation002]\r\nName=Southern Flying Corps\r\nMercenary=TRUE\r\n"
    "PilotTrainingStandard=POOR\r\nMedals=Missing.ini\r\n"
    "[Nation003]\r\nNationID=7\r\nName=Third\r\nPilotTrainingStandard=GREAT\r\n"
    "[Nation005]\r\nName=Lost\r\n";

// Chosen to collide with the nation list: id 3 is in both, and "northern air arm" is the list's
// first nation in other letters. Location002 is present but empty, while Location004 is absent and
// ends the locations.
const char* const kTheatreNations = "[Nation001]\r\nNationID=3\r\nName=Islanders\r\n"
                                    "[Nation002]\r\nNationID=7\r\nName=Raiders\r\nDisplayName=Red\r\n"
                                    "[Nation003]\r\nNationID=12\r\nName=northern air arm\r\n"
                                    "[Theater]\r\nTheaterName=Selkie Strait\r\nLocation001=Islanders\r\n"
                                    "Location002=\r\nLocation003=Raiders\r\nLocation005=Lost\r\n";

TEST_F(NationFormationTest, NationsOfTheListAndOfTheTheatre) {
    // The formation types must be read first, because a nation's formation names are turned into
    // type indexes while the nation list is read.
    readFormations();
    core.dir.write("Nations.ini", kNations);
    nations.readNationList("Nations.ini", &formations);
    ASSERT_EQ(nations.nationCount(), 3);
    // Refers into the list's own storage, so it must not be used after the list is read again or
    // freed further down.
    const NationRecord& north = *nations.nations.record(0);
    EXPECT_EQ(north.id, 1) << "the section number, not NationID";
    EXPECT_EQ(nations.nations.record(2)->id, 3);
    EXPECT_EQ(north.playerFlyable, 1);
    EXPECT_STREQ(north.pilotNameList, "NorthNames");
    EXPECT_EQ(north.rankList, nullptr);
    EXPECT_STREQ(north.campaignWinMusic, "Win.wav");
    EXPECT_EQ(north.formations[kFormationFighter], 0);
    EXPECT_EQ(north.formations[kFormationMobileAirDefence], 2) << "MovileAD as written";
    EXPECT_EQ(north.formations[kFormationBomber], -1) << "no formation type has the name";
    EXPECT_EQ(north.formations[kFormationTank], -1);
    // The training words map to 0 for EXCELLENT, 1 for NORMAL and 2 for POOR.
    EXPECT_EQ(north.pilotTrainingStandard, 0);
    EXPECT_EQ(north.genderRatio, 12);
    EXPECT_EQ(nations.nations.record(1)->pilotTrainingStandard, 2);
    EXPECT_EQ(nations.nations.record(2)->pilotTrainingStandard, 1) << "NORMAL for an unknown word";
    EXPECT_EQ(nations.nations.record(1)->medalCount, 0) << "a missing medals file";
    EXPECT_EQ(north.alignment, 0) << "no object manager";

    // Before a theatre is read only the list answers.
    EXPECT_EQ(nations.nationListGetById(7), nullptr);
    EXPECT_EQ(nations.nationListFindId("Raiders"), -1);
    // The old text shows that the getter empties the buffer when there is no name to give.
    char text[64] = "kept";
    nations.nationListGetTheaterName(text, sizeof text);
    EXPECT_STREQ(text, "");

    testkit::FakeTerrain terrain;
    // The theatre's file is found through the current terrain, so a read before one is selected
    // only logs and leaves the theatre's list empty.
    nations.readTheaterData(&terrain, &formations);
    EXPECT_TRUE(log.contains("...no current terrain: no theatre nations read"));
    // The terrain entry keeps pointers to these arrays, so they must live through both reads of
    // the theatre data.
    char folder[] = ".", file[] = "Theatre.ini";
    terrain.entry.folder = folder;
    terrain.entry.NationsFile = file;
    core.dir.write("Theatre.ini", kTheatreNations);
    ASSERT_EQ(terrain.terSelectTerrain("FAKE"), 1);
    nations.readTheaterData(&terrain, &formations);
    ASSERT_EQ(nations.theatreNations.count(), 3);
    EXPECT_EQ(nations.theatreNations.record(0)->id, 3) << "a theatre's nations keep their NationID";

    // Id 3 belongs both to the list's "Third" and to the theatre's "Islanders"; the list is
    // searched first. Id 7 is only in the theatre, since NationID=7 in the list's file is not
    // used.
    EXPECT_EQ(nations.nationListGetById(3), nations.nations.record(2)) << "ids of the list come first";
    EXPECT_EQ(nations.nationListGetById(7), nations.theatreNations.record(1));
    EXPECT_EQ(nations.nationListGetById(0), nullptr);
    // The theatre holds this name too, with id 12, but the list's nation answers, and case does
    // not matter.
    EXPECT_EQ(nations.nationListFindId("NORTHERN AIR ARM"), 1);
    EXPECT_EQ(nations.nationListFindId("raiders"), 7);
    EXPECT_EQ(nations.nationListFindId("Nobody"), -1);
    // An unknown name gives -1 from nationListFindId but the first nation of the list from
    // nationListFind, so callers of the latter cannot tell a miss from a hit.
    EXPECT_EQ(nations.nationListFind("Nobody"), nations.nations.record(0)) << "the first nation";
    EXPECT_EQ(nations.nationListFind("Islanders"), nations.theatreNations.record(0));
    nations.nationListGetName(7, text, sizeof text);
    EXPECT_STREQ(text, "Raiders");
    nations.nationListGetName(40, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_STREQ(nations.nationListGetDisplayName(1), "North");
    EXPECT_EQ(nations.nationListGetDisplayName(3), nullptr);
    EXPECT_EQ(nations.nationListGetMercenary(2), 1);
    EXPECT_EQ(nations.nationListGetPlayerFlyable(2), 0);
    EXPECT_EQ(nations.nationListGetPlayerFlyable(99), 0);
    EXPECT_EQ(nations.nationListIsGenericName("ANY"), 1);
    // An empty name does not count as generic, though the file sets the generic name to "Any".
    EXPECT_EQ(nations.nationListIsGenericName(""), 0);
    nations.nationListGetTheaterName(text, sizeof text);
    EXPECT_STREQ(text, "Selkie Strait");
    // Indexes are 0-based: 0 is Location001. Index 1 is the empty entry, while 3 and 4 lie past
    // the three that were read; both kinds give an empty text.
    const char* expected[] = {"Islanders", "", "Raiders", "", ""};
    for (int32_t l = 0; l < 5; ++l) {
        nations.nationListGetLocationName(l, text, sizeof text);
        EXPECT_STREQ(text, expected[l]) << l;
    }
    EXPECT_EQ(nations.locations.count(), 3) << "Location001 to 003; 005 after the gap";
    // Selects by nation id, not by position: id 12 is the third nation, so the current index
    // becomes 2. An id the theatre does not have returns 0.
    EXPECT_EQ(nations.nationListSelectTheaterNation(12), 1);
    EXPECT_EQ(nations.theatreNations.currentIndex(), 2);
    EXPECT_EQ(nations.nationListSelectTheaterNation(5), 0);

    // Read again: the old data is freed first.
    nations.readTheaterData(&terrain, &formations);
    nations.readNationList("Nations.ini", &formations);
    EXPECT_EQ(nations.nationCount(), 3);
    // With the list empty, nationListFind has no first nation to fall back on and returns null.
    nations.nationListFree();
    EXPECT_EQ(nations.nationListFind("Nobody"), nullptr) << "no nations";
}

// A nation with medals from its medals file, and a profile whose service table the test fills.
class MedalTest : public NationFormationTest {
protected:
    // The base SetUp comes first, as it takes the block baseline that TearDown compares with; the
    // lists read here must count as allocated after it.
    void SetUp() override {
        NationFormationTest::SetUp();
        std::string medals;
        const char* const kMedals[] = {
            "Name=FirstFlight\r\nNumMissions=1\r\nMissionRating=2\r\nAwardImage=Wings.bmp\r\nCitation="
            "First\r\n",
            "Name=Marksman\r\nMissionKills=3\r\n",
            "Name=Service\r\nServiceScore=500\r\nCanBeCombined=TRUE\r\nCitation=Long service\r\n",
            "Name=Wounded\r\nPilotStatus=4\r\nCanBeCombined=TRUE\r\nCanBeMultiple=TRUE\r\n",
        };
        char section[32];
        // Writes two medals more than the 32 that fit. The fillers ask for a mission rating of 99,
        // and no test awards a result above 2, so they never mix with the first four.
        for (int m = 0; m < 34; ++m) {
            std::snprintf(section, sizeof section, "[Medal%03d]\r\n", m + 1);
            medals += section;
            medals += m < 4 ? kMedals[m] : "Name=Extra\r\nMissionRating=99\r\n";
        }
        core.dir.write("NorthMedals.ini", medals);
        core.dir.write("Nations.ini", kNations);
        // No formation list is given: the medals do not need one.
        nations.readNationList("Nations.ini", nullptr);
        nation = nations.nations.record(0);
        // Entry 5 with the name in capitals shows that the nation's service entry is found by
        // name, in any case, and not by its place in the table.
        std::strcpy(profile.services[5].serviceName, "NORTHERN AIR ARM");
        // Only this medal has a text; the others show the Name from the medals file.
        texts.texts["Marksman"] = "Marksman's Badge";
    }
    // Runs one mission for the pilot. Fields of the entry not set here are zero, but status and
    // profile carry over from call to call.
    void award(int16_t result, int16_t score, int16_t kills, int16_t fate) {
        status.result = result;
        status.score = score;
        PilotResultEntry pilot{};
        pilot.fate = fate;
        pilot.airKills = kills;
        nationAwardMedals(*nation, status, pilot, profile, &texts);
    }

    MedalTexts texts;
    NationRecord* nation = nullptr;
    MissionStatus status;
    PilotProfile profile{};
};

TEST_F(MedalTest, AtMostThirtyTwoMedalsWithTheirNames) {
    EXPECT_EQ(nation->medalCount, kMaxMedals);
    EXPECT_TRUE(log.contains("...NorthMedals.ini has 34 medals, the first 32 are read"));
    EXPECT_EQ(nation->medals[3].canBeMultiple, 1);
    EXPECT_EQ(nation->medals[2].serviceScore, 500);
    char name[32] = "kept";
    // The mask has one bit per medal in file order: 0x6 is Marksman (0x2) and Service (0x4).
    EXPECT_STREQ(nationGetMedalName(*nation, 0x6, name, sizeof name, &texts), "Marksman's Badge");
    EXPECT_STREQ(name, "Marksman's Badge") << "the lowest medal of the mask";
    EXPECT_EQ(texts.lastFile, "Medals.str");
    EXPECT_EQ(texts.loads, 1);
    EXPECT_EQ(texts.unloads, 1);
    // The returned pointer is enough, so a caller that needs no copy may pass a null buffer of
    // size 0.
    EXPECT_STREQ(nationGetMedalName(*nation, 0x2, nullptr, 0, &texts), "Marksman's Badge");
    EXPECT_EQ(texts.loads, 1) << "kept once looked up";
    EXPECT_STREQ(nationGetMedalName(*nation, 0x1, name, sizeof name, &texts), "FirstFlight")
        << "a name the table does not hold";
    // Bit 31 is the 32nd and last medal kept. Without a text manager the name from the medals file
    // is given.
    EXPECT_STREQ(nationGetMedalName(*nation, 0x80000000u, name, sizeof name, nullptr), "Extra");
    EXPECT_EQ(nationGetMedalName(*nations.nations.record(1), 0x1, name, sizeof name, &texts), nullptr);
}

TEST_F(MedalTest, MedalsEarnedWithAMission) {
    // Two medals that are both not combinable exclude each other, and the earlier one wins: in the
    // second case three kills would also earn Marksman, yet only 0x1 is given. In the fourth,
    // FirstFlight is held already, and 450 + 100 = 550 passes the 500 of Service. In the fifth,
    // Service is met at exactly 500, and Wounded may be earned again although held, so 0x4 and 0x8
    // make 0xC.
    const struct {
        const char* what;
        int16_t result, score, kills, fate;
        int32_t serviceScore, flights, successes;
        uint32_t held;
        int32_t bits;
        const char* medal;
    } cases[] = {
        {"a first successful mission", 2, 100, 0, 0, -1, 0, 0, 0, 0x1, "FirstFlight"},
        {"the second does not combine", 2, 100, 3, 0, -1, 0, 0, 0, 0x1, "FirstFlight"},
        {"kills in a failed mission", 0, 100, 3, 0, -1, 0, 0, 0, 0x2, "Marksman's Badge"},
        {"held and not multiple", 2, 100, 0, 0, 450, 5, 3, 0x1, 0x4, "Service"},
        {"combined and multiple", 0, 0, 0, 4, 500, 9, 0, 0x8, 0xC, "Wounded"},
        // The service score and the mission's sum past the int32 ends: the true total decides.
        {"a service score at the top earns more", 0, 100, 0, 0, INT32_MAX - 10, 5, 0, 0, 0x4, "Service"},
        {"a service score at the bottom loses more", 0, -100, 0, 0, INT32_MIN + 10, 5, 0, 0, 0, nullptr},
        {"nothing earned", 1, 10, 0, 0, 0, 2, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PilotServiceEntry& entry = profile.services[5];
        // Only the first letter is changed, so writing 'N' brings back the whole name after an
        // earlier case blanked it.
        entry.serviceName[0] = c.serviceScore >= 0 ? 'N' : 0;  // an empty name: no service entry
        entry.score = c.serviceScore;
        entry.flights = static_cast<int16_t>(c.flights);
        entry.successfulFlights = static_cast<int16_t>(c.successes);
        entry.flags = c.held;
        // An old value shows that a mission without a medal clears the name.
        status.medalName = "stale";
        award(c.result, c.score, c.kills, c.fate);
        EXPECT_EQ(status.medalBits, c.bits);
        if (c.medal == nullptr) {
            EXPECT_EQ(status.medalName, nullptr);
            continue;
        }
        ASSERT_NE(status.medalName, nullptr);
        EXPECT_STREQ(status.medalName, c.medal);
    }
    EXPECT_STREQ(status.medalCitation, nullptr);
    // Works on the entry left by the last case, with score 0, so the mission's 600 alone passes
    // the 500 of Service. FirstFlight cannot be combined but Service can, and one such medal is
    // enough for both to be given: 0x1 and 0x4 make 0x5.
    award(2, 600, 0, 0);  // with a service score of 600 FirstFlight and Service combine
    EXPECT_EQ(status.medalBits, 0x5);
    EXPECT_STREQ(status.medalCitation, "Long service") << "the medal earned last is shown";
}

}  // namespace
