// The theatre's target type, target and movement files read into the theatre model, on the test's
// module globals with the core's file manager, counting doubles and the terrain double naming the
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "missions/core/target_area_model.h"
#include "missions/core/tests/test_constants.h"
#include "support/module_entry.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/terrain_double.h"

namespace {

using missiontest::kRad;

// Reading stops at the first missing number, so TargetType007 is not read. Several values sit at
// the limits: nan, inf, a zero time, a zero damage point, a kind in lower case and one that does
// not exist.
const char* const kTypes =
    "[TargetType001]\r\nName=Runway\r\nFullName=Main runway\r\nTargetType=LARGE_RUNWAY\r\n"
    "MaxVisibleDist=1000\r\nDamagePoint=2\r\nTargetValue=50\r\n"
    "[TargetType002]\r\nName=Hangar\r\nTargetType=hangar\r\nAnimationID=3\r\n"
    "AnimationTime=0\r\nZBufferOffset=nan\r\nRepairRate=inf\r\n"
    "[TargetType003]\r\nName=Tower\r\nTargetType=TOWER\r\nMaxVisibleDist=1000\r\n"
    "AnimationID=2\r\nAnimationTime=0.5\r\nFlatObject=TRUE\r\nCollidable=TRUE\r\n"
    "CollisionMesh=TowerHit\r\nZBufferOffset=-99999.5\r\nEffectOffset=1,2,3\r\n"
    "[TargetType004]\r\nName=Depot\r\nTargetType=NOSUCH\r\nUseLandfixture=TRUE\r\n"
    "LandfixtureType=Truck\r\nDamagePoint=5\r\nArmorValue=3\r\nAnimationID=4\r\n"
    "[TargetType005]\r\nName=Shed\r\nDamagePoint=0\r\nSecondaryChance=0\r\n"
    "SecondaryEffect=Smoke\r\nCollisionMesh=ShedHit\r\n"
    "[TargetType007]\r\nName=Unread\r\n";

// Target keys also stop at the first missing number, so the areas get 4, 1, 2 and 0 targets; area
// 4 begins at Target[002]. In area 1 the same hangar offset stands before and after the runway,
// which shows where the change of frame begins.
const char* const kTargets =
    "[TargetArea001]\r\nName=North Field\r\nPosition=1000,2000\r\nRadius=100\r\nLocation=2\r\n"
    "AirfieldDataFile=Field.ini\r\nNumSquadrons=3\r\nActiveYear=1950\r\nCarrierStation=TRUE\r\n"
    "Target[001].Type=Hangar\r\nTarget[001].Offset=10,0\r\n"
    "Target[002].Type=runway\r\nTarget[002].Heading=90\r\n"
    "Target[003].Type=Hangar\r\nTarget[003].Offset=10,0\r\nTarget[003].ActiveYear=1951\r\n"
    "Target[003].InActiveYear=1960\r\n"
    "Target[004].Type=Nothing\r\nTarget[004].Offset=5,5\r\nTarget[004].Heading=45\r\n"
    "[TargetArea002]\r\nName=Town\r\nPosition=5000,2000\r\nRadius=100\r\n"
    "Target[001].Type=Tower\r\nTarget[001].Offset=300,400\r\n"
    "[TargetArea003]\r\nName=Strip\r\nPosition=1000,-3000\r\n"
    "Target[001].Type=Runway\r\nTarget[001].Heading=90\r\nTarget[002].Type=Hangar\r\nTarget[002].Offset=10,"
    "0\r\n"
    "[TargetArea004]\r\nName=Empty Field\r\nPosition=1000,9000\r\nAirfieldDataFile=Field.ini\r\n"
    "Target[002].Type=Runway\r\n";

// Position[004] comes after a gap and is not read. The base and route names differ in case from
// some area names, and Nowhere matches no area.
const char* const kMovement = "[FrontLine]\r\nFriendlyBase=north field\r\nEnemyBase=Nowhere\r\n"
                              "Position[001]=0,100\r\nPosition[002]=5000,150.5\r\nPosition[004]=1,1\r\n"
                              "StartShow=1940\r\nEndShow=1945\r\n"
                              "[Route001]\r\nRouteType=TRUCK\r\nStartArea=Town\r\nEndArea=NORTH FIELD\r\n"
                              "RoutePosition[001]=5000,2000\r\nRoutePosition[002]=3000,2100\r\n"
                              "RoutePosition[003]=1000,2000\r\n"
                              "[Route002]\r\nRouteType=SHIPPING\r\nStartArea=Town\r\nEndArea=Strip\r\n"
                              "RoutePosition[001]=1,2\r\n"
                              "[Route003]\r\nRouteType=CANAL\r\n";

class TheatreFilesTest : public ::testing::Test {
protected:
    // Writes no files, so a test must write its own before it loads. The block count is taken
    // after the folder stack has its block, or TearDown would count that block as the theatre's.
    void SetUp() override {
        dirPush();  // the file manager's folder stack keeps its block once it has one
        dirPop();
        baselineBlocks = mem.liveBlocks();
        terrain.entry.folder = folder;
        // The entry points into the fixture's arrays; a test sets a name to null for a terrain
        // without that file.
        terrain.entry.TargetFile = targetFile;
        terrain.entry.TargetTypeFile = typeFile;
        terrain.entry.MovementFile = movementFile;
        model.terrain = &terrain;
    }
    // Releases the theatre before counting, as the model itself is destroyed later. This also runs
    // after a test whose last load failed, so releasing an empty model has to work.
    void TearDown() override {
        model.tamReleaseTheater();
        EXPECT_EQ(mem.liveBlocks(), baselineBlocks) << "the theatre was freed";
    }
    // Field.ini gives a runway heading of 0, so the 90 degrees found in the airfield record come
    // from the runway target.
    void writeTheatre(const std::string& types = kTypes, const std::string& targets = kTargets,
                      const std::string& movement = kMovement) {
        core.dir.write("Terrain/Fake/Types.ini", types);
        core.dir.write("Terrain/Fake/Targets.ini", targets);
        core.dir.write("Terrain/Fake/Moves.ini", movement);
        core.dir.write("Terrain/Fake/Field.ini", "[Runway001]\r\nHeading=0\r\nLength=900\r\nWidth=20\r\n");
    }
    TargetRecord& target(int32_t area, int32_t index) {
        return *model.tamGetTargetRecord(targetHandleMake(area, index));
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::FakeTerrain terrain;
    char folder[32] = "Terrain\\Fake";
    char targetFile[32] = "Targets.ini";
    char typeFile[32] = "Types.ini";
    char movementFile[32] = "Moves.ini";
    TargetAreaModel model;
    size_t baselineBlocks = 0;
};

TEST_F(TheatreFilesTest, TypesAreReadWithTheirDefaultsAndLimits) {
    writeTheatre();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    ASSERT_EQ(model.tamGetTargetTypeCount(), 5) << "numbered from 1 without a gap";
    const TargetTypeRecord& runway = *model.tamGetTargetType(0);
    EXPECT_STREQ(runway.fullName, "Main runway");
    EXPECT_EQ(runway.kind, kKindLargeRunway);
    // The factor is 1 / (DamagePoint x 42000000): 2 gives 1/84000000 here, and 1 gives the shed's
    // 1/42000000.
    EXPECT_FLOAT_EQ(runway.damageFactor, 1.0f / 84000000.0f);
    EXPECT_EQ(runway.maxVisibleDist, 1000.0f);
    EXPECT_EQ(runway.collidable, 1);
    EXPECT_EQ(runway.model, -1);
    EXPECT_EQ(runway.animation, -1) << "AnimationID 0: none";
    const TargetTypeRecord& hangar = *model.tamGetTargetType(1);
    EXPECT_EQ(hangar.kind, kKindHangar);
    EXPECT_EQ(hangar.animation, -1) << "AnimationTime 0 gives no animation";
    // The rate is 1 divided by the time, so the tower's 0.5 gives 2. A time of 0 has no such rate,
    // and the animation is dropped too. Valid IDs are stored from 0: the tower's 2 becomes 1.
    EXPECT_EQ(hangar.animationRate, 0.0f);
    // Converting a NaN or an out-of-range number to an integer is undefined in C++, so nan has to
    // become 0 and the tower's -99999.5 the lowest int16_t value.
    EXPECT_EQ(hangar.zBufferOffset, 0) << "not a number";
    EXPECT_EQ(hangar.repairRate, 0.0f);
    const TargetTypeRecord& tower = *model.tamGetTargetType(2);
    EXPECT_EQ(tower.animation, 1);
    EXPECT_FLOAT_EQ(tower.animationRate, 2.0f);
    EXPECT_EQ(tower.collidable, 0) << "a flat object is never collidable";
    EXPECT_STREQ(tower.collisionMeshName, "");
    EXPECT_EQ(tower.zBufferOffset, INT16_MIN);
    EXPECT_EQ(tower.effectOffset[2], 3.0f);
    const TargetTypeRecord& depot = *model.tamGetTargetType(3);
    // An unknown word does not remove the type from the list, so the shed after it keeps index 4.
    EXPECT_EQ(depot.kind, kKindInvalid);
    EXPECT_EQ(depot.useLandfixture, 1);
    EXPECT_EQ(depot.groundObjectType, -1) << "no ground type list yet";
    EXPECT_EQ(depot.damageFactor, 0.0f) << "the damage keys belong to the ground unit";
    EXPECT_EQ(depot.armorValue, 0.0f);
    EXPECT_EQ(depot.animation, -1);
    const TargetTypeRecord& shed = *model.tamGetTargetType(4);
    EXPECT_FLOAT_EQ(shed.damageFactor, 1.0f / 42000000.0f) << "DamagePoint 0 reads as 1";
    EXPECT_TRUE(log.contains("...TargetType005 DamagePoint 0 is not above 0, 1 used"));
    EXPECT_STREQ(shed.secondaryEffectName, "") << "read only with a SecondaryChance";
    EXPECT_STREQ(shed.collisionMeshName, "ShedHit");
}

TEST_F(TheatreFilesTest, AreasTargetsAndTheRunwayFrame) {
    writeTheatre();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    EXPECT_STREQ(model.theatreName, "Fake");
    EXPECT_STREQ(model.theatreFolder, "Terrain\\Fake");
    ASSERT_EQ(model.tamGetAreaCount(), 4);
    EXPECT_EQ(model.pool.count(), 7) << "every Target[%03d].Type key up to the first gap";
    const TargetAreaRecord& field = *model.tamGetArea(0);
    EXPECT_STREQ(field.name, "North Field");
    EXPECT_EQ(field.position[0], 1000.0);
    // Location 2 in the file is stored as 1, counted from 0.
    EXPECT_EQ(field.location, 1);
    EXPECT_EQ(field.activeYear, 1950);
    EXPECT_EQ(field.carrierStation, 1);
    EXPECT_EQ(field.active, 0) << "areas become active for a year";
    ASSERT_EQ(field.targets.count, 4);

    // Before the runway target offsets are in the area frame; after it in the runway's.
    EXPECT_EQ(target(0, 0).x, 10.0f);
    EXPECT_EQ(target(0, 0).y, 0.0f);
    EXPECT_NEAR(target(0, 1).heading, 90 * kRad, 1e-6);
    // The offset (10, 0) turned clockwise by the runway's 90 degrees gives (10 cos 90, -10 sin 90)
    // = (0, -10). The tolerance is needed because cos 90 does not come out as exactly 0 in
    // floating point.
    EXPECT_NEAR(target(0, 2).x, 0.0f, 1e-5);
    EXPECT_NEAR(target(0, 2).y, -10.0f, 1e-5);
    EXPECT_NEAR(target(0, 2).heading, 90 * kRad, 1e-6);
    EXPECT_EQ(target(0, 2).activeYear, 1951);
    EXPECT_EQ(target(0, 2).inactiveYear, 1960);
    EXPECT_EQ(target(0, 2).indexInArea, 2);
    // The target keeps its slot, so indexes stay in step with the file, but its offset 5,5 and
    // heading 45 are not taken over.
    EXPECT_EQ(target(0, 3).type, nullptr) << "no type has the name";
    EXPECT_EQ(target(0, 3).x, 0.0f);
    EXPECT_EQ(target(0, 3).heading, 0.0f);
    // The pool holds the targets area after area.
    EXPECT_EQ(&target(1, 0), model.pool.record(4));

    // Radius and draw distance grow with the targets: 500 m out, seen 1000 m beyond.
    const TargetAreaRecord& town = *model.tamGetArea(1);
    // The file says 100, but the tower at (300, 400) is 500 m from the centre. Its MaxVisibleDist
    // of 1000 is added for the draw distance: (500 + 1000) squared = 2250000.
    EXPECT_FLOAT_EQ(town.radius, 500.0f);
    EXPECT_FLOAT_EQ(town.drawDistanceSquared, 1500.0f * 1500.0f);
    EXPECT_EQ(town.airfield, nullptr);
    // Without AirfieldDataFile the targets are taken as written.
    EXPECT_EQ(target(2, 1).x, 10.0f);
    // A runway with heading 90 stands before this hangar too, yet nothing is turned, because the
    // area names no airfield file.
    EXPECT_EQ(target(2, 1).heading, 0.0f);
    EXPECT_EQ(model.tamGetArea(2)->airfield, nullptr);
}

// An airfield record needs both a data file and a runway target. Empty Field has the file but no
// targets, and Strip has the runway but no file, so four areas give one record.
TEST_F(TheatreFilesTest, AirfieldsTakeOnlyAreasWithARunwayAndFindTheirParent) {
    writeTheatre();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    ASSERT_EQ(model.tamGetAirfieldCount(), 1) << "the area without a runway target takes no record";
    const AirfieldRecord& airfield = *model.tamGetAirfieldRecord(0);
    EXPECT_EQ(model.tamGetArea(0)->airfield, &airfield);
    EXPECT_EQ(airfield.ownerArea, 0);
    EXPECT_EQ(airfield.parentArea, 1) << "the town 4 km away; the strip has a runway";
    EXPECT_EQ(airfield.squadronCount, 3);
    EXPECT_EQ(airfield.runwayTarget, &target(0, 1));
    EXPECT_NEAR(airfield.heading, 90 * kRad, 1e-6);
    ASSERT_EQ(airfield.runwayCount, 1);
    EXPECT_NEAR(airfield.runways[0].heading, 90 * kRad, 1e-6) << "the file's 0 turned by the runway";
    EXPECT_EQ(model.tamFindAirfieldOfArea(3), -1);
    // From (1000, 9000) North Field is nearer, at 7 km against about 8.1 km for Town, but it has a
    // runway and is passed over. The area needs no airfield record of its own for this search.
    EXPECT_EQ(model.tamFindParentArea(3), 1);
    EXPECT_EQ(model.tamFindParentArea(7), -1);
}

TEST_F(TheatreFilesTest, FrontLineAndRoutes) {
    writeTheatre();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    // The name is matched without regard to case. One that matches no area leaves the pointer null
    // and does not fail the load.
    EXPECT_EQ(model.friendlyBase, model.tamGetArea(0));
    EXPECT_EQ(model.enemyBase, nullptr);
    ASSERT_EQ(model.frontLine.count(), 2);
    EXPECT_EQ(static_cast<PlanarPoint*>(model.frontLine.last()->data)->y, 150.5);
    EXPECT_EQ(model.frontShowFrom, 1940);
    EXPECT_EQ(model.frontShowUntil, 1945);
    ASSERT_EQ(model.routes.count(), 3);
    const RouteRecord& truck = *model.routes.record(0);
    EXPECT_EQ(truck.routeType, 2);
    EXPECT_EQ(truck.startArea, 1);
    EXPECT_EQ(truck.endArea, 0);
    ASSERT_EQ(truck.positionCount, 3);
    EXPECT_EQ(truck.positions[1].x, 3000.0);
    // A route needs at least two positions. With one it stays in the array, so the next route
    // keeps its index, but it holds no positions and its areas are -1, though Town and Strip both
    // exist.
    const RouteRecord& single = *model.routes.record(1);
    EXPECT_EQ(single.routeType, 1);
    EXPECT_EQ(single.startArea, -1);
    EXPECT_EQ(single.endArea, -1);
    EXPECT_EQ(single.positionCount, 0);
    EXPECT_TRUE(log.contains("Route002 only has 1 positions!"));
    EXPECT_EQ(model.routes.record(2)->routeType, 0) << "an unknown word";
}

TEST_F(TheatreFilesTest, TheLoadedTheatreIsKeptUnderAnyCaseAndAnotherReplacesIt) {
    writeTheatre();
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    // A mark on the loaded data: it survives the second load because the same name keeps the model
    // as it is. The changed flag is cleared all the same.
    target(0, 0).damage = 40;
    model.changed = 1;
    ASSERT_EQ(model.tamLoadTheater("fAKE"), 1);
    EXPECT_EQ(target(0, 0).damage, 40) << "not reloaded";
    EXPECT_EQ(model.changed, 0);
    EXPECT_EQ(std::count(terrain.calls.begin(), terrain.calls.end(), "terSelectTerrain"), 1);

    // A name no terrain has loads nothing: the files of the current terrain are another theatre's.
    EXPECT_EQ(model.tamLoadTheater("Elsewhere"), 0);
    // The failed load has already released the old theatre, so the block count below is back at
    // the baseline before TearDown releases anything.
    EXPECT_TRUE(log.contains("...no terrain has the theatre Elsewhere!"));
    EXPECT_EQ(model.tamGetAreaCount(), 0);
    EXPECT_STREQ(model.theatreName, "");
    // theatreName is itself empty at this point, so a plain comparison of names would take the
    // theatre as already loaded and return 1.
    EXPECT_EQ(model.tamLoadTheater(""), 0) << "an empty name never names the loaded theatre";
    EXPECT_EQ(mem.liveBlocks(), baselineBlocks);

    model.terrain = nullptr;
    EXPECT_EQ(model.tamLoadTheater("Fake"), 0);
    EXPECT_EQ(model.tamGetAreaCount(), 0);
}

TEST_F(TheatreFilesTest, MissingFilesAndKeysReadAsEmpty) {
    // Without target and movement files the load still succeeds: the types are read and the rest
    // stays empty.
    terrain.entry.TargetFile = nullptr;
    terrain.entry.MovementFile = nullptr;
    core.dir.write("Terrain/Fake/Types.ini", kTypes);
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    EXPECT_EQ(model.tamGetTargetTypeCount(), 5);
    EXPECT_EQ(model.tamGetAreaCount(), 0);
    EXPECT_TRUE(log.contains("Block memory of size 0 not allocated..."));
    EXPECT_EQ(model.pool.count(), 0);
    EXPECT_EQ(model.frontLine.count(), 0);
    EXPECT_EQ(model.routes.count(), 0);
    // Needed before the second load: Fake is still loaded, and the same name would keep it without
    // reading the new files.
    model.tamReleaseTheater();
    terrain.entry.TargetFile = targetFile;
    terrain.entry.TargetTypeFile = nullptr;
    core.dir.write("Terrain/Fake/Targets.ini", kTargets);
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1) << "a missing type file: every target untyped";
    EXPECT_EQ(model.tamGetAreaCount(), 4);
    // Without a type no target can count as a runway, so North Field gets no airfield record
    // although it names a data file.
    EXPECT_EQ(model.tamGetAirfieldCount(), 0);
    EXPECT_EQ(model.tamGetTargetTypeCount(), 0);
}

TEST_F(TheatreFilesTest, AnAreaKeepsTheTargetsAHandleCanName) {
    std::string area = "[TargetArea001]\r\nName=Sprawl\r\n";
    char key[64];
    // Goes two past the limit. The %03d pads to three digits and grows beyond them, up to
    // Target[16386]. No type is called Unknown, but untyped targets still take slots.
    for (int t = 1; t <= kMaxTargetsPerArea + 2; ++t) {
        std::snprintf(key, sizeof key, "Target[%03d].Type=Unknown\r\n", t);
        area += key;
    }
    writeTheatre(kTypes, area, "");
    ASSERT_EQ(model.tamLoadTheater("Fake"), 1);
    EXPECT_EQ(model.tamGetArea(0)->targets.count, kMaxTargetsPerArea);
    EXPECT_EQ(model.pool.count(), kMaxTargetsPerArea);
    EXPECT_TRUE(log.contains("...TargetArea001 has 16386 targets, the first 16384 are read"));
    // Indexes start at 0, so 16383 is the last one kept.
    EXPECT_NE(model.tamGetTargetRecord(targetHandleMake(0, kMaxTargetsPerArea - 1)), nullptr);
}

}  // namespace
