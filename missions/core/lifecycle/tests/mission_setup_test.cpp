// The mission set-up operations on the mission fixture: a theatre in memory whose area 1 ("Area001",
// at 10000, 10000) is an airfield with one north-south runway, the aircraft types Jet (a fighter) and
// Lifter of the fixture and a bomber, and a scripted RND.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

// Checks the operations that complete a mission's records: waypoints at a runway or carrier,
// routes shifted or matched to a partner's, flight sizes, stacking, start times and ratings. The
// tests append hand-made records to the control's mission list, run an operation on them and read
// the result from the same records, to which they keep references. Distances and limits come from
// the control's waypoint settings and the aircraft types, both filled in SetUp, and chance comes
// from the scripted RND. Operations that take a mission number mean the position in the list, so
// the order of appending matters and table-driven tests clear the list between cases where that
// number must stay 0.
constexpr double kRad = 0.017453292519943295;
using missiontest::kPi;

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old random source is kept because the global outlives this test; the fixture's own
        // is in place before the theatre is built.
        saved = moduleGlobals().rnd;
        moduleGlobals().rnd = &rnd;
        // Area 0 is the home field, area 1 lies 10 km due south of it and area 2 lies 30 km due
        // east. The tests' expected headings rest on this layout. Areas are indexed from 0
        // although their names count from 001.
        f.buildTheatre({{{}, 10000, 10000}, {{}, 10000, 0, "ENEMY"}, {{}, 40000, 10000, "ENEMY"}});
        AirfieldRecord& field = f.addAirfield(0);
        RunwayRecord& runway = field.runways[0];
        // Heading 0 is north, and the four points are offsets from the area's centre at y = 10000.
        // Take-off runs from 9050 to 10950 and touchdown from 9150 to 10850. The 950 and 850
        // differ so that an expected position shows which pair of points was used.
        runway.heading = 0.0f;
        runway.takeOffTail[1] = -950.0f;
        runway.takeOffHead[1] = 950.0f;
        runway.touchDownTail[1] = -850.0f;
        runway.touchDownHead[1] = 850.0f;
        WaypointSettings& w = f.control.waypoints;
        w.initialClimbAlt = 600.0f;
        w.maxInitialClimbAngle = static_cast<float>(30 * kRad);
        w.maxApproachAngle = static_cast<float>(30 * kRad);
        w.landApproachAlt = 1200.0f;
        w.landLineupAlt = 450.0f;
        w.aircraftWaypointSize = 1500.0f;
        w.ipTime = 60.0f;
        f.types.types[0].stallSpeed = 60.0f;
        f.types.types[0].cruiseSpeed = 220.0f;
        f.types.types[0].climbSpeed = 150.0f;
        // Added behind the fixture's two types, so it has index 2, the number the tests pass for a
        // bomber.
        f.types.types.push_back(
            {"Hauler", "Test Hauler", f.folder("Aircraft\\Hauler"), "", "", 2, 0, 0, 70.0f, 180.0f, 120.0f});
    }
    // Must run before the members are destroyed: rnd is one of them, and the global would
    // otherwise point to a dead object in the next test.
    void TearDown() override { moduleGlobals().rnd = saved; }

    // An aircraft mission of the list (records are the list's), type Jet unless said otherwise.
    AircraftMissionRecord& mission(std::vector<MissionWaypoint> route, int32_t type = 0) {
        AircraftMissionRecord* r = aircraftMissionCreate();
        r->type = type;
        r->size = 2;
        r->departureArea = 0;
        r->landingArea = 0;
        // The enemy area to the south unless a test sets another one. It decides which way
        // departures and approaches turn.
        r->targetArea = 1;
        r->waypointCount = static_cast<int16_t>(route.size());
        // The caller keeps the route within the record's waypoint array.
        for (size_t i = 0; i < route.size(); ++i) r->waypoints[i] = route[i];
        f.control.missionData.aircraftMissions.listAppend(r);
        return *r;
    }
    static MissionWaypoint wp(int16_t kind, double x = 0, double y = 0, double z = 0, int16_t objective = 0,
                              float speed = 200.0f) {
        // Zeroed first, so a size or arrival time found later in a test was written by the
        // operation under test and not by this helper.
        MissionWaypoint w{};
        w.command = kind;
        w.objective = objective;
        w.position[0] = x;
        w.position[1] = y;
        w.position[2] = z;
        w.speed = speed;
        return w;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    // Built from core.dir, so core has to be declared above it.
    missiontest::MissionFixture f{core.dir};
    testkit::ScriptedRnd rnd;
    RndInterface* saved = nullptr;
};

TEST_F(SetupTest, TheTakeOffWaypointsGoToTheRunwayInUseAndTheDepartureTurnsTowardsTheTarget) {
    // The departure leg turns by half the angle between the runway heading and the target, limited
    // to the 30 degrees SetUp gives both angle settings. Target area 1 lies at 180 degrees: half
    // is 90, cut to 30. A draw of 0.95 is 342 degrees, taken as -18 and halved to -9, so the turn
    // goes the shorter way round.
    struct Case {
        int32_t target;
        float draw;    // the random heading's fraction of a turn, when base and target are one
        double theta;  // the departure leg's heading
        const char* what;
    } cases[] = {
        {0, 0.05f, 9 * kRad, "base and target one area: a random heading of 18 degrees, half of it"},
        {0, 0.95f, -9 * kRad, "a random heading of 342 degrees: 9 degrees to the left"},
        {1, 0.0f, 30 * kRad, "the target straight behind the runway: the halved turn clamped to 30 degrees"},
        {2, 0.0f, 30 * kRad, "the target due east: 45 degrees, clamped"},
    };
    for (const Case& c : cases) {
        f.control.msnClearMissions();
        rnd.script = {c.draw};
        // The record of draws is emptied along with the new script, so that the count checked
        // below belongs to this case alone.
        rnd.draws.clear();
        AircraftMissionRecord& m = mission({wp(kWaypointTaxi), wp(kWaypointTakeoff), wp(kWaypointDepart),
                                            wp(kWaypointRoute, 0, 50000, 3000)});
        m.targetArea = c.target;
        msnResolveAllWaypoints(f.control, m);
        // One draw for the departure, one more for the arrival (the landing area is the target too).
        EXPECT_EQ(rnd.draws.size(), c.target == 0 ? 2u : 0u) << c.what;
        EXPECT_EQ(m.waypoints[0].position[0], 10000.0);
        EXPECT_EQ(m.waypoints[0].position[1], 10000.0 - 950.0) << "the take-off point";
        // The take-off waypoint is put at the head of the touchdown points, 10850, and not at the
        // take-off head at 10950. The departure leg below is measured from here.
        EXPECT_EQ(m.waypoints[1].position[1], 10000.0 + 850.0) << "the runway's far end";
        EXPECT_EQ(m.waypoints[1].size, 100.0f);
        EXPECT_EQ(m.waypoints[1].speed, 150.0f) << "the climb speed, below the cruise speed";
        const MissionWaypoint& d = m.waypoints[2];
        // The departure point lies 9000 m from the take-off waypoint. For 9 degrees that is x =
        // 10000 + 1408 and y = 10850 + 8889, about (11408, 19739).
        EXPECT_NEAR(d.position[0], 10000.0 + 9000.0 * std::sin(c.theta), 1e-2) << c.what;
        EXPECT_NEAR(d.position[1], 10850.0 + 9000.0 * std::cos(c.theta), 1e-2) << c.what;
        EXPECT_EQ(d.position[2], 600.0);
        EXPECT_EQ(d.size, 1500.0f);
        EXPECT_EQ(m.waypoints[3].position[1], 50000.0) << "the route beyond is the flight's own";
    }
}

TEST_F(SetupTest, ABombersLineupLiesTwiceAsFarOutAndHighButNotAtACarrier) {
    // Builds the end of a flight for a given aircraft type. The approach speed of 50 is
    // deliberately below the least speed allowed, so the check on it further down shows that it is
    // raised.
    auto arrival = [this](int32_t type) -> AircraftMissionRecord& {
        return mission({wp(kWaypointRoute, 0, 50000, 3000), wp(kWaypointApproach, 0, 0, 0, 0, 50.0f),
                        wp(kWaypointLandLineup), wp(kWaypointLandTouchdown)},
                       type);
    };
    AircraftMissionRecord& jet = arrival(0);
    jet.targetArea = 2;  // due east of the field
    AircraftMissionRecord& bomber = arrival(2);
    msnResolveAllWaypoints(f.control, jet);
    msnResolveAllWaypoints(f.control, bomber);
    const double touchdown = 10000.0 - 850.0;
    EXPECT_EQ(jet.waypoints[3].position[1], touchdown);
    EXPECT_EQ(jet.waypoints[3].size, 50.0f);
    EXPECT_EQ(jet.waypoints[3].speed, 60.0f) << "the stall speed";
    // The 7500 m count from y = 10000 and give 2500. Counted from the touchdown point at 9150 they
    // would give 1650, so the check tells the two apart.
    EXPECT_NEAR(jet.waypoints[2].position[1], 10000.0 - 7500.0, 1e-6) << "out from the field's centre";
    EXPECT_EQ(jet.waypoints[2].position[2], 450.0);
    EXPECT_FLOAT_EQ(jet.waypoints[2].speed, 1.3f * 60.0f);
    EXPECT_NEAR(bomber.waypoints[2].position[1], 10000.0 - 15000.0, 1e-6);
    // Twice landLineupAlt, 2 x 450, where the jet gets the plain 450.
    EXPECT_EQ(bomber.waypoints[2].position[2], 900.0);
    // The approach: from the lineup point out against the landing heading (south), turned towards
    // the target in the east by half of 90 degrees, clamped to 30; at least 1.5 x the stall speed.
    const double theta = kPi - 30 * kRad;
    // With the angle at 150 degrees the sine is 0.5 and the cosine -0.866, so 18000 m from the
    // lineup point at (10000, 2500) lead to about (19000, -13088).
    EXPECT_NEAR(jet.waypoints[1].position[0], 10000.0 + 18000.0 * std::sin(theta), 1e-2);
    EXPECT_NEAR(jet.waypoints[1].position[1], 2500.0 + 18000.0 * std::cos(theta), 1e-2);
    // 1.5 x 60 = 90 replaces the 50 the waypoint was given.
    EXPECT_FLOAT_EQ(jet.waypoints[1].speed, 90.0f);

    // On a carrier steaming east the lineup lies astern at the plain distance and height.
    GroundMissionRecord* carrier = groundMissionCreate();
    carrier->flags = kMissionCarrier;
    carrier->position[0] = 50000.0;
    carrier->position[1] = 50000.0;
    carrier->heading = static_cast<float>(kPi / 2);
    f.control.missionData.groundMissions.listAppend(carrier);
    // The touchdown waypoint starts 10 m from the ship's position. The type is the bomber again,
    // so the plain lineup distance below comes from the carrier and not from the type.
    AircraftMissionRecord& deck = mission({wp(kWaypointRoute, 0, 50000, 3000), wp(kWaypointLandLineup),
                                           wp(kWaypointLandTouchdown, 50010, 50000)},
                                          2);
    deck.flags |= kMissionCarrierBased;
    msnResolveAllWaypoints(f.control, deck);
    // The ship heads east, so astern is towards smaller x: touchdown 50 m behind its centre at
    // 49950, lineup 7500 m behind it at 42500.
    EXPECT_NEAR(deck.waypoints[2].position[0], 50000.0 - 50.0, 1e-2);
    EXPECT_EQ(deck.waypoints[2].size, 25.0f);
    EXPECT_NEAR(deck.waypoints[1].position[0], 50000.0 - 7500.0, 1e-2);
    EXPECT_NEAR(deck.waypoints[1].position[1], 50000.0, 1e-2);
    EXPECT_EQ(deck.waypoints[1].position[2], 450.0) << "not doubled at a carrier";
    // The function hands back the ship's own record from the ground mission list, not a position.
    EXPECT_EQ(msnGetWaypointPosition(f.control, deck), carrier);
}

TEST_F(SetupTest, TheObjectiveWaypointMovesWithItsNeighbours) {
    // The objective moves together with the waypoint before it and the one after it. The last
    // waypoint stays unless it is itself the objective, whereas the first waypoint has no such
    // exception: with the objective at 1, waypoint 0 moves too.
    struct Case {
        int objective;
        std::vector<bool> moved;
    } cases[] = {{0, {true, true, false, false}},
                 {1, {true, true, true, false}},
                 {2, {false, true, true, false}},  // the one after it is the last: it stays
                 {3, {false, false, true, true}}};
    for (const Case& c : cases) {
        f.control.msnClearMissions();
        std::vector<MissionWaypoint> route;
        for (int i = 0; i < 4; ++i) route.push_back(wp(kWaypointRoute, 100.0 * i, 0, 0, i == c.objective));
        AircraftMissionRecord& m = mission(route);
        // The point is where the objective shall end up, and the neighbours get the same shift.
        // With the objective at index 2, x goes from 200 to 5200, so the shift is 5000 in x and
        // 700 in y whichever case runs.
        const double p[2] = {5000.0 + 100.0 * c.objective, 700.0};
        aircraftMissionOffsetWaypoints(f.control, 0, p);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m.waypoints[i].position[0], 100.0 * i + (c.moved[i] ? 5000.0 : 0.0))
                << "objective " << c.objective << ", waypoint " << i;
            EXPECT_EQ(m.waypoints[i].position[1], c.moved[i] ? 700.0 : 0.0);
        }
        // Despite its name, this stores the index of the waypoint marked as the objective in
        // objectiveId.
        aircraftMissionSetFirstWaypoint(f.control, 0);
        EXPECT_EQ(m.objectiveId, c.objective);
    }
    aircraftMissionOffsetWaypoints(f.control, 7, nullptr);  // no such mission, no point: nothing
    EXPECT_EQ(aircraftMissionGetFirstWaypointTime(f.control, 7), 0.0f);
}

TEST_F(SetupTest, FlightSizesForAClassFollowTheChances) {
    // In these cases class 2 gives a or twice a (3 or 6), and class 3 gives two, three or four
    // times a (4, 6 or 8), a second draw deciding between the last two. For class 1 the limit is
    // inclusive: a draw of 60 still gives the small flight, 61 the larger one. Class 0 gives b
    // here.
    struct Case {
        int32_t sizeClass, a, b;
        std::vector<float> draws;  // fractions of rndRandomInt(100)
        int32_t size;
    } cases[] = {{3, 2, 1, {0.30f}, 4}, {3, 2, 1, {0.90f, 0.30f}, 6}, {3, 2, 1, {0.90f, 0.90f}, 8},
                 {1, 2, 1, {0.60f}, 1}, {1, 2, 1, {0.61f}, 2},        {2, 3, 1, {0.10f}, 3},
                 {2, 3, 1, {0.99f}, 6}, {0, 5, 4, {0.0f}, 4}};
    for (const Case& c : cases) {
        // Replaces the whole script, so a draw left over from the case before cannot shift the
        // ones that follow.
        rnd.script.assign(c.draws.begin(), c.draws.end());
        EXPECT_EQ(flightSizeForClass(c.sizeClass, c.a, c.b), c.size) << c.sizeClass << " " << c.draws[0];
    }
    struct Ratio {
        // The class follows n / base: 1 gives class 1, 2.5 gives class 2 and 3 gives class 3. A
        // base of 0 is accepted as well, with class 1 when n is 0 too and class 3 otherwise.
        int32_t n, base, sizeClass;
    } ratios[] = {{2, 2, 1}, {5, 2, 2}, {6, 2, 3}, {0, 0, 1}, {1, 0, 3}};
    for (const Ratio& r : ratios)
        EXPECT_EQ(sizeClassOfRatio(r.n, r.base), r.sizeClass) << r.n << "/" << r.base;
}

TEST_F(SetupTest, FlightsSharingABaseAreStackedAroundThePlayer) {
    // Both values are read from the control, so the expected heights follow its settings instead
    // of repeating them.
    const double low = f.control.altitudes.low;
    const double step = f.control.waypoints.stackAltDiff;
    struct Flight {
        int32_t base;
        // At each base the first flight in the list stays on the ground, and the others go into
        // the air one step apart. Base 0 has flights 0, 1, 3 and 5: ground, low, low + step, low +
        // 2 x step. Base 1 counts on its own, so flight 4 is at low again.
        double altitude;  // after the stacking; 0: still on the ground
    } flights[] = {{0, 0}, {0, low}, {1, 0}, {0, low + step}, {1, low}, {0, low + 2 * step}};
    for (const Flight& fl : flights) {
        AircraftMissionRecord& m =
            mission({wp(kWaypointTaxi, 1, 1), wp(kWaypointTakeoff, 2, 2), wp(kWaypointRoute, 0, 9000, 2000)});
        m.departureArea = fl.base;
        // All six begin on the ground, so a cleared flag in the check below is the work of the
        // stacking, which has to drop it when it gives a flight a height.
        m.flags |= kMissionStartOnGround;
    }
    f.control.missionData.playerMissionIndex = 0;
    msnPlaceFlightsAroundPlayer(f.control);
    for (int32_t i = 0; i < 6; ++i) {
        const AircraftMissionRecord* m = f.control.msnGetAircraftMission(i);
        EXPECT_EQ(m->position[2], flights[i].altitude) << "flight " << i;
        EXPECT_EQ((m->flags & kMissionStartOnGround) != 0, flights[i].altitude == 0.0) << "flight " << i;
    }
}

TEST_F(SetupTest, StartTimesComeBeforeTheObjectiveAndNeverBelowZero) {
    AircraftMissionRecord& m = mission({wp(kWaypointRoute, 0, 20000, 1000, 0, 200.0f),
                                        wp(kWaypointObjectivePoint, 0, 40000, 1000, 1, 200.0f)});
    // The start is the objective's time less the flying time. Two legs of 20000 m at 200 m/s take
    // 200 s, so 1000 becomes 800. The intercept also loses the ipTime of 60 and starts at 740. For
    // 50 the result would be -150, which is held at 0.
    struct Case {
        int16_t type;
        float t;
        float start;
    } cases[] = {{kMissionTypeSweep, 1000.0f, 800.0f},      // 100 s legs from the start to each waypoint
                 {kMissionTypeIntercept, 1000.0f, 740.0f},  // less IPTime
                 {kMissionTypeSweep, 50.0f, 0.0f}};
    for (const Case& c : cases) {
        m.missionType = c.type;
        aircraftMissionSetStartTime(f.control, 0, c.t);
        EXPECT_NEAR(m.startTime, c.start, 1e-3) << c.type << " at " << c.t;
    }
    // The answer is the time asked for in the last case, 50, and not the start time that was held
    // at 0.
    EXPECT_NEAR(aircraftMissionGetFirstWaypointTime(f.control, 0), 50.0f, 1e-3);
}

TEST_F(SetupTest, AnEscortFliesItsPartnersRouteAboveItAndAPairMeetsAtTheInitialPoint) {
    // The three missions of this test are found by their place in the list: the strike is 0, the
    // escort 1 and the later pair 2. Appending another one in between would change the partners.
    AircraftMissionRecord& strike =
        mission({wp(kWaypointTakeoff, 1, 1), wp(kWaypointRoute, 0, 10000, 2000),
                 wp(kWaypointInitialPoint, 0, 20000, 2000), wp(kWaypointObjectivePoint, 0, 30000, 500, 1),
                 wp(kWaypointRoute, 5000, 30000, 2000)});
    AircraftMissionRecord& escort =
        mission({wp(kWaypointRoute, 7, 7, 3000), wp(kWaypointRoute, 8, 8, 3000), wp(kWaypointLandTouchdown)});
    // For a flight tied to another one, objectiveId is the partner's index in the mission list,
    // here the strike.
    escort.objectiveId = 0;
    aircraftMissionBuildRouteA(f.control, 1);
    // The partner's record changes too: its first waypoint after the take-off becomes the marshal
    // point where the two meet.
    EXPECT_EQ(strike.waypoints[1].command, kWaypointMarshalPoint);
    EXPECT_EQ(escort.waypoints[0].command, kWaypointMarshalPoint);
    EXPECT_EQ(escort.waypoints[0].position[1], 10000.0);
    // The partner's 2000 m plus 150, in place of the escort's own 3000.
    EXPECT_EQ(escort.waypoints[0].position[2], 2150.0) << "StackAltDiff / 2 above";
    EXPECT_EQ(escort.waypoints[1].command, kWaypointInitialPoint) << "the partner's next waypoint, whole";
    EXPECT_EQ(escort.waypoints[1].position[1], 20000.0);
    EXPECT_EQ(escort.waypoints[1].position[2], 2150.0);
    EXPECT_EQ(escort.waypoints[2].command, kWaypointLandTouchdown) << "not a route point: the walk stops";

    AircraftMissionRecord& pair =
        mission({wp(kWaypointInitialPoint, 100, 100, 1000), wp(kWaypointObjectivePoint, 200, 200, 400, 1),
                 wp(kWaypointRoute, 300, 300, 1000)});
    pair.objectiveId = 0;
    // The pair's objective goes from y = 200 to the strike's initial point at y = 20000, a shift
    // of 19800. The same shift takes its own initial point from 100 to 19900. The point after the
    // objective is not shifted but takes the position of the strike's next waypoint.
    aircraftMissionAlignWithMission(f.control, 2);
    EXPECT_EQ(pair.waypoints[1].position[1], 20000.0) << "the attack at the partner's initial point";
    EXPECT_EQ(pair.waypoints[1].position[2], 2000.0);
    EXPECT_EQ(pair.waypoints[0].position[1], 100.0 + 19800.0) << "its initial point moved as far";
    EXPECT_EQ(pair.waypoints[2].position[1], 30000.0) << "the point after: the partner's next";
    // Partners over another target area are left alone.
    pair.targetArea = 2;
    // A marker value: had the alignment run, it would have been overwritten with 20000.
    pair.waypoints[1].position[1] = 1.0;
    aircraftMissionAlignWithMission(f.control, 2);
    EXPECT_EQ(pair.waypoints[1].position[1], 1.0);
}

TEST_F(SetupTest, RatingsStoresAndModelForwarders) {
    struct Case {
        int16_t type, subType, size, rating;
    } cases[] = {{kMissionTypeStrike, 0, 2, 100}, {kMissionTypeFac, 0, 1, 100},
                 {kMissionTypeCas, 0, 2, 40},     {kMissionTypeCas, kMissionSubTypeCasDefensive, 2, 25},
                 {kMissionTypeSead, 0, 3, 6},     {kMissionTypeAntiShip, 0, 2, 1},
                 {kMissionTypeTraining, 0, 2, 0}, {kMissionTypeCap, 0, 2, 50}};
    AircraftMissionRecord& m = mission({});
    // One record serves all the cases, so each call has to replace the rating left by the case
    // before.
    for (const Case& c : cases) {
        m.missionType = c.type;
        m.missionSubType = c.subType;
        m.size = c.size;
        aircraftMissionSetRatingForSuccess(m);
        EXPECT_EQ(m.ratingForSuccess, c.rating) << c.type << "/" << c.subType;
    }
    // Until the loadout planner is built the flight's loads are each member's.
    m.size = 3;
    // Set on the flight's own loads, not on a member's, so the counts found in the members below
    // must have been copied from here.
    m.loads[4] = StationLoad{2, -1, 6, 0};
    msnPrepareMissionObjects(f.control);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(m.members[k].loads[4].count, 6) << k;
    EXPECT_EQ(m.members[3].loads[4].weaponType, -1) << "beyond Size";
    // Store entries join the mission's stores.
    List stores;
    StoreEntry entries[2] = {{3, 10}, {5, 2}};
    stores.listAppend(&entries[0]);
    stores.listAppend(&entries[1]);
    msnAppendIdPairs(f.control, stores);
    ASSERT_EQ(f.control.missionData.stores.count(), 2);
    EXPECT_EQ(static_cast<StoreEntry*>(f.control.missionData.stores.last()->data)->count, 2);
    // Clearing drops the list's nodes and not the entries, which are locals of this test and must
    // not be freed.
    stores.listClear();
    // Crews come with the pilot records: none yet, and no crew flag.
    msnAssignCrew(f.control, m);
    EXPECT_EQ(m.crew[0], nullptr);
    EXPECT_EQ(m.flags & kMissionCrewAllocated, 0);
    // The name is matched without regard to case, and the result is the index from 0, so area 002
    // gives 1.
    EXPECT_EQ(msnFindTargetArea(f.control, "area002"), 1);
    EXPECT_EQ(msnGetLineCount(f.control), 4) << "the fixture's airfield records";
    EXPECT_EQ(msnGetLineType(f.control, 0), 0);
    EXPECT_EQ(msnFindLine(f.control, 0), 0);
    EXPECT_EQ(msnRestoreTargetModel(f.control), 0) << "nothing saved";
}

}  // namespace
