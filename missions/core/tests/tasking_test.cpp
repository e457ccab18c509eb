// Ground routes, the front line, the weighted random list and the theatre model's choice operations.
// The draws are the core's random table, or a scripted source where a test needs one draw.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "missions/core/mission_control_base.h"
#include "missions/core/tests/test_constants.h"
#include "missions/core/tests/theatre_builder.h"
#include "missions/core/theatre/routes.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/core/theatre/weighted_list.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

using missiontest::kPi;

// Point i lies at (100 i, 10 i squared), so a waypoint's x tells which point it came from, and the
// bend gives the first leg a different direction from each end. The record is dereferenced
// unchecked: routes.blockArrayAlloc must have made room for index first.
void addRoute(TargetAreaModel& model, int32_t index, int32_t type, int32_t from, int32_t to, int32_t points) {
    RouteRecord& r = *model.routes.record(index);
    r.routeType = type;
    r.startArea = from;
    r.endArea = to;
    r.positionCount = points;
    r.positions = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint) * static_cast<size_t>(points)));
    for (int32_t i = 0; i < points; ++i) r.positions[i] = PlanarPoint{100.0 * i, 10.0 * i * i};
}

// The list keeps pointers, so each point gets its own heap copy that outlives the initializer
// list. A second call would extend the front, not replace it.
void setFront(TargetAreaModel& model, std::initializer_list<PlanarPoint> points) {
    for (const PlanarPoint& p : points) {
        auto* copy = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
        *copy = p;
        model.frontLineSnapshot.listAppend(copy);
    }
}

class TaskingTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the model goes first, while the core, the log and
    // the memory double still exist.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    TargetAreaModel model;
};

// A route serves the area at either end, and the waypoints start from the area asked for: route 1
// runs 4 to 9, so area 9 gets 200, 100, 0. Of 20 points, indexes 0 to 14 and 19 are kept, or 19
// down to 5 and then 0, so the far end is still reached.
TEST_F(TaskingTest, RoutesFromTheAreasEnd) {
    theatretest::buildTheatre(model, std::vector<std::vector<theatretest::TargetSetup>>(10));
    model.routes.blockArrayAlloc(4);
    addRoute(model, 0, 1, 4, 9, 3);   // SHIPPING
    addRoute(model, 1, 2, 4, 9, 3);   // TRUCK 4 to 9
    addRoute(model, 2, 2, 7, 4, 5);   // TRUCK 7 to 4, later in the file
    addRoute(model, 3, 3, 2, 3, 20);  // TRAIN of 20 points
    struct Case {
        const char* what;
        int32_t area;
        int32_t type;
        int result;
        std::vector<double> xs;  // the waypoints' x in order
    } cases[] = {
        {"TRUCK asked for area 9: reversed", 9, 2, 1, {200, 100, 0}},
        {"TRUCK asked for area 4: in file order, the earlier route", 4, 2, 1, {0, 100, 200}},
        {"TRUCK asked for area 7", 7, 2, 1, {0, 100, 200, 300, 400}},
        {"20 points: the first 15 and the end",
         2,
         3,
         1,
         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1900}},
        {"20 points from their end",
         3,
         3,
         1,
         {1900, 1800, 1700, 1600, 1500, 1400, 1300, 1200, 1100, 1000, 900, 800, 700, 600, 500, 0}},
        {"no route of the type", 9, 4, 0, {}},
    };
    for (const Case& c : cases) {
        // The record comes from groundMissionCreate and needs missionRecordDestroy, not delete. As
        // the deleter it also runs on the continue and when an ASSERT leaves the test.
        auto record = std::unique_ptr<GroundMissionRecord, void (*)(GroundMissionRecord*)>(
            groundMissionCreate(), [](GroundMissionRecord* r) { missionRecordDestroy(r); });
        // Stale values. The copy has to clear waypoint 0's objective, as the last waypoint alone
        // carries it. No computed heading can equal 7, because pi/2 minus atan2 stays between
        // -pi/2 and 3 pi/2.
        record->waypoints[0].objective = 1;
        record->heading = 7.0f;
        EXPECT_EQ(tamHasRoute(model, c.area, c.type), c.result) << c.what;
        EXPECT_EQ(tamGetRoute(model, *record, c.area, c.type), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(record->heading, 7.0f) << "left unchanged";
            EXPECT_EQ(record->waypointCount, 0);
            continue;
        }
        const int32_t n = static_cast<int32_t>(c.xs.size());
        ASSERT_EQ(record->waypointCount, n) << c.what;
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(record->waypoints[i].position[0], c.xs[i]) << c.what << " " << i;
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(record->waypoints[i].objective, i == n - 1 ? 1 : 0) << c.what;
        EXPECT_EQ(record->objectiveId, n - 1) << c.what;
        EXPECT_EQ(record->flags & kMissionMobileObject, kMissionMobileObject) << c.what;
        EXPECT_EQ(record->position[0], c.xs[0]) << c.what;
        // The heading follows the first leg, measured from the y axis towards x. For area 9 that
        // leg runs from (200, 40) to (100, 10): atan2(-30, -100) is about -2.850, so the heading
        // is about 4.421 and is not wrapped to pi.
        const double dx = record->waypoints[1].position[0] - record->waypoints[0].position[0];
        const double dy = record->waypoints[1].position[1] - record->waypoints[0].position[1];
        EXPECT_NEAR(record->heading, kPi / 2 - std::atan2(dy, dx), 1e-6) << c.what;
    }
    EXPECT_TRUE(log.contains("Unable to find mission route (type 4) to TargetArea 9!"));
    // A route of one point copies nothing.
    RouteRecord single{2, 1, 1, 0, 1, model.routes.record(0)->positions};
    GroundMissionRecord ground{};
    EXPECT_EQ(routeCopyToGroundMission(single, ground, 1), 0);
}

// Distances are cut to whole kilometres, not rounded: 999 m gives 0. An empty front and an area
// that does not exist also give 0, so a caller cannot tell these from a front less than 1 km away.
TEST_F(TaskingTest, DistancesToTheFront) {
    theatretest::buildTheatre(model, std::vector<std::vector<theatretest::TargetSetup>>(3));
    model.areas.record(0)->position[0] = 0.0;
    model.areas.record(0)->position[1] = 0.0;
    model.areas.record(1)->position[0] = 0.0;
    model.areas.record(1)->position[1] = 0.0;
    EXPECT_EQ(tamGetAreaFrontDistanceKm(model, 0), 0) << "no snapshot";
    setFront(model, {{1499.0, 0.0}, {0.0, 5000.0}});
    EXPECT_EQ(tamGetAreaFrontDistanceKm(model, 0), 1) << "1499 m";
    model.areas.record(1)->position[0] = 500.0;
    EXPECT_EQ(tamGetAreaFrontDistanceKm(model, 1), 0) << "999 m";
    EXPECT_EQ(tamGetAreaFrontDistanceKm(model, 7), 0);
    // The point (0, 5000) is 1000 m away, while the segment between the two front points passes
    // about 287 m from here. This function answers in metres, tamGetAreaFrontDistanceKm in
    // kilometres.
    const double p[2] = {0.0, 4000.0};
    EXPECT_DOUBLE_EQ(frontLineDistance(model.frontLineSnapshot, p), 1000.0)
        << "to the points, not the segments";
    double mid[2];
    const double a[2] = {0, 10}, b[2] = {4, -2};
    EXPECT_EQ(pointMidpoint(a, b, mid), 1);
    EXPECT_EQ(mid[0], 2.0);
    EXPECT_EQ(mid[1], 4.0);
}

// Mission 0 stands at the origin without the carrier flag, so from there mission 3 wins at about
// 70.7 against 100. From x 120, missions 1 and 2 are both 20 away and the earlier in the list is
// kept.
TEST_F(TaskingTest, TheNearestCarrierGroup) {
    MissionControlBase control;
    const double positions[][3] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {50, 50, 0}};
    const int32_t flags[] = {0, kMissionCarrier, kMissionCarrier, kMissionCarrier};
    for (int i = 0; i < 4; ++i) {
        GroundMissionRecord* g = groundMissionCreate();
        for (int k = 0; k < 3; ++k) g->position[k] = positions[i][k];
        g->flags = flags[i];
        control.missionData.groundMissions.listAppend(g);
    }
    auto nth = [&](int i) {
        return static_cast<GroundMissionRecord*>(control.missionData.groundMissions.listSeek(i)->data);
    };
    const double near[3] = {0, 0, 0}, east[3] = {120, 0, 0}, high[3] = {50, 50, 1000};
    EXPECT_EQ(msnFindNearestFormationMission(control, near), nth(3)) << "the nearest with the flag";
    EXPECT_EQ(msnFindNearestFormationMission(control, east), nth(1)) << "the first of equals";
    EXPECT_EQ(msnFindNearestFormationMission(control, high), nth(3)) << "in three dimensions";
    control.msnClearMissions();
    EXPECT_EQ(msnFindNearestFormationMission(control, near), nullptr);
}

// An entry with a weight of 0 or below is not stored, so the total is 1 + 3 = 4. A pick from an
// empty list and a lookup of an unknown value both answer -1.
TEST_F(TaskingTest, WeightedDraws) {
    WeightedList list;
    EXPECT_EQ(weightedListPick(list), -1);
    weightedListAdd(list, 7, 1);
    weightedListAdd(list, 9, 3);
    weightedListAdd(list, 5, 0);
    weightedListAdd(list, 4, -2);
    EXPECT_EQ(list.totalWeight, 4);
    EXPECT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(weightedListGetWeight(list, 9), 3) << "the weight, not the position";
    EXPECT_EQ(weightedListGetWeight(list, 5), -1);
    // Under the core's random table 9 comes three times as often as 7 (within 2 percent of the draws).
    std::map<int32_t, int> counts;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ++counts[weightedListPick(list)];
    // Checked before counts[9] and counts[7], because operator[] inserts missing keys. A pick of
    // -1 or of a dropped value would show as a third key.
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_NEAR(counts[9] / static_cast<double>(draws), 0.75, 0.02);
    EXPECT_NEAR(counts[7] / static_cast<double>(draws), 0.25, 0.02);
    weightedListClear(list);
    weightedListAdd(list, 3, 0);
    EXPECT_EQ(weightedListPick(list), -1) << "only weights of 0 or below: empty";
}

TEST_F(TaskingTest, DrawsAtTheEndsOfTheTotal) {
    // Scaled by the total of 4 these become 0, 0.9996, 1, 3.9996 and 4. Value 7 owns 0 up to but
    // excluding 1, value 9 owns 1 up to but excluding 4, so a draw equal to the total falls past
    // the last entry and gives -1.
    testkit::ScriptedRnd rnd{0.0f, 0.2499f, 0.25f, 0.9999f, 1.0f};
    // The scripted source lives on this test's stack, so the global must point back to the table
    // before the test returns. The checks in between are EXPECT, which do not return early.
    RndInterface* const table = moduleGlobals().rnd;
    moduleGlobals().rnd = &rnd;
    WeightedList list;
    weightedListAdd(list, 7, 1);
    weightedListAdd(list, 9, 3);
    for (int32_t expected : {7, 7, 9, 9, -1}) EXPECT_EQ(weightedListPick(list), expected);
    EXPECT_EQ(rnd.draws[0].scale, 4.0f);
    moduleGlobals().rnd = table;
}

TEST_F(TaskingTest, TargetsOfAnArea) {
    using T = theatretest::TargetSetup;
    // Targets 4 (damage 100), 5 (inactive) and 6 (no type) are there to be left out: the first
    // case sets the warehouse bit, yet target 2 is its single candidate.
    theatretest::buildTheatre(model,
                              {{T{kKindAaa, 2}, T{kKindSamRadar, 1}, T{kKindWarehouse, 0}, T{kKindBridge, 1},
                                T{kKindWarehouse, 2, 100}, T{kKindWarehouse, 0, 0, 0}, T{-1}}});
    struct Case {
        const char* what;
        uint32_t mask;
        int32_t leastValue;
        std::map<int32_t, int32_t> candidates;  // target index -> weight
    } cases[] = {
        {"air defences only for their own mask", 1u << kKindAaa | 1u << kKindWarehouse, 0, {{2, 220}}},
        {"the air defence mask", kKindMaskAirDefences, 0, {{0, 140}, {1, 120}}},
        {"a least value", 1u << kKindWarehouse | 1u << kKindBridge, 230, {{3, 260}}},
        {"nothing", 1u << kKindHangar, 0, {}},
    };
    for (const Case& c : cases) {
        // The draw is random but the candidate list is not, so weights are compared exactly and
        // the handle just has to name a candidate. The list is shared and refilled by the next
        // pick.
        const TargetHandle h = tamPickAreaTarget(model, 0, c.mask, c.leastValue);
        const WeightedList& list = tamCandidateList();
        EXPECT_EQ(list.entries.size(), c.candidates.size()) << c.what;
        for (const auto& [target, weight] : c.candidates)
            EXPECT_EQ(weightedListGetWeight(list, target), weight) << c.what;
        if (c.candidates.empty())
            EXPECT_EQ(h, -1) << c.what;
        else
            EXPECT_EQ(c.candidates.count(targetHandleTarget(h)), 1u) << c.what;
    }
    // Identified targets come first in the list, detected next.
    tamPickAreaTarget(model, 0, kKindMaskAirDefences, 0);
    EXPECT_EQ(tamCandidateList().entries[0].value, 0);
    tamPickAreaTargetKnown(model, 0, 1u << kKindWarehouse | 1u << kKindBridge, 0, 1);
    EXPECT_EQ(tamCandidateList().entries.size(), 1u);
    // An unknown area still empties the shared list, so the previous pick's candidates are not
    // left behind.
    EXPECT_EQ(tamPickAreaTarget(model, 3, ~0u, 0), -1) << "no such area";
    EXPECT_TRUE(tamCandidateList().entries.empty());
}

TEST_F(TaskingTest, AreasAroundAHomeArea) {
    // Home at the origin; airfields 150 km and 50 km east; the front 30 km from everything.
    theatretest::buildTheatre(model, {{{kKindHangar}},
                                      {{kKindLargeRunway}},
                                      {{kKindLargeRunway}},
                                      {{kKindSmallRunway}},
                                      {{kKindWarehouse}}});
    const double xs[] = {0, 150000, 50000, 250000, 10000};
    for (int32_t i = 0; i < 5; ++i) {
        TargetAreaRecord& a = *model.areas.record(i);
        a.position[0] = xs[i];
        a.position[1] = 0;
        a.alignment = 0x1;
        a.age = 2;
    }
    // Each area has a front point 30 km away along y, so the front changes their weights equally
    // and distance from home makes the difference.
    setFront(model, {{0, 30000}, {150000, 30000}, {50000, 30000}, {250000, 30000}, {10000, 30000}});
    // Age 2 x 500; without the front rule a front 30 km away takes 70 off the weight: 930.
    tamPickArea(model, kFeatureAnyRunway, 0x1, 0, 0, 100, 200, 500, 0, 0, 0, 0);
    const WeightedList& list = tamCandidateList();
    // At 150 km, 930 / 16 is 58 in whole numbers, halved to 29. At 50 km the factor is (1 -
    // 50/200) squared, 0.5625, which gives 523.
    EXPECT_EQ(weightedListGetWeight(list, 1), 930 / 16 / 2)
        << "(1 - 150/200)^2 of the weight, halved beyond far";
    EXPECT_EQ(weightedListGetWeight(list, 2), static_cast<int32_t>(930 * 0.5625));
    EXPECT_EQ(weightedListGetWeight(list, 3), -1) << "beyond most";
    EXPECT_EQ(weightedListGetWeight(list, 4), -1) << "no runway";
    // With the front rule and an age factor: 2 x 50, plus 100 - 30.
    tamPickArea(model, kFeatureAnyRunway, 0x1, 0, 0, 100, 200, 50, 0, 1, 0, 0);
    EXPECT_EQ(weightedListGetWeight(list, 2), static_cast<int32_t>(170 * 0.5625));
    // Marked airfields only: none is marked, so nothing; the fallback gives the nearest.
    EXPECT_EQ(tamPickArea(model, kFeatureAnyRunway, 0x1, 0, 0, 100, 200, 0, 0, 0, 1, 0), -1);
    EXPECT_EQ(tamPickArea(model, kFeatureAnyRunway, 0x1, 0, 0, 100, 200, 0, 1, 0, 1, 0), -1)
        << "no airfield records at all";
    // The runways lie 50, 150 and 250 km out, short of the least distance of 300, which the
    // fallback ignores. Area 4 is nearer at 10 km but has no runway.
    EXPECT_EQ(tamPickArea(model, kFeatureAnyRunway, 0x1, 0, 300, 400, 500, 0, 1, 0, 0, 0), 2)
        << "nothing in range: the nearest";
    EXPECT_EQ(tamFindNearestAreaWithFeature(model, kFeatureAnyRunway, 0x1, 0, 1000), 2);
    // Area 2 lies at exactly 50 km, so the limit itself is already out of range.
    EXPECT_EQ(tamFindNearestAreaWithFeature(model, kFeatureAnyRunway, 0x1, 0, 50), -1);
    const double east[2] = {240000, 10};
    EXPECT_EQ(tamFindNearestAreaAt(model, kFeatureAnyRunway, 0x1, east), 3);
    EXPECT_EQ(tamFindNearestAreaAt(model, kFeatureAnyRunway, 0x2, east), -1);
    // The mask for 2 is one of the four bits in the mask for 0. tamAreaHasRunwayFor returns the
    // matching feature bits, not 0 or 1.
    EXPECT_EQ(targetKindMask(0), 0xF0u);
    EXPECT_EQ(targetKindMask(2), 0x10u);
    EXPECT_EQ(targetKindMask(3), 0u);
    EXPECT_EQ(tamAreaHasRunwayFor(model, 3, 2), 0u) << "a small runway is no bomber's";
    EXPECT_EQ(tamAreaHasRunwayFor(model, 3, 1), static_cast<uint32_t>(kFeatureSmallRunway));
}

TEST_F(TaskingTest, StrikeAreasWeightedByTheFront) {
    // Targets 30 km and 260 km from the front, both on a TRUCK route, 20 km from a friendly base.
    theatretest::buildTheatre(
        model, {{{kKindWarehouse}}, {{kKindWarehouse}}, {{kKindLargeRunway}}, {{kKindWarehouse}}});
    const double positions[][2] = {{0, 0}, {1000000, 0}, {0, 20000}, {1000000, 20000}};
    const int32_t sides[] = {0x2, 0x2, 0x1, 0x1};
    for (int32_t i = 0; i < 4; ++i) {
        TargetAreaRecord& a = *model.areas.record(i);
        a.position[0] = positions[i][0];
        a.position[1] = positions[i][1];
        a.alignment = sides[i];
    }
    // Area 3 holds a warehouse, so the runway bit is added by hand to make it the base beside area
    // 1. This comes after buildTheatre, which ends by recounting the areas.
    model.areas.record(3)->featureMask |= kFeatureLargeRunway;
    setFront(model, {{0, -30000}, {1000000, -260000}});
    model.routes.blockArrayAlloc(2);
    addRoute(model, 0, 2, 0, 2, 2);
    addRoute(model, 1, 2, 2, 1, 2);
    // The near distance is 40. The base, 20 km away, lies between its quarter, 10, and the whole,
    // so neither the doubling nor the cap applies. The front alone scales area 0's weight of 100,
    // by 1 + (100 - 30) / 100 = 1.7.
    tamPickStrikeArea(model, kFeatureStorage, 0x2, 0x1, 40, 300, 2, 0);
    const WeightedList& list = tamCandidateList();
    EXPECT_EQ(weightedListGetWeight(list, 0), 170) << "1.7 times its weight, 30 km from the front";
    EXPECT_EQ(weightedListGetWeight(list, 1), 25) << "a quarter, 260 km behind it";
    // Close to a base: doubled within a quarter of the near distance, capped at 50 beyond it.
    tamPickStrikeArea(model, kFeatureStorage, 0x2, 0x1, 84, 300, 2, 0);
    // A quarter of 84 is 21, which takes in the base at 20 km: 170 x 2 = 340. With a near distance
    // of 10 the base lies beyond it and the cap holds. The reference shows these later picks
    // because the list is shared.
    EXPECT_EQ(weightedListGetWeight(list, 0), 340);
    tamPickStrikeArea(model, kFeatureStorage, 0x2, 0x1, 10, 300, 2, 0);
    EXPECT_EQ(weightedListGetWeight(list, 0), 50);
    // Nothing in range: the nearest; a base that does not exist yet does not count.
    EXPECT_EQ(tamPickStrikeArea(model, kFeatureStorage, 0x2, 0x1, 10, 5, 2, 0), 0);
    EXPECT_TRUE(log.contains("...no target within range was found, returning the closest target..."));
    model.currentYear = 1950;
    // Both bases get the later year, since one left in service would still serve its target. Their
    // active flag stays 1, so the year alone shuts them out, and without a base the closest target
    // is not returned either.
    model.areas.record(2)->activeYear = 1960;
    model.areas.record(3)->activeYear = 1960;
    EXPECT_EQ(tamPickStrikeArea(model, kFeatureStorage, 0x2, 0x1, 100, 300, 2, 0), -1);
}

}  // namespace
