// The theatre's state over years and days and during a flight: targets of a year, repair, the air
// defences of a side at a density level, waking and sleeping ground units, threat levels. Chance
// tests draw from a scripted random source: a fraction f draws trunc(100 f), which passes a chance c
// when it is at most c.
#include <gtest/gtest.h>

#include "missions/core/module_values.h"
#include "missions/core/target_area_model.h"
#include "missions/core/tests/theatre_builder.h"
#include "missions/core/theatre/area_state.h"
#include "support/interfaces/game_object.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

// Draws that pass and fail a chance of c percent.
float passing(int c) { return (static_cast<float>(c) + 0.5f) / 100.0f; }
float failing(int c) { return (static_cast<float>(c) + 1.5f) / 100.0f; }

class AreaStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = missionModule();
        missionModule().flags.asleep = kAsleep;
    }
    void TearDown() override { missionModule() = saved; }
    int activeOfKind(const TargetAreaRecord& area, int16_t kind) {
        int n = 0;
        for (int32_t i = 0; i < area.targets.count; ++i) {
            const TargetRecord* t = area.targets.items[i];
            n += t->type->kind == kind && t->active ? 1 : 0;
        }
        return n;
    }

    static constexpr ObjectFlags kAsleep = 0x20;
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    TargetAreaModel model;
    MissionModuleValues saved;
};

TEST_F(AreaStateTest, TargetsOfAYear) {
    theatretest::buildTheatre(model, {{{kKindHangar}, {kKindTower}}});
    TargetAreaRecord& area = *model.tamGetArea(0);
    TargetRecord& hangar = *area.targets.items[0];
    TargetRecord& tower = *area.targets.items[1];
    hangar.inactiveYear = 1990;
    tower.activeYear = 1985;
    model.types.record(kKindTower)->activeYear = 1987;
    struct Case {
        int32_t year;
        int16_t hangar, tower;
        int32_t area;
    } cases[] = {{1984, 1, 0, 1}, {1986, 1, 0, 1}, {1987, 1, 1, 1}, {1989, 1, 1, 1}, {1990, 0, 1, 1}};
    for (const Case& c : cases) {
        hangar.damage = 50;
        tamResetForYear(model, c.year);
        EXPECT_EQ(hangar.active, c.hangar) << c.year;
        EXPECT_EQ(tower.active, c.tower) << c.year;
        EXPECT_EQ(area.active, c.area) << c.year;
        EXPECT_EQ(hangar.damage, 0) << c.year;
        EXPECT_EQ(area.age, 1);
    }
    area.activeYear = 1995;
    tamResetForYear(model, 1991);
    EXPECT_EQ(area.active, 0) << "the area itself does not exist yet";
    // The day step brings the hangar back: the year it went out of service is not tested there.
    hangar.active = 0;
    tamAdvanceDays(model, 1.0f, 1991);
    EXPECT_EQ(hangar.active, 1);
    EXPECT_EQ(area.age, 2);
    for (int day = 0; day < 5; ++day) tamAdvanceDays(model, 1.0f, 1996);
    EXPECT_EQ(area.age, 4) << "at most 4";
    EXPECT_EQ(area.active, 1);

    // Detection at the start: detected, then identified, each drawn on its own.
    TargetTypeRecord& type = *model.types.record(kKindHangar);
    type.startDetectChance = 40;
    type.startIdentifiedChance = 20;
    const float draws[][2] = {
        {passing(40), failing(20)}, {failing(40), passing(20)}, {failing(40), failing(20)}};
    const int16_t detection[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        rnd.push({draws[i][0], draws[i][1]});
        EXPECT_EQ(targetResetForYear(hangar, 1989), 1);
        EXPECT_EQ(hangar.detection, detection[i]) << i;
    }
}

TEST_F(AreaStateTest, RepairDayByDay) {
    theatretest::buildTheatre(model, {{{kKindHangar}}});
    TargetRecord& t = *model.tamGetArea(0)->targets.items[0];
    TargetTypeRecord& type = *model.types.record(kKindHangar);
    type.repairRate = 30.0f;
    t.damage = 100;
    for (int day = 1; day <= 3; ++day) {
        targetRepair(t, 1.0f);
        EXPECT_EQ(t.damage, 100) << day;
        EXPECT_EQ(t.repairProgress, 30 * day) << day;
    }
    targetRepair(t, 1.0f);
    EXPECT_EQ(t.damage, 0) << "repaired on the fourth day";
    EXPECT_EQ(t.repairProgress, 0);

    // Half a point a day: one point with a 50 percent chance.
    type.repairRate = 0.5f;
    t.damage = 100;
    rnd.push({passing(50), failing(50)});
    targetRepair(t, 1.0f);
    EXPECT_EQ(t.repairProgress, 1);
    targetRepair(t, 1.0f);
    EXPECT_EQ(t.repairProgress, 1);
    type.repairRate = 0.0f;
    targetRepair(t, 10.0f);
    EXPECT_EQ(t.repairProgress, 1) << "a type that does not repair";

    // A day mends what is damaged but standing.
    t.damage = 60;
    t.repairProgress = 40;
    tamAdvanceDays(model, 1.0f, 0);
    EXPECT_EQ(t.damage, 0);
    EXPECT_EQ(t.repairProgress, 0);
}

TEST_F(AreaStateTest, AirDefencesAtADensityLevel) {
    // Twelve guns; three SAM sites (a radar and two launchers each); an EW radar and a hangar.
    std::vector<theatretest::TargetSetup> guns(12, {kKindAaa});
    std::vector<theatretest::TargetSetup> sites;
    for (int s = 0; s < 3; ++s)
        sites.insert(sites.end(), {{kKindSamRadar}, {kKindSamLauncher}, {kKindSamLauncher}});
    theatretest::buildTheatre(model, {guns, sites, {{kKindEwRadar}, {kKindHangar}, {kKindAaa}}});
    TargetAreaRecord& gunArea = *model.tamGetArea(0);
    TargetAreaRecord& siteArea = *model.tamGetArea(1);
    TargetAreaRecord& mixed = *model.tamGetArea(2);
    gunArea.alignment = 0x1;
    siteArea.alignment = 0x2;
    mixed.alignment = 0x2;

    // Level 1: chance 4 x 100 / 12 = 33 for each gun.
    for (int i = 0; i < 6; ++i) rnd.push({passing(33), failing(33)});
    areaSetAirDefences(model, gunArea, 1, 0);
    EXPECT_EQ(activeOfKind(gunArea, kKindAaa), 6);
    EXPECT_EQ(rnd.draws.size(), 12u);
    // Level 3: up to 16 guns always.
    rnd.draws.clear();
    areaSetAirDefences(model, gunArea, 3, 0);
    EXPECT_EQ(activeOfKind(gunArea, kKindAaa), 12);
    EXPECT_TRUE(rnd.draws.empty());

    // Level 2, three sites: 85 x 1 / 3 = 28 for each radar; its launchers follow it.
    rnd.push({passing(28), failing(28), passing(28)});
    areaSetAirDefences(model, siteArea, 2, 0);
    EXPECT_EQ(rnd.draws.size(), 3u);
    const int16_t expected[] = {1, 1, 1, 0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(siteArea.targets.items[i]->active, expected[i]) << i;
    EXPECT_EQ(siteArea.airDefencesAlive, 6);

    // Level 0 switches every air defence off, the EW radar too; the hangar stays.
    tamSetAirDefences(model, 0, -1, 0);
    EXPECT_EQ(activeOfKind(gunArea, kKindAaa) + activeOfKind(siteArea, kKindSamRadar) +
                  activeOfKind(mixed, kKindEwRadar) + activeOfKind(mixed, kKindAaa),
              0);
    EXPECT_EQ(activeOfKind(mixed, kKindHangar), 1);
    EXPECT_EQ(mixed.airDefencesAlive, 0);

    // Only the areas of the side in the mask.
    tamSetAirDefences(model, 3, 0x1, 0);
    EXPECT_EQ(activeOfKind(gunArea, kKindAaa), 12);
    EXPECT_EQ(activeOfKind(siteArea, kKindSamRadar), 0);
}

TEST_F(AreaStateTest, ThreatLevelsAndRadarDefences) {
    struct Case {
        std::vector<theatretest::TargetSetup> targets;
        int32_t threat;
        int32_t radar;
    } cases[] = {
        {{{kKindHangar}}, 1, 0},
        {{{kKindAaa, 1}, {kKindAaa, 1}, {kKindAaa, 1}, {kKindAaa, 1}}, 2, 0},
        {{{kKindSamRadar, 1}}, 2, 1},
        {{{kKindSamRadar, 1}, {kKindAaa, 1}, {kKindAaa, 1}}, 3, 1},
        {{{kKindSamRadar, 1}, {kKindAaa}, {kKindSamLauncher, 1}},
         3,
         1},  // two sites: the launcher after a gun
        {{{kKindEwRadar}}, 1, 1},
        {{{kKindSamLauncher, 0, 100}}, 1, 0},
        {std::vector<theatretest::TargetSetup>(8, {kKindAaa, 2}), 3, 0},
    };
    for (const Case& c : cases) {
        theatretest::buildTheatre(model, {c.targets});
        EXPECT_EQ(tamGetAreaThreatLevel(model, 0), c.threat) << c.targets.size();
        EXPECT_EQ(tamAreaHasRadarDefences(model, 0), c.radar) << c.targets.size();
    }
    EXPECT_EQ(tamGetAreaThreatLevel(model, 5), 1);
    EXPECT_EQ(tamAreaHasRadarDefences(model, -1), 0);
}

TEST_F(AreaStateTest, GroundUnitsWakeAndSleepWithThePlayer) {
    // A gun, a truck and a mission-target truck, each a ground unit; the area at (0, 0).
    theatretest::buildTheatre(model, {{{kKindAaa}, {kKindWarehouse}, {kKindWarehouse}}});
    for (TargetTypeRecord* type = model.types.begin(); type != model.types.end(); ++type)
        type->useLandfixture = 1;
    TargetAreaRecord& area = *model.tamGetArea(0);
    GameObject units[3];
    for (int i = 0; i < 3; ++i) {
        units[i].setActive(1);
        units[i].setObjectFlags(kAsleep | 0x1);
        area.targets.items[i]->groundObject = &units[i];
    }
    area.targets.items[2]->missionTarget = 1;
    double* player = missionModule().playerPosition;

    // Far away: nothing wakes.
    player[0] = 50001.0;
    tamUpdate(model, 0.1f);
    EXPECT_EQ(area.groundObjectsAwake, 0);
    EXPECT_EQ(units[1].getObjectFlags(), kAsleep | 0x1);
    EXPECT_FLOAT_EQ(model.lastFrameTime, 0.1f);
    // Within 50 km: every unit wakes at once and the live defences are counted.
    player[0] = 49999.0;
    tamUpdate(model, 0.1f);
    EXPECT_EQ(area.groundObjectsAwake, 1);
    for (GameObject& u : units) EXPECT_EQ(u.getObjectFlags(), ObjectFlags{0x1});
    EXPECT_EQ(area.airDefencesAlive, 1);
    // Beyond it for 2 s: still awake; then the truck sleeps, the gun and the mission target do not.
    player[0] = 60000.0;
    for (int i = 0; i < 4; ++i) tamUpdate(model, 0.5f);
    EXPECT_EQ(area.groundObjectsAwake, 1);
    tamUpdate(model, 0.5f);
    EXPECT_EQ(area.groundObjectsAwake, 0);
    EXPECT_EQ(units[0].getObjectFlags(), ObjectFlags{0x1});
    EXPECT_EQ(units[1].getObjectFlags(), kAsleep | 0x1);
    EXPECT_EQ(units[2].getObjectFlags(), ObjectFlags{0x1});
    // Back within reach: awake again; the gun destroyed meanwhile is found by the next count.
    player[0] = 100.0;
    tamUpdate(model, 0.1f);
    EXPECT_EQ(units[1].getObjectFlags(), ObjectFlags{0x1});
    units[0].setActive(0);
    tamUpdate(model, 0.1f);
    EXPECT_EQ(area.targets.items[0]->damage, 100);
    EXPECT_EQ(area.targets.items[0]->groundObject, nullptr);
    EXPECT_EQ(area.airDefencesAlive, 0);
    // A unit that sleeps is not taken for destroyed.
    units[1].setActive(0);
    units[1].setObjectFlags(kAsleep);
    EXPECT_EQ(targetIsAlive(*area.targets.items[1]), 1);

    // Without sleep management an asleep area never wakes.
    area.groundObjectsAwake = 0;
    model.groundObjectsMaySleep = 0;
    tamUpdate(model, 0.1f);
    EXPECT_EQ(area.groundObjectsAwake, 0);
}

TEST_F(AreaStateTest, TheYearsResetCopiesTheFrontLine) {
    theatretest::buildTheatre(model, {{{kKindHangar}}});
    for (double x : {0.0, 1000.0}) {
        auto* p = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
        *p = PlanarPoint{x, 5.0};
        model.frontLine.listAppend(p);
    }
    model.frontShowFrom = 1950;
    tamResetForYear(model, 1952);
    tamResetForYear(model, 1953);
    ASSERT_EQ(model.frontLineSnapshot.count(), 2);
    EXPECT_EQ(static_cast<PlanarPoint*>(model.frontLineSnapshot.last()->data)->x, 1000.0);
    EXPECT_EQ(model.snapshotShowFrom, 1950);
    EXPECT_EQ(model.currentYear, 1953);
    model.tamFreeAll();
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(AreaStateTest, AnAreasAirDefencesComeUpWithThoseOfTheAreaItsAirfieldBelongsTo) {
    // Three areas of four guns, all off; area 0's airfield belongs to the area named per case.
    std::vector<theatretest::TargetSetup> guns(4, {kKindAaa});
    struct Case {
        const char* what;
        int32_t area;        // the area activated
        int32_t parentArea;  // of area 0's airfield (-2: area 0 has no airfield)
        int expected[3];     // guns up per area at level 3
    } cases[] = {
        {"the airfield's area comes up too", 0, 2, {4, 0, 4}},
        {"an airfield of no other area", 0, -1, {4, 0, 0}},
        {"an airfield of its own area", 0, 0, {4, 0, 0}},
        {"no airfield", 0, -2, {4, 0, 0}},
        {"an area without airfield leaves the others", 1, 2, {0, 4, 0}},
        {"an airfield's area outside the theatre", 0, 7, {4, 0, 0}},
        {"an index outside the theatre", 3, 2, {0, 0, 0}},
        {"a negative index", -1, 2, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theatretest::buildTheatre(model, {guns, guns, guns});
        model.airfields.blockArrayAlloc(1);
        AirfieldRecord& airfield = *model.airfields.record(0);
        airfield.ownerArea = 0;
        airfield.parentArea = c.parentArea;
        if (c.parentArea != -2) model.tamGetArea(0)->airfield = &airfield;
        for (int a = 0; a < 3; ++a) areaSetAirDefences(model, *model.tamGetArea(a), 0, 0);
        areaActivateAndLinked(model, 3, c.area, 0);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(activeOfKind(*model.tamGetArea(a), kKindAaa), c.expected[a]) << a;
        EXPECT_TRUE(rnd.draws.empty());
        model.tamGetArea(0)->airfield = nullptr;
        model.airfields.blockArrayFree();
    }
}

}  // namespace
