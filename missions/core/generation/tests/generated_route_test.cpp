// The generated route worked by hand with the sample settings (IPDist 18 km, IPAngle 45 degrees, IPTime
// 90 s, Normal 4500 m, StackAltDiff 300 m), and its timing both ways. The side of the course and the
// heading of a flight to its own area are scripted draws.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "missions/core/generation/generation.h"
#include "missions/core/generation/tests/generation_fixture.h"
#include "missions/core/placement/waypoint_timing.h"
#include "missions/core/tests/test_constants.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

using missiontest::AircraftMission;
using missiontest::kPi;

struct Point {
    int16_t command;
    double x, y, z;
    float speed;
    float size;
};

class GeneratedRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Areas: the base at the origin, targets 60 km north, 25 km east, 36 km north.
        f.buildTheatre({{{{kKindLargeRunway}}, 0, 0},
                        {{{kKindWarehouse}}, 0, 60000, "ENEMY"},
                        {{{kKindWarehouse}}, 25000, 0, "ENEMY"},
                        {{{kKindWarehouse}}, 0, 36000, "ENEMY"}});
        swift = f.addAircraft({"Swift", "Northland", kRoleAttack, 62, 210, 150});
        tortoise = f.addAircraft({"Tortoise", "Northland", kRoleAttack, 50, 150, 120});
        bomber = f.addAircraft({"Hauler", "Northland", kRoleBomber, 60, 150, 100});
        msnBeginGeneratedMission(f.control);
    }
    AircraftMission flight(int32_t type, int16_t missionType, int32_t target, int16_t altitudeClass = 0) {
        AircraftMission r(aircraftMissionCreate());
        r->type = type;
        r->missionType = missionType;
        r->departureArea = 0;
        r->targetArea = target;
        r->altitudeClass = altitudeClass;
        return r;
    }
    void expectRoute(const AircraftMissionRecord& r, const std::vector<Point>& points, const char* what) {
        ASSERT_EQ(r.waypointCount, static_cast<int16_t>(points.size())) << what;
        for (size_t i = 0; i < points.size(); ++i) {
            const MissionWaypoint& w = r.waypoints[i];
            const Point& p = points[i];
            EXPECT_EQ(w.command, p.command) << what << " " << i;
            EXPECT_NEAR(w.position[0], p.x, 1.0) << what << " " << i;
            EXPECT_NEAR(w.position[1], p.y, 1.0) << what << " " << i;
            EXPECT_NEAR(w.position[2], p.z, 0.01) << what << " " << i;
            EXPECT_NEAR(w.speed, p.speed, 0.01) << what << " " << i;
            EXPECT_FLOAT_EQ(w.size, p.size) << what << " " << i;
            EXPECT_EQ(w.objective, i == 4 ? 1 : 0) << what << " " << i;
        }
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    gentest::GenerationFixture f{core};
    int32_t swift = -1, tortoise = -1, bomber = -1;
};

TEST_F(GeneratedRouteTest, LongAndShortMissionsWorkedByHand) {
    const double r45 = 18000 * std::sqrt(0.5);  // 12727.92
    const float vc = 272.00788f;                // 210 x (1 + 4500 x 0.00328084 x 0.02)
    // A 60 km strike, out on the right (draw 1.5 of 2): side points abreast of the midpoint.
    rnd.push({0.75f});
    AircraftMission strike = flight(swift, kMissionStrike, 1);
    aircraftMissionBuildWaypoints(f.control, *strike);
    expectRoute(*strike,
                {{5, 0, 0, 0, 150, 100},
                 {6, 0, 0, 1500, 150, 1500},
                 {0, 18000, 30000, 4500, vc, 1500},
                 {1, r45, 60000 - r45, 4500, vc, 1500},
                 {2, 0, 60000, 4500, vc, 1500},
                 {0, -r45, 60000 - r45, 4500, vc, 1500},
                 {0, -18000, 30000, 4500, vc, 1500},
                 {7, 0, 0, 900, 210, 1500},
                 {8, 0, 0, 450, 80.6f, 1500},
                 {9, 0, 0, 0, 62, 50}},
                "long, right");
    EXPECT_NEAR(strike->heading, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(strike->speed, vc);
    EXPECT_DOUBLE_EQ(strike->position[2], 4500.0);

    // The second flight, a 25 km close support out on the left (draw 0.5): stacked 300 m higher, the
    // attack low (AttackAlt 900) with a run-in of 90 s at 158.86 m/s, the turn 90 + 45 x 7/18 = 107.5
    // degrees, the side points abreast of the point 18 km short of the target.
    rnd.push({0.25f});
    AircraftMission cas = flight(tortoise, kMissionCas, 2);
    aircraftMissionBuildWaypoints(f.control, *cas);
    const float va = 158.85827f, vc2 = 197.24410f;
    expectRoute(*cas,
                {{5, 0, 0, 0, 120, 100},
                 {6, 0, 0, 1500, 120, 1500},
                 {0, 7000, 18000, 4800, vc2, 1500},
                 {1, 20700.74, 13635.52, 4800, vc2, 1500},
                 {2, 25000, 0, 900, va, 1500},
                 {0, 20700.74, -13635.52, 900, va, 1500},
                 {0, 7000, -18000, 4800, vc2, 1500},
                 {7, 0, 0, 900, 150, 1500},
                 {8, 0, 0, 450, 65, 1500},
                 {9, 0, 0, 0, 50, 50}},
                "short, left");
    EXPECT_NEAR(cas->heading, kPi / 2, 1e-6);

    // A bomber's run-in is doubled; a new generated mission stacks from Normal again.
    msnBeginGeneratedMission(f.control);
    rnd.push({0.75f});
    AircraftMission heavy = flight(bomber, kMissionStrike, 1, 3);
    aircraftMissionBuildWaypoints(f.control, *heavy);
    EXPECT_DOUBLE_EQ(heavy->waypoints[2].position[2], 7500.0);
    EXPECT_NEAR(heavy->waypoints[3].position[0], 36000 * std::sqrt(0.5), 1.0) << "2 x IPDist";
}

TEST_F(GeneratedRouteTest, PatternEdges) {
    // Departure and target the same area: a drawn heading (0.25 of 2 pi = east), M = T, a right angle.
    rnd.push({0.25f, 0.75f});
    AircraftMission own = flight(swift, kMissionCap, 0);
    aircraftMissionBuildWaypoints(f.control, *own);
    EXPECT_NEAR(own->heading, kPi / 2, 1e-5);
    EXPECT_NEAR(own->waypoints[2].position[0], 0.0, 1.0);
    EXPECT_NEAR(own->waypoints[2].position[1], -18000.0, 1.0);
    EXPECT_NEAR(own->waypoints[3].position[1], -18000.0, 1.0) << "at h + pi/2, L = IPDist";
    EXPECT_NEAR(own->waypoints[5].position[1], 18000.0, 1.0);

    // Exactly 2 x IPDist: the short pattern meets the long one (turn 135 degrees, M the midpoint).
    rnd.push({0.75f});
    AircraftMission edge = flight(swift, kMissionStrike, 3);
    aircraftMissionBuildWaypoints(f.control, *edge);
    EXPECT_NEAR(edge->waypoints[2].position[0], 18000.0, 1.0);
    EXPECT_NEAR(edge->waypoints[2].position[1], 18000.0, 1.0);
    EXPECT_NEAR(edge->waypoints[3].position[0], 18000 * std::sqrt(0.5), 1.0);
    EXPECT_NEAR(edge->waypoints[3].position[1], 36000 - 18000 * std::sqrt(0.5), 1.0);

    // Without a type record (or an unknown type) no route, and the flight is not counted.
    const int32_t before = f.control.generatedFlights;
    for (int32_t type : {-1, 99}) {
        AircraftMission none = flight(type, kMissionStrike, 1);
        none->waypointCount = 5;
        aircraftMissionBuildWaypoints(f.control, *none);
        EXPECT_EQ(none->waypointCount, 0);
    }
    EXPECT_EQ(f.control.generatedFlights, before);

    // Unknown areas are taken at the origin: a route, never a read outside the theatre.
    rnd.push({0.75f});
    AircraftMission lost = flight(swift, kMissionStrike, 42);
    lost->departureArea = -7;
    aircraftMissionBuildWaypoints(f.control, *lost);
    EXPECT_EQ(lost->waypointCount, 10);
}

TEST_F(GeneratedRouteTest, TimesFromTheStartAndFromTheObjective) {
    rnd.push({0.75f});
    AircraftMission strike = flight(swift, kMissionStrike, 1);
    aircraftMissionBuildWaypoints(f.control, *strike);
    MissionWaypoint* w = strike->waypoints;
    const double start[2] = {0.0, 0.0};
    waypointsComputeTimes(f.control.waypoints, 10, w, start);
    // Take-off: TakeoffTime + TaxiTime; departure 9000 m at 150 m/s; then the distance at the speed.
    EXPECT_FLOAT_EQ(w[0].arrivalTime, 180.0f);
    EXPECT_FLOAT_EQ(w[1].arrivalTime, 240.0f);
    EXPECT_NEAR(w[2].arrivalTime, 240.0 + 128.6202, 0.01);
    // Lineup (18000 - 7500) / 80.6 and touchdown 7500 / 62 after the approach.
    EXPECT_NEAR(w[8].arrivalTime - w[7].arrivalTime, 10500.0 / 80.6, 0.01);
    EXPECT_NEAR(w[9].arrivalTime - w[8].arrivalTime, 7500.0 / 62.0, 0.01);

    float forward[10];
    for (int i = 0; i < 10; ++i) forward[i] = w[i].arrivalTime;
    waypointsTimeFromObjective(f.control.waypoints, 10, w, 3600.0f);
    EXPECT_EQ(w[4].arrivalTime, 3600.0f) << "the objective exactly at the time";
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(w[i].arrivalTime - 3600.0f, forward[i] - forward[4], 0.01)
            << "legs the same both ways " << i;

    // Without an objective waypoint the times stay.
    w[4].objective = 0;
    w[4].command = 0;
    waypointsTimeFromObjective(f.control.waypoints, 10, w, 10.0f);
    EXPECT_EQ(w[4].arrivalTime, 3600.0f);
}

}  // namespace
