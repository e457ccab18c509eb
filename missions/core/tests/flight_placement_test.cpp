// Flight placement and waypoint timing on a mission-control object of the test's globals
// (missions/core/tests/mission_fixture.h): member set-up, target areas and bases, the flight along
// its route, formation, airfield and carrier placement, the holding stack, and leg times.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "missions/core/placement/flight_placement.h"
#include "missions/core/placement/waypoint_timing.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

using missiontest::kPi;

// Fixture for flight placement and timing: a small theatre plus one fresh friendly aircraft
// mission record per test. The tests name areas by their build order: 0 is the friendly airfield,
// 1 the friendly town without a runway, 2 the enemy strip, so reordering the areas would change
// the expected indices throughout.
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A friendly airfield at (1000, 1000), a friendly town, an enemy strip at (8000, 1000).
        f.buildTheatre({{{{kKindLargeRunway}}, 1000, 1000},
                        {{{kKindWarehouse}}, 1000, 6000},
                        {{{kKindSmallRunway}}, 8000, 1000, "ENEMY"}});
        // The record comes from aircraftMissionCreate, not from new, which is why the pointer
        // carries its own deleter.
        record.reset(aircraftMissionCreate());
        record->alignment = f.flag("FRIENDLY");
        record->name[0] = 'A';
    }
    // Fills the route from slot 0 and sets the count. Slots past the new count keep their old
    // waypoints, and position, heading, speed and flags of the record are not touched, so a test
    // that calls this repeatedly carries those over unless it sets them again.
    void route(std::initializer_list<MissionWaypoint> points) {
        int16_t n = 0;
        for (const MissionWaypoint& w : points) record->waypoints[n++] = w;
        record->waypointCount = n;
    }
    static MissionWaypoint at(double x, double y, double z, int16_t command = kWaypointRoute,
                              float time = 0.0f, float speed = 100.0f, int16_t objective = 0) {
        // Value initialisation zeroes the fields that are not set below, so a waypoint is not an
        // objective unless the caller says so.
        MissionWaypoint w{};
        w.position[0] = x;
        w.position[1] = y;
        w.position[2] = z;
        w.command = command;
        w.arrivalTime = time;
        w.speed = speed;
        w.objective = objective;
        return w;
    }
    // Lets unique_ptr release the record through missionRecordDestroy, which takes the common base
    // record; a plain delete would not match the way it was created.
    struct RecordFree {
        void operator()(MissionRecordCommon* r) const { missionRecordDestroy(r); }
    };

    // Declaration order matters: members are built from top to bottom and destroyed in reverse.
    // The mission fixture needs core.dir, so core comes first, and the record is released while
    // the fixture, core and memory double still exist.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    missiontest::MissionFixture f{core.dir};
    std::unique_ptr<AircraftMissionRecord, RecordFree> record;
};

// Member set-up limits the flight to 0 to 31 aircraft and writes the result back to size: 40
// becomes 31 and -2 becomes 0. Aircraft numbers count up from the flight's number and wrap after
// 99, so 98 with four members gives 98, 99, 0, 1. A negative number is taken as it stands.
TEST_F(PlacementTest, MembersFromTheFlight) {
    struct Case {
        int16_t size;
        int16_t number;
        int32_t members;
        std::vector<int16_t> numbers;
    } cases[] = {
        {4, 98, 4, {98, 99, 0, 1}}, {40, 0, 31, {0, 1, 2}}, {-2, 5, 0, {}}, {1, -3, 1, {-3}}, {0, 7, 0, {}},
    };
    for (const Case& c : cases) {
        // A new record for each case, because the check after the loop relies on members beyond
        // the flight still having the type -1 of a fresh record.
        record.reset(aircraftMissionCreate());
        record->size = c.size;
        record->aircraftNumber = c.number;
        record->type = 1;
        record->alignment = f.flag("ENEMY");
        record->position[2] = 700.0;
        record->loads[3] = StationLoad{5, 2, 4, 0};
        record->ammoPercent = 80;
        EXPECT_EQ(aircraftMissionSetupAircraft(*record), c.members) << c.size;
        EXPECT_EQ(record->size, c.members) << c.size;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            const AircraftRecord& m = record->members[i];
            EXPECT_EQ(m.aircraftNumber, c.numbers[i]) << c.size << " member " << i;
            EXPECT_EQ(m.aircraftType, 1);
            EXPECT_EQ(m.loads[3].weaponType, 5);
            EXPECT_EQ(m.ammoPercent, 80);
            // The member's object flags combine the side of the flight with the AIR flag; the
            // record itself was given only the side.
            EXPECT_EQ(m.head.flags, static_cast<ObjectFlags>(f.flag("ENEMY+AIR")));
            EXPECT_EQ(m.head.position.z, 700.0);
        }
        // For the size of 40 this reads members[31], so the array must hold at least one slot more
        // than the largest flight.
        EXPECT_EQ(record->members[c.members].aircraftType, -1) << "the others untouched";
    }
}

// The target area is the one nearest to the objective waypoint, or to the record's position
// without one, whatever its side. With a position of (8000, 5000) the enemy strip is 4000 m away
// and the town about 7071 m, so area 2 wins. Bases must be airfields of the flight's own side, so
// area 0 is the base even for a flight starting at (7000, 1000), close to the enemy strip.
TEST_F(PlacementTest, TargetAreasAndBases) {
    struct Case {
        const char* what;
        std::vector<MissionWaypoint> points;
        int32_t flags;
        double position[2];
        int32_t target, departure, landing;
    } cases[] = {
        {"ground start: the nearest friendly airfield", {}, kMissionStartOnGround, {1500, 900}, 0, 0, 0},
        {"first waypoint TAKEOFF", {at(1100, 900, 0, kWaypointTakeoff)}, 0, {8000, 5000}, 2, 0, 0},
        {"last waypoint LAND_TOUCHDOWN",
         {at(5000, 5000, 2000), at(1000, 5900, 1000, kWaypointObjectivePoint),
          at(900, 1000, 0, kWaypointLandTouchdown)},
         0,
         {7000, 1000},
         1,
         0,
         0},
        {"in the air without bases: the nearest to the start",
         {at(1000, 6100, 500, kWaypointRoute, 0, 100, 1)},
         0,
         {1200, 1500},
         1,
         0,
         0},
        {"a carrier flight keeps none",
         {},
         kMissionCarrierBased | kMissionStartOnGround,
         {1000, 1000},
         0,
         -1,
         -1},
    };
    for (const Case& c : cases) {
        // The record must be new for each case: a target area that is already set is kept, so a
        // reused record would carry the previous case's answer.
        record.reset(aircraftMissionCreate());
        record->alignment = f.flag("FRIENDLY");
        record->flags = c.flags;
        record->position[0] = c.position[0];
        record->position[1] = c.position[1];
        int16_t n = 0;
        for (const MissionWaypoint& w : c.points) record->waypoints[n++] = w;
        record->waypointCount = n;
        // The target area is looked up first and the bases after it, both from the same record and
        // route.
        aircraftMissionFindTargetArea(f.control, *record);
        aircraftMissionSetupStart(f.control, *record);
        EXPECT_EQ(record->targetArea, c.target) << c.what;
        EXPECT_EQ(record->departureArea, c.departure) << c.what;
        EXPECT_EQ(record->landingArea, c.landing) << c.what;
    }
    // A target area already given stays; a flight of a side with no airfield anywhere keeps none.
    record.reset(aircraftMissionCreate());
    record->targetArea = 2;
    record->alignment = f.flag("NEUTRAL");
    aircraftMissionFindTargetArea(f.control, *record);
    aircraftMissionSetupStart(f.control, *record);
    EXPECT_EQ(record->targetArea, 2);
    EXPECT_EQ(record->departureArea, -1);
    EXPECT_EQ(record->landingArea, -1);
}

// Position is interpolated by time between the two waypoints around it: at 50 s of a leg from 0 to
// 100 s, x is 500. Heading is atan2(dx, dy), so 0 points along +y and pi/2 along +x. Speed and
// current waypoint are those of the waypoint being flown to. Outside the route's time span the
// flight stands at waypoint 0.
TEST_F(PlacementTest, AlongTheRouteAtATime) {
    struct Case {
        const char* what;
        float time;
        double x, y;
        double heading;
        int16_t current;
        float speed;
    } cases[] = {
        {"before the first waypoint's time: at waypoint 0", -5.0f, 0, 0, kPi / 2, 0, 10.0f},
        {"at the first waypoint's time", 0.0f, 0, 0, kPi / 2, 0, 10.0f},
        {"half way along the first leg", 50.0f, 500, 0, kPi / 2, 1, 20.0f},
        {"at 100: waypoint 1, along the leg from 0", 100.0f, 1000, 0, kPi / 2, 1, 20.0f},
        {"after the last: back at waypoint 0", 101.0f, 0, 0, kPi / 2, 0, 10.0f},
    };
    for (const Case& c : cases) {
        // The last two waypoints share the time 100, so the second leg has no duration. At exactly
        // 100 s the first leg must be the one used, which gives waypoint 1 and a heading of pi/2;
        // interpolating over the second would divide by zero.
        route({at(0, 0, 500, kWaypointRoute, 0, 10), at(1000, 0, 700, kWaypointRoute, 100, 20),
               at(1000, 2000, 900, kWaypointRoute, 100, 30)});
        record->flightIndex = 3;  // not the player's flight
        // Both ground flags are set beforehand so that the check for 0 proves that an air start
        // clears them.
        record->flags = kMissionStartOnGround | kMissionTaxiStart;
        aircraftMissionPlaceAtTime(f.control, *record, c.time);
        EXPECT_NEAR(record->position[0], c.x, 1e-9) << c.what;
        EXPECT_NEAR(record->position[1], c.y, 1e-9) << c.what;
        EXPECT_NEAR(record->heading, c.heading, 1e-6) << c.what;
        EXPECT_EQ(record->currentWaypoint, c.current) << c.what;
        EXPECT_FLOAT_EQ(record->speed, c.speed) << c.what;
        EXPECT_EQ(record->flags, 0) << c.what;
    }
    route({at(0, 0, 500, kWaypointRoute, 0, 10), at(1000, 0, 700, kWaypointRoute, 100, 20)});
    aircraftMissionPlaceAtTime(f.control, *record, 50.0f);
    // Height is interpolated like x and y: half way between 500 and 700.
    EXPECT_DOUBLE_EQ(record->position[2], 600.0);

    // Take-off waypoints make ground starts: no height, no speed.
    struct Ground {
        // A flight counts as on the ground up to and including the first waypoint's time of 60 s;
        // at 61 s it is airborne. A taxi waypoint adds the taxi start flag to the ground start.
        // The flags are not reset between cases, so the last one also shows that they are cleared
        // again.
        int16_t first;
        float time;
        int32_t flags;
    } grounds[] = {{kWaypointTakeoff, 0.0f, kMissionStartOnGround},
                   {kWaypointTakeoff, 60.0f, kMissionStartOnGround},
                   {kWaypointTaxi, 10.0f, kMissionStartOnGround | kMissionTaxiStart},
                   {kWaypointTakeoff, 61.0f, 0}};
    for (const Ground& g : grounds) {
        route({at(0, 0, 0, g.first, 60, 50), at(0, 3000, 500, kWaypointDepart, 120, 150)});
        record->heading = 1.0f;
        aircraftMissionPlaceAtTime(f.control, *record, g.time);
        EXPECT_EQ(record->flags, g.flags) << g.time;
        if (g.flags != 0) {
            EXPECT_EQ(record->position[2], 0.0) << g.time;
            // The first waypoint has a speed of 50, so the 0 comes from the ground start and not
            // from the route.
            EXPECT_EQ(record->speed, 0.0f) << g.time;
        }
    }

    // The player's flight in the air turns to its first objective waypoint, unless the mission start
    // setting is another.
    f.control.missionData.playerMissionIndex = 3;
    // At 5 s the flight is at (0, 500) in both modes. In mode 0 it faces the objective point at
    // (1000, 1000), so dx is 1000, dy is 500 and the heading about 1.107, and waypoint 2 becomes
    // current. The later waypoint flagged as an objective is not chosen, because the first one
    // wins. In mode 1 it keeps to its leg, heading 0 towards waypoint 1.
    for (int32_t mode : {0, 1}) {
        f.control.missionStartMode = mode;
        route({at(0, 0, 500, kWaypointRoute, 0), at(0, 1000, 500, kWaypointRoute, 10),
               at(1000, 1000, 500, kWaypointObjectivePoint, 20),
               at(0, 5000, 500, kWaypointRoute, 30, 100, 1)});
        aircraftMissionPlaceAtTime(f.control, *record, 5.0f);
        EXPECT_NEAR(record->position[1], 500.0, 1e-9);
        EXPECT_NEAR(record->heading, mode == 0 ? std::atan2(1000.0, 500.0) : 0.0, 1e-6) << mode;
        EXPECT_EQ(record->currentWaypoint, mode == 0 ? 2 : 1) << mode;
    }
    // A route of one waypoint: no leg to follow, the heading stays; no route: nothing moves.
    route({at(50, 60, 70, kWaypointRoute, 10)});
    record->heading = 0.5f;
    aircraftMissionPlaceAtTime(f.control, *record, 1000.0f);
    EXPECT_EQ(record->position[0], 50.0);
    EXPECT_EQ(record->heading, 0.5f);
    record->waypointCount = 0;
    // An arbitrary value that no waypoint has, so that any write to the position would show.
    record->position[0] = 9.0;
    aircraftMissionPlaceAtTime(f.control, *record, 0.0f);
    EXPECT_EQ(record->position[0], 9.0);
}

TEST_F(PlacementTest, InFormation) {
    // Larger than the limit on purpose: placing in formation also cuts the flight to 31 members,
    // so members[30] below is the last one placed.
    record->size = 40;
    record->formationType = 0;  // Pair: the wingman 40 m right, 40 m behind, 5 m up
    record->position[0] = 100.0;
    record->position[1] = 200.0;
    record->position[2] = 300.0;
    record->heading = static_cast<float>(kPi / 2);  // east
    record->speed = 150.0f;
    aircraftMissionPlaceInFormation(f.control, *record);
    EXPECT_EQ(record->size, 31);
    const AircraftRecord& lead = record->members[0];
    const AircraftRecord& wing = record->members[1];
    EXPECT_STREQ(lead.head.name, "A");
    EXPECT_NEAR(lead.head.position.x, 100.0, 1e-9);
    // Facing east, behind is -x and right is -y, so the wingman stands at (60, 160). The tolerance
    // is wider than for the leader because the heading is a float: its rounding error, turned
    // through 40 m, is larger than 1e-9.
    EXPECT_NEAR(wing.head.position.x, 100.0 - 40.0, 1e-4);
    EXPECT_NEAR(wing.head.position.y, 200.0 - 40.0, 1e-4);
    EXPECT_NEAR(wing.head.position.z, 305.0, 1e-9);
    EXPECT_EQ(wing.head.speed, 150.0f);
    EXPECT_EQ(wing.onGround, 0);
    EXPECT_NEAR(record->members[30].head.position.x, 100.0, 1e-9)
        << "slots beyond the formation's: no offset";
}

// Airfield points hold heading, x and y in that order. They are added to the area centre and the
// runway offset without being turned by the runway heading: the parking point at x -320 ends up at
// 1010 - 320 = 690.
TEST_F(PlacementTest, OnTheAirfieldAndOnCarriers) {
    // The airfield's runway: heading 90 degrees, offset (10, 0); points relative to the area centre.
    AirfieldRecord& field = f.addAirfield(0);
    RunwayRecord& r = field.runways[0];
    r.heading = static_cast<float>(kPi / 2);
    r.offset[0] = 10.0f;
    r.takeOffTail[0] = -950.0f;
    r.takeOffHead[0] = 950.0f;
    r.parkingCount = 2;
    r.parking[0] = AirfieldPoint{1.0f, -320.0f, 90.0f};
    r.parking[1] = AirfieldPoint{1.0f, -280.0f, 90.0f};
    r.taxiTailCount = 2;
    r.taxiTail[0] = AirfieldPoint{1.5f, -980.0f, 40.0f};
    r.taxiTail[1] = AirfieldPoint{1.5f, -960.0f, 20.0f};
    r.taxiHeadCount = 1;
    r.taxiHead[0] = AirfieldPoint{4.0f, 980.0f, -40.0f};
    // Marks the mission as generated, so flights use the airfield's points; the end of this test
    // clears it to get the behaviour of a mission file.
    f.control.missionData.generated = 1;
    record->departureArea = 0;
    record->formationType = 0;
    record->waypoints[0] = at(0, 0, 0, kWaypointTakeoff, 0, 60);
    record->waypoints[1] = at(0, 0, 900, kWaypointDepart, 0, 180);
    record->waypointCount = 2;
    const double cx = 1010.0, cy = 1000.0;  // the area centre and the runway's offset
    // On a normal ground start the leader takes the take-off point and member i the taxi point i -
    // 1. On a taxi start the leader too uses the parking points, member i taking point i. A
    // reversed runway swaps tail for head and turns the leader by pi; the taxi points keep their
    // own headings.
    struct Case {
        const char* what;
        int16_t size;
        int32_t flags;
        int16_t reversed;
        std::vector<std::array<double, 3>> expected;  // x, y, heading; heading -1: in the air
    } cases[] = {
        {"on the take-off point and the tail taxi points",
         3,
         kMissionStartOnGround,
         0,
         {{cx - 950, cy, kPi / 2}, {cx - 980, cy + 40, 1.5}, {cx - 960, cy + 20, 1.5}}},
        {"used the other way",
         2,
         kMissionStartOnGround,
         1,
         {{cx + 950, cy, kPi / 2 + kPi}, {cx + 980, cy - 40, 4.0}}},
        {"taxi start: parking",
         2,
         kMissionStartOnGround | kMissionTaxiStart,
         0,
         {{cx - 320, cy + 90, 1.0}, {cx - 280, cy + 90, 1.0}}},
        {"beyond the parking points: in the air above the field",
         3,
         kMissionStartOnGround | kMissionTaxiStart,
         0,
         {{cx - 320, cy + 90, 1.0}, {cx - 280, cy + 90, 1.0}, {cx, cy, -1}}},
        {"beyond the taxi points",
         4,
         kMissionStartOnGround,
         1,
         {{cx + 950, cy, kPi / 2 + kPi}, {cx + 980, cy - 40, 4.0}, {cx, cy, -1}, {cx, cy, -1}}},
    };
    for (const Case& c : cases) {
        record->size = c.size;
        record->flags = c.flags;
        field.reversed = c.reversed;
        // 7 is neither of the values that placement writes, so a 0 or 1 found afterwards must have
        // been set by this call.
        for (AircraftRecord& m : record->members) m.onGround = 7;
        aircraftMissionPlaceOnGround(f.control, *record);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const AircraftRecord& m = record->members[i];
            const auto& e = c.expected[i];
            // Rows with a negative heading are members left without a point. They are checked by
            // height, speed and the onGround field; the speed of 180 is that of the departure
            // waypoint, not the 60 of the take-off waypoint.
            if (e[2] < 0) {
                EXPECT_EQ(m.onGround, 0) << c.what << " member " << i;
                EXPECT_NEAR(m.head.position.z, 600.0, 1e-6) << c.what << " member " << i;
                EXPECT_EQ(m.head.speed, 180.0f) << c.what << " member " << i;
                continue;
            }
            EXPECT_NEAR(m.head.position.x, e[0], 1e-3) << c.what << " member " << i;
            EXPECT_NEAR(m.head.position.y, e[1], 1e-3) << c.what << " member " << i;
            EXPECT_EQ(m.head.position.z, 0.0) << c.what;
            EXPECT_NEAR(m.head.heading, e[2], 1e-5) << c.what << " member " << i;
            EXPECT_EQ(m.head.speed, 0.0f) << c.what;
            EXPECT_EQ(m.onGround, 1) << c.what;
            EXPECT_STREQ(m.head.name, "A") << c.what;
        }
    }

    // Without a runway in use, or without the airfield, nothing is placed.
    field.runwayInUse = -1;
    record->members[0].onGround = 7;
    aircraftMissionPlaceOnGround(f.control, *record);
    EXPECT_EQ(record->members[0].onGround, 7);
    // The runway is put back in use so that the next check depends only on the departure area:
    // area 1 is the town, which has no airfield.
    field.runwayInUse = 0;
    record->departureArea = 1;
    aircraftMissionPlaceOnGround(f.control, *record);
    EXPECT_EQ(record->members[0].onGround, 7);

    // A single aircraft of a mission file stands where the file puts it; so does a carrier flight.
    f.control.missionData.generated = 0;
    record->size = 1;
    record->position[0] = 123.0;
    record->position[1] = 456.0;
    // A height above 0 shows that the ground placement brings the aircraft down to 0 instead of
    // copying the file's height.
    record->position[2] = 50.0;
    record->heading = 2.0f;
    aircraftMissionPlaceOnGround(f.control, *record);
    EXPECT_EQ(record->members[0].head.position.x, 123.0);
    EXPECT_EQ(record->members[0].head.position.z, 0.0);
    EXPECT_EQ(record->members[0].head.heading, 2.0f);
    EXPECT_EQ(record->members[0].onGround, 1);
    record->size = 3;
    record->flags = kMissionCarrierBased;
    aircraftMissionPlaceOnGround(f.control, *record);
    // All three share the record's y, so no formation offset is applied. With a heading of 2.0 the
    // pair's wingman would otherwise be at about 436.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(record->members[i].head.position.y, 456.0) << i;
}

// Lifting a ground start changes the waypoints up to and including the first airborne one: they
// become plain route waypoints (command 0) at the stack's height. Level 0 gives 600 and level 2
// gives 1200, while the later waypoint at 2000 keeps its height. The flight takes the speed of
// that first airborne waypoint, 170 here, or 0 when the route has none.
TEST_F(PlacementTest, LiftedIntoTheHoldingStack) {
    struct Case {
        const char* what;
        std::vector<MissionWaypoint> points;
        int32_t stack;
        std::vector<std::pair<double, int16_t>> expected;  // height, command
        float speed;
    } cases[] = {
        {"up to the first airborne waypoint",
         {at(0, 0, 0, kWaypointTaxi, 0, 8), at(0, 10, 0, kWaypointTakeoff, 0, 60),
          at(0, 900, 900, kWaypointDepart, 0, 170), at(0, 5000, 2000, kWaypointRoute, 0, 200)},
         2,
         {{1200, 0}, {1200, 0}, {1200, 0}, {2000, 0}},
         170.0f},
        {"only take-off waypoints",
         {at(0, 0, 0, kWaypointTaxi, 0, 8), at(0, 10, 0, kWaypointTakeoff, 0, 60)},
         0,
         {{600, 0}, {600, 0}},
         0.0f},
        {"an air start is left as it is", {at(0, 0, 900, kWaypointRoute, 0, 150)}, 1, {{900, 0}}, 0.0f},
    };
    for (const Case& c : cases) {
        record.reset(aircraftMissionCreate());
        record->size = 2;
        record->flags = kMissionStartOnGround | kMissionTaxiStart;
        int16_t n = 0;
        for (const MissionWaypoint& w : c.points) record->waypoints[n++] = w;
        record->waypointCount = n;
        // In this table the cases that start with a taxi waypoint are the ground starts; the
        // remaining one must keep its route and flags.
        const bool lifted = c.points[0].command == kWaypointTaxi;
        aircraftMissionStackAboveBase(f.control, *record, c.stack);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(record->waypoints[i].position[2], c.expected[i].first) << c.what << " " << i;
            EXPECT_EQ(record->waypoints[i].command, c.expected[i].second) << c.what << " " << i;
        }
        EXPECT_EQ(record->flags, lifted ? 0 : kMissionStartOnGround | kMissionTaxiStart) << c.what;
        // A flight that is not lifted has not been placed either, so its members are not compared.
        if (!lifted) continue;
        // No separate placement call is made here: stacking also puts the members at the new
        // height.
        EXPECT_EQ(record->members[0].head.position.z, c.expected[0].first) << c.what;
        EXPECT_EQ(record->members[0].onGround, 0) << c.what;
        EXPECT_EQ(record->speed, c.speed) << c.what;
    }
}

// The leg is a 3-4-5 triangle of 5000 m, so a route leg at 100 takes 50 s. Speeds below 1 count as
// 1, which is why 0.5 also gives 5000 s. Taxi and take-off legs take a fixed 120 and 180 s
// whatever the distance, and the landing legs take longer than distance over speed: 105 s instead
// of 50, and 150 s instead of 100.
TEST_F(PlacementTest, LegTimesAndArrivalTimes) {
    const WaypointSettings& s = f.control.waypoints;
    const double origin[2] = {0, 0};
    struct Case {
        int16_t command;
        float speed;
        double seconds;
    } cases[] = {
        {kWaypointTaxi, 100, 120},       {kWaypointTakeoff, 100, 180},      {kWaypointDepart, 150, 60},
        {kWaypointLandLineup, 100, 105}, {kWaypointLandTouchdown, 50, 150}, {kWaypointRoute, 100, 50},
        {kWaypointRoute, 1.0f, 5000},    {kWaypointApproach, 0.5f, 5000},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(waypointLegTime(s, at(3000, 4000, 0, c.command, 0, c.speed), origin), c.seconds, 1e-9)
            << c.command << " at " << c.speed;

    MissionWaypoint w[4] = {at(0, 0, 0, kWaypointTaxi), at(0, 0, 0, kWaypointTakeoff),
                            at(3000, 4000, 0, kWaypointRoute, 0, 100, 1),
                            at(3000, 5000, 0, kWaypointRoute, 0, 50)};
    // Arrival times add up leg by leg from the origin: 120 for the taxi, 180 more for the take-off
    // even though neither moves, then 5000 / 100 = 50, then 1000 / 50 = 20.
    waypointsComputeTimes(s, 4, w, origin);
    const float from0[] = {120, 300, 350, 370};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(w[i].arrivalTime, from0[i]) << i;
    // Shifts the whole route so that the objective waypoint is reached at the given time. Waypoint
    // 2 was due at 350, so 650 is added to every time: 120 becomes 770 and 370 becomes 1020.
    waypointsTimeFromObjective(s, 4, w, 1000.0f);
    const float fromObjective[] = {770, 950, 1000, 1020};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(w[i].arrivalTime, fromObjective[i]) << i;
    w[2].objective = 0;
    waypointsTimeFromObjective(s, 4, w, 5.0f);
    EXPECT_FLOAT_EQ(w[0].arrivalTime, 770.0f) << "no objective: the times stay";

    // The aircraft mission's times come from its start position.
    record->position[0] = 3000.0;
    record->position[1] = 0.0;
    route({at(3000, 4000, 0, kWaypointRoute, 0, 100)});
    // release() hands the record over to the mission list, so the fixture no longer frees it and
    // the pointer is empty from here on; the result is read back through the mission control.
    ASSERT_TRUE(f.control.missionData.aircraftMissions.listAppend(record.release()));
    aircraftMissionComputeTimes(f.control, 0);
    // The list holds one mission, so index 1 is out of range and the call must leave everything as
    // it is.
    aircraftMissionComputeTimes(f.control, 1);
    // 4000 m from the start at (3000, 0) at a speed of 100 gives 40 s; measured from the origin it
    // would be 50.
    EXPECT_FLOAT_EQ(f.control.msnGetAircraftMission(0)->waypoints[0].arrivalTime, 40.0f);
}

}  // namespace
