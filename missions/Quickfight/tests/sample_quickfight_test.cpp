// QuickfightControl (on the test's globals) on the sample game: Landscape, LexiconA, Entityhub and
// Sortiebook loaded for real from the built game folder, the sample's Quickfight.ini, option choices,
// theatre, nations and aircraft types; draws from a scripted RND.
#include <gtest/gtest.h>

#include <string>

#include "missions/Quickfight/quickfight_control.h"
#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/roster/squadron_pilot.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"

namespace {

class SampleQuickfightTest : public ::testing::Test {
protected:
    void SetUp() override {
        rnd.whenEmpty = 0.5f;
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        opt = core.acquire<OptInterface>("OPT");
        ASSERT_EQ(control.msnInit(), 1);
    }
    void TearDown() override {
        control.msnShutdown();
        if (opt != nullptr) core.release("OPT", opt);
        world.close(core, ter, obj, mmg);
    }
    bool logged(const std::string& part) const { return core.log.mentions(part); }

    testkit::ScriptedRnd rnd;
    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder().use(&rnd)};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    OptInterface* opt = nullptr;
    QuickfightControl control;
};

TEST_F(SampleQuickfightTest, TheSampleChoicesMakeTheModuleIniMission) {
    ASSERT_NE(opt->optLoadOptions("Options.ini"), nullptr);
    control.msnCreateMission(nullptr);
    const MissionData& data = control.missionData;
    EXPECT_EQ(data.header.missionKind, 0);
    EXPECT_STREQ(data.header.mapName, "Selkie");
    // 11:00 and half of the 30 minutes' deviation.
    EXPECT_EQ(data.header.startTime.hours, 11);
    EXPECT_EQ(data.header.startTime.minutes, 15);
    EXPECT_EQ(data.header.startDate.year, 1956);
    ASSERT_EQ(data.aircraftMissions.count(), 2);
    EXPECT_EQ(data.groundMissions.count(), 1);
    const int32_t swift = missionModule().aircraftTypes->findType("Swift");
    EXPECT_EQ(data.playerAircraftType, swift);
    AircraftMissionRecord* player = control.msnGetAircraftMission(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->members[0].aircraftType, swift);
    EXPECT_EQ(player->members[0].squadronMarking, 1);
    EXPECT_EQ(player->members[0].aircraftNumber, 3);
    EXPECT_EQ(player->objectiveId, 1) << "the sweep is against the enemy pair, not the player's own flight";
    ASSERT_NE(control.playerNation, nullptr);
    EXPECT_STREQ(static_cast<NationRecord*>(control.playerNation)->name, "Northern Air Arm");
    EXPECT_FLOAT_EQ(control.radioExchange.startRadioDelay, 20.0f);
    EXPECT_NE(control.screens[kDebriefingScreen], nullptr);
    EXPECT_EQ(control.msnGetModeIni(), control.moduleIni);
}

TEST_F(SampleQuickfightTest, TheFlightsEventCallsStaySilent) {
    ASSERT_NE(opt->optLoadOptions("Options.ini"), nullptr);
    control.msnCreateMission(nullptr);
    obj->objInitObjectTypes();
    ASSERT_EQ(control.msnCreateMissionObjects(), 1);
    control.msnStartMission();
    // The core's reactions to detections and contacts speak only while no such call was made in the
    // chatter's period; instant action marks it made, and no chatter period ever re-arms it.
    for (int frame = 0; frame < 50; ++frame) control.msnUpdate(1.0f);
    EXPECT_EQ(control.radio.combatCallMade, 1);
    control.msnEndMission();
    control.msnDestroyMissionObjects();
    obj->objReleaseObjectTypes();
}

TEST_F(SampleQuickfightTest, AnUnlistedAircraftTypeCreatesNothing) {
    // The sample's choices with another type, changed in memory only.
    ASSERT_NE(opt->optLoadOptions("Options.ini"), nullptr);
    IniFile* choices = nullptr;
    ASSERT_EQ(opt->optGetOptions(&choices), 1);
    choices->iniSetString("Quickfight", "AircraftType", "Zeppelin");
    opt->optReleaseOptions(&choices);
    control.msnCreateMission(nullptr);
    EXPECT_EQ(control.missionData.aircraftMissions.count(), 0);
    EXPECT_EQ(control.missionData.playerAircraftType, -1);
    EXPECT_TRUE(logged("Quickfight: the aircraft type Zeppelin is not in the type list"));
}

// The player's wingman is a pilot of a squadron roster of the player's nation, as a mission file's
// wingmen are: the debriefing's statistics row and events name him, he flies the player's aircraft with
// the flight's stores, and his pilot is the roster's (the flight's objects are made with him).
TEST_F(SampleQuickfightTest, TheWingmanIsARosterPilotWithANameAndTheFlightsStores) {
    ASSERT_NE(opt->optLoadOptions("Options.ini"), nullptr);
    control.msnCreateMission(nullptr);
    AircraftMissionRecord* player = control.msnGetAircraftMission(0);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->size, 2);
    char name[64] = "";
    control.msnGetFlightMemberShortName(0, 1, name, sizeof name);
    EXPECT_STRNE(name, "") << "the wingman's row and events name him";
    const auto* nation = static_cast<NationRecord*>(control.playerNation);
    ASSERT_NE(nation, nullptr);
    ASSERT_EQ(control.roster.pilots.size(), 1u);
    const SquadronPilot* wingman = control.roster.pilots[0];
    EXPECT_EQ(wingman->memberSlot, 1);
    EXPECT_STREQ(wingman->record.nationName, nation->name);
    EXPECT_NE(std::string(name).find(wingman->record.lastName), std::string::npos) << name;
    int stores = 0;
    for (int32_t s = 0; s < kStationLoads; ++s) {
        EXPECT_EQ(player->members[1].loads[s].weaponType, player->members[0].loads[s].weaponType) << s;
        EXPECT_EQ(player->members[1].loads[s].count, player->members[0].loads[s].count) << s;
        stores += player->members[1].loads[s].weaponType >= 0 ? 1 : 0;
    }
    EXPECT_GT(stores, 0) << "the Swift's loadout for the sweep";
    obj->objInitObjectTypes();
    ASSERT_EQ(control.msnCreateMissionObjects(), 1);
    EXPECT_EQ(player->crew[1], wingman) << "the roster's pilot flies the wingman's aircraft";
    control.msnDestroyMissionObjects();
    obj->objReleaseObjectTypes();
}

// Every start and waypoint of the sample's instant action lies inside the world area in which the
// sample's flight keeps its objects: the map less Flight.ini's Border on each side. A point beyond it
// holds its flight against the edge; the player's Swift, sent south to a waypoint 2 km past the edge,
// flew on at speed with its position fixed on the border.
TEST_F(SampleQuickfightTest, EveryStartAndWaypointLiesInsideTheWorldArea) {
    ASSERT_NE(opt->optLoadOptions("Options.ini"), nullptr);
    control.msnCreateMission(nullptr);
    IniFile flight("Flight.ini", 0, 0, 0);
    const double border = flight.iniGetFloat("WorldSettings", "Border", 10000.0f);
    ASSERT_EQ(ter->terSelectTerrain("Selkie"), 1);
    TerrainEntry* map = nullptr;
    ter->terGetCurrentTerrain(&map);
    ASSERT_NE(map, nullptr);
    const double maxX = map->Width - border, maxY = map->Height - border;
    ASSERT_LT(border, maxX);
    auto inside = [&](const MissionRecordCommon& r, const char* what) {
        SCOPED_TRACE(what);
        const double* points[1 + kMissionWaypoints] = {r.position};
        for (int16_t i = 0; i < r.waypointCount; ++i) points[1 + i] = r.waypoints[i].position;
        for (int i = 0; i <= r.waypointCount; ++i) {
            EXPECT_GE(points[i][0], border) << "point " << i;
            EXPECT_LE(points[i][0], maxX) << "point " << i;
            EXPECT_GE(points[i][1], border) << "point " << i;
            EXPECT_LE(points[i][1], maxY) << "point " << i;
        }
    };
    MissionData& data = control.missionData;
    ASSERT_EQ(data.aircraftMissions.count(), 2);
    for (int32_t i = 0; i < data.aircraftMissions.count(); ++i)
        inside(*control.msnGetAircraftMission(i), "aircraft mission");
    for (int32_t i = 0; i < data.groundMissions.count(); ++i)
        inside(*static_cast<const GroundMissionRecord*>(listGetAt(data.groundMissions, i)), "ground mission");
}

}  // namespace
