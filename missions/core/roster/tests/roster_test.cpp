// The squadron roster: generation by position and rank, copies and queries, the placing of its
// pilots in the player's flight (scripted draws and the core's own random numbers), and the squadron
// list's look-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/roster/squadron_roster.h"
#include "missions/core/squadron_list.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/scripted_rnd.h"

namespace {

using missiontest::AircraftMission;

// A pilot of the given rank, fatigue and status, named by its place in the list.
SquadronPilot* pilot(SquadronRoster& roster, int16_t rank, int16_t fatigue, int16_t status = 0) {
    auto* p = new SquadronPilot();
    p->record.rank = rank;
    p->record.fatigue = fatigue;
    p->record.status = status;
    // The count is read before the pilot is added, so the first one is P0 and the number equals
    // its index in the list.
    std::snprintf(p->record.lastName, sizeof p->record.lastName, "P%d", roster.count());
    roster.pilots.push_back(p);
    return p;
}

// The places come in list order, not in flight order, with -1 for a pilot who does not fly.
std::vector<int32_t> slots(const SquadronRoster& roster) {
    std::vector<int32_t> out;
    for (const SquadronPilot* p : roster.pilots) out.push_back(p->memberSlot);
    return out;
}

// The roster and the flight follow the core in declaration order, so they are made once it is up
// and destroyed before it goes down.
class RosterTest : public ::testing::Test {
protected:
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    SquadronRoster roster;
    AircraftMission flight{aircraftMissionCreate()};
};

// The expected ranks follow from limits on the position: below n / 16 rank 4, below n / 8 rank 3,
// below n / 4 rank 2, below c rank 1, then 0, where c is n / 2 + trunc(draw of 2). For 7 pilots
// that is one of rank 2 and c = 3; the draw 0.6 x 2 = 1.2 raises c to 4 and adds one rank-1 pilot.
TEST_F(RosterTest, GeneratedRanksFollowTheListPosition) {
    struct Case {
        int32_t n;
        float cDraw;  // of rndRandomFloat(2)
        std::vector<int16_t> ranks;
    } cases[] = {
        {7, 0.0f, {2, 1, 1, 0, 0, 0, 0}},
        {7, 0.6f, {2, 1, 1, 1, 0, 0, 0}},
        {16, 0.0f, {4, 3, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 0.0f, {0}},  // c = 0: rank 0
        {1, 0.6f, {2}},  // c = 1; d = 0 made 1 by a chance that the script's 0 wins
        {0, 0.0f, {}},
        {-3, 0.0f, {}},
    };
    for (const Case& c : cases) {
        // Just the draw for c is scripted; the later draws find the script empty and get the
        // source's fallback value.
        rnd.script = {c.cDraw};
        // The roster is not cleared between cases, so the exact comparison also shows that
        // generating replaces the earlier pilots, and that a count of 0 or below leaves an empty
        // roster.
        roster.rosterGenerate(nullptr, c.n);
        std::vector<int16_t> ranks;
        for (const SquadronPilot* p : roster.pilots) {
            ranks.push_back(p->record.rank);
            EXPECT_EQ(p->nation, nullptr);
            EXPECT_EQ(p->record.lastName[0], 0);
            EXPECT_EQ(p->record.nationName[0], 0);
            EXPECT_EQ(p->memberSlot, -1);
            EXPECT_EQ(p->record.status, 0);
        }
        EXPECT_EQ(ranks, c.ranks) << c.n << " " << c.cDraw;
    }
    rnd.script.clear();
    // A request above the limit is cut to it, not refused.
    roster.rosterGenerate(nullptr, 5000);
    EXPECT_EQ(roster.count(), kMaxRosterPilots);
}

TEST_F(RosterTest, CopiesAndQueries) {
    missiontest::MissionFixture f{core.dir};
    core.dir.write("Ranks.lst", "[ShortName]\r\nPlt\r\nLt\r\n");
    core.dir.write("RankedNations.ini",
                   "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\nRankList=Ranks\r\n");
    f.control.nations.readNationList("RankedNations.ini", &f.control.formations);
    NationRecord* north = f.control.nations.nationListFind("Northland");
    SquadronRoster other;
    // Both pilots get place 3 on purpose, to show which of two the look-up takes.
    pilot(other, 1, 10)->memberSlot = 3;
    SquadronPilot* b = pilot(other, 0, 20);
    b->memberSlot = 3;
    pilotSetNation(*b, north);
    b->skillLevel = 2;
    b->skillPoints = 47;
    b->baseMorale = 61;
    b->currentMorale = 58;
    char name[64] = "unchanged";
    // Nobody holds place 5, and the buffer keeps its old text. A caller has to fill it beforehand
    // if it needs an empty name.
    other.rosterGetMemberShortName(5, name, sizeof name);
    EXPECT_STREQ(name, "unchanged");
    other.rosterGetMemberShortName(3, name, sizeof name);
    EXPECT_STREQ(name, "P0") << "the first pilot of the slot, without a nation";
    other.pilots[0]->memberSlot = -1;
    other.rosterGetMemberShortName(3, name, sizeof name);
    EXPECT_STREQ(name, "Plt P1");

    roster.rosterCopy(&other);
    ASSERT_EQ(roster.count(), 2);
    SquadronPilot* copy = nullptr;
    EXPECT_EQ(roster.rosterGetPilot(1, &copy), 1);
    // The copy has to be a separate object, or clearing one roster would affect the other.
    ASSERT_NE(copy, b);
    EXPECT_EQ(std::memcmp(&copy->record, &b->record, sizeof b->record), 0);
    EXPECT_EQ(copy->nation, north);
    EXPECT_EQ(copy->skillLevel, 2);
    EXPECT_EQ(copy->skillPoints, 47);
    EXPECT_EQ(copy->baseMorale, 61);
    EXPECT_EQ(copy->currentMorale, 58);
    // The place in the flight is the one value not carried over: the source pilot holds 3, the
    // copy starts unassigned.
    EXPECT_EQ(copy->memberSlot, -1);
    for (int32_t bad : {-1, 2, 1000}) {
        // The pointer starts as a real pilot to show that a bad index overwrites it with null. The
        // look-up by place below behaves differently and leaves its output alone, so there the
        // return value has to be checked.
        SquadronPilot* out = b;
        EXPECT_EQ(roster.rosterGetPilot(bad, &out), 0);
        EXPECT_EQ(out, nullptr);
    }
    SquadronPilot* found = b;
    EXPECT_EQ(roster.rosterFindByMemberSlot(3, &found), 0);
    EXPECT_EQ(found, b) << "unchanged when none";
    roster.rosterCopy(nullptr);
    // Copying a roster onto itself must be recognised before the target is emptied, since that
    // would empty the source as well.
    roster.rosterCopy(&roster);
    EXPECT_EQ(roster.count(), 2);
    roster.rosterClear();
    EXPECT_EQ(roster.count(), 0);

    // The squadron list: positions from 1, names without regard to case.
    List& squadrons = f.control.squadrons;
    EXPECT_EQ(stringListFindIndex(squadrons, "va-7"), 2);
    // Asking for position 1 after position 2 shows that the search does not go on from the last
    // hit.
    EXPECT_EQ(stringListFindIndex(squadrons, "VF-21"), 1) << "found again from the start";
    EXPECT_EQ(stringListFindIndex(squadrons, ""), -1);
    EXPECT_EQ(stringListFindIndex(squadrons, nullptr), -1);
    EXPECT_EQ(stringListFindIndex(squadrons, "VF-22"), -1);
    static_cast<SquadronListEntry*>(squadrons.last()->data)->displayName = strDuplicate("Attack Seven");
    EXPECT_STREQ(stringListGetByIndex(squadrons, 2), "Attack Seven");
    // Position 1 exists but has no display name, while 0 and 3 lie outside the list. The result is
    // null in both situations, so null does not prove that a position is missing.
    EXPECT_EQ(stringListGetByIndex(squadrons, 1), nullptr);
    EXPECT_EQ(stringListGetByIndex(squadrons, 0), nullptr);
    EXPECT_EQ(stringListGetByIndex(squadrons, 3), nullptr);
}

TEST_F(RosterTest, AssignmentTable) {
    struct Pilot {
        int16_t rank, fatigue, status;
    };
    // player is the place kept for the player, which no roster pilot may get. Multiples of
    // leaderStep are filled first, then those of secondStep, then the rest from the back. In the
    // first case P1 (rank 2) takes 0, place 2 is the player's, then P2 (fatigue 5) takes 1 and P0
    // (fatigue 10) takes 3, so the list reads 3, 0, 1.
    struct Case {
        const char* what;
        std::vector<Pilot> pilots;
        int16_t size;
        int32_t player, leaderStep, secondStep;
        std::vector<float> script;
        std::vector<int32_t> slots;
        int16_t sizeAfter;
    } cases[] = {
        {"three fit pilots for a flight of four",
         {{1, 10, 0}, {2, 10, 0}, {1, 5, 0}},
         4,
         2,
         2,
         1,
         {},
         {3, 0, 1},
         4},
        // Order: P3 (rank 2), P2 (rank 1, rested 95), P1 (rank 1, rested 90), then the equal rank-0
        // pilots latest first: P6, P5, P4, P0. Places: 0 (the player is at 5), 4 (leader), 2 and 6
        // (seconds), then from the back 7, 3, 1.
        {"leaders, seconds, then the rest from the back",
         {{0, 0, 0}, {1, 10, 0}, {1, 5, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         8,
         5,
         4,
         2,
         {},
         {1, 2, 4, 0, 3, 7, 6},
         8},
        // P1 leads the second element at 2, P0 fills 1.
        {"equal pilots: the later goes first", {{1, 10, 0}, {1, 10, 0}}, 3, 0, 2, 1, {}, {1, 2}, 3},
        {"unfit pilots never fly; the flight shrinks", {{2, 0, 1}, {1, 0, 0}}, 4, 0, 2, 1, {}, {-1, 1}, 2},
        {"too few rested: only they fly",
         {{2, 60, 0}, {1, 10, 0}, {1, 70, 0}},
         4,
         0,
         2,
         1,
         {},
         {-1, 2, -1},
         4},
        {"steps below 1 fill nothing of their kind",
         {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}},
         4,
         1,
         0,
         -3,
         {},
         {0, 3, 2},
         4},
        {"a flight above 32 is 32", {{2, 0, 0}}, 40, 0, 2, 1, {}, {1}, 2},
        // Two candidates for one place: the first (fatigue 10) stays with the draw 0.5 > 0.20, the
        // second (fatigue 40) goes with 0.1 < 0.80.
        {"dropped by fatigue", {{1, 10, 0}, {1, 40, 0}}, 2, 0, 2, 1, {0.5f, 0.1f}, {1, -1}, 2},
        // Neither goes by fatigue: one drawn at random (index trunc(0.9 x 2) = 1).
        {"dropped at random", {{1, 10, 0}, {1, 40, 0}}, 2, 0, 2, 1, {0.9f, 0.9f, 0.9f}, {1, -1}, 2},
    };
    for (const Case& c : cases) {
        roster.rosterClear();
        for (const Pilot& p : c.pilots) pilot(roster, p.rank, p.fatigue, p.status);
        // A stale place is planted in each pilot, so an expected -1 proves that those left out are
        // reset and not just skipped.
        for (SquadronPilot* p : roster.pilots) p->memberSlot = 9;
        // The size is both input and output: with one fit pilot and the player a flight of four
        // comes back as two. The shrinking comes before the placing, which is why that pilot gets
        // 1 and not the leader's place 2.
        flight->size = c.size;
        rnd.script.assign(c.script.begin(), c.script.end());
        rnd.whenEmpty = 0.999f;  // no drop by fatigue unless scripted
        roster.rosterAssignFlight(*flight, c.player, c.leaderStep, c.secondStep);
        EXPECT_EQ(slots(roster), c.slots) << c.what;
        EXPECT_EQ(flight->size, c.sizeAfter) << c.what;
    }
}

// --- Statistics with the core's random numbers.
using missiontest::kDraws;

// The chance of chancePercent(percent): percent >= a draw of 0..99.
double chanceOf(int percent) { return percent <= 0 ? 0.0 : percent >= 100 ? 1.0 : (percent + 1) / 100.0; }

// Seeds spread over the whole range: a first draw after seeding follows the seed closely.
uint32_t spreadSeed(int i) { return static_cast<uint32_t>(i + 1) * 2654435761u; }

void expectShare(int hits, int n, double p, const char* what) {
    // The tolerance depends on the number of trials: for p = 0.5, 10,000 trials allow about 0.015,
    // but 313 allow about 0.085.
    const double sigma = std::sqrt(p * (1.0 - p) / n);
    EXPECT_NEAR(hits / static_cast<double>(n), p, 3.0 * sigma + 1e-9) << what;
}

class RosterStatisticsTest : public ::testing::Test {
protected:
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
};

TEST_F(RosterStatisticsTest, SampleNationsRosterOf32) {
    missiontest::MissionFixture f{core.dir};
    for (const char* file :
         {"Nations.ini", "NorthernNames.lst", "NorthernRanks.lst", "SkerryNames.lst", "SkerryRanks.lst"})
        core.install(std::string(SAMPLE_GAME_DIR) + "/" + file, file);
    f.control.nations.readNationList("Nations.ini", &f.control.formations);
    SquadronRoster roster;
    for (const char* nationName :
         {"Northern Air Arm", "Skerry Republic Air Force", "Strait Volunteer Wing"}) {
        NationRecord* nation = f.control.nations.nationListFind(nationName);
        ASSERT_NE(nation, nullptr);
        int females = 0, pilots = 0, longLists = 0, rosters = 0;
        // The first 16 ranks of a roster of 32: the limits 32 / 16 = 2, 32 / 8 = 4 and 32 / 4 = 8
        // end ranks 4, 3 and 2, and rank 1 runs at least to position 15.
        const std::vector<int16_t> head = {4, 4, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
        // Whole rosters are generated until enough pilots are counted: 313 rosters make 10,016
        // pilots, so the share is taken over the actual count.
        for (; pilots < kDraws; ++rosters) {
            moduleGlobals().rnd->rndSetSeed(spreadSeed(rosters));
            roster.rosterGenerate(nation, 32);
            ASSERT_EQ(roster.count(), 32);
            for (int32_t i = 0; i < 32; ++i) {
                const SquadronPilot& p = *roster.pilots[static_cast<size_t>(i)];
                // Position 16 has rank 1 or 0 depending on a draw, so it is compared with itself
                // here and counted by longLists instead.
                const int16_t expected = i < 16 ? head[static_cast<size_t>(i)] : i > 16 ? 0 : p.record.rank;
                EXPECT_EQ(p.record.rank, expected) << i;
                EXPECT_NE(p.record.firstName[0], 0);
                EXPECT_NE(p.record.lastName[0], 0);
                EXPECT_STREQ(p.record.nationName, nationName);
                EXPECT_EQ(p.nation, nation);
                EXPECT_LT(p.record.fatigue, 50);
                females += p.record.female;
                ++pilots;
            }
            longLists += roster.pilots[16]->record.rank == 1 ? 1 : 0;  // c = 16 + trunc(draw of 2)
        }
        // The chance includes its own percentage, because a draw equal to it still wins: a ratio
        // of 20 would give 21 percent.
        expectShare(females, pilots, chanceOf(nation->genderRatio), nationName);
        expectShare(longLists, rosters, 0.5, "a seventeenth rank-1 pilot");
    }
}

TEST_F(RosterStatisticsTest, DropChanceByFatigue) {
    // Two candidates for one place: the first (fatigue 10) goes with chance 21 % (percent >= a draw
    // of 0..99), else the second (fatigue 40) with 81 %, else one of the two at random.
    SquadronRoster roster;
    AircraftMission flight{aircraftMissionCreate()};
    pilot(roster, 1, 10);
    pilot(roster, 1, 40);
    int firstStays = 0;
    for (int i = 0; i < kDraws; ++i) {
        if (i % 256 == 0) moduleGlobals().rnd->rndSetSeed(spreadSeed(i / 256));
        // The assignment writes the size, so it is set again for each round.
        flight->size = 2;
        roster.rosterAssignFlight(*flight, 0, 2, 1);
        // Comparing the two conditions for inequality means that exactly one pilot holds place 1.
        // Both flying or neither flying stops the test.
        ASSERT_NE(roster.pilots[0]->memberSlot == 1, roster.pilots[1]->memberSlot == 1);
        firstStays += roster.pilots[0]->memberSlot == 1 ? 1 : 0;
    }
    // With q1 = 0.21 and q2 = 0.81 the first pilot stays in 0.79 x 0.81 = 0.640 of the rounds
    // because the second is dropped, and in half of 0.79 x 0.19 = 0.150 by the random pick,
    // together about 0.715.
    const double q1 = chanceOf(20), q2 = chanceOf(80);
    expectShare(firstStays, kDraws, (1 - q1) * q2 + (1 - q1) * (1 - q2) * 0.5, "the rested pilot flies");
}

}  // namespace
