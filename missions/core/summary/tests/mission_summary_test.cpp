// The mission summary through the real text manager (LexiconA) with scripted draws: keys by type and
// subtype, variations drawn or selected, the target area's, objective flight's and target's names,
// lines joined by two spaces, built once per mission, and the missions that get none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "missions/core/lifecycle/tests/flight_fixture.h"
#include "missions/core/summary/mission_summary.h"
#include "missions/core/tests/theatre_builder.h"
#include "services/Lexicon/str_writer.h"

namespace {

constexpr const char* kTemplates =
    "[STRIKE]\r\nNumLines=3\r\nTargetObject=3\r\nNumVariation[1]=2\r\nNumVariation[2]=1\r\nNumVariation[3]="
    "3\r\n"
    "[ESCORT]\r\nNumLines=2\r\nObjectiveFlight=1\r\nNumVariation[1]=1\r\nNumVariation[2]=1\r\n"
    "[INTERCEPT]\r\nNumLines=2\r\nObjectiveFlight=2\r\nNumVariation[1]=1\r\nNumVariation[2]=1\r\n"
    "[CAP]\r\nNumLines=0\r\n"
    "[SCRAMBLE]\r\nNumLines=1\r\nNumVariation[1]=1\r\n";

class SummaryTest : public flighttest::FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        const std::vector<StrTableEntry> texts = {
            {"MSN_OBJ_STRIKE_1_1", "Strike %s."},
            {"MSN_OBJ_STRIKE_1_2", "Hit %s hard."},
            {"MSN_OBJ_STRIKE_2_1", "Keep low."},
            {"MSN_OBJ_STRIKE_3_1", "Destroy the %s."},
            {"MSN_OBJ_STRIKE_3_2", "Wreck the %s."},
            {"MSN_OBJ_STRIKE_3_3", "Burn the %s %d."},
            {"MSN_OBJ_ESCORT_1_1", "Meet them over %s."},
            {"MSN_OBJ_ESCORT_2_1", "Bring %s home."},
            {"MSN_OBJ_INTERCEPT_1_1", "Stop them."},
            {"MSN_OBJ_INTERCEPT_2_1", "Catch %s."},
            {"MSN_OBJ_SCRAMBLE_1_1", "Scramble! %s is hit."},
        };
        std::string bytes;
        ASSERT_TRUE(strTableBuild(texts, bytes));
        core.dir.write("MissionSummary.str", bytes);
        core.dir.write("Summary.ini", kTemplates);
        ASSERT_EQ(readSummaryTemplates(control.summaryTemplates, "Summary.ini"), 1);
        theatretest::buildTheatre(control.targetModel, {{{5}}, {{5}, {6}}});
        std::snprintf(control.targetModel.types.record(6)->fullName, 128, "Radar");
    }
    // The player's flight of a type and subtype aimed at area 1 (its second target), and a second flight.
    void mission(int16_t type, int16_t subType, int32_t objective) {
        control.msnClearMissions();
        control.summaryTemplates.built = 0;
        control.missionData.header.missionType = type;
        control.missionData.playerMissionIndex = 0;
        AircraftMissionRecord& player = flight("Falcon", 2, 0, 0, 1000, "FRIENDLY");
        player.missionType = type;
        player.missionSubType = subType;
        player.targetArea = 1;
        player.objectiveId = objective;
        flight("Buzzard Flight", 2, 0, 0, 1000, "FRIENDLY");
    }
    std::string build(int32_t selector) {
        summaryBuildText(control, control.summaryTemplates, control.missionData, selector);
        return control.missionData.summary;
    }
    static constexpr int32_t kRadar = static_cast<int32_t>((static_cast<uint32_t>(1 | 0x4000) << 16) | 1u);
};

TEST_F(SummaryTest, LinesFollowTheTemplateOfTheTypeOrSubtype) {
    struct Case {
        int16_t type, subType;
        int32_t objective;
        int32_t selector;
        std::vector<float> draws;
        const char* summary;
    };
    const Case cases[] = {
        // Drawn: line 1 of two wordings, line 3 of three; the target area and the target named.
        {kMissionTypeStrike, 0, kRadar, -1, {0.6f, 0.1f}, "Hit Area002 hard.  Keep low.  Destroy the Radar."},
        // Selected: 4 mod 2 = 0, 4 mod 3 = 1; a format asking more than one text is used as it stands.
        {kMissionTypeStrike, 0, kRadar, 4, {}, "Strike Area002.  Keep low.  Wreck the Radar."},
        {kMissionTypeStrike, 0, kRadar, 2, {}, "Strike Area002.  Keep low.  Burn the %s %d."},
        // Line 1 names the area even when it is the objective line; a later objective line the flight.
        {kMissionTypeEscort, 0, 1, -1, {}, "Meet them over Area002.  Bring %s home."},
        {kMissionTypeIntercept, 0, 1, -1, {}, "Stop them.  Catch Buzzard Flight."},
        // An objective naming no flight: the text unformatted.
        {kMissionTypeIntercept, 0, 9, -1, {}, "Stop them.  Catch %s."},
        // A subtype's template and word, whatever the type.
        {kMissionTypeStrike, 1, kRadar, -1, {}, "Scramble! Area002 is hit."},
        // None: a template of no lines, a scripted mission, a type or subtype outside the tables.
        {kMissionTypeCap, 0, 0, -1, {}, ""},
        {kMissionTypeScripted, 0, 0, -1, {}, "Kept"},
        {-3, 0, 0, -1, {}, "Kept"},
        {kMissionTypeStrike, -2, kRadar, -1, {}, ""},
    };
    for (const Case& c : cases) {
        mission(c.type, c.subType, c.objective);
        std::snprintf(control.missionData.summary, sizeof control.missionData.summary, "Kept");
        rnd.script.assign(c.draws.begin(), c.draws.end());
        EXPECT_EQ(build(c.selector), c.summary) << c.type << " " << c.subType << " " << c.selector;
    }
}

TEST_F(SummaryTest, ItIsBuiltOncePerMissionAndThePlayerMustExist) {
    mission(kMissionTypeStrike, 0, kRadar);
    const std::string first = build(0);
    EXPECT_EQ(first, "Strike Area002.  Keep low.  Destroy the Radar.");
    EXPECT_EQ(build(1), first) << "a second request changes nothing";
    mission(kMissionTypeStrike, 0, kRadar);
    control.missionData.playerMissionIndex = 7;
    std::snprintf(control.missionData.summary, sizeof control.missionData.summary, "Old");
    EXPECT_EQ(build(0), "") << "no player mission: an empty summary";
}

}  // namespace
