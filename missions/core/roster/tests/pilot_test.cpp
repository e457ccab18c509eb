// Flight and squadron pilots: generation by training standard and grade on scripted draws, the
// derived skill values, skill adjustment, the squadron pilot's service figures and its record, and
// the statistics of 10,000 generations with the core's own random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/scripted_rnd.h"

namespace {

// The fraction that makes trunc(rndRandomFloat(scale)) come out as n.
float drawOf(int n, float scale) { return (static_cast<float>(n) + 0.5f) / scale; }

class PilotTest : public ::testing::Test {
protected:
    // Declared before core because core is handed its address: members are built in this order and
    // destroyed in reverse, so the scripted source outlives the core that draws from it.
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
};

// The rows sit on both sides of the level boundaries, so a threshold moved by one fails: under
// EXCELLENT a draw of 4 still gives level 4 and 5 gives level 3. The standards 7 and -1 expect the
// same levels as NORMAL. A grade raises a low level but does not lower a high one: NORMAL with
// draw 1 stays at 4 for grade 2. Grade 9 counts as a flight lead and -1 as no grade.
TEST_F(PilotTest, LevelByStandardAndGrade) {
    struct Case {
        int32_t standard, r, grade;
        int16_t level;
    } cases[] = {
        {kTrainingExcellent, 4, 0, 4},
        {kTrainingExcellent, 5, 0, 3},
        {kTrainingExcellent, 29, 0, 3},
        {kTrainingExcellent, 30, 0, 2},
        {kTrainingExcellent, 79, 0, 2},
        {kTrainingExcellent, 80, 0, 1},
        {kTrainingExcellent, 99, 0, 1},
        {kTrainingPoor, 0, 0, 3},
        {kTrainingPoor, 9, 0, 3},
        {kTrainingPoor, 10, 0, 2},
        {kTrainingPoor, 39, 0, 2},
        {kTrainingPoor, 40, 0, 1},
        {kTrainingPoor, 69, 0, 1},
        {kTrainingPoor, 70, 0, 0},
        {kTrainingNormal, 1, 0, 4},
        {kTrainingNormal, 2, 0, 3},
        {kTrainingNormal, 9, 0, 3},
        {kTrainingNormal, 10, 0, 2},
        {kTrainingNormal, 59, 0, 2},
        {kTrainingNormal, 60, 0, 1},
        {kTrainingNormal, 89, 0, 1},
        {kTrainingNormal, 90, 0, 0},
        {7, 90, 0, 0},
        {-1, 1, 0, 4},
        // Grades: an element lead at least Regular, a flight lead at least Veteran.
        {kTrainingPoor, 70, 1, 2},
        {kTrainingExcellent, 80, 2, 3},
        {kTrainingNormal, 1, 2, 4},
        {kTrainingPoor, 70, 9, 3},
        {kTrainingNormal, 5, 1, 3},
        {kTrainingNormal, 95, -1, 0},
    };
    for (const Case& c : cases) {
        // Three draws in the order generate takes them: level percentage, points within the level,
        // morale. drawOf(13, 20) is 13.5 / 20 = 0.675, which truncates to 13, so EXCELLENT with r
        // = 4 gives 4 x 20 + 13 = 93 points. The morale draw then has scale 46, and 0.999 x 46
        // truncates to 45, giving 95.
        rnd.script = {drawOf(c.r, 100.0f), drawOf(13, 20.0f), 0.999f};
        rnd.draws.clear();
        FlightPilot p;
        p.generate(c.standard, c.grade);
        const std::string what =
            std::to_string(c.standard) + "/" + std::to_string(c.r) + "/" + std::to_string(c.grade);
        EXPECT_EQ(p.skillLevel, c.level) << what;
        EXPECT_EQ(p.skillPoints, c.level * 20 + 13) << what;
        // Morale: 50 + trunc(draw of points / 2): the highest draw gives 50 + points / 2 - 1.
        EXPECT_EQ(p.baseMorale, 50 + (c.level * 20 + 13) / 2 - 1) << what;
        EXPECT_EQ(p.currentMorale, p.baseMorale) << what;
        // This must stop the test rather than just report, because the next check indexes the
        // third draw.
        ASSERT_EQ(rnd.draws.size(), 3u) << what;
        // The halving is done in integers before the cast: 93 points give a scale of 46, not 46.5.
        EXPECT_FLOAT_EQ(rnd.draws[2].scale, static_cast<float>((c.level * 20 + 13) / 2)) << what;
    }
}

TEST_F(PilotTest, DerivedValuesAndAdjustment) {
    FlightPilot p;
    p.skillLevel = 2;
    p.skillPoints = 50;
    EXPECT_FLOAT_EQ(p.getResponseDelay(), 3.0f);
    EXPECT_FLOAT_EQ(p.getSkillFactor(), 1.0f);
    EXPECT_FLOAT_EQ(p.getSkillFraction(), 0.5f);
    EXPECT_FLOAT_EQ(p.getSkillRange(), 8.0f);
    EXPECT_EQ(p.isSquadronPilot(), 0);
    p.setBaseMorale(70);
    p.setCurrentMorale(65);
    EXPECT_EQ(p.baseMorale, 70);
    EXPECT_EQ(p.getCurrentMorale(), 65);
    SquadronPilot s;
    s.skillPoints = 50;
    EXPECT_FLOAT_EQ(s.getResponseDelay(), 3.0f);
    EXPECT_FLOAT_EQ(s.getSkillFactor(), 1.0f);
    EXPECT_FLOAT_EQ(s.getSkillFraction(), 1.0f);
    EXPECT_FLOAT_EQ(s.getSkillRange(), 1.0f);
    EXPECT_EQ(s.isSquadronPilot(), 1);

    // Direction 0 goes down a level, 2 goes up, and the other values tried (1, 7, -1) change
    // nothing. Points move by 20 with the level, which keeps them in the level's band of 20: level
    // 2 with 50 points becomes level 3 with 70 or level 1 with 30. At levels 4 and 0 a further
    // step leaves the points alone too, otherwise they would leave the band.
    struct Case {
        int16_t level, points;
        int32_t direction;
        int16_t toLevel, toPoints;
    } cases[] = {
        {4, 90, 2, 4, 90}, {0, 5, 0, 0, 5},   {2, 50, 1, 2, 50},  {2, 50, 0, 1, 30},
        {2, 50, 2, 3, 70}, {3, 70, 7, 3, 70}, {3, 70, -1, 3, 70}, {1, 30, 0, 0, 10},
    };
    for (const Case& c : cases) {
        FlightPilot a;
        a.skillLevel = c.level;
        a.skillPoints = c.points;
        a.adjustSkillLevel(c.direction);
        EXPECT_EQ(a.skillLevel, c.toLevel) << c.level << " " << c.direction;
        EXPECT_EQ(a.skillPoints, c.toPoints) << c.level << " " << c.direction;
    }
}

// The expected missions agree with points / 5 times 1, 2 or 3 for EXCELLENT, NORMAL and POOR, plus
// the rank, less a draw: 80 points give 18, 40 points at rank 0 give 16, and 60 points give 38.
TEST_F(PilotTest, SquadronGenerationSetsServiceFigures) {
    struct Case {
        const char* what;
        int32_t standard;
        int16_t rank;
        // Draws in the order they are taken: level, points, morale, fatigue, for rank 0 the one
        // that decides on missions, then missions, air kills and ground kills. Inserting or moving
        // a draw in the generation shifts the meaning of the later entries.
        std::deque<float> script;
        int16_t level, fatigue, missions, airKills, groundKills;
        size_t draws;
    } cases[] = {
        // POOR r 0: Veteran, 60 points; missions 60/5 x 3 + 2 - 0 = 38; kills 22 - 10 = 12 kept as 4,
        // 45 - 0 on the ground.
        {"veteran keeps four",
         kTrainingPoor,
         2,
         {0.0f, 0.0f, 0.0f, drawOf(25, 50), 0.0f, drawOf(10, 25), 0.0f},
         3,
         25,
         38,
         4,
         45,
         7},
        // EXCELLENT r 0: Ace, 80 points; missions 16 + 2 = 18; 14 - 2 = 12 kept.
        {"ace keeps all",
         kTrainingExcellent,
         2,
         {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, drawOf(2, 25), 0.0f},
         4,
         0,
         18,
         12,
         28,
         7},
        // Rank 0: the extra draw decides; 0 leaves the missions at 0 and a Regular has no kills.
        {"rank 0, no missions",
         kTrainingNormal,
         0,
         {drawOf(30, 100), 0.0f, 0.0f, 0.0f, 0.0f},
         2,
         0,
         0,
         0,
         0,
         5},
        {"rank 0, missions",
         kTrainingNormal,
         0,
         {drawOf(30, 100), 0.0f, 0.0f, 0.0f, drawOf(1, 50), 0.0f},
         2,
         0,
         16,
         0,
         0,
         6},
        // Never below 0.
        {"few points",
         kTrainingPoor,
         0,
         {drawOf(99, 100), 0.0f, 0.0f, 0.0f, drawOf(1, 50), 0.999f},
         0,
         0,
         0,
         0,
         0,
         6},
    };
    for (const Case& c : cases) {
        rnd.script = c.script;
        rnd.draws.clear();
        SquadronPilot p;
        // The rank is needed in the record before generate runs, and is also passed as the grade,
        // so rank 2 here brings the flight lead's minimum level with it.
        p.record.rank = c.rank;
        p.generate(c.standard, c.rank);
        EXPECT_EQ(p.skillLevel, c.level) << c.what;
        EXPECT_EQ(p.record.fatigue, c.fatigue) << c.what;
        EXPECT_EQ(p.record.missionsFlown, c.missions) << c.what;
        EXPECT_EQ(p.record.airKills, c.airKills) << c.what;
        EXPECT_EQ(p.record.groundKills, c.groundKills) << c.what;
        // The count tells apart branches that give the same figures: both a skipped kill draw and
        // a kill draw that comes to nothing would leave 0 kills, but the skipped one leaves a
        // shorter log.
        EXPECT_EQ(rnd.draws.size(), c.draws) << c.what;
    }
}

TEST_F(PilotTest, SquadronPilotFromARecordAndItsNames) {
    missiontest::MissionFixture f{core.dir};
    core.dir.write("Ranks.lst", "[FullName]\r\nPilot\r\n[ShortName]\r\nPlt\r\nLt\r\nCapt\r\n");
    core.dir.write("RankedNations.ini",
                   "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\nRankList=Ranks\r\n"
                   "[Nation002]\r\nName=Southmark\r\nAlignment=ENEMY\r\n");
    f.control.nations.readNationList("RankedNations.ini", &f.control.formations);
    // The record is deliberately awkward: the nation's name differs in case from the list and the
    // last name fills its field without a terminator. The lookup has to ignore case, and the name
    // builder has to stop at the field's size.
    SquadronPilotRecord r{};
    r.rank = 2;
    r.fatigue = 33;
    r.missionsFlown = 7;
    std::strcpy(r.nationName, "SOUTHMARK");
    std::memset(r.lastName, 'L', sizeof r.lastName);  // not terminated
    std::strcpy(r.firstName, "Anna");
    SquadronPilot p(r, &f.control.nations);
    EXPECT_EQ(p.nation, f.control.nations.nationListFind("Southmark"));
    // The record holds no skill or morale, so a pilot built from one starts at the top values and
    // without a place in a flight.
    EXPECT_EQ(p.skillLevel, kSkillAce);
    EXPECT_EQ(p.skillPoints, 100);
    EXPECT_EQ(p.baseMorale, 100);
    EXPECT_EQ(p.currentMorale, 100);
    EXPECT_EQ(p.memberSlot, -1);
    // A byte comparison shows that the constructor copies the record as it is, without correcting
    // the nation's case or terminating the last name.
    EXPECT_EQ(std::memcmp(&p.record, &r, sizeof r), 0);
    char name[256];
    pilotGetRankName(p, name, sizeof name);
    // With a nation that has no rank list the rank is empty but its separating space remains,
    // hence the leading space. Without a nation, further down, that space is absent.
    EXPECT_EQ(std::string(name), " Anna " + std::string(64, 'L')) << "a nation without ranks";

    NationRecord* north = f.control.nations.nationListFind("Northland");
    std::strcpy(p.record.lastName, "Birch");
    pilotSetNation(p, north);
    EXPECT_STREQ(p.record.nationName, "Northland");
    pilotGetRankName(p, name, sizeof name);
    // Ranks count from 0 in the list, so rank 2 is the third short name.
    EXPECT_STREQ(name, "Capt Anna Birch");
    // The size includes the terminator: 9 bytes hold the eight characters of "Capt Ann" and the
    // NUL.
    pilotGetRankName(p, name, 9);
    EXPECT_STREQ(name, "Capt Ann");
    pilotSetNation(p, nullptr);
    EXPECT_STREQ(p.record.nationName, "Northland") << "the name stays without a record";
    pilotGetRankName(p, name, sizeof name);
    EXPECT_STREQ(name, "Anna Birch");

    SquadronPilot lost(r, nullptr);
    EXPECT_EQ(lost.nation, nullptr);
    std::strcpy(r.nationName, "Nowhere");
    EXPECT_EQ(SquadronPilot(r, &f.control.nations).nation, f.control.nations.nationListFind(""))
        << "an unknown service is the first nation";
}

// --- Statistics over 10,000 generations with the core's random numbers.
using missiontest::kDraws;

class PilotStatisticsTest : public ::testing::Test {
protected:
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};

    // Shares of each level over 10,000 generations; the core's table repeats after 4,096 values, so
    // a fresh seed every 256 generations.
    std::array<double, 5> levels(int32_t standard, int32_t grade) {
        std::array<int, 5> n{};
        for (int i = 0; i < kDraws; ++i) {
            // The loop index divided by 256 gives 40 seeds for 10,000 generations. The + 1 keeps
            // the first seed from being 0, and the unsigned product wraps, which spreads the seeds
            // over the range. At three draws a generation, 256 of them use 768 values, well within
            // one pass of the table.
            if (i % 256 == 0)
                moduleGlobals().rnd->rndSetSeed(static_cast<uint32_t>(i / 256 + 1) * 2654435761u);
            FlightPilot p;
            p.generate(standard, grade);
            EXPECT_GE(p.skillPoints, p.skillLevel * 20);
            EXPECT_LE(p.skillPoints, p.skillLevel * 20 + 19);
            EXPECT_GE(p.baseMorale, 50);
            // With 0 or 1 points the formula gives 50 + 0 - 1 = 49, below the least morale, so the
            // bound is lifted to 50.
            EXPECT_LE(p.baseMorale, std::max(50, 50 + p.skillPoints / 2 - 1));
            // The level is used directly as an index, so it has to lie in 0..4.
            ++n[static_cast<size_t>(p.skillLevel)];
        }
        std::array<double, 5> out{};
        for (size_t k = 0; k < 5; ++k) out[k] = n[k] / static_cast<double>(kDraws);
        return out;
    }
    static void expectShares(const std::array<double, 5>& got, const std::array<double, 5>& p,
                             const char* what) {
        for (size_t k = 0; k < 5; ++k) {
            // The standard deviation of a share over kDraws trials: p = 0.5 gives 0.005, so the
            // share may be off by 0.015. For p = 0 or 1 it is 0 and just the 1e-9 for rounding
            // remains, so a single pilot of an impossible level fails the test.
            const double sigma = std::sqrt(p[k] * (1.0 - p[k]) / kDraws);
            EXPECT_NEAR(got[k], p[k], 3.0 * sigma + 1e-9) << what << " level " << k;
        }
    }
};

// The shares are the widths of the draw ranges in the table test: EXCELLENT has 0..4, 5..29,
// 30..79 and 80..99, hence 5, 25, 50 and 20 percent. A grade folds the levels below its minimum
// into that minimum: for a NORMAL element lead 0.10 + 0.30 + 0.50 = 0.90, and a POOR flight lead
// is always level 3 because POOR does not reach 4.
TEST_F(PilotStatisticsTest, LevelsByStandardAndGrade) {
    expectShares(levels(kTrainingExcellent, 0), {0.0, 0.20, 0.50, 0.25, 0.05}, "EXCELLENT");
    expectShares(levels(kTrainingNormal, 0), {0.10, 0.30, 0.50, 0.08, 0.02}, "NORMAL");
    expectShares(levels(kTrainingPoor, 0), {0.30, 0.30, 0.30, 0.10, 0.0}, "POOR");
    expectShares(levels(kTrainingNormal, 1), {0.0, 0.0, 0.90, 0.08, 0.02}, "NORMAL element lead");
    expectShares(levels(kTrainingPoor, 2), {0.0, 0.0, 0.0, 1.0, 0.0}, "POOR flight lead");
}

}  // namespace
