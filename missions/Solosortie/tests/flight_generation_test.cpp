// The flights of a generated single mission on the mission fixture (a small theatre built in memory,
// the aircraft and ground type list doubles, the sample's mission-control settings) with scripted
// draws: aircraft numbers, flight sizes, the weighted choice of type and base, ground forces, the
// generators' edge cases and the balance of forces.
#include <gtest/gtest.h>

#include <memory>

#include "missions/Solosortie/solo_generator.h"
#include "missions/core/generation/generation.h"
#include "missions/core/generation/tests/generation_fixture.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/theatre/weighted_list.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

// Deleter for the local records below. It hands them to missionRecordDestroy, so a record is
// released at the end of its scope even when a failed ASSERT returns from the test early.
struct RecordFree {
    void operator()(MissionRecordCommon* r) const { missionRecordDestroy(r); }
};
using Flight = std::unique_ptr<AircraftMissionRecord, RecordFree>;
using Force = std::unique_ptr<GroundMissionRecord, RecordFree>;

// Finger Four: 4 aircraft, 2 from level 1, 1 from level 2. Battalion: 32 units, at least 4.
constexpr const char* kFormations =
    "[FormationType001]\r\nName=Finger Four\r\n"
    "Level[01].Name=Flight\r\nLevel[01].Size=2\r\nLevel[01].Formation[01]=Wide\r\n"
    "Level[02].Name=Element\r\nLevel[02].Size=2\r\nLevel[02].Formation[01]=Wide\r\n"
    "[FormationType002]\r\nName=Battalion\r\nBaseLevel=2\r\n"
    "Level[01].Name=Company\r\nLevel[01].Size=8\r\nLevel[01].Formation[01]=Wide\r\n"
    "Level[02].Name=Platoon\r\nLevel[02].Size=4\r\nLevel[02].Formation[01]=Wide\r\n"
    "[FormationType003]\r\nName=Column\r\nLevel[01].Name=Truck\r\nLevel[01].Size=8\r\n"
    "Level[01].Formation[01]=Wide\r\n"
    "[Wide]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=50,0,0\r\n";
// The order of the sections gives the ids the tests use: 1 Northland, 2 Freeblades, 3 Southmark.
// The mercenary nation stands before Southmark on the same side, so a search that took the first
// ENEMY nation would answer 2 instead of the expected 3.
constexpr const char* kNations =
    "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\nFormation.Fighter=Finger Four\r\n"
    "Formation.Attack=Finger Four\r\nFormation.Tank=Battalion\r\n"
    "[Nation002]\r\nName=Freeblades\r\nAlignment=ENEMY\r\nMercenary=TRUE\r\n"
    "[Nation003]\r\nName=Southmark\r\nAlignment=ENEMY\r\nFormation.Fighter=Finger Four\r\n"
    "Formation.Attack=Finger Four\r\nFormation.Tank=Battalion\r\n";

// Turns a mission type number into its bit in a role mask, for example 4 into 16. The number must
// lie between 0 and 31.
constexpr uint32_t bit(int m) { return 1u << m; }
// Holds no strike, close support, SEAD or reconnaissance bit, so a type with these roles alone
// does not qualify for a strike.
constexpr uint32_t kFighterRoles =
    bit(kMissionSweep) | bit(kMissionCap) | bit(kMissionIntercept) | bit(kMissionEscort);

// Shared ground for the tests: a test adds aircraft types, fills a local record with flight(),
// passes it to the generator g and reads the stored mission back through mission() or force(). The
// local record and the stored one are separate, which is why the tests can compare a size class
// with the resulting number of aircraft.
class FlightGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        core.dir.write("Formations.ini", kFormations);
        core.dir.write("Nations.ini", kNations);
        MissionControlBase& c = f.control;
        // The formations come first because the nation list is read against them: the nations name
        // "Finger Four" and "Battalion" as their formations.
        c.formations.readFormationFile("Formations.ini");
        c.nations.readNationList("Nations.ini", &c.formations);
        // One formation serves both trucks and ships. Its 8 units are the limit that the truck
        // case of the ground force test runs into.
        c.convoy.truckFormation = c.formationFind("Column");
        c.convoy.shipFormation = c.formationFind("Column");
        // 0 home airfield, 1 a small enemy target 100 km north, 2 an enemy airfield beyond it, 3 a large
        // enemy target, 4 a second friendly airfield 200 km south of the target, 5 a second enemy airfield
        // (6 a runway without an airfield record: no base).
        std::vector<theatretest::TargetSetup> large(12, theatretest::TargetSetup{kKindWarehouse});
        // An area's index is its place in this list, and the offsets are in metres. Area 1 lies
        // 100 km from area 0 and 200 km from area 4, and the range checks of the selection test
        // rest on these two distances. Moving an area changes the expected weights.
        f.buildTheatre({{{{kKindLargeRunway}}, 0, 0},
                        {{{kKindWarehouse}, {kKindPowerPlant}, {kKindEwRadar}}, 0, 100000, "ENEMY"},
                        {{{kKindLargeRunway}}, 0, 200000, "ENEMY"},
                        {large, 60000, 100000, "ENEMY"},
                        {{{kKindLargeRunway}}, 0, -100000},
                        {{{kKindLargeRunway}}, 60000, 200000, "ENEMY"},
                        {{{kKindLargeRunway}}, -60000, 200000, "ENEMY"}});
        for (int32_t area : {0, 2, 4, 5}) f.addAirfield(area);  // the fixture's four airfield records
        // Has to follow the adding of the airfields. A marked airfield is free to be used as a
        // base, and appending a flight from it takes the mark away.
        c.targetModel.tamMarkAllAirfields();
        // The year decides which types are in service. 1990 lies inside the 1980 to 2000 span of
        // the ground types and is the year in the export weight worked out below. The mission
        // header gets the same year so that the two agree.
        c.targetModel.currentYear = 1990;
        c.missionData.header.startDate.year = 1990;
        c.missionData.header.startTime.hours = 12;
        // The tests append the player's flight first, so its index is 0 in each mission they
        // build.
        c.missionData.playerMissionIndex = 0;
        friendly = f.flag("FRIENDLY");
        enemy = f.flag("ENEMY");
    }

    // Adds an aircraft type and returns its index, which the records use as their type. The radii
    // of 150 and 300 km put the home airfield, 100 km from area 1, inside the normal radius, and
    // the second airfield, 200 km away, between the normal and the largest.
    int32_t addType(const char* name, const char* nation, int16_t role, uint32_t primary,
                    uint32_t secondary = 0, int16_t rating = 10) {
        gentest::GenerationFixture::AircraftTypeRow row{name, nation, role, 60.0f, 200.0f, 150.0f};
        row.primaryRoles = primary;
        row.rating = rating;
        const int32_t i = f.addAircraft(row);
        testkit::FakeAircraftTypes::Type& t = f.types.types[static_cast<size_t>(i)];
        // Secondary roles and radii exist twice, in the type list entry and in the mission data of
        // its record. Both are written here so that code reading either one sees the same type.
        t.secondaryRoles = secondary;
        t.normalMissionRadius = 150;
        t.maxMissionRadius = 300;
        t.record->missionData.secondaryRoles = secondary;
        t.record->missionData.normalMissionRadius = 150;
        t.record->missionData.maxMissionRadius = 300;
        return i;
    }
    // Reaches the record's mission data only. A change made through it leaves the copies in the
    // type list entry as they were, so a test that needs both changed has to write both.
    AircraftMissionData& facts(int32_t type) {
        return f.types.types[static_cast<size_t>(type)].record->missionData;
    }
    // Builds a local flight record owned by the caller. The size given here is a size class, not a
    // number of aircraft; soloAppendAircraftMission turns it into one for the stored mission. By
    // default the flight goes from the home airfield to the small enemy area.
    Flight flight(int32_t type, int16_t missionType, int32_t side, int16_t size, int32_t area = 1,
                  int32_t base = 0) {
        Flight r(aircraftMissionCreate());
        r->type = type;
        r->missionType = missionType;
        r->alignment = side;
        r->size = size;
        r->targetArea = area;
        r->departureArea = base;
        r->randomChance = 100;
        return r;
    }
    // Dereferences without a check, so the index must exist; the tests assert the count or the
    // returned index first. The reference belongs to the current mission and must be fetched again
    // after newMission.
    AircraftMissionRecord& mission(int32_t i) { return *f.control.msnGetAircraftMission(i); }
    int32_t count() { return f.control.missionData.aircraftMissions.count(); }
    GroundMissionRecord& force(int32_t i) {
        return *static_cast<GroundMissionRecord*>(f.control.missionData.groundMissions.listSeek(i)->data);
    }
    // Adds a route whose points run from the start area to the end area; their order sets the
    // direction of the last leg. The first call allocates four slots, so a test can add four
    // routes at most.
    void addRoute(int32_t type, int32_t from, int32_t to, std::initializer_list<PlanarPoint> points) {
        RecordArray<RouteRecord>& routes = f.control.targetModel.routes;
        if (routeCount_ == 0) routes.blockArrayAlloc(4);
        RouteRecord& r = *routes.record(routeCount_++);
        r.routeType = type;
        r.startArea = from;
        r.endArea = to;
        r.positionCount = static_cast<int32_t>(points.size());
        r.positions = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint) * points.size()));
        int32_t i = 0;
        for (const PlanarPoint& p : points) r.positions[i++] = p;
    }
    // Starts the next mission on the same theatre. The strength counts and the airfield marks are
    // reset by hand, since otherwise the flights of the last mission would still count and hold
    // their bases. The aircraft number counter is left alone, and the numbering test relies on
    // that.
    void newMission() {
        f.control.msnClearMissions();
        g.friendlyCount() = 0;
        g.enemyCount() = 0;
        f.control.targetModel.tamMarkAllAirfields();
    }

    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    // The order of these members matters, as they are built from top to bottom: core takes the
    // address of rnd, f is built on core, and g on the control inside f.
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    gentest::GenerationFixture f{core};
    SoloGenerator g{f.control};
    int32_t friendly = 0, enemy = 0;

private:
    int32_t routeCount_ = 0;
};

// Traces the counter: from 0 a draw of 5 gives numbers 5 to 8 and moves it to 10; the next flight
// gets 15 to 18 and moves it to 20; the first flight of the next mission is therefore 25.
TEST_F(FlightGenerationTest, AircraftNumbersRiseByTensAcrossMissions) {
    const int32_t hawk = addType("Hawk", "Northland", 0, kFighterRoles);
    // No test here queues single draws, so this one value answers each draw the generator makes.
    rnd.whenEmpty = 0.5f;  // each number draw adds 5; a size class 3 gives 4 aircraft
    Flight r = flight(hawk, kMissionSweep, friendly, 3);
    EXPECT_EQ(g.soloAppendAircraftMission(*r, 1), 0);
    EXPECT_EQ(mission(0).aircraftNumber, 5) << "the first mission's first flight is numbered 0 to 9";
    EXPECT_EQ(mission(0).size, 4);
    EXPECT_EQ(mission(0).members[3].aircraftNumber, 8);
    EXPECT_EQ(g.aircraftNumberCounter, 10) << "4 aircraft from 5 move the counter to 10";
    EXPECT_EQ(g.soloAppendAircraftMission(*r, 0), 1);
    EXPECT_EQ(mission(1).aircraftNumber, 15);
    EXPECT_EQ(r->size, 3) << "the local record keeps its size class";
    EXPECT_EQ(mission(0).flags & kMissionStartOnGround, kMissionStartOnGround);
    EXPECT_EQ(mission(1).flags & kMissionStartOnGround, 0);
    EXPECT_EQ(mission(0).nationId, 1);
    EXPECT_EQ(g.friendlyCount(), 8);
    EXPECT_EQ(g.enemyCount(), 0);
    EXPECT_EQ(f.control.targetModel.tamGetAreaAirfield(0)->marked, 0) << "the base takes no further flight";
    newMission();
    EXPECT_EQ(g.soloAppendAircraftMission(*r, 1), 0);
    EXPECT_EQ(mission(0).aircraftNumber, 25) << "the counter is never reset";
    // A record without an aircraft type appends nothing.
    r->type = -1;
    EXPECT_EQ(g.soloAppendAircraftMission(*r, 1), -1);
    EXPECT_EQ(count(), 1);
}

TEST_F(FlightGenerationTest, StrikeAndSeadSizesFollowTheirFormation) {
    // Hawk has no strike or SEAD role, yet both are appended below: the append sizes and stores a
    // flight without checking that its type can fly the mission. That check belongs to the
    // selection.
    const int32_t hawk = addType("Hawk", "Northland", 0, kFighterRoles);
    struct Case {
        int16_t missionType, sizeClass;
        float draw;
        int16_t size;
    } cases[] = {
        {kMissionSweep, 3, 0.99f, 8},                               // 4 x level 1
        {kMissionStrike, 3, 0.99f, 4},                              // never more than 2 x level 1
        {kMissionStrike, 2, 0.0f, 2},                               // level 1
        {kMissionSead, 3, 0.99f, 1},                                // level 2, whatever the class
        {kMissionSead, 1, 0.99f, 1},   {kMissionCap, 1, 0.99f, 2},  // 2 x level 2
    };
    for (const Case& c : cases) {
        newMission();
        rnd.whenEmpty = c.draw;
        Flight r = flight(hawk, c.missionType, friendly, c.sizeClass);
        ASSERT_EQ(g.soloAppendAircraftMission(*r, 1), 0);
        EXPECT_EQ(mission(0).size, c.size) << c.missionType << " class " << c.sizeClass;
    }
}

// The weights follow from a base of 50 for an available type: four times that for a type made for
// this mission alone, half for a secondary role, half again for a base beyond the normal radius.
TEST_F(FlightGenerationTest, SelectionWeighsAvailabilityRolesAndRange) {
    const uint32_t strike = bit(kMissionStrike), cas = bit(kMissionCas);
    const int32_t exact = addType("Exact", "Northland", 1, strike);
    // The added close support bit is what keeps this type from matching the mission's bit exactly,
    // so it stays at the plain 50.
    const int32_t multi = addType("Multi", "Northland", 1, strike | cas);
    const int32_t second = addType("Second", "Northland", 0, kFighterRoles, strike);
    const int32_t shortRange = addType("Short", "Northland", 1, strike | cas);
    // 50 km is short of the 100 km to the home airfield, but the largest radius of 300 km still
    // reaches it, so the type is halved rather than dropped.
    facts(shortRange).normalMissionRadius = 50;
    const int32_t noRole = addType("NoRole", "Northland", 0, kFighterRoles);
    const int32_t hostile = addType("Hostile", "Southmark", 1, strike | cas);
    const int32_t retired = addType("Retired", "Northland", 1, strike | cas);
    facts(retired).serviceStartYear = 1960;
    facts(retired).serviceEndYear = 1970;
    const int32_t exported = addType("Exported", "Northland", 1, strike | cas);
    AircraftMissionData& e = facts(exported);
    // Service ended in 1970 and export in 1980, ten years before the mission. The weight is (20 -
    // 1990 + 1980) x 2 = 20, so each year past the end of export costs 2.
    e.serviceStartYear = 1960, e.serviceEndYear = 1970, e.exportStartYear = 1965, e.exportEndYear = 1980;
    e.exportAvailability = 4;
    const int32_t noRadius = addType("NoRadius", "Northland", 1, strike);
    facts(noRadius).maxMissionRadius = 0;

    // Type and base are both -1, which leaves the choice of each to the selection.
    Flight r = flight(-1, kMissionStrike, friendly, 1, 1, -1);
    EXPECT_EQ(g.soloSelectAircraft(*r, 12, 0), 1);
    // The list is held by reference and refilled by the next selection, so the later check of
    // Exact reads the new weight of 100 through the same name.
    const WeightedList& list = soloSelectionList();
    struct Case {
        int32_t type;
        int32_t weight;
        const char* what;
    } cases[] = {
        {exact, 200, "PrimaryRoles exactly the mission's bit: four times Availability x 20 - 10"},
        {multi, 50, "a primary role among others"},
        {second, 25, "a secondary role: half"},
        {shortRange, 25, "its closest base beyond the normal radius: half"},
        {noRole, -1, "cannot fly the mission"},
        {hostile, -1, "another side"},
        {retired, -1, "out of service and not exported"},
        {exported, 20, "exported: (4 x 5 - 1990 + 1980) x 2"},
        {noRadius, -1, "no largest mission radius"},
    };
    // A weight of -1 means that the type did not get into the list at all.
    for (const Case& c : cases) EXPECT_EQ(weightedListGetWeight(list, c.type), c.weight) << c.what;
    EXPECT_EQ(r->departureArea, 0) << "the home airfield, 100 km away";

    // At least 150 km away: the second airfield, 200 km away, beyond the normal radius.
    r->departureArea = -1;
    EXPECT_EQ(g.soloSelectAircraft(*r, 12, 150), 1);
    EXPECT_EQ(weightedListGetWeight(list, exact), 100) << "half of 200";

    // Nothing within any type's range: the closest type by range ratio, logged.
    for (auto& t : f.types.types) t.record->missionData.maxMissionRadius = 60;
    // Set after the loop, which would overwrite it. The 100 km to the home airfield are 1.25 times
    // a radius of 80 but about 1.67 times one of 60, so Multi comes nearest to reaching the
    // target.
    facts(multi).maxMissionRadius = 80;
    EXPECT_EQ(g.soloSelectAircraft(*r, 12, 0), 1);
    EXPECT_EQ(r->type, multi);
    EXPECT_TRUE(log.contains("...no base within range was found, returning the closest aircraft..."));

    // Nothing available at all: 0, both lines.
    for (auto& t : f.types.types) {
        t.record->missionData.availability = 0;
        // Export availability has to go to 0 as well, because a type can be drawn through export
        // after its own service has ended.
        t.record->missionData.exportAvailability = 0;
    }
    // The previous selection already logged the first of the two lines. Without clearing, the
    // check below would pass on that old entry.
    log.lines.clear();
    EXPECT_EQ(g.soloSelectAircraft(*r, 12, 0), 0);
    EXPECT_EQ(r->type, -1);
    EXPECT_TRUE(log.contains("...no base within range was found, returning the closest aircraft..."));
    EXPECT_TRUE(log.contains("...invalid aircraft type -1! unable to select airbase!"));
}

TEST_F(FlightGenerationTest, GroundForcesAreCutToTheirFormation) {
    const int32_t tank = f.ground.add("Tank", kGroundRoleTank, "Northland", 1980, 2000, 3, 50).index;
    // The truck belongs to Southmark while the records below carry nation 1. The append accepts
    // this, so it does not compare the nation of the record with that of the type.
    const int32_t truck = f.ground.add("Truck", kGroundRoleTransport, "Southmark", 1980, 2000, 3, 10).index;
    // The only route in this test, of type 2 from area 2 to area 1. Its three points give the
    // truck force its three waypoints, and its last leg gives the heading checked at the end.
    addRoute(2, 2, 1, {{0, 180000}, {0, 140000}, {0, 100000}});
    struct Case {
        int32_t type, kind;
        int16_t drawn, size;
    } cases[] = {
        {tank, 4, 35, 31},                   // the battalion's 32, and the unit set-up's 31 at most
        {tank, 4, 20, 20}, {tank, 4, 2, 4},  // at least its base count
        {truck, 2, 12, 8},                   // the truck column's 8
        {truck, 3, 12, 1},                   // a kind of no formation: 1
    };
    int32_t expected = 0;
    for (const Case& c : cases) {
        Force r(groundMissionCreate());
        r->type = c.type;
        r->nationId = 1;
        r->size = c.drawn;
        // Returns the index of the stored force. Kinds 3 and 4 have no route here and are stored
        // all the same. The assertion stops the test before force() would seek an entry that is
        // not there.
        ASSERT_EQ(g.soloAppendGroundMission(*r, 1, c.kind, 0), expected);
        EXPECT_EQ(force(expected).size, c.size) << c.drawn << " of kind " << c.kind;
        EXPECT_EQ(r->size, c.drawn) << "the local record keeps the drawn size";
        ++expected;
    }
    EXPECT_EQ(force(3).waypointCount, 3) << "the truck route to the area";
    EXPECT_FLOAT_EQ(force(3).waypoints[0].size, f.control.waypoints.landfixtureWaypointSize);

    Force bad(groundMissionCreate());
    bad->type = -1;
    EXPECT_EQ(g.soloAppendGroundMission(*bad, 1, 4, 1), -1);
    EXPECT_TRUE(log.contains("Unable to create GroundMission: Invalid LandfixtureType!"));
    bad->type = 9;  // no such record: skipped for a route kind, never read
    EXPECT_EQ(g.soloAppendGroundMission(*bad, 1, 2, 0), -1);
    EXPECT_TRUE(log.contains("Unable to create GroundMission: no record for LandfixtureType 9!"));
    // Five cases were stored; the two rejected records left nothing behind.
    EXPECT_EQ(f.control.missionData.groundMissions.count(), 5);

    // The end of a route: the record faces along the last leg; no route of the kind: logged, kept.
    EXPECT_EQ(g.tamPlaceAtRouteEnd(*bad, 1, 2), 1);
    EXPECT_DOUBLE_EQ(bad->position[1], 100000.0);
    // The last leg runs from 140 km to 100 km north with no change sideways. Headings count from
    // north, so due south is pi.
    EXPECT_NEAR(bad->heading, 3.14159265, 1e-5) << "heading south";
    EXPECT_EQ(g.tamPlaceAtRouteEnd(*bad, 3, 1), 0);
    EXPECT_TRUE(log.contains("Unable to find mission route (type 1) to TargetArea 3!"));
}

TEST_F(FlightGenerationTest, EnemyNationSkipsMercenaries) {
    EXPECT_EQ(g.soloFindEnemyNation(1), 3);
    EXPECT_EQ(g.soloFindEnemyNation(3), 1);
    // 42 is no nation of the list, so it has no opponent and the answer is -1.
    EXPECT_EQ(g.soloFindEnemyNation(42), -1);
}

// Gives each side a fighter, an attack aircraft and a tank, so the generators can find opponents
// and ground forces. Only Northland has types for SEAD and reconnaissance.
class GeneratorTest : public FlightGenerationTest {
protected:
    void SetUp() override {
        FlightGenerationTest::SetUp();
        hawk = addType("Hawk", "Northland", 0, kFighterRoles, bit(kMissionStrike) | bit(kMissionRecon));
        addType("Mudlark", "Northland", 1, bit(kMissionStrike) | bit(kMissionCas) | bit(kMissionSead));
        viper = addType("Viper", "Southmark", 0, kFighterRoles);
        addType("Boar", "Southmark", 1, bit(kMissionStrike) | bit(kMissionCas));
        f.ground.add("Tank", kGroundRoleTank, "Northland", 1980, 2000, 3, 50);
        f.ground.add("Panzer", kGroundRoleTank, "Southmark", 1980, 2000, 3, 50);
        f.control.enemyAirActivity = 1;
    }
    int32_t hawk = -1, viper = -1;
};

TEST_F(GeneratorTest, WithoutAvailableTypesOnlyThePlayerFlies) {
    // The player's type is passed in by the caller and does not go through the selection, so it
    // flies even with an availability of 0. The other flights need a selected type and find none.
    for (auto& t : f.types.types) t.record->missionData.availability = 0;
    // With each chance succeeding, the absence of other flights can only come from the missing
    // types, not from a generator that chose not to add them.
    rnd.whenEmpty = 0.0f;  // every chance succeeds
    f.control.enemyAirActivity = 3;
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11}) {
        newMission();
        g.soloDispatchMissionType(type, 1, 0, friendly, hawk);
        ASSERT_EQ(count(), 1) << type;
        EXPECT_EQ(mission(0).missionType, type);
        EXPECT_EQ(mission(0).departureArea, 0);
        EXPECT_EQ(mission(0).flags & kMissionStartOnGround, kMissionStartOnGround);
    }
    // An unknown type generates nothing.
    newMission();
    g.soloDispatchMissionType(9, 1, 0, friendly, hawk);
    EXPECT_EQ(count(), 0);
}

TEST_F(GeneratorTest, FlightsGoOnWhenTheFlightTheyDependOnCannotBePlaced) {
    // Only the friendly fighter can be had: no strike to escort, no raid to meet, no enemy strike.
    for (auto& t : f.types.types) t.record->missionData.availability = 0;
    facts(hawk).availability = 1;
    facts(hawk).secondaryRoles = 0;
    // Hawk's secondary strike role is removed in both copies. If it stayed, Hawk could be selected
    // for the very strike that this test needs to be impossible.
    f.types.types[static_cast<size_t>(hawk)].secondaryRoles = 0;
    rnd.whenEmpty = 0.0f;  // every chance succeeds
    struct Case {
        int16_t type;
        int16_t friendlyType;  // the friendly flight built beside the player's, -1 none
    } cases[] = {{kMissionEscort, kMissionSweep}, {kMissionCap, -1}, {kMissionIntercept, kMissionIntercept}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        newMission();
        g.soloDispatchMissionType(c.type, 1, 0, friendly, hawk);
        ASSERT_EQ(count(), c.friendlyType == -1 ? 1 : 2);
        const AircraftMissionRecord& p = mission(0);
        // The index of a skipped flight must not be left as an objective: -1 tells that the
        // player's flight is tied to no other mission.
        EXPECT_EQ(p.objectiveId, -1) << "the flight it depends on was skipped";
        if (c.friendlyType != -1) {
            EXPECT_EQ(mission(1).missionType, c.friendlyType);
            EXPECT_EQ(mission(1).alignment, friendly);
        }
        // The player's route is timed: take-off, the target and the landing at different times.
        ASSERT_GT(p.waypointCount, 2);
        int32_t target = -1;
        for (int32_t i = 0; i < p.waypointCount && target < 0; ++i)
            if (p.waypoints[i].objective == 1) target = i;
        // Fails both when no waypoint is the target (-1) and when the target is the first
        // waypoint, which is the take-off.
        ASSERT_GT(target, 0);
        EXPECT_LT(p.waypoints[0].arrivalTime, p.waypoints[target].arrivalTime);
        EXPECT_LT(p.waypoints[target].arrivalTime, p.waypoints[p.waypointCount - 1].arrivalTime);
    }
}

// Area 1 has 3 targets and area 3 has 12, which is what separates small from large here. The first
// two cases share the draw 0, so only the area can make the difference.
TEST_F(GeneratorTest, SweepAtLowActivityMeetsAnAmbushOnlyOverASmallArea) {
    struct Case {
        int32_t area;
        float draw;
        int16_t playerSize;
        bool ambush;
        const char* what;
    } cases[] = {
        {1, 0.0f, 1, true, "a small area, every chance succeeding"},
        {3, 0.0f, 1, false, "a large area: no ambush"},
        {1, 0.99f, 2, false, "the enemy as strong as the player and the 20 % chance failing"},
    };
    for (const Case& c : cases) {
        newMission();
        rnd.whenEmpty = c.draw;
        g.soloDispatchMissionType(kMissionSweep, c.area, 0, friendly, hawk);
        ASSERT_GE(count(), 2) << c.what;
        EXPECT_EQ(mission(0).size, c.playerSize) << "size class 1: " << c.what;
        // The two flights point at each other: the player's objective is the index of the enemy
        // patrol, and the patrol's objective is 0, the player. The index must be above 0, since 0
        // would be the player itself.
        const int32_t cap = mission(0).objectiveId;
        ASSERT_GT(cap, 0) << c.what;
        EXPECT_EQ(mission(cap).missionType, kMissionCap);
        EXPECT_EQ(mission(cap).alignment, enemy);
        EXPECT_EQ(mission(cap).objectiveId, 0);
        bool ambush = false;
        // The place of an ambush among the flights is not fixed, so the whole list is searched.
        for (int32_t i = 0; i < count(); ++i) ambush |= mission(i).missionSubType == kSoloAmbush;
        EXPECT_EQ(ambush, c.ambush) << c.what;
    }
}

TEST_F(GeneratorTest, HomeCapScramblesAgainstARaid) {
    struct Case {
        float draw;
        float raidTime;
        int16_t raidAltitude;
    } cases[] = {{0.99f, 120.0f, 1}, {0.0f, 90.0f, 0}};  // ArrivalTimeDiff flying low, or IPTime
    for (const Case& c : cases) {
        newMission();
        rnd.whenEmpty = c.draw;
        // Target area and base are both 0, so this is a patrol over the player's own airfield,
        // which the generator turns into a scramble against an incoming raid.
        g.soloDispatchMissionType(kMissionCap, 0, 0, friendly, hawk);
        ASSERT_GE(count(), 2);
        EXPECT_EQ(mission(0).missionSubType, kSoloScramble);
        const int32_t raid = mission(0).objectiveId;
        ASSERT_EQ(raid, 1);
        EXPECT_EQ(mission(raid).missionType, kMissionSweep);
        EXPECT_EQ(mission(raid).alignment, enemy);
        EXPECT_EQ(mission(raid).objectiveId, 0);
        EXPECT_EQ(mission(raid).altitudeClass, c.raidAltitude);
        EXPECT_FLOAT_EQ(aircraftMissionGetFirstWaypointTime(f.control, raid), c.raidTime);
    }
}

// Worked sizes: draw 0 gives 12 attackers and 12 / 3 + 6 = 10 defenders; 0.5 gives 12 + 12 = 24
// and 14; 0.99 takes the smaller formula, 6 + 11 = 17, and with the third cut to 5, 11 defenders.
// They all lie between the battalion's least 4 and the limit of 31, so the formation does not
// alter them.
TEST_F(GeneratorTest, CloseSupportBattleSidesAndSizes) {
    addRoute(4, 2, 1, {{0, 104000}, {0, 101000}});
    // A second route of type 4, ending at friendly area 4, serves the case in which the sides
    // swap.
    addRoute(4, 0, 4, {{0, -96000}, {0, -99000}});
    struct Case {
        int32_t area;
        float draw;
        int16_t attackers, defenders;
        bool defensive;
    } cases[] = {
        {1, 0.0f, 12, 10, false},  // 12 + RND(24), a third + 6
        {1, 0.5f, 24, 14, false},
        {1, 0.99f, 17, 11, false},  // 6 + RND(12)
        {4, 0.0f, 12, 10, true},    // over a friendly area the sides swap
    };
    for (const Case& c : cases) {
        newMission();
        rnd.whenEmpty = c.draw;
        g.soloDispatchMissionType(kMissionCas, c.area, 0, friendly, hawk);
        ASSERT_EQ(f.control.missionData.groundMissions.count(), 2) << c.draw;
        // The attacking force is stored first and the defending one second, whichever side
        // attacks.
        const GroundMissionRecord& attack = force(0);
        const GroundMissionRecord& defence = force(1);
        EXPECT_EQ(attack.size, c.attackers) << c.draw;
        EXPECT_EQ(defence.size, c.defenders) << c.draw;
        EXPECT_EQ(attack.alignment, c.defensive ? enemy : friendly);
        EXPECT_EQ(defence.alignment, c.defensive ? friendly : enemy);
        EXPECT_EQ(attack.nationId, c.defensive ? 3 : 1);
        EXPECT_EQ(mission(0).missionSubType, c.defensive ? kSoloCasDefensive : 0);
        // The objective is the index of the opposing ground force: the defenders (1) when the
        // player's side attacks, the attackers (0) when it defends.
        EXPECT_EQ(mission(0).objectiveId, c.defensive ? 0 : 1);
    }
}

TEST_F(GeneratorTest, ReconStoresTwoAircraft) {
    rnd.whenEmpty = 0.99f;
    g.soloDispatchMissionType(kMissionRecon, 1, 0, friendly, hawk);
    // Further flights may join, so only the player's own record is checked closely.
    ASSERT_GE(count(), 1);
    EXPECT_EQ(mission(0).size, 2);
    EXPECT_EQ(mission(0).missionType, kMissionRecon);
}

// Both types have the same rating of 10, so strength here comes down to the number of aircraft.
// The first two rows start from the same 2 against 4 and differ only in enemy activity: at 1 both
// flights are changed, at 2 neither is.
TEST_F(GeneratorTest, BalanceWindowsByActivityAndOpponent) {
    struct Case {
        const char* what;
        int16_t playerType;
        int16_t eaa;
        int16_t opponentType;
        int16_t playerSize, opponentSize;
        float draw;
        int16_t playerAfter, opponentAfter;
        int32_t flights;
    } cases[] = {
        {"sweep, activity 1: the enemy too strong shrinks, the player grows", kMissionSweep, 1, kMissionCap,
         2, 4, 0.0f, 4, 2, 2},
        {"sweep, activity 2: within the window", kMissionSweep, 2, kMissionCap, 2, 4, 0.0f, 2, 4, 2},
        {"sweep, activity 3: the enemy grows", kMissionSweep, 3, kMissionCap, 2, 1, 0.0f, 2, 3, 2},
        {"sweep, activity 3: the draw takes the growth, a further patrol", kMissionSweep, 3, kMissionCap, 2,
         1, 0.99f, 2, 1, 3},
        {"patrol, activity 3: grows, no further flight", kMissionCap, 3, kMissionSweep, 2, 1, 0.99f, 2, 3, 2},
        {"intercept without escort: the strike raised to an element", kMissionIntercept, 2, kMissionStrike, 2,
         1, 0.0f, 2, 2, 2},
        {"escort: the interceptors grow, the player shrinks", kMissionEscort, 2, kMissionIntercept, 2, 1,
         0.0f, 1, 3, 2},
        {"strike: the interceptors shrink, the player stays", kMissionStrike, 2, kMissionIntercept, 2, 4,
         0.0f, 2, 2, 2},
    };
    for (const Case& c : cases) {
        newMission();
        rnd.whenEmpty = c.draw;
        f.control.enemyAirActivity = c.eaa;
        Flight p = flight(hawk, c.playerType, friendly, 2);
        Flight o = flight(viper, c.opponentType, enemy, 2, 1, 2);
        // The player's flight must go in first to get index 0, which playerMissionIndex names.
        ASSERT_EQ(g.soloAppendAircraftMission(*p, 1), 0);
        ASSERT_EQ(g.soloAppendAircraftMission(*o, 0), 1);
        // The append has already turned the size classes into aircraft by the draw. Overwriting
        // them afterwards gives each case its exact starting strengths.
        mission(0).size = c.playerSize;
        mission(1).size = c.opponentSize;
        // The sweep and patrol face the mission at their objective; the intercept the strike it
        // stops; the escort the interceptors of its strike; the others the flights sent at them.
        const bool theirs = c.playerType == kMissionStrike;
        mission(0).objectiveId = theirs ? -1 : 1;
        mission(1).objectiveId = theirs || c.playerType == kMissionEscort ? 0 : -1;
        // For an escort both flights end up with objective 0. What links the interceptors to the
        // player is that they share an objective, not that one names the other.
        if (c.playerType == kMissionEscort) mission(0).objectiveId = 0;
        // The counts still hold the sizes drawn by the append, so they are set to match the sizes
        // written above.
        g.friendlyCount() = c.playerSize;
        g.enemyCount() = c.opponentSize;
        // The two appends took the airfields they start from. Marking them again lets a further
        // patrol find a base, as the row ending with 3 flights needs.
        f.control.targetModel.tamMarkAllAirfields();
        g.soloBalanceForces();
        EXPECT_EQ(mission(0).size, c.playerAfter) << c.what;
        EXPECT_EQ(mission(1).size, c.opponentAfter) << c.what;
        EXPECT_EQ(count(), c.flights) << c.what;
    }
    // Strength weights of 0 weigh nothing: no division by them, nothing changes.
    for (auto& t : f.types.types) t.record->missionData.rating = 0;
    newMission();
    // Activity 1 is the setting under which the first row changes both sizes for this same
    // pairing, so unchanged sizes here come from the ratings of 0.
    f.control.enemyAirActivity = 1;
    Flight p = flight(hawk, kMissionSweep, friendly, 2);
    ASSERT_EQ(g.soloAppendAircraftMission(*p, 1), 0);
    Flight o = flight(viper, kMissionCap, enemy, 3, 1, 2);
    ASSERT_EQ(g.soloAppendAircraftMission(*o, 0), 1);
    mission(0).objectiveId = 1;
    // The sizes come from the draw and are not set by hand this time, so they are noted before
    // balancing.
    const int16_t before[2] = {mission(0).size, mission(1).size};
    g.soloBalanceForces();
    EXPECT_EQ(mission(0).size, before[0]);
    EXPECT_EQ(mission(1).size, before[1]);
}

}  // namespace
