// The sample game's missions loaded by a mission-control object of the test (on the host's globals)
// with Sortiebook, Entityhub, LexiconA and Landscape loaded for real from the built game folder: the
// aircraft type list is a double naming the Swift's folder until the aircraft type module is loaded,
// and the weapon names of its loadout file are looked up in a table. Checked against the files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/tests/test_constants.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/mission_params.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/sample_mission_world.h"
#include "testing/temp_dir.h"

namespace {

using missiontest::kRad;
class SampleMissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fileManager().fmgPushDirectory();  // the folder stack keeps its block once it has one
        fileManager().fmgPopDirectory();
        baseline = core.heapBlocks();
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        ASSERT_EQ(control.msnInit(), 1);
        // The Swift as the aircraft type module will list it.
        std::string folder = std::string(SAMPLE_GAME_DIR) + "/Models/Swift";
        for (char& c : folder)
            if (c == '/') c = '\\';
        types.types.push_back(
            {"Swift", "Swift", folder, "SwiftLoadouts.ini", "Northern Air Arm", 1, 200, 400});
        missionModule().aircraftTypes = &types;
        MissionTypeLookups& l = missionTypeLookups();
        l.weaponContext = &weapons;
        l.weaponFind = [](void* context, const char* name) {
            const auto& list = *static_cast<std::vector<std::string>*>(context);
            for (size_t i = 0; i < list.size(); ++i)
                if (strEqual(list[i].c_str(), name, 0)) return static_cast<int32_t>(i);
            return int32_t{-1};
        };
    }
    void TearDown() override {
        missionTypeLookups() = MissionTypeLookups{};
        control.msnShutdown();
        missionModule().aircraftTypes = nullptr;
        world.close(core, ter, obj, mmg);
        EXPECT_EQ(core.heapBlocks(), baseline) << "every block given back";
        for (const std::string& line : core.log.lines)
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
    AircraftMissionRecord& flight(int32_t i) { return *control.msnGetAircraftMission(i); }
    GroundMissionRecord& group(int32_t i) {
        return *static_cast<GroundMissionRecord*>(control.missionData.groundMissions.listSeek(i)->data);
    }
    int32_t side(const char* name) { return static_cast<int32_t>(obj->objGetStatusFlags(name)); }

    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    MissionControlBase control;
    testkit::FakeAircraftTypes types;
    std::vector<std::string> weapons = {"Dart", "Lance", "B250", "Twin Rack", "FuselageTank", "Sting"};
    size_t baseline = 0;
};

TEST_F(SampleMissionTest, TheStrikeAsItsFileWritesIt) {
    control.msnLoadMission("SelkieStrike");
    const MissionData& d = control.missionData;
    EXPECT_STREQ(d.name, "SelkieStrike");
    EXPECT_STREQ(d.header.aircraftTypeName, "SWIFT");
    EXPECT_STREQ(d.header.mapName, "SELKIE");
    EXPECT_EQ(d.header.startTime.hours, 10);
    EXPECT_EQ(d.header.startTime.minutes, 30);
    EXPECT_EQ(d.header.startDate.year, 1956);
    EXPECT_EQ(d.header.startDate.month, 6);
    EXPECT_EQ(d.header.startDate.day, 21);
    EXPECT_EQ(d.header.missionType, 4);
    EXPECT_EQ(std::strncmp(d.summary, "Destroy the guidance radar of the Rubha missile site.", 53), 0);
    EXPECT_EQ(d.playerAircraftType, 0);
    EXPECT_STREQ(control.targetModel.theatreName, "SELKIE");
    EXPECT_EQ(control.targetModel.tamGetAreaCount(), 10);
    EXPECT_EQ(control.targetModel.currentYear, 1956);

    // Six flights, two ground groups; the player leads the first.
    ASSERT_EQ(d.aircraftMissions.count(), 6);
    ASSERT_EQ(d.groundMissions.count(), 2);
    EXPECT_EQ(d.playerMissionIndex, 0);
    EXPECT_EQ(d.playerPosition, 0);
    EXPECT_EQ(control.playerAlignment, side("FRIENDLY"));
    EXPECT_EQ(control.playerNation, control.nations.nationListGetById(1));

    // Selkie Field 0, Gull Strip 1, Ben Mor Radar 3, Rubha Missile Site 4, Gull Camp 5, Kyle Strip 6, Bray
    // Strip 8: the pair against the site's defences starts nearest Bray Strip, its base; the scripted
    // reconnaissance's first point lies nearest Kyle Strip.
    struct Expected {
        const char* name;
        int16_t size;
        const char* side;
        int16_t nation;
        int16_t missionType;
        int16_t callsign;  // (set + 1) x 8 + entry of the nation's callsign list
        int32_t target;
        int32_t departure;
        int32_t landing;
        int16_t waypoints;
        int32_t flags;
    } flights[] = {
        {"FALCON", 2, "FRIENDLY", 1, 4, 16, 4, 0, 0, 11, kMissionStartOnGround},
        {"HOBBY", 2, "FRIENDLY", 1, 3, 18, 1, 0, 0, 6, 0},
        {"STORM", 2, "ENEMY", 2, 1, 8, 1, 1, 1, 4, 0},
        {"KESTREL", 1, "FRIENDLY", 1, 10, 19, 5, 0, 0, 2, 0},
        {"HARRIER", 2, "FRIENDLY", 1, 6, 20, 4, 8, 8, 3, 0},
        {"PETREL", 1, "FRIENDLY", 1, 16, 14, 6, 0, 0, 3, 0},
    };
    for (int32_t i = 0; i < 6; ++i) {
        const AircraftMissionRecord& m = flight(i);
        const Expected& e = flights[i];
        EXPECT_STREQ(m.name, e.name);
        EXPECT_EQ(m.size, e.size) << e.name;
        EXPECT_EQ(m.alignment, side(e.side)) << e.name;
        EXPECT_EQ(m.nationId, e.nation) << e.name;
        EXPECT_EQ(m.missionType, e.missionType) << e.name;
        EXPECT_EQ(m.callsign, e.callsign) << e.name;
        EXPECT_EQ(m.targetArea, e.target) << e.name;
        EXPECT_EQ(m.departureArea, e.departure) << e.name;
        EXPECT_EQ(m.landingArea, e.landing) << e.name;
        EXPECT_EQ(m.waypointCount, e.waypoints) << e.name;
        EXPECT_EQ(m.flags & ~kMissionSeadDefences, e.flags) << e.name;
        EXPECT_EQ(m.type, 0) << e.name;
        EXPECT_EQ(m.members[0].aircraftType, 0) << e.name;
    }
    // The player's flight: objective target 1 of the site, paint, squadron, numbers, loadout.
    const AircraftMissionRecord& player = flight(0);
    EXPECT_EQ(player.objectiveId, 0x40000004);
    ASSERT_NE(control.targetModel.tamGetTargetRecord(player.objectiveId), nullptr)
        << "a target the strike decides on";
    EXPECT_EQ(control.targetModel.tamGetTargetRecord(player.objectiveId)->type->kind, kKindSamRadar);
    EXPECT_EQ(player.formationType, control.formationFind("Pair"));
    EXPECT_EQ(player.textureSet, 1) << "the Navy set";
    EXPECT_EQ(player.squadron, 2);
    EXPECT_EQ(player.members[0].aircraftNumber, 11);
    EXPECT_EQ(player.members[1].aircraftNumber, 12);
    EXPECT_EQ(player.pilotTrainingStandard, 0);
    EXPECT_FLOAT_EQ(player.heading, 90 * kRad);
    EXPECT_EQ(player.waypoints[0].command, 4);
    EXPECT_EQ(player.waypoints[1].command, 5);
    EXPECT_EQ(player.waypoints[6].objective, 1);
    EXPECT_GT(player.waypoints[6].arrivalTime, player.waypoints[5].arrivalTime) << "times computed";
    EXPECT_FLOAT_EQ(player.waypoints[0].arrivalTime, 120.0f) << "the TaxiTime of MissionControl.ini";
    // Two B250 on the tandem rack under the fuselage, a Sting under each wing.
    const StationLoad strike[] = {{5, -1, 1, 0}, {2, 3, 2, 0}, {5, -1, 1, 0}, {-1, -1, 0, 0}, {-1, -1, 0, 0}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(player.loads[k].weaponType, strike[k].weaponType) << "load " << k;
        EXPECT_EQ(player.loads[k].rackType, strike[k].rackType) << "load " << k;
        EXPECT_EQ(player.loads[k].count, strike[k].count) << "load " << k;
    }
    // The escort: two-digit member numbers wrap; its second member's number is its own.
    EXPECT_EQ(flight(1).members[0].aircraftNumber, 98);
    EXPECT_EQ(flight(1).members[1].aircraftNumber, 5);
    EXPECT_EQ(flight(1).currentWaypoint, 1);
    EXPECT_EQ(flight(1).loads[0].weaponType, 1) << "ESCORT: AirToAirLongRange";
    // SEAD: its objective is the site's live defences as the enemy's air defences left them.
    const int32_t defences = control.targetModel.tamGetAreaAirDefenceCount(4);
    EXPECT_EQ(flight(4).objectiveId, defences);
    EXPECT_EQ(flight(4).ratingForSuccess, (50 * defences + 99) / 100);

    // The ground groups: the trucks on their road (the list's fifth type), the guns where they stand.
    EXPECT_STREQ(group(0).name, "Red Column");
    EXPECT_EQ(group(0).size, 4);
    EXPECT_EQ(group(0).type, 4);
    EXPECT_EQ(group(0).alignment, side("ENEMY"));
    EXPECT_EQ(group(0).waypointCount, 4);
    EXPECT_EQ(group(0).waypoints[3].command, 3);
    EXPECT_EQ(group(0).flags, kMissionMobileObject);
    EXPECT_EQ(group(1).size, 2);
    EXPECT_EQ(group(1).flags, 0);
    EXPECT_EQ(group(1).pilotTrainingStandard, 0);

    // FAC flights, weather, callsigns.
    EXPECT_EQ(d.sideFacFlight, 3);
    EXPECT_EQ(d.playerFacFlight, -1);
    EXPECT_EQ(d.weather.weatherType, kWeatherClear);
    EXPECT_FLOAT_EQ(d.weather.weatherAlt, 2500.0f);
    EXPECT_FLOAT_EQ(d.weather.weatherThickness, 400.0f);
    EXPECT_EQ(d.weather.hasHighLayer, 1);
    EXPECT_FLOAT_EQ(d.weather.highLayerAlt, 8000.0f);
    EXPECT_FLOAT_EQ(d.weather.fogAmount, 0.1f);
    EXPECT_FLOAT_EQ(d.weather.contrailAlt, 9000.0f);
    EXPECT_FLOAT_EQ(d.weather.startWindDirection, 270 * kRad);
    EXPECT_FLOAT_EQ(d.weather.startWindSpeed, 6.0f);
    EXPECT_FLOAT_EQ(d.weather.windGustingAmount, 1.5f);
    EXPECT_EQ(d.callsigns.ground, 1);
    EXPECT_EQ(d.callsigns.fac, 0);
    EXPECT_EQ(d.callsigns.tacc, 1);
    EXPECT_EQ(d.adjustStartPosition, 0);
    EXPECT_EQ(control.enemyAirDefenseActivity, 3);
}

TEST_F(SampleMissionTest, TheHeaderAloneChangesNothingAndALoadReplacesTheLast) {
    control.msnLoadMission("SelkieStrike");
    const MissionData& d = control.missionData;
    const std::string summary = d.summary;
    const void* firstFlight = d.aircraftMissions.first()->data;
    MissionParams header;
    missionParamsInit(&header);
    EXPECT_EQ(control.msnReadMissionHeader("SouthernPatrol", &header), 1);
    EXPECT_STREQ(header.aircraftTypeName, "SWIFT");
    EXPECT_EQ(header.missionType, 1);
    ASSERT_NE(header.summary, nullptr);
    EXPECT_STREQ(header.summary, "Patrol the southern approaches to Selkie Island.");
    EXPECT_EQ(d.summary, summary);
    EXPECT_EQ(d.aircraftMissions.count(), 6);
    EXPECT_EQ(d.aircraftMissions.first()->data, firstFlight);
    EXPECT_EQ(d.header.missionType, 4);
    EXPECT_STREQ(d.name, "SelkieStrike");

    // The patrol: its weather drawn (cloud at 2000 m or higher), its raid never created, the strike gone.
    control.msnLoadMission("SouthernPatrol");
    EXPECT_EQ(d.aircraftMissions.count(), 3);
    EXPECT_EQ(d.groundMissions.count(), 0);
    EXPECT_EQ(flight(1).randomChance, 0);
    EXPECT_GE(d.weather.weatherType, 0);
    EXPECT_LE(d.weather.weatherType, 4);
    EXPECT_GE(d.weather.weatherAlt, 2000.0f);
    EXPECT_EQ(d.sideFacFlight, -1);
    const size_t patrol = core.heapBlocks();
    control.msnLoadMission("SelkieStrike");
    control.msnLoadMission("SouthernPatrol");
    EXPECT_EQ(core.heapBlocks(), patrol) << "no records left behind";
    // The air-start copy differs only in its start positions.
    control.msnLoadMission("SelkieStrikeAir");
    EXPECT_EQ(d.adjustStartPosition, 1);
    EXPECT_EQ(d.aircraftMissions.count(), 5);
}

}  // namespace
