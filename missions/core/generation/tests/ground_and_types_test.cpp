// Ground groups (formation and size, attack route, defending orientation, units in formation) and the
// unit type draws' tests, fall-backs and weights, on scripted draws.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "missions/core/generation/generation.h"
#include "missions/core/generation/tests/generation_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/core/theatre/weighted_list.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

using missiontest::GroundMission;
using missiontest::kPi;

constexpr const char* kFormations =
    "[FormationType001]\r\nName=Company\r\nBaseLevel=2\r\n"
    "Level[01].Name=Platoon\r\nLevel[01].Size=4\r\nLevel[01].Formation[01]=Wide\r\n"
    "Level[02].Name=Tank\r\nLevel[02].Size=4\r\nLevel[02].Formation[01]=Wide\r\n"
    "[FormationType002]\r\nName=Fleet\r\nLevel[01].Name=Ship\r\nLevel[01].Size=40\r\n"
    "Level[01].Formation[01]=Wide\r\n"
    "[FormationType003]\r\nName=Column\r\nLevel[01].Name=Truck\r\nLevel[01].Size=8\r\n"
    "Level[01].Formation[01]=Road\r\n"
    "[FormationType004]\r\nName=Armada\r\nLevel[01].Name=Ship\r\nLevel[01].Size=40\r\n"
    "Level[01].Formation[01]=Wide\r\n"
    "[Wide]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=50,0,0\r\n"
    "[Road]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=0,-30,0\r\nPosition[03].Offset=0,-60,0\r\n";
constexpr const char* kNations =
    "[NationData]\r\nGenericNationName=Everyone\r\n"
    "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\nFormation.Tank=Company\r\n"
    "[Nation002]\r\nName=Southmark\r\nAlignment=ENEMY\r\n"
    "[Nation003]\r\nName=Eastholm\r\nAlignment=FRIENDLY\r\nFormation.Tank=Armada\r\n";

class GroundAndTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        core.dir.write("Formations.ini", kFormations);
        core.dir.write("Nations.ini", kNations);
        f.control.formations.readFormationFile("Formations.ini");
        f.control.nations.readNationList("Nations.ini", &f.control.formations);
        f.control.convoy.truckFormation = f.control.formationFind("Column");
        f.control.convoy.shipFormation = f.control.formationFind("Fleet");
        f.buildTheatre({{{{kKindLargeRunway}}, 1000, 1000}, {{{kKindWarehouse}}, 1000, 6000, "ENEMY"}});
        f.control.missionData.header.startDate.year = 1990;
    }
    GroundMission group(int16_t nation = 1) {
        GroundMission g(groundMissionCreate());
        g->nationId = nation;
        g->formationType = 2;
        g->size = 3;
        return g;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    gentest::GenerationFixture f{core};
};

TEST_F(GroundAndTypesTest, FormationAndSize) {
    struct Case {
        int32_t kind;
        int32_t percent;
        int16_t nation;
        int16_t size;
        int16_t formation;
    } cases[] = {
        {4, 50, 1, 10, 0},      {4, 0, 1, 4, 0},       {4, 150, 1, 16, 0},  // base 4, total 16
        {4, INT_MAX, 1, 16, 0}, {4, INT_MIN, 1, 4, 0},                      // computed wide, then clamped
        {4, -1, 1, 4, 0},   // -1 keeps the size, 3, raised to the base 4
        {4, 50, 7, 8, 2},   // a nation not in the list keeps the formation (Column: base = total = 8)
        {4, 0, 3, 32, 3},   // Armada: base = total = 40, held at the record's 32
        {1, -1, 1, 32, 1},  // ship convoy of 40: Fleet of 40 allows at most 32
        {2, -1, 1, 3, 2},   // truck convoy: Column
        {3, 90, 1, 1, 2},   // any other kind: Size 1, formation as it was
    };
    for (const Case& c : cases) {
        GroundMission g = group(c.nation);
        if (c.kind == 1) g->size = 40;
        g->formationChoices[1] = 3;
        groundMissionSetupFormation(f.control, *g, c.kind, c.percent);
        EXPECT_EQ(g->size, c.size) << c.kind << " " << c.percent;
        EXPECT_EQ(g->formationType, c.formation) << c.kind << " " << c.percent;
        EXPECT_EQ(g->flags & kMissionNavalUnits, c.kind == 1 ? kMissionNavalUnits : 0);
        if (c.kind == 4 && c.nation == 1) {
            EXPECT_EQ(g->formationChoices[1], 0);
        }
    }
    // A ship convoy formation missing from the list (-1): one position, Size 1.
    f.control.convoy.shipFormation = -1;
    GroundMission lost = group();
    lost->size = 12;
    groundMissionSetupFormation(f.control, *lost, kGroundGroupShipConvoy, -1);
    EXPECT_EQ(lost->size, 1);
    EXPECT_EQ(lost->formationType, -1);
}

TEST_F(GroundAndTypesTest, AttackRouteDefenceAndUnits) {
    GroundTypeRecord& tank = f.ground.add("Tank", kGroundRoleTank, "Northland", 1980, 2000, 3, 50);
    tank.movement.maxOffRoadSpeed = 12.0f;
    tank.typeFlags = kGroundTypeMoves;
    f.ground.add("Bunker", kGroundRoleCommand, "Northland", 1980, 2000, 3, 50);

    // Attack on the enemy area from (1000, 1000): heading north, starting 2 km south of the point.
    GroundMission attack = group();
    attack->type = 0;
    attack->position[0] = attack->position[1] = 1000.0;
    groundMissionBuildRoute(f.control, *attack, 1);
    EXPECT_NEAR(attack->position[0], 1000.0, 1e-6);
    EXPECT_NEAR(attack->position[1], -1000.0, 1e-3);
    EXPECT_NEAR(attack->heading, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(attack->speed, 12.0f);
    ASSERT_EQ(attack->waypointCount, 2);
    for (const MissionWaypoint& w : {attack->waypoints[0], attack->waypoints[1]}) {
        EXPECT_EQ(w.objective, 1);
        EXPECT_EQ(w.command, kGroundOrderAttackPosition);
        EXPECT_DOUBLE_EQ(w.position[0], 1000.0);
        EXPECT_DOUBLE_EQ(w.position[1], 1000.0);
        EXPECT_FLOAT_EQ(w.size, 200.0f) << "LandfixtureWaypointSize";
    }
    EXPECT_EQ(attack->objectiveId, 1);
    EXPECT_NE(attack->flags & kMissionMobileObject, 0);

    // At the area's centre the heading of the zero vector is pi/2: the start lies 2 km to the west.
    GroundMission centre = group();
    centre->type = 0;
    centre->position[0] = 1000.0;
    centre->position[1] = 6000.0;
    groundMissionBuildRoute(f.control, *centre, 1);
    EXPECT_NEAR(centre->heading, kPi / 2, 1e-6);
    EXPECT_NEAR(centre->position[0], -1000.0, 1e-3);

    // Without the ground type, or for an unknown area, nothing changes.
    for (auto [type, area] : {std::pair{5, 1}, std::pair{0, 9}}) {
        GroundMission g = group();
        g->type = type;
        groundMissionBuildRoute(f.control, *g, area);
        groundMissionSetupObjectType(f.control, *g, area);
        EXPECT_EQ(g->waypointCount, 0);
        EXPECT_EQ(g->objectiveId, -1);
        EXPECT_EQ(g->flags, 0);
    }

    // A defending group north of the centre faces north, standing; only a type that moves is mobile.
    for (int32_t type : {0, 1}) {
        GroundMission d = group();
        d->type = type;
        d->position[0] = 1000.0;
        d->position[1] = 7000.0;
        d->position[2] = 55.0;
        d->speed = 4.0f;
        d->waypointCount = 3;
        groundMissionSetupObjectType(f.control, *d, 1);
        EXPECT_NEAR(d->heading, 0.0, 1e-6);
        EXPECT_EQ(d->position[2], 0.0);
        EXPECT_EQ(d->speed, 0.0f);
        EXPECT_EQ(d->waypointCount, 0);
        EXPECT_EQ(d->objectiveId, -1);
        EXPECT_EQ((d->flags & kMissionMobileObject) != 0, type == 0);
    }

    // Units in a column heading east: each 30 m further west; Size 32 is stored back as 31.
    GroundMission convoy = group();
    convoy->type = 0;
    convoy->formationType = 2;
    convoy->size = 32;
    convoy->heading = static_cast<float>(kPi / 2);
    convoy->speed = 8.0f;
    convoy->alignment = f.flag("ENEMY");
    convoy->position[0] = 500.0;
    convoy->position[1] = 700.0;
    strCopy(convoy->name, "BASTION", sizeof convoy->name);
    groundMissionSetupObjects(f.control, *convoy);
    EXPECT_EQ(convoy->size, 31);
    for (int i = 0; i < 3; ++i) {
        const GroundObjectRecord& u = convoy->objects[i];
        EXPECT_NEAR(u.head.position.x, 500.0 - 30.0 * i, 1e-3) << i;
        EXPECT_NEAR(u.head.position.y, 700.0, 1e-3) << i;
        EXPECT_EQ(u.groundType, 0);
        EXPECT_STREQ(u.head.name, "BASTION");
        EXPECT_FLOAT_EQ(u.head.speed, 8.0f);
        EXPECT_EQ(u.head.flags, static_cast<ObjectFlags>(f.flag("ENEMY") | f.flag("GROUND")));
        EXPECT_EQ(u.placement, -1);
    }
    for (int16_t size : {-4, 0}) {
        convoy->size = size;
        groundMissionSetupObjects(f.control, *convoy);
        EXPECT_EQ(convoy->size, 0);
    }
}

TEST_F(GroundAndTypesTest, TypeTestsAndFallBacks) {
    // Nothing fits 1990: the aircraft draw has none; the ground draw falls back to the own side's type
    // whose service starts nearest the year, even one not yet in service, the first on ties.
    f.addAircraft({"Old", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 60, 1950, 1970, 3});
    EXPECT_EQ(msnPickAircraftType(f.control, kRoleFighter, 0, 0, 1990, 0, 1), -1);
    EXPECT_EQ(msnPickAircraftType(f.control, kRoleFighter, 0, 1960, 1965, 0, 1), -1)
        << "earliest 1960 > 1950";

    const int32_t past = static_cast<int32_t>(f.ground.types.size());
    f.ground.add("Past", kGroundRoleTank, "Northland", 1960, 1980, 3, 50);          // 30 years off
    f.ground.add("Future", kGroundRoleTank, "Everyone", 1995, 2010, 3, 50);         // 5 years off
    f.ground.add("Enemy", kGroundRoleTank, "Southmark", 1990, 2010, 3, 50);         // not our side
    f.ground.add("Ally", kGroundRoleTank, "Eastholm", 1984, 2010, 3, 50, 1996, 3);  // export later: 6 off
    f.ground.add("Cheap", kGroundRoleTank, "Northland", 1985, 2010, 3, 1);          // 1 x 50 / 100 = 0
    EXPECT_EQ(msnPickGroundUnitType(f.control, kGroundRoleTank, 0, 1, 0), -1);
    EXPECT_EQ(msnPickGroundUnitType(f.control, kGroundRoleTank, 0, 1, 1), past + 1);
    EXPECT_EQ(msnPickGroundUnitType(f.control, kGroundRoleTank, 0, 2, 1), past + 2) << "Southmark's own";

    // For a side: the generic type is judged as own; a nation's types as exports of that side.
    const int32_t friendly = f.flag("FRIENDLY"), enemy = f.flag("ENEMY");
    EXPECT_EQ(f.control.msnPickGroundUnitTypeForSide(kGroundRoleTank, friendly, 0), -1);
    EXPECT_EQ(f.control.msnPickGroundUnitTypeForSide(kGroundRoleTank, friendly, 1), past + 1);
    EXPECT_EQ(f.control.msnPickGroundUnitTypeForSide(kGroundRoleTank, enemy, 1), past + 2);
    f.ground.types[static_cast<size_t>(past + 3)].mission.exportStartYear = 1990;  // now exported in 1990
    EXPECT_EQ(f.control.msnPickGroundUnitTypeForSide(kGroundRoleTank, friendly, 0), past + 3);
    EXPECT_EQ(msnPickGroundUnitType(f.control, kGroundRoleTank, 0, 1, 0), past + 3) << "an ally's export";
    EXPECT_EQ(msnPickGroundUnitType(f.control, kGroundRoleTank, 1, 1, 0), -1) << "own types only";
}

TEST_F(GroundAndTypesTest, LargeWeightsAreComputedWideAndCapped) {
    EXPECT_EQ(typeWeight(60, 2, 5, 20), 30);
    EXPECT_EQ(typeWeight(60, 10, 5, 20), 54);
    EXPECT_EQ(typeWeight(77, 0, 3, 10), 7);
    EXPECT_EQ(typeWeight(32767, 32000, 32767, 20), kMaxTypeWeight) << "32767 x 640010 passes 32 bits";

    // Two types of the largest rating and availability over 32,000 years, one ordinary one between.
    const int32_t a = f.addAircraft(
        {"Huge A", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 32767, 0, 32767, 32767});
    f.addAircraft({"Plain", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 60, 31998, 32767, 5});
    const int32_t b = f.addAircraft(
        {"Huge B", "Northland", kRoleFighter, 60, 250, 200, kDayOnly, 12000, 32767, 0, 32767, 32767});
    rnd.push({0.75f});
    EXPECT_EQ(msnPickAircraftType(f.control, kRoleFighter, 0, 0, 32000, 0, 1), b);
    EXPECT_EQ(weightedListGetWeight(tamCandidateList(), a), kMaxTypeWeight);
    EXPECT_EQ(tamCandidateList().totalWeight, 2 * kMaxTypeWeight + 30);
}

}  // namespace
