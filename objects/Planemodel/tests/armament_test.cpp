// The armament through the real system factory on a test aircraft: the Jet with two fixed guns
// (groups 1 and 3), two pylons and an internal bay, rounds and stores made through the FakeObj
// double from the weapon list doubles; selection, release sequence, gun groups and loadout, the
// guns' rounds, ammunition, tracers and shots events (and a gunner's flexible gun), the stations' doors,
// racks, release, guidance chance and jettison.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/crew/crew_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/tests/armament_fixture.h"
#include "objects/Planemodel/typedata/control_table.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "testing/recording_weapon.h"
#include "testing/scripted_rnd.h"
#include "testing/table_txt.h"
#include "testing/weapon_lists_double.h"

namespace planetest {
namespace {

// --- selection

TEST_F(ArmamentTest, SelectionStepsThroughTheGroupAndFallsBackToTheGuns) {
    begin();
    // Missiles on both pylons, bombs in the bay: two records of different groups.
    Aircraft* a = armed({{{0, 1, -1, 1}}, {{1, 1, -1, 1}}, {{2, 0, -1, 4}}});
    ASSERT_NE(a, nullptr);
    FlightState& f = a->flight();
    // The air start selected the first weapon of group 1, and both missile stations form it.
    EXPECT_EQ(f.selectedStation, 0);
    EXPECT_EQ(f.stores[0].state, 2);
    EXPECT_EQ(f.stores[1].state, 2);
    EXPECT_EQ(f.stores[2].state, 1);
    ASSERT_NE(f.flags & kFlightGunsSelected, 0u);
    struct Case {
        uint32_t group;
        int32_t step;
        int result;
        int32_t station;  // -1: the guns
    };
    // With the guns selected, stepping past the only weapon of a group selects no weapon.
    const Case cases[] = {{kWeaponGroup1, 1, 1, -1}, {kWeaponGroup1, 1, 1, 0},   {kWeaponGroup1, -1, 1, -1},
                          {kWeaponGroup2, 1, 1, 2},  {kWeaponGroup2, -1, 1, -1}, {kWeaponGroup2, -1, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(a->selectNextWeapon(c.group, c.step), c.result) << c.group << " " << c.step;
        EXPECT_EQ(f.selectedStation, c.station) << c.group << " " << c.step;
        EXPECT_EQ(f.selectedWeapon == nullptr, c.station == -1);
    }
    EXPECT_EQ(f.weaponKind, 4);  // bombs
}

// The AI pilot's orders through the aircraft's order part: select by mask (the Dart's radar seeker
// is mask 32, bombs 4), release, and the bay the pilot works (no automatic doors) opened and closed.
TEST_F(ArmamentTest, TheAIOrdersSelectByMaskReleaseAndWorkTheBay) {
    begin("[GameplayOptions]\nFlightModel=1\nAmmoUsage=2\n", armedJetData("BombBayOpenTime=1\n"));
    Aircraft* a = armed({{{0, 1, -1, 1}}, {{2, 0, -1, 4}}});
    ASSERT_NE(a, nullptr);
    FlightState& f = a->flight();
    f.selectedStation = -1;
    a->resetStoreStates();
    struct Case {
        int32_t order;
        int32_t result;
        int32_t station;
        bool bayOpen;
    };
    const Case cases[] = {
        {7, 1, 0, false},                      // mask 32: the Dart
        {7, 0, 0, false},                      // already selected
        {8, 1, 2, true},                       // mask 4: the bombs, and the AI opens the bay
        {14, 1, 2, false},                     // close the open bay
        {14, 0, 2, false},                     // nothing to close
        {13, 1, 2, true},                      // open it
        {13, 0, 2, true},  {5, 0, -1, false},  // mask 8: none aboard; the selection cleared, the bay closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(a->executeCommand(c.order, -1, nullptr), c.result);
        EXPECT_EQ(f.selectedStation, c.station);
        EXPECT_EQ((f.flags & kFlightBombBayOpen) != 0, c.bayOpen);
    }
    EXPECT_EQ(a->executeCommand(7, -1, nullptr), 1);
    EXPECT_EQ(a->executeCommand(12, -1, nullptr), 1);
    EXPECT_NE(f.flags & kFlightReleaseStore, 0u) << "the release begun";
}

TEST_F(ArmamentTest, WithoutGunsOneWeaponIsDeselectedAndSelectedInTurn) {
    begin();
    Aircraft* a = armed({{{0, 1, -1, 1}}});
    FlightState& f = a->flight();
    f.flags &= ~static_cast<uint32_t>(kFlightGunsSelected);
    ASSERT_NE(f.selectedWeapon, nullptr);  // the air start's selection
    const bool expectSelected[] = {false, true, false, true};
    for (bool selected : expectSelected) {
        EXPECT_EQ(a->selectNextWeapon(kWeaponGroup1, 1), selected ? 1 : 0);
        EXPECT_EQ(f.selectedWeapon != nullptr, selected);
    }
    // Stepping back from the first (and only) weapon deselects it instead of wrapping.
    EXPECT_EQ(a->selectNextWeapon(kWeaponGroup1, -1), 0);
    EXPECT_EQ(f.selectedWeapon, nullptr);
    EXPECT_EQ(f.selectedStation, 0);  // the number stays
}

TEST_F(ArmamentTest, PlayerSeesTheWeaponAndTheGunLoadout) {
    begin();
    Aircraft* a = armed({{{2, 0, -1, 4}}});
    playerControl(a);
    a->flight().selectedStation = -1;
    a->selectNextWeapon(kWeaponGroup2, 1);
    a->selectNextWeapon(kWeaponGroup2, 1);
    // Two guns of one type; then only group 1.
    a->stepGunGroups(1);
    const std::vector<std::string> expected = {"Selected: Bomb 250", "Selected: Cannon 20 (x2)",
                                               "Selected: Cannon 20"};
    EXPECT_EQ(msg.texts(), expected);
}

// Four guns of one type and a gun pod: the loadout names the type with its count, then the pod. The
// pod's gun is a fixed gun in the group after the type's highest by the station's group, fired by
// FIRE_PRIMARY_GUN; a jettison keeps the pod.
TEST_F(ArmamentTest, AGunPodIsOneMoreGunOfTheLoadout) {
    WeaponRecord& pod = weapons.add("Pod", kWeaponGunPod, kStoreType, 51);
    std::snprintf(pod.fullName, sizeof pod.fullName, "Gun Pod");
    std::snprintf(pod.gunPod.gunName, sizeof pod.gunPod.gunName, "Cannon");
    pod.gunPod.ammo = 50;
    pod.gunPod.muzzlePosition[1] = 1.5f;
    std::string data = armedJetData();
    const std::string bay = "SystemName[007]=Bay\n";
    data.replace(data.find(bay), bay.size(), bay + "SystemName[008]=GunL2\nSystemName[009]=GunR2\n");
    const std::string pylon = "[Pylon1]\nSystemType=WEAPON_STATION\nStationID=1\n";
    data.replace(data.find(pylon), pylon.size(), pylon + "StationGroupID=1\n");
    data +=
        "[GunL2]\nSystemType=FIXED_GUN\nGunGroup=1\nGunTypeName=Cannon\nMaxAmmo=100\nInputName=FIRE_GUN\n"
        "[GunR2]\nSystemType=FIXED_GUN\nGunGroup=3\nGunTypeName=Cannon\nMaxAmmo=100\nInputName=FIRE_GUN\n";
    start("[GameplayOptions]\nFlightModel=1\nAmmoUsage=2\n", data, mainText(),
          "[Control007]\nName=FIRE_GUN\nType=SINGLE_STATE\n[Control008]\nName=FIRE_PRIMARY_GUN\nType=SINGLE_"
          "STATE\n");
    Aircraft* a = armed({{{0, 3, -1, 1}}});
    ASSERT_NE(a, nullptr);
    WeaponStationSystem* s = station(a, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->podGun, nullptr);
    EXPECT_EQ(s->getGunPodGunGroup(), 3) << "the Jet's highest group is 2";
    EXPECT_STREQ(s->getGunPodName(), "Gun Pod");
    EXPECT_EQ(stores.size(), 1u) << "the pod itself";

    playerControl(a);
    a->flight().selectedGunGroups = -1;
    a->flight().flags |= kFlightGunsSelected;
    msg.messages.clear();
    a->showGunLoadout();
    EXPECT_EQ(msg.texts(), std::vector<std::string>{"Selected: Cannon 20 (x4), Gun Pod"});

    const int32_t trigger = controlTableIndexOf(moduleControlTable(), "FIRE_PRIMARY_GUN");
    ASSERT_GE(trigger, 0);
    a->flight().controls[trigger] = 1.0f;
    a->state.stepTime = 0.05f;
    stepHooks(s);
    ASSERT_EQ(rounds.size(), 1u) << "the pod's gun fires with the station";
    EXPECT_EQ(s->podGun->ammo, 49);

    a->flight().flags |= kFlightJettisonAll;
    stepHooks(s);
    EXPECT_STREQ(s->getGunPodName(), "Gun Pod") << "kept by a jettison";
}

TEST_F(ArmamentTest, GunGroupsRunThroughEveryCombination) {
    begin();
    Aircraft* a = armed({});
    // Groups 0 and 2 available (mask 5).
    const uint32_t up[] = {1, 4, 5, 1, 4};
    for (uint32_t m : up) {
        a->stepGunGroups(1);
        EXPECT_EQ(a->flight().selectedGunGroups, m);
    }
    const uint32_t down[] = {1, 5, 4, 1};
    for (uint32_t m : down) {
        a->stepGunGroups(-1);
        EXPECT_EQ(a->flight().selectedGunGroups, m);
    }
}

// The cockpit file's HUD modes (CAGED and AG) and ripple quantities (2, 4, 8): the modes from the
// Jet's own cockpit file or the default cockpit alike, the ripple lists only from its own; without
// any cockpit no mode is allowed.
using HudAndRipple = ArmamentTable<JetCockpit>;

TEST_P(HudAndRipple, HudModesAndRippleListsWrap) {
    const JetCockpit kind = GetParam();
    beginWithCockpit(
        kind, "[CockpitData]\nHUDMode=CAGED,AG\nRippleQuantity=2, 4, 8\n[CockpitSeat001]\nPosition=0,1,1\n");
    Aircraft* a = armed({});
    FlightState& f = a->flight();
    EXPECT_EQ(a->setHudMode(1), 0);
    EXPECT_EQ(a->setHudMode(2), kind == JetCockpit::kNone ? 0 : 1);
    if (kind != JetCockpit::kNone) {
        a->stepHudMode(1);
        EXPECT_EQ(f.hudMode, 0);
        a->stepHudMode(1);
        EXPECT_EQ(f.hudMode, 2);  // AA skipped
    }
    // Ripple lists only for a type with its own cockpit.
    const int16_t up[] = {1, 2, 0};
    for (int16_t i : up) {
        a->stepRippleQuantity(1);
        EXPECT_EQ(f.rippleIndex, kind == JetCockpit::kOwn ? i : 0);
    }
    a->stepRippleQuantity(-1);
    EXPECT_EQ(f.rippleIndex, kind == JetCockpit::kOwn ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Armament, HudAndRipple,
                         ::testing::Values(JetCockpit::kOwn, JetCockpit::kDefault, JetCockpit::kNone));

// --- release sequence

// --- guns

TEST_F(ArmamentTest, FourRoundsInALongStepAndOneShotsEventPerPress) {
    begin();
    Aircraft* a = armed({});
    a->flight().selectedGunGroups = 0x1;  // the left gun
    stepGuns(a, 0.05f, true);
    EXPECT_EQ(rounds.size(), 1u);  // at the press
    stepGuns(a, 0.2f, true);
    EXPECT_EQ(rounds.size(), 5u);  // four in the 0.2 s step
    for (int i = 0; i < 5; ++i) stepGuns(a, 0.05f, true);
    stepGuns(a, 0.05f, false);
    const std::vector<MissionEvent> shots = eventsOfKind(0);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].count, static_cast<int32_t>(rounds.size()));
    EXPECT_EQ(shots[0].value, 0);
    EXPECT_EQ(shots[0].reporterValue, 1);
    // The next press opens a new entry.
    stepGuns(a, 0.05f, true);
    EXPECT_EQ(eventsOfKind(0).size(), 2u);
}

TEST_F(ArmamentTest, TracersEverySixthRoundOutOfPhase) {
    begin();
    Aircraft* a = armed({});
    for (int i = 0; i < 6; ++i) stepGuns(a, 0.05f, true);
    ASSERT_EQ(rounds.size(), 12u);
    std::vector<int> tracerAt[2];
    for (size_t i = 0; i < rounds.size(); ++i)
        if (rounds[i].tracer != 0)
            tracerAt[rounds[i].position[0] < 1000.0 ? 0 : 1].push_back(static_cast<int>(i / 2));
    ASSERT_EQ(tracerAt[0].size(), 1u);
    ASSERT_EQ(tracerAt[1].size(), 1u);
    EXPECT_NE(tracerAt[0][0], tracerAt[1][0]);
}

// The armed Jet with a gunner station behind the cockpit and its flexible gun (keys added).
std::string gunnerJetData(const std::string& gunKeys) {
    std::string d = armedJetData();
    const std::string bay = "SystemName[007]=Bay\n";
    d.replace(d.find(bay), bay.size(), bay + "SystemName[008]=Gunner\nSystemName[009]=RearGun\n");
    return d +
           "[Gunner]\nSystemType=GUNNER_STATION\nGunnerID=1\n"
           "[RearGun]\nSystemType=FLEXIBLE_GUN\nGunnerID=1\nGunTypeName=Cannon\nMaxAmmo=100\n"
           "MuzzlePosition=0,-2,0.5\n" +
           gunKeys;
}

// The gunner's trigger for some steps of 0.05 s (the round interval), then released: a burst runs on
// for BurstAmount rounds after a single step of trigger, without one the gun fires only while the
// trigger is held; tracers every TracerLoading-th round, none at 0; an inactive station fires nothing.
TEST_F(ArmamentTest, TheFlexibleGunFiresTheGunnersBurstsAlongTheTurret) {
    struct Case {
        const char* name;
        const char* keys;
        int triggerSteps;
        bool stationActive;
        size_t rounds;
        int tracers;
    };
    const Case cases[] = {
        {"a burst of 10 after one step of trigger (every round a tracer by default)", "BurstAmount=10\n", 1,
         true, 10, 10},
        {"without a burst only while held", "BurstAmount=0\n", 3, true, 3, 3},
        {"a tracer every third round", "BurstAmount=9\nTracerLoading=3\n", 1, true, 9, 3},
        {"no tracers at 0", "BurstAmount=9\nTracerLoading=0\n", 1, true, 9, 0},
        {"an inactive station", "BurstAmount=10\n", 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        obj.objects.clear();
        msn.events.clear();
        rounds.clear();
        SetUp();
        begin("[GameplayOptions]\nFlightModel=1\nAmmoUsage=2\n", gunnerJetData(c.keys));
        Aircraft* a = armed({});
        ASSERT_NE(a, nullptr);
        std::vector<FlexibleGunSystem*> flexible = systems<FlexibleGunSystem>(a, kSystemFlexibleGun);
        ASSERT_EQ(flexible.size(), 1u);
        FlexibleGunSystem* gun = flexible[0];
        ASSERT_NE(gun->gunner, nullptr);
        GunnerStationSystem* station = gun->gunner;
        station->active = c.stationActive ? 1 : 0;
        station->turretYaw = 3.14159265f;  // straight back
        station->turretPitch = 0.0f;
        a->state.stepTime = 0.05f;
        for (int step = 0; step < 30; ++step) {
            station->firing = step < c.triggerSteps ? 1 : 0;
            gun->updateSystem();
        }
        ASSERT_EQ(rounds.size(), c.rounds);
        EXPECT_EQ(gun->ammo, static_cast<int16_t>(100 - c.rounds));
        int tracers = 0;
        for (const RoundCreateParams& r : rounds) {
            tracers += r.tracer;
            EXPECT_LT(r.direction[1], -0.99f) << "along the turret, backwards";
            EXPECT_LT(r.position[1], a->body.position.y) << "from the muzzle behind the centre";
        }
        EXPECT_EQ(tracers, c.tracers);
        // One shots event a burst, of the flexible gun's marker 0.
        const std::vector<MissionEvent> shots = eventsOfKind(0);
        ASSERT_EQ(shots.size(), c.rounds > 0 ? 1u : 0u);
        if (!shots.empty()) {
            EXPECT_EQ(shots[0].reporterValue, 0);
        }
    }
}

TEST_F(ArmamentTest, AGunWithoutARecordOrATimeBetweenRoundsIsSafe) {
    begin();
    guns.at(0).shotInterval = 0.0f;
    Aircraft* a = armed({});
    a->flight().selectedGunGroups = 0x1;
    playerControl(a);
    for (int i = 0; i < 3; ++i) stepGuns(a, 0.05f, true);
    EXPECT_EQ(rounds.size(), 3u);  // one a step, not an endless loop
    EXPECT_TRUE(logged("time between rounds"));
}

// --- stations

TEST_F(ArmamentTest, BayDoorsOpenBeforeTheFirstBomb) {
    begin();
    Aircraft* a = armed({{{2, 0, -1, 4}}});
    playerControl(a);
    FlightState& f = a->flight();
    f.selectedStation = -1;
    ASSERT_EQ(a->selectNextWeapon(kWeaponGroup2, 1), 1);
    f.flags |= kFlightBombBayOpen;
    a->startRelease();
    int steps = 0;
    while (launched() == 0 && steps < 100) {
        stepStations(a, 0.1f);
        ++steps;
        if ((f.flags & kFlightReleaseStore) == 0 && launched() == 0) a->startRelease();
    }
    EXPECT_EQ(steps, 20);  // 2.0 s: the doors must reach 2.0
    EXPECT_EQ(f.stores[2].quantity, 3);
    EXPECT_EQ(f.stores[2].state, 2);
}

TEST_F(ArmamentTest, LastStoreMovesTheSelectionOn) {
    begin("[GameplayOptions]\nFlightModel=1\n", armedJetData("AutomaticDoors=TRUE\nBombBayOpenTime=0\n",
                                                             "StationID=5\nAttachmentPosition=0,0,-1\n"));
    Aircraft* a = armed({{{2, 0, -1, 1}}, {{4, 0, -1, 1}}});
    FlightState& f = a->flight();
    f.selectedStation = -1;
    ASSERT_EQ(a->selectNextWeapon(kWeaponGroup2, 1), 1);
    EXPECT_EQ(f.selectedStation, 2);
    a->startRelease();
    stepStations(a, 0.05f);
    EXPECT_EQ(launched(), 1);
    EXPECT_EQ(f.stores[2].state, 0);
    EXPECT_EQ(f.selectedStation, 4);
}

// A store that the object manager steps after its aircraft in a pass (its handle above the
// aircraft's) is released at its pylon as the step leaves the aircraft but stays on its mount, still,
// for the rest of the pass: the station's next step lets it go, and so do the station's destruction
// and the aircraft's removal before that step.
TEST_F(ArmamentTest, AStoreSteppedAfterItsAircraftLeavesItsMountWhenTheStationNextSteps) {
    enum class By { kNextStep, kStationDestroyed, kAircraftRemoved };
    for (By by : {By::kNextStep, By::kStationDestroyed, By::kAircraftRemoved}) {
        SCOPED_TRACE(static_cast<int>(by));
        TearDown();
        obj.objects.clear();
        msn.events.clear();
        stores.clear();
        SetUp();
        begin();
        Aircraft* a = armed({{{0, 1, -1, 1}}}, 77);
        ASSERT_NE(a, nullptr);
        a->flight().selectedStation = 0;
        a->markSelectedWeapon();
        a->startRelease();
        stepStations(a, 0.05f);
        ASSERT_EQ(stores.size(), 1u);
        testkit::RecordingWeapon& dart = *stores[0];
        EXPECT_EQ(eventsOfKind(1).size(), 1u) << "released in the step";
        EXPECT_EQ(a->flight().stores[0].quantity, 0);
        EXPECT_FALSE(dart.launched) << "still on its mount";
        EXPECT_NEAR(dart.position.x, a->body.position.x - 2.0, 0.01) << "at the left pylon";
        EXPECT_NEAR(dart.velocity.y, 100.0f, 0.5f) << "with the aircraft's speed";
        WeaponStationSystem* station = nullptr;
        for (WeaponStationSystem* w : systems<WeaponStationSystem>(a, kSystemWeaponStation))
            if (w->getStationNumber() == 0) station = w;
        ASSERT_NE(station, nullptr);
        if (by == By::kNextStep) stepStations(a, 0.05f);
        if (by == By::kStationDestroyed) station->destroySystem(0, 0);
        if (by == By::kAircraftRemoved) a->setRemoved(1);
        EXPECT_TRUE(dart.launched);
        EXPECT_EQ(dart.launcherId, 77);
        EXPECT_EQ(eventsOfKind(1).size(), 1u);
    }
}

TEST_F(ArmamentTest, JettisonKeepsASingleGroupOneMissile) {
    begin("[GameplayOptions]\nFlightModel=1\n", armedJetData("AutomaticDoors=TRUE\nBombBayOpenTime=0.5\n"));
    Aircraft* a = armed({{{0, 1, -1, 1}}, {{1, 0, 2, 3}}, {{2, 0, -1, 4}}});
    FlightState& f = a->flight();
    const size_t made = stores.size();
    f.flags |= kFlightJettisonAll;
    for (int i = 0; i < 20; ++i) stepStations(a, 0.1f);
    EXPECT_EQ(f.stores[0].quantity, 1);
    EXPECT_EQ(f.stores[1].quantity, 0);
    EXPECT_EQ(f.stores[2].quantity, 0);
    EXPECT_EQ(obj.countOf("objDestroyObject"), static_cast<int>(made) - 1);
}

TEST_F(ArmamentTest, ControlEventsOfTheStores) {
    begin();
    Aircraft* a = armed({});
    FlightState& f = a->flight();
    f.flags |= kFlightDropTanks;
    struct Case {
        int32_t index;
        int handled;
        uint32_t set;
        uint32_t clear;
    };
    const Case cases[] = {{kEventBombBay, 1, kFlightBombBayOpen, 0},
                          {kEventBombBay, 1, 0, kFlightBombBayOpen},
                          {kEventJettisonAll, 1, kFlightJettisonAll, kFlightDropTanks},
                          {62, 0, 0, 0},
                          {22, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(handleArmamentControlEvent(*a, c.index), c.handled) << c.index;
        EXPECT_EQ(f.flags & c.set, c.set) << c.index;
        EXPECT_EQ(f.flags & c.clear, 0u) << c.index;
    }
}

// The pilot's own requests 23 and 24 jettison the drop tanks or every store; 65 and 66 tell whether
// no tanks are carried and whether the stores have gone.
TEST_F(ArmamentTest, ThePilotsJettisonRequestsAndTheQuestionsAfterThem) {
    begin();
    Aircraft* a = armed({});
    FlightState& f = a->flight();
    f.flags |= kFlightDropTanks;
    EXPECT_EQ(a->executeCommand(65, -1, nullptr), 0) << "tanks carried";
    EXPECT_EQ(a->executeCommand(66, -1, nullptr), 0);
    a->executeCommand(23, -1, nullptr);
    EXPECT_EQ(f.flags & (kFlightDropTanks | kFlightJettisonTanks), kFlightJettisonTanks);
    EXPECT_EQ(a->executeCommand(65, -1, nullptr), 1);
    EXPECT_EQ(a->executeCommand(66, -1, nullptr), 0);
    a->executeCommand(24, -1, nullptr);
    EXPECT_NE(f.flags & kFlightJettisonAll, 0u);
    EXPECT_EQ(a->executeCommand(66, -1, nullptr), 1);
}

TEST_F(ArmamentTest, BadLoadsAreRefusedWithALogLine) {
    begin();
    AircraftRecord r = airborne();
    r.loads[0] = StationLoad{99, -1, 1, 0};  // no such weapon
    r.loads[1] = StationLoad{0, 0, 3, 0};    // a bomb as its own rack
    Aircraft* a = makeAirframe(r);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flight().stores[0].weaponType, -1);
    EXPECT_EQ(a->flight().stores[0].quantity, 0);
    EXPECT_EQ(a->flight().stores[1].quantity, 0);
    EXPECT_TRUE(logged("unknown weapon type 99"));
    EXPECT_TRUE(logged("is no rack"));
    EXPECT_EQ(stores.size(), 0u);
}

// --- tables of whole set-ups

struct ReleaseCase {
    const char* name;
    int effectiveness;
    bool player;
    uint32_t flags;
    int ownCockpit;
    int expectedReleases;  // in 2 s after one press
};
using ReleaseSequence = ArmamentTable<ReleaseCase>;

TEST_P(ReleaseSequence, StoresPerPress) {
    const ReleaseCase& c = GetParam();
    // The ripple lists in the Jet's own cockpit file, or in the default cockpit where they do nothing.
    beginWithCockpit(
        c.ownCockpit ? JetCockpit::kOwn : JetCockpit::kDefault,
        "[CockpitData]\nRippleQuantity=2,4\nRippleInterval=100\n[CockpitSeat001]\nPosition=0,1,1\n",
        "[GameplayOptions]\nFlightModel=1\nWeaponEffectiveness=" + std::to_string(c.effectiveness) + "\n",
        armedJetData("AutomaticDoors=TRUE\nBombBayOpenTime=0\n"));
    bomb->flags = c.flags;
    Aircraft* a = armed({{{2, 0, -1, 4}}});
    if (c.player) playerControl(a);
    ASSERT_EQ(a->type()->hasOwnCockpit, c.ownCockpit);
    a->flight().rippleIndex = 1;
    a->flight().selectedStation = -1;
    ASSERT_EQ(a->selectNextWeapon(kWeaponGroup2, 1), 1);
    a->startRelease();
    for (int i = 0; i < 40; ++i) stepStations(a, 0.05f);
    EXPECT_EQ(launched(), c.expectedReleases);
    EXPECT_EQ(eventsOfKind(1).size(), static_cast<size_t>(c.expectedReleases));
}

INSTANTIATE_TEST_SUITE_P(
    Armament, ReleaseSequence,
    ::testing::Values(ReleaseCase{"single", 0, true, kWeaponGroup2, 0, 1},
                      ReleaseCase{"pair", 2, true, kWeaponGroup2, 0, 2},
                      ReleaseCase{"no_pair_for_the_AI", 2, false, kWeaponGroup2, 0, 1},
                      ReleaseCase{"ripple_without_own_cockpit", 0, true, kWeaponGroup2 | kWeaponRipple, 0, 1},
                      ReleaseCase{"ripple_of_4", 0, true, kWeaponGroup2 | kWeaponRipple, 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct AmmoCase {
    const char* name;
    int usage;
    bool player;
    size_t rounds;  // fired by a 100-round gun held for 20 s
};
using AmmoUsage = ArmamentTable<AmmoCase>;

TEST_P(AmmoUsage, RoundsOfAHundredRoundGun) {
    const AmmoCase& c = GetParam();
    begin("[GameplayOptions]\nFlightModel=1\nAmmoUsage=" + std::to_string(c.usage) + "\n");
    Aircraft* a = armed({});
    if (c.player) playerControl(a);
    a->flight().selectedGunGroups = 0x1;
    for (int i = 0; i < 400; ++i) stepGuns(a, 0.05f, true);
    EXPECT_EQ(rounds.size(), c.rounds);
}

INSTANTIATE_TEST_SUITE_P(Armament, AmmoUsage,
                         ::testing::Values(AmmoCase{"player_full", 2, true, 100},
                                           AmmoCase{"player_half", 1, true, 200},
                                           AmmoCase{"player_none", 0, true, 400},
                                           AmmoCase{"AI", 0, false, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RackCase {
    const char* name;
    int32_t station;  // 0 left, 1 right
    const char* flags;
    int16_t quantity;
    float firstX;  // of the first store placed, relative to the station
};
using RackPlaces = ArmamentTable<RackCase>;

TEST_P(RackPlaces, MirroredAndLimited) {
    const RackCase& c = GetParam();
    std::string data = armedJetData();
    const std::string key = "StationID=" + std::to_string(c.station + 1) + "\n";
    data.insert(data.find(key) + key.size(), c.flags);
    begin("[GameplayOptions]\nFlightModel=1\n", data);
    Aircraft* a = armed({{{c.station, 0, 2, 3}}});
    EXPECT_EQ(a->flight().stores[c.station].quantity, c.quantity);
    ASSERT_EQ(stores.size(), static_cast<size_t>(c.quantity) + 1);  // the rack first
    const float stationX = c.station == 0 ? -2.0f : 2.0f;
    EXPECT_NEAR(stores[1]->mountOffset[0] - stationX, c.firstX, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Armament, RackPlaces,
    ::testing::Values(RackCase{"left", 0, "", 3, -0.3f}, RackCase{"right_mirrored", 1, "", 3, 0.3f},
                      RackCase{"left_outside", 0, "RackLimitOutsideOnly=TRUE\n", 2, -0.3f},
                      RackCase{"right_outside", 1, "RackLimitOutsideOnly=TRUE\n", 2, 0.3f},
                      RackCase{"right_inside", 1, "RackLimitInsideOnly=TRUE\n", 2, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A rocket pod carries four rockets, each at its pod position lowered by half the difference of the
// two diameters; they leave one a press like any stores, and the pod stays on its pylon. Each launch
// starts the pod's firing effect at its rear for one firing interval.
TEST_F(ArmamentTest, ARocketPodCarriesAndReleasesItsRockets) {
    WeaponRecord& rocket = weapons.add("Rocket", kWeaponMissile, kStoreType, 51);
    rocket.diameter = 0.1f;
    rocket.mass = 10.0f;
    WeaponRecord& pod = weapons.add("RocketPod", kWeaponDispenser, kStoreType, 51);
    pod.diameter = 0.5f;
    pod.mass = 50.0f;
    pod.dispenser.carried = &rocket;
    pod.dispenser.carriedIndex = 3;
    pod.dispenser.carriedCount = 4;
    for (int i = 0; i < 4; ++i) pod.dispenser.positions[i][0] = -0.15f + 0.1f * static_cast<float>(i);
    pod.length = 2.0f;
    pod.dispenser.firingRate = 6.0f;  // 0.17 s of effect a launch
    std::snprintf(pod.dispenser.effectName, sizeof pod.dispenser.effectName, "PodBlast");
    pod.dispenser.effectId = -1;
    pts.effectTypes.push_back("PodBlast");
    const int32_t blast = static_cast<int32_t>(pts.effectTypes.size()) - 1;
    begin();
    Aircraft* a = armed({{{0, 4, -1, 1}}});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flight().stores[0].quantity, 4);
    ASSERT_EQ(stores.size(), 5u) << "the pod, then its rockets";
    // Attachment at z -0.5, lowered by (0.5 - 0.1) / 2 in the pod and by the rocket's own radius.
    EXPECT_NEAR(stores[1]->mountOffset[2], -0.75f, 1e-5f);
    EXPECT_NEAR(stores[4]->mountOffset[0], -2.0f + 0.15f, 1e-5f);
    a->flight().selectedStation = 0;
    a->markSelectedWeapon();
    for (int press = 0; press < 4; ++press) {
        a->startRelease();
        for (int i = 0; i < 10; ++i) stepStations(a, 0.05f);
    }
    EXPECT_EQ(launched(), 4);
    EXPECT_FALSE(stores[0]->launched) << "the pod stays";
    EXPECT_EQ(a->flight().stores[0].quantity, 0);
    // Each launch: the effect started, kept while its 0.17 s run (three steps of 0.05 s), then let
    // go; at the pod's rear (attachment y 0, half the pod's length behind, the pod's radius below).
    int blasts = 0, fresh = 0;
    for (const auto& start : pts.effectStarts())
        if (start.type == blast) {
            ++blasts;
            fresh += start.fresh ? 1 : 0;
            EXPECT_NEAR(start.record.position[1] - a->body.position.y, -1.0, 1e-3);
            EXPECT_NEAR(start.record.position[2] - a->body.position.z, -0.75, 1e-3);
        }
    EXPECT_EQ(blasts, 4 * 3);
    EXPECT_EQ(fresh, 4);
}

// A networked aircraft's guided launch is announced through the mission's object creation: the
// weapon by name where it leaves; the network copy of an aircraft drops its store instead (the
// weapon comes through the network) and logs nothing.
TEST_F(ArmamentTest, ANetworkedLaunchIsAnnouncedAndACopyDropsItsStore) {
    begin();
    std::vector<WeaponCreateParams> announced;
    std::vector<std::pair<int32_t, int32_t>> typeGroup;
    msn.onCreate = [&](int32_t type, int32_t group, void* record) -> ObjectHandle {
        announced.push_back(*static_cast<const WeaponCreateParams*>(record));
        typeGroup.emplace_back(type, group);
        return kNoObject;
    };
    Aircraft* owner = armed({{{0, 1, -1, 1}}});
    ASSERT_NE(owner, nullptr);
    owner->setObjectFlags(owner->getObjectFlags() | 0x8);  // NETOBJECT
    owner->flight().selectedStation = 0;
    owner->markSelectedWeapon();
    owner->startRelease();
    stepStations(owner, 0.05f);
    ASSERT_EQ(launched(), 1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_STREQ(announced[0].weaponName, "Dart");
    EXPECT_EQ(announced[0].weaponIndex, -1);
    EXPECT_EQ(announced[0].byName, 1);
    EXPECT_EQ(typeGroup[0], std::make_pair(kStoreType, 51));
    EXPECT_NEAR(announced[0].position[0], owner->body.position.x - 2.0, 0.01) << "at the left pylon";
    EXPECT_NEAR(announced[0].velocity[1], 100.0f, 0.5f) << "the aircraft's speed along the weapon";
    EXPECT_EQ(eventsOfKind(1).size(), 1u);

    Aircraft* copy = armed({{{0, 1, -1, 1}}});
    ASSERT_NE(copy, nullptr);
    copy->setObjectFlags(copy->getObjectFlags() | 0x4);  // REMOTEOBJECT
    const int32_t firedFrom = 0;                         // the owner's release message names its station
    copy->handleNetworkMessage(2, &firedFrom, 4);
    EXPECT_EQ(copy->flight().selectedStation, 0);
    EXPECT_EQ(copy->getProperty(26), 1) << "the release waits for the copy's step";
    stepStations(copy, 0.05f);
    EXPECT_EQ(copy->getProperty(26), 0) << "taken by the release";
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[1]->isActive(), 0) << "removed";
    EXPECT_FALSE(stores[1]->launched);
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(eventsOfKind(1).size(), 1u) << "the copy logs no launch";
}

// A guided air-to-ground missile of an AI aircraft flies to the pilot's target when it is on the
// ground; an aircraft does not count, and without a ground object the missile takes the mission target
// the pilot attacks (it flew unguided before).
TEST_F(ArmamentTest, AGroundWeaponTakesTheGroundObjectOrTheMissionTarget) {
    obj.statusFlags["GROUND"] = 0x100;
    begin();
    WeaponRecord& agm = weapons.add("Awl", kWeaponMissile, kStoreType, 51);
    agm.guided.seeker.seekerType = 4;  // position guidance
    agm.reliability = 100.0f;
    agm.launchLoadLimit = 10.0f;
    const int32_t awl = weapons.findType("Awl");
    const ObjectFlags ground = objectModuleState().status.ground, air = objectModuleState().status.air;
    ASSERT_NE(ground, 0u);
    constexpr ObjectHandle kMissionTarget = 0x40000003;
    const struct {
        const char* what;
        ObjectFlags flags;  // of the pilot's target; 0 for none
        ObjectHandle mission;
        ObjectHandle expected;
    } cases[] = {
        {"a ground object", ground, kNoObject, 500},
        {"the ground object before the mission target", ground, kMissionTarget, 500},
        {"an aircraft does not count", air, kNoObject, kNoObject},
        {"the mission target in the aircraft's place", air, kMissionTarget, kMissionTarget},
        {"no object: the mission target", 0, kMissionTarget, kMissionTarget},
    };
    for (const auto& c : cases) {
        Aircraft* a = armed({{{0, awl, -1, 1}}});
        ASSERT_NE(a, nullptr);
        testkit::OrderedObject unit;
        unit.position = DVec3{1000.0, 6000.0, 0.0};
        unit.setObjectFlags(c.flags);
        if (c.flags != 0) {
            obj.add(500, &unit);
            a->pilot().changeTarget(500);
        }
        a->pilot().groundTargetId = c.mission;
        a->flight().selectedStation = 0;
        a->markSelectedWeapon();
        testkit::ScriptedRnd rnd{0.0f, 0.0f, 0.0f};  // the separation's draws, the skill's chance
        RndInterface* previous = moduleGlobals().rnd;
        moduleGlobals().rnd = &rnd;
        const size_t before = stores.size() - 1;
        a->startRelease();
        stepStations(a, 0.05f);
        moduleGlobals().rnd = previous;
        obj.add(500, nullptr);
        ASSERT_TRUE(stores[before]->launched) << c.what;
        EXPECT_EQ(stores[before]->target, c.expected) << c.what;
    }
}

struct GuidanceCase {
    const char* name;
    double distance;
    float draw;
    ObjectHandle target;  // the launched missile's
};
using GuidanceChance = ArmamentTable<GuidanceCase>;

// At 0 m from its target the player's missile guides with 25 %; at its minimum range or beyond always.
TEST_P(GuidanceChance, NearTheMinimumRange) {
    const GuidanceCase& c = GetParam();
    begin("[GameplayOptions]\nFlightModel=1\nWeaponEffectiveness=2\n");
    Aircraft* a = armed({{{0, 1, -1, 1}}});
    playerControl(a);
    testkit::OrderedObject enemy;
    enemy.position = DVec3{1000.0 + c.distance, 1000.0, 1000.0};
    obj.add(500, &enemy);
    a->pilot().changeTarget(500);
    ASSERT_EQ(a->pilot().getTargetID(), 500);
    a->flight().selectedStation = 0;
    a->markSelectedWeapon();
    testkit::ScriptedRnd rnd{0.0f, 0.0f, c.draw};  // the separation's two draws come first
    RndInterface* previous = moduleGlobals().rnd;
    moduleGlobals().rnd = &rnd;
    a->startRelease();
    stepStations(a, 0.05f);
    moduleGlobals().rnd = previous;
    obj.add(500, nullptr);
    ASSERT_EQ(launched(), 1);
    EXPECT_EQ(stores[0]->target, c.target);
}

INSTANTIATE_TEST_SUITE_P(Armament, GuidanceChance,
                         ::testing::Values(GuidanceCase{"close_lucky", 0.0, 0.2f, 500},
                                           GuidanceCase{"close_unlucky", 0.0, 0.3f, kNoObject},
                                           GuidanceCase{"at_minimum", 1000.0, 0.99f, 500},
                                           GuidanceCase{"beyond", 2000.0, 0.99f, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace planetest
