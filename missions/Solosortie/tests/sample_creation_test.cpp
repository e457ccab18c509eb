// SolosortieControl (on the test's globals) creating missions on the sample game: Landscape, LexiconA,
// Entityhub and Sortiebook loaded for real from the built game folder, the aircraft types of the real
// aircraft type module, the sample theatre, nations, settings and texts; draws from a scripted RND in
// the middle of their ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/file_manager.h"
#include "missions/Solosortie/solosortie_control.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/weapon_types.h"
#include "support/mission_params.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"
#include "testing/temp_dir.h"

namespace {

class SampleCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        rnd.whenEmpty = 0.5f;
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        ASSERT_EQ(control.msnInit(), 1);
        ASSERT_NE(missionModule().aircraftTypes, nullptr);
    }
    void TearDown() override {
        control.msnShutdown();
        world.close(core, ter, obj, mmg);
    }
    void create(int32_t missionType, const char* aircraftType, MissionSetupChoices choices = {}) {
        MissionSetupRequest request{};
        missionParamsInit(&request.params);
        request.params.missionType = missionType;
        strCopy(request.params.aircraftTypeName, aircraftType, sizeof request.params.aircraftTypeName);
        strCopy(request.params.mapName, "Selkie", sizeof request.params.mapName);
        request.choices = choices;
        control.msnCreateMission(&request.params);
    }
    bool logged(const std::string& part) const { return core.log.mentions(part); }
    int32_t side(const char* name) { return static_cast<int32_t>(obj->objGetStatusFlags(name)); }
    int32_t areaSide(int32_t area) { return control.targetModel.tamGetArea(area)->alignment; }

    testkit::ScriptedRnd rnd;
    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder().use(&rnd)};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    SolosortieControl control;
};

TEST_F(SampleCreationTest, EachOfferedTypeGetsAnAreaAndABase) {
    // Selkie Field 0, Gull Strip 1, Rubha Missile Site 4, Gull Camp 5, Kyle Strip 6, Ness Strip 7 (the
    // sample theatre): the draws in the middle give the player's Swift the friendly west coast's strip as
    // its base, and a sweep the enemy's strip by the missile site.
    const struct {
        int32_t type;
        int32_t tasked;
        const char* area;
        const char* name;
    } cases[] = {
        {0, kSoloSweep, "Ness Strip", "Fighter Sweep"},
        {3, kSoloEscort, "Gull Camp", "Escort"},
        {4, kSoloStrike, "Gull Camp", "Strike"},
        {5, kSoloCas, "Gull Camp", "Close Air Support"},
        {6, kSoloSead, "Rubha Missile Site", "Defence Suppression"},
        // The enemy's truck road runs from the missile site to Gull Strip.
        {7, kSoloArmedRecon, "Rubha Missile Site", "Armed Reconnaissance"},
        // An invalid type: logged, the reconnaissance with every activity at 1.
        {10, kSoloRecon, "Gull Camp", "Forward Air Control"},
    };
    const std::string aircraft = "Swift T.2 two-seat light strike jet";
    for (const auto& c : cases) {
        create(c.type, "Swift", {3, 1, 3, 3});
        const SoloTasking& t = control.tasking;
        EXPECT_EQ(t.missionType, c.tasked) << c.type;
        ASSERT_NE(t.area, -1) << c.type;
        ASSERT_NE(t.base, -1) << c.type;
        EXPECT_STREQ(control.targetModel.tamGetAreaName(t.area, 1), c.area) << c.type;
        EXPECT_STREQ(control.targetModel.tamGetAreaName(t.base, 1), "Kyle Strip") << c.type;
        EXPECT_EQ(areaSide(t.area) & side("ENEMY"), side("ENEMY")) << c.type;
        EXPECT_EQ(areaSide(t.base) & side("FRIENDLY"), side("FRIENDLY")) << c.type;
        EXPECT_EQ(control.missionData.name, aircraft + " " + c.name) << c.type;
        const int16_t level = c.tasked == c.type ? 3 : 1;  // a fallback sets every activity to 1
        EXPECT_EQ(control.enemyAirActivity, level) << c.type;
        EXPECT_EQ(control.enemyAirDefenseActivity, level) << c.type;
    }
    EXPECT_TRUE(logged("Invalid player mission type (10)!"));
    EXPECT_TRUE(logged("Solosortie: RECON over Gull Camp from Kyle Strip"));
}

TEST_F(SampleCreationTest, TheMissionsDateNationAndSide) {
    // Year draws give the first year of service (1985), then July 16 (the middle of the draws), moved
    // 8 months on out of the first year; time 3 (noon) at 11:30:30.
    create(4, "Swift", {3, 1, 0, 0});
    const MissionParams& h = control.missionData.header;
    EXPECT_EQ(h.missionKind, 1);
    EXPECT_EQ(h.startDate.year, 1986);
    EXPECT_EQ(h.startDate.month, 3);
    EXPECT_EQ(h.startDate.day, 16);
    EXPECT_EQ(h.startTime.hours, 11);
    EXPECT_EQ(h.startTime.minutes, 30);
    EXPECT_EQ(h.startTime.seconds, 30);
    EXPECT_EQ(control.targetModel.currentYear, 1986);
    ASSERT_NE(control.playerNation, nullptr);
    EXPECT_STREQ(static_cast<NationRecord*>(control.playerNation)->name, "Northern Air Arm");
    EXPECT_EQ(control.playerAlignment, side("FRIENDLY"));
    EXPECT_EQ(control.enemyAirActivity, 2) << "random: 1 + trunc(RND(2)) at the middle";
    EXPECT_EQ(control.friendlyAirActivity, 2);
    EXPECT_TRUE(
        logged("Solosortie: mission Swift T.2 two-seat light strike jet Strike, 1986-03-16 11:30:30"));

    // A type name that the list does not hold: refused, nothing created.
    create(4, "Nimbus");
    EXPECT_TRUE(
        logged("Solosortie: the aircraft type Nimbus is not in the type list, no mission is created!"));
    EXPECT_EQ(control.missionData.name[0], 0);
    EXPECT_EQ(control.tasking.area, -1);
}

TEST_F(SampleCreationTest, TheModuleLoadedByTheMissionManagerCreatesAMission) {
    mmg->mmgLoadMissionControlList("MissionControlList.ini");
    mmg->mmgLoadMissionControl("Solosortie");
    ASSERT_EQ(mmg->mmgIsMissionControlLoaded(), 1);
    EXPECT_TRUE(logged("Solosortie MissionControl DLL Initialized..."));
    auto* msn = core.acquire<MsnInterface>("MSN");
    ASSERT_NE(msn, nullptr);
    MissionSetupRequest request{};
    missionParamsInit(&request.params);
    request.params.missionType = 6;
    strCopy(request.params.aircraftTypeName, "Swift", sizeof request.params.aircraftTypeName);
    strCopy(request.params.mapName, "Selkie", sizeof request.params.mapName);
    request.choices = {5, 1, 2, 2};
    msn->msnCreateMission(&request.params);
    EXPECT_TRUE(logged("Solosortie: SEAD over Rubha Missile Site from Kyle Strip"));
    EXPECT_TRUE(logged(
        "Solosortie: mission Swift T.2 two-seat light strike jet Defence Suppression, 1986-03-16 15:30:30"));
    core.release("MSN", msn);
    mmg->mmgUnloadMissionControl();
    EXPECT_TRUE(logged("Solosortie MissionControl DLL Deinitialized..."));
    EXPECT_FALSE(core.registered("MSN"));
}

// A digest of a mission's flights and forces (aircraft numbers aside: they keep rising across missions).
std::string missionDigest(MissionData& data) {
    std::string digest;
    char line[256];
    for (ListNode* n = data.aircraftMissions.first(); n != nullptr; n = n->next) {
        const auto& m = *static_cast<const AircraftMissionRecord*>(n->data);
        std::snprintf(line, sizeof line, "A %s %d %d %d %d %d %d %d %d %d %.1f %.0f %.0f\n", m.name,
                      m.missionType, m.missionSubType, m.alignment, m.type, m.size, m.departureArea,
                      m.targetArea, m.objectiveId, m.waypointCount, static_cast<double>(m.startTime),
                      m.position[0], m.position[1]);
        digest += line;
    }
    for (ListNode* n = data.groundMissions.first(); n != nullptr; n = n->next) {
        const auto& g = *static_cast<const GroundMissionRecord*>(n->data);
        std::snprintf(line, sizeof line, "G %d %d %d %d\n", g.type, g.size, g.alignment, g.waypointCount);
        digest += line;
    }
    return digest;
}

TEST_F(SampleCreationTest, GeneratedMissionsOfEveryOfferedType) {
    const int32_t swift = missionModule().aircraftTypes->findType("Swift");
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11}) {
        create(type, "Swift", {3, 1, 3, 3});
        MissionData& data = control.missionData;
        ASSERT_GE(data.aircraftMissions.count(), 1) << type;
        const auto& player = *static_cast<const AircraftMissionRecord*>(data.aircraftMissions.first()->data);
        EXPECT_EQ(player.missionType, control.tasking.missionType) << "the player's flight first: " << type;
        EXPECT_EQ(player.type, swift) << type;
        EXPECT_EQ(player.alignment, side("FRIENDLY")) << type;
        int32_t friendly = 0, enemy = 0;
        for (ListNode* n = data.aircraftMissions.first(); n != nullptr; n = n->next) {
            const auto& m = *static_cast<const AircraftMissionRecord*>(n->data);
            EXPECT_GE(m.type, 0) << type;
            EXPECT_GE(m.departureArea, 0) << type;
            EXPECT_GT(m.waypointCount, 0) << type;
            EXPECT_GE(m.startTime, 0.0f) << type;
            ((m.alignment & side("FRIENDLY")) != 0 ? friendly : enemy) += m.size;
        }
        // A reconnaissance flight's stored size is 2 whatever it was counted with.
        if (control.tasking.missionType != kSoloRecon) {
            EXPECT_EQ(control.generator.friendlyCount(), friendly) << type;
            EXPECT_EQ(control.generator.enemyCount(), enemy) << type;
        }
        const std::string first = missionDigest(data);
        create(type, "Swift", {3, 1, 3, 3});
        EXPECT_EQ(missionDigest(data), first) << "the same draws give the same mission: " << type;
    }
}

// The flights a generated mission asks for find bases in range on the sample theatre (at least
// MinBaseRange from their target area, an airfield of their side each), so the missions are whole: an
// escort has the strike it escorts (the objective names it) and the sweep ahead of it, and the enemy's
// interceptors come up against both; a strike meets interceptors, a sweep and a defence suppression the
// enemy's patrols, a patrol (CAP) the enemy's raid and an interception the enemy's strike. (No sample
// type flies SEAD, so the defence-suppression support that some of them draw is never placed.)
TEST_F(SampleCreationTest, GeneratedMissionsAreWholeWithEveryFlightBased) {
    const struct {
        int32_t type;
        std::vector<std::pair<int32_t, bool>> flights;  // mission type, enemy's
    } cases[] = {
        {kSoloSweep, {{kSoloCap, true}}},
        {kSoloCap, {{kSoloSweep, true}}},
        {kSoloIntercept, {{kSoloStrike, true}}},
        {kSoloEscort, {{kSoloStrike, false}, {kSoloSweep, false}, {kSoloIntercept, true}}},
        {kSoloStrike, {{kSoloIntercept, true}}},
        {kSoloSead, {{kSoloCap, true}}},
    };
    for (const auto& c : cases) {
        core.log.clear();
        create(c.type, "Swift", {3, 1, 3, 3});
        EXPECT_EQ(control.tasking.missionType, c.type);
        std::vector<std::pair<int32_t, bool>> flown;
        for (ListNode* n = control.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
            const auto& m = *static_cast<const AircraftMissionRecord*>(n->data);
            EXPECT_GE(m.type, 0) << c.type;
            EXPECT_GE(m.departureArea, 0) << c.type;
            flown.emplace_back(m.missionType, (m.alignment & side("ENEMY")) != 0);
        }
        for (const auto& f : c.flights)
            EXPECT_NE(std::find(flown.begin(), flown.end(), f), flown.end())
                << c.type << ": no " << (f.second ? "enemy " : "friendly ") << f.first;
    }
    // The escort's objective is the strike it escorts.
    create(kSoloEscort, "Swift", {3, 1, 3, 3});
    const auto& player = *control.msnGetAircraftMission(0);
    const AircraftMissionRecord* strike = control.msnGetAircraftMission(player.objectiveId);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->missionType, kSoloStrike);
    EXPECT_EQ(strike->alignment & side("FRIENDLY"), side("FRIENDLY"));
}

// The sample's enemy has an aircraft type of its own (the Tern, flown from its two strips) and a truck road
// into its areas: a strike or a defence suppression draws its interceptors, a sweep meets its patrols,
// and an armed reconnaissance finds a convoy of the enemy's trucks.
TEST_F(SampleCreationTest, TheEnemyFliesTheTernAndDrivesItsTrucks) {
    const int32_t tern = missionModule().aircraftTypes->findType("Tern");
    ASSERT_GE(tern, 0);
    for (int32_t type : {kSoloStrike, kSoloSweep, kSoloSead}) {
        create(type, "Swift", {3, 1, 3, 3});
        int32_t ternFlights = 0;
        for (ListNode* n = control.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
            const auto& m = *static_cast<const AircraftMissionRecord*>(n->data);
            if ((m.alignment & side("ENEMY")) == 0) continue;
            EXPECT_EQ(m.type, tern) << type;
            const std::string base = control.targetModel.tamGetAreaName(m.departureArea, 1);
            EXPECT_TRUE(base == "Gull Strip" || base == "Ness Strip") << type << " " << base;
            ++ternFlights;
        }
        EXPECT_GT(ternFlights, 0) << type;
        EXPECT_GT(control.generator.enemyCount(), 0) << type;
    }
    create(kSoloArmedRecon, "Swift", {3, 1, 3, 3});
    EXPECT_EQ(control.tasking.missionType, kSoloArmedRecon);
    ASSERT_GE(control.missionData.groundMissions.count(), 1);
    const auto& convoy =
        *static_cast<const GroundMissionRecord*>(control.missionData.groundMissions.first()->data);
    EXPECT_EQ(convoy.alignment & side("ENEMY"), side("ENEMY"));
    EXPECT_GE(convoy.size, 4);
}

// The sample's ferry lane runs from Selkie Harbour to Gull Strip: an anti-ship mission goes for the
// enemy's end of it, where the enemy's freighter sets out along the lane towards the harbour.
TEST_F(SampleCreationTest, AnAntiShipMissionFindsTheEnemysFreighterOnTheFerryLane) {
    create(kSoloAntiShip, "Swift", {3, 1, 3, 3});
    EXPECT_EQ(control.tasking.missionType, kSoloAntiShip);
    EXPECT_STREQ(control.targetModel.tamGetAreaName(control.tasking.area, 1), "Gull Strip");
    ASSERT_GE(control.missionData.groundMissions.count(), 1);
    const auto& ships =
        *static_cast<const GroundMissionRecord*>(control.missionData.groundMissions.first()->data);
    EXPECT_EQ(ships.alignment & side("ENEMY"), side("ENEMY"));
    EXPECT_EQ(ships.type, missionModule().groundTypes->findType("CARGOSHIP"));
    EXPECT_GE(ships.size, 1);
    // The lane's seven points from its Gull Strip end, the group where it starts.
    ASSERT_EQ(ships.waypointCount, 7);
    EXPECT_DOUBLE_EQ(ships.waypoints[0].position[0], 16700.0);
    EXPECT_DOUBLE_EQ(ships.waypoints[0].position[1], 17800.0);
    EXPECT_DOUBLE_EQ(ships.waypoints[6].position[0], 15400.0);
    EXPECT_DOUBLE_EQ(ships.waypoints[6].position[1], 14500.0);
    EXPECT_DOUBLE_EQ(ships.position[0], 16700.0);
    EXPECT_DOUBLE_EQ(ships.position[1], 17800.0);
}

// Every flight of a generated mission is armed when it is set up: its members carry the flight's
// loads, fitted to the stores of its own side (the enemy's Terns the Skerry Republic's weapons, the
// friendly flights the Northern ones), so that fitting them again changes nothing; the player's
// limited stock joins the mission's stores for the loadout screen.
TEST_F(SampleCreationTest, EveryFlightCarriesAFittedLoadoutOfItsSidesStores) {
    auto* weapons = static_cast<WeaponTypeList*>(missionModule().missileTypes);
    ASSERT_NE(weapons, nullptr);
    auto nationOf = [&](int32_t weapon) {
        WeaponRecord* r = nullptr;
        return weapons->getType(weapon, &r) && r != nullptr ? std::string(r->nation) : std::string("?");
    };
    for (int32_t type : {kSoloSweep, kSoloStrike, kSoloSead}) {
        create(type, "Swift", {3, 1, 3, 3});
        MissionData& data = control.missionData;
        int32_t friendlyLoads = 0, enemyLoads = 0;
        for (ListNode* n = data.aircraftMissions.first(); n != nullptr; n = n->next) {
            const auto& m = *static_cast<const AircraftMissionRecord*>(n->data);
            const bool enemy = (m.alignment & side("ENEMY")) != 0;
            for (int32_t k = 0; k < m.size && k < kMissionMembers; ++k)
                for (int32_t s = 0; s < kStationLoads; ++s) {
                    EXPECT_EQ(m.members[k].loads[s].weaponType, m.loads[s].weaponType) << type << " " << s;
                    EXPECT_EQ(m.members[k].loads[s].count, m.loads[s].count) << type << " " << s;
                }
            auto again = std::make_unique<AircraftMissionRecord>(m);
            ASSERT_EQ(loadoutFitFlight(control, *again, 0, nullptr), 1) << type;
            for (int32_t s = 0; s < kStationLoads; ++s) {
                EXPECT_EQ(again->loads[s].weaponType, m.loads[s].weaponType) << type << " station " << s;
                EXPECT_EQ(again->loads[s].count, m.loads[s].count) << type << " station " << s;
                if (m.loads[s].weaponType < 0 || m.loads[s].count < 1) continue;
                EXPECT_EQ(nationOf(m.loads[s].weaponType) == "Skerry Republic Air Force", enemy) << type;
                ++(enemy ? enemyLoads : friendlyLoads);
            }
        }
        EXPECT_GT(friendlyLoads, 0) << type;
        EXPECT_GT(enemyLoads, 0) << type;
        const auto& player = *static_cast<const AircraftMissionRecord*>(data.aircraftMissions.first()->data);
        ASSERT_GT(data.stores.count(), 0) << type;
        for (const StationLoad& load : player.loads) {
            if (load.weaponType < 0 || load.count < 1) continue;
            int32_t stock = 0;
            for (ListNode* n = data.stores.first(); n != nullptr; n = n->next) {
                const auto& e = *static_cast<const StoreEntry*>(n->data);
                if (e.weaponType == load.weaponType) stock += e.count;
            }
            EXPECT_GE(stock, load.count * player.size) << type << " " << nationOf(load.weaponType);
        }
    }
    // An enemy flight given the Northern Sting either side is fitted to its own side's stores when it is
    // set up: its members carry the Skerry Republic's Barb of the same kind.
    AircraftMissionRecord* enemy = nullptr;
    for (ListNode* n = control.missionData.aircraftMissions.first(); n != nullptr && enemy == nullptr;
         n = n->next)
        if ((static_cast<AircraftMissionRecord*>(n->data)->alignment & side("ENEMY")) != 0)
            enemy = static_cast<AircraftMissionRecord*>(n->data);
    ASSERT_NE(enemy, nullptr);
    const int32_t sting = weapons->findType("Sting"), barb = weapons->findType("Barb");
    ASSERT_GE(sting, 0);
    ASSERT_GE(barb, 0);
    for (StationLoad& load : enemy->loads) load = StationLoad{-1, -1, 0, 0};
    enemy->loads[0] = {sting, -1, 1, 0};
    enemy->loads[2] = {sting, -1, 1, 0};
    aircraftMissionAssignStores(control, *enemy, 0);
    for (int32_t s : {0, 2}) {
        EXPECT_EQ(enemy->loads[s].weaponType, barb) << s;
        EXPECT_EQ(enemy->loads[s].count, 1) << s;
        EXPECT_EQ(enemy->members[enemy->size - 1].loads[s].weaponType, barb) << s;
    }
}

TEST_F(SampleCreationTest, TheBriefingAndRosterScreensLiveWithTheModule) {
    ASSERT_NE(control.screens[kBriefingScreen], nullptr);
    ASSERT_NE(control.screens[kRosterScreen], nullptr);
    void* first = nullptr;
    void* again = nullptr;
    EXPECT_EQ(control.msnOpenBriefingScreen(&first), 1);
    control.msnCloseBriefingScreen();
    EXPECT_EQ(control.msnOpenBriefingScreen(&again), 1);
    control.msnCloseBriefingScreen();
    EXPECT_EQ(first, again) << "the same object on every opening";
    EXPECT_EQ(first, control.screens[kBriefingScreen]);
    for (MenuScreen* screen : control.screens) EXPECT_NE(screen, nullptr) << "every place has its screen";
    control.msnShutdown();
    for (MenuScreen* screen : control.screens) EXPECT_EQ(screen, nullptr);
}

}  // namespace
