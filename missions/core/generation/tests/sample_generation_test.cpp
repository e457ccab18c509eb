// A generated mission over the sample game: its settings, formations, nations, callsign lists, the
// Selkie theatre and its aircraft and ground unit types read from the built game folder (Landscape,
// LexiconA, Entityhub and Sortiebook loaded for real, the object list with the aircraft and ground
// type modules), the core's own random numbers seeded. Four flights and two ground groups are
// generated, then the player's flight is armed from the stores of its nation and year (the Swift's
// stations from its data file, the generated sample weapon list) and manned from a squadron roster;
// all is written out as text, which must equal the golden file; the same seed gives the same text,
// another seed a different one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/file_manager.h"
#include "host/core/interface_manager.h"
#include "missions/core/generation/generation.h"
#include "missions/core/loadout/loadout_planner.h"
#include "missions/core/loadout/tests/sample_stores.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/waypoint_timing.h"
#include "missions/core/roster/squadron_pilot.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/dates.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/sample_mission_world.h"
#include "testing/temp_dir.h"

namespace {

// Runs the generation steps against the real sample data and checks the outcome as text. SetUp
// opens the world, starts mission control and loads the theatre; generate then seeds the random
// numbers, builds flights and ground groups through the flight and group helpers, and passes them
// to describe, after which armAndMan loads and crews the first flight and adds its own lines.
// Everything works on the one control member, so generate clears the missions before it builds new
// ones. The draws share one random sequence, which makes the order of the calls part of the
// expected result.
class SampleGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside a helper only leaves that helper; the wrapper makes SetUp stop as
        // well, before the interface pointers are used.
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        ASSERT_EQ(control.msnInit(), 1);
        aircraft = missionModule().aircraftTypes;
        ground = missionModule().groundTypes;
        ASSERT_NE(aircraft, nullptr);
        ASSERT_NE(ground, nullptr);
        ASSERT_EQ(control.targetModel.tamLoadTheater("Selkie"), 1);
        // Needs the theatre loaded by the line before, as well as the terrain pointer filled in by
        // world.open.
        control.nations.readTheaterData(ter, &control.formations);
    }
    void TearDown() override {
        // Mission control shuts down while the world's modules are still open, the reverse of the
        // order in SetUp.
        control.msnShutdown();
        world.close(core, ter, obj, mmg);
    }

    // Creates a flight and hands it to the mission's list, returning the pointer for further
    // setup. The type is drawn for the year in the header, so the start date must be set before
    // this is called. A draw that finds nothing leaves type at -1, which describe prints as "-".
    AircraftMissionRecord* flight(int16_t nation, int16_t missionType, int16_t role, int32_t from, int32_t to,
                                  int16_t size) {
        AircraftMissionRecord* r = aircraftMissionCreate();
        r->nationId = nation;
        r->missionType = missionType;
        r->departureArea = from;
        r->targetArea = to;
        r->size = size;
        r->type =
            msnPickAircraftType(control, role, 0, 0, control.missionData.header.startDate.year, 0, nation);
        control.missionData.aircraftMissions.listAppend(r);
        return r;
    }
    // Places a group at an offset from the area's position, with dx to the east and dy to the
    // north. For example, (0, -3000) is 3 km due south of the area. Alignment, heading and units
    // are left to the caller.
    GroundMissionRecord* group(int16_t nation, int32_t type, int32_t area, double dx, double dy) {
        GroundMissionRecord* g = groundMissionCreate();
        g->nationId = nation;
        g->type = type;
        double p[2] = {0.0, 0.0};
        control.targetModel.tamGetAreaPosition(area, p);
        g->position[0] = p[0] + dx;
        g->position[1] = p[1] + dy;
        control.missionData.groundMissions.listAppend(g);
        return g;
    }

    // The whole generated mission for a seed, as text.
    std::string generate(uint32_t seed) {
        // The test calls this three times on the same control, so flights and groups of the
        // previous run must go first.
        control.msnClearMissions();
        // The draws below continue from this seed. Adding, removing or reordering a call that
        // draws changes the golden text even if the mission rules stay the same.
        moduleGlobals().rnd->rndSetSeed(seed);
        msnBeginGeneratedMission(control);
        MissionParams& header = control.missionData.header;
        header.startDate = CalendarDate{1995, 4, 12};
        // This index only feeds the start time and the weather. The flights draw their own types
        // later, so flights[0] may end up with a different one.
        const int32_t player = msnPickAircraftType(control, kRoleAttack, 0, 0, 1995, 0, 1);
        missionRandomStartTime(control, player, &header.startTime);
        missionGenerateWeather(control, player, 0);
        msnPickRandomCallsignSet(control);

        // Areas: 0 Selkie Field, 1 Gull Strip, 2 Selkie Harbour, 3 Ben Mor Radar, 4 Rubha Missile Site,
        // 5 Gull Camp. Nations: 1 Northern Air Arm, 2 Skerry Republic, 3 the volunteers.
        AircraftMissionRecord* flights[] = {
            flight(1, kMissionStrike, kRoleAttack, 0, 4, 2), flight(1, kMissionCap, kRoleFighter, 0, 1, 4),
            flight(2, kMissionCap, kRoleFighter, 1, 2, 2), flight(3, kMissionCas, kRoleAttack, 0, 5, 2)};
        // The flights reach their objectives five minutes apart: 1800, 2100, 2400 and 2700
        // seconds. The braced list above is evaluated from left to right, so the type draws also
        // happen in the order written.
        float objectiveTime = 1800.0f;
        for (AircraftMissionRecord* r : flights) {
            aircraftMissionPickAltitude(control, *r);
            aircraftMissionBuildWaypoints(control, *r);
            // Works back from the objective over the waypoints and count that
            // aircraftMissionBuildWaypoints has just filled, so it has to follow that call.
            waypointsTimeFromObjective(control.waypoints, r->waypointCount, r->waypoints, objectiveTime);
            objectiveTime += 300.0f;
            aircraftMissionAssignCallsign(control, *r);
        }
        // A Northern tank group attacking Gull Camp, a Skerry gun group defending Gull Strip (the sample
        // has static guns for every nation).
        const int32_t friendly = static_cast<int32_t>(missionModule().friendly);
        const int32_t enemy = static_cast<int32_t>(missionModule().enemy);
        GroundMissionRecord* attack =
            group(1, msnPickGroundUnitType(control, kGroundRoleTank, 0, 1, 1), 5, 0, -3000);
        attack->alignment = friendly;
        // The group's present position becomes the attack point and the group is moved back from
        // it. With the 2 km seen in the ground tests, a group 3 km south of the camp starts 5 km
        // south of it, heading north.
        groundMissionBuildRoute(control, *attack, 5);
        // The percentage picks a size between the formation's base and total: in the ground tests
        // 50 percent between 4 and 16 gives 10.
        groundMissionSetupFormation(control, *attack, kGroundGroupUnits, 50);
        // Units are laid out from the group's position, heading, formation and size, so this comes
        // after the calls that set them.
        groundMissionSetupObjects(control, *attack);
        // Drawn for the whole enemy side rather than for nation 2 alone. The final 1 allows the
        // fall-back to the type nearest in service year when none fits.
        GroundMissionRecord* guns =
            group(2, control.msnPickGroundUnitTypeForSide(kGroundRoleStaticAaa, enemy, 1), 1, 300, 400);
        guns->alignment = enemy;
        // A defending group gets a heading but no route: speed and waypoint count become 0. Facing
        // outwards from an offset of (300, 400), the heading is atan(300 / 400), about 0.6435
        // radians east of north.
        groundMissionSetupObjectType(control, *guns, 1);
        groundMissionSetupFormation(control, *guns, kGroundGroupUnits, 25);
        groundMissionSetupObjects(control, *guns);

        // Must be set before armAndMan, which generates the roster from this nation. It is the
        // nation of flights[0] too.
        control.playerNation = control.nations.nationListGetById(1);
        msnAssignSpecialCallsigns(control);
        control.missionData.missionNumber = missionNumberFromDate(header.startDate);
        // Kept as a statement of its own because C++ does not fix the order in which the operands
        // of + are evaluated; this way the mission is described before armAndMan changes the
        // flight.
        const std::string text = describe(flights, {attack, guns});
        return text + armAndMan(*flights[0]);
    }

    // The player's flight: a strike load fitted to limited stores, and its roster placed with the
    // player at position 1.
    std::string armAndMan(AircraftMissionRecord& r) {
        std::ostringstream out;
        // A pilot line holds a name of up to 159 characters and ten numbers, which fits; snprintf
        // would cut off anything longer.
        char line[512];
        LoadoutPlanner planner;
        planner.control = &control;
        planner.flight = &r;
        // The planner always works with the Swift's stations, whatever type was drawn for the
        // flight, which keeps the station numbers below meaningful.
        planner.type = &stores.swift;
        planner.weapons = &stores.weapons;
        // A Viper either side; three bombs in the bay each, more than the stores hold for the flight.
        r.loads[0] = {stores.weapon("Viper"), -1, 1, 0};
        r.loads[2] = {stores.weapon("Viper"), -1, 1, 0};
        // The flight is created with two aircraft, so three bombs each ask for six in total. The
        // second value names the rack; the Vipers have -1 there.
        r.loads[3] = {stores.weapon("Mallet"), stores.weapon("Quad Rack"), 3, 0};
        planner.loadoutBuildStationGroups();
        // The "before" lines are printed after this call, so they show the state before
        // loadoutBuildDefault, not before all planning.
        planner.loadoutAutoFill(1, 100);
        // Both lambdas capture by reference, so each call prints the stores or loads as they are
        // at that moment.
        auto storesLine = [&](const char* what) {
            out << what;
            for (const StoreEntry& e : planner.stores)
                out << " " << stores.weapons.getTypeName(e.weaponType) << "=" << e.count;
            out << "\n";
        };
        // Prints stations 0 to 3 as station, weapon and count, such as 0:Viperx1. A negative
        // weapon type is shown as "-" and is never looked up.
        auto loadsLine = [&](const char* what) {
            out << what;
            for (int s = 0; s < 4; ++s)
                out << " " << s << ":"
                    << (r.loads[s].weaponType >= 0 ? stores.weapons.getTypeName(r.loads[s].weaponType) : "-")
                    << "x" << r.loads[s].count;
            out << "\n";
        };
        storesLine("stores before");
        loadsLine("loads before");
        planner.loadoutBuildDefault();
        loadsLine("loads after");
        storesLine("stores after");

        SquadronRoster& roster = control.roster;
        // One pilot fewer than the flight's size, since the player takes a place: a flight of two
        // asks for 1. The cast relies on playerNation having been taken from the nation list.
        roster.rosterGenerate(static_cast<NationRecord*>(control.playerNation), r.size - 1);
        // The 1 is the player's position. The two counts are the positions in the flight's
        // formation at levels 1 and 2.
        roster.rosterAssignFlight(r, 1, control.formations.formationListGetPositionCount(r.formationType, 1),
                                  control.formations.formationListGetPositionCount(r.formationType, 2));
        for (const SquadronPilot* p : roster.pilots) {
            char name[160];
            pilotGetRankName(*p, name, sizeof name);
            std::snprintf(line, sizeof line,
                          "pilot %s: rank %d female %d level %d points %d morale %d fatigue %d missions %d "
                          "kills %d/%d slot %d\n",
                          name, p->record.rank, p->record.female, p->skillLevel, p->skillPoints,
                          p->currentMorale, p->record.fatigue, p->record.missionsFlown, p->record.airKills,
                          p->record.groundKills, p->memberSlot);
            out << line;
        }
        return out.str();
    }

    // Takes the array by reference with its length in the type, so a fifth flight in generate will
    // not compile until this signature changes too. Numbers are printed with fixed decimals, so a
    // difference smaller than the last digit does not show in the comparison.
    std::string describe(AircraftMissionRecord* const (&flights)[4],
                         std::initializer_list<GroundMissionRecord*> groups) {
        std::ostringstream out;
        char line[256];
        const MissionData& d = control.missionData;
        const MissionWeather& w = d.weather;
        std::snprintf(line, sizeof line, "mission %d  start %02d:%02d:%02d +%d day\n", d.missionNumber,
                      d.header.startTime.hours, d.header.startTime.minutes, d.header.startTime.seconds,
                      d.header.startTime.days);
        out << line;
        std::snprintf(
            line, sizeof line,
            "weather %d  alt %.1f thick %.1f fog %.3f high %d/%.1f contrail %.1f wind %.3f rad %.2f "
            "gust %.2f\n",
            w.weatherType, w.weatherAlt, w.weatherThickness, w.fogAmount, w.hasHighLayer, w.highLayerAlt,
            w.contrailAlt, w.startWindDirection, w.startWindSpeed, w.windGustingAmount);
        out << line;
        std::snprintf(line, sizeof line, "special ground %d fac %d tacc %d %s\n", d.callsigns.ground,
                      d.callsigns.fac, d.callsigns.tacc, d.callsigns.taccName);
        out << line;
        for (const AircraftMissionRecord* r : flights) {
            std::snprintf(line, sizeof line, "flight %s #%d nation %d type %s mission %d size %d class %d\n",
                          r->name, r->callsign, r->nationId,
                          r->type >= 0 ? aircraft->getTypeName(r->type) : "-", r->missionType, r->size,
                          r->altitudeClass);
            out << line;
            for (int i = 0; i < r->waypointCount; ++i) {
                const MissionWaypoint& p = r->waypoints[i];
                std::snprintf(line, sizeof line, "  %d cmd %d obj %d (%.1f, %.1f, %.1f) v %.2f t %.1f\n", i,
                              p.command, p.objective, p.position[0], p.position[1], p.position[2], p.speed,
                              p.arrivalTime);
                out << line;
            }
        }
        for (const GroundMissionRecord* g : groups) {
            std::snprintf(
                line, sizeof line,
                "group %s nation %d type %s formation %d size %d heading %.4f speed %.1f route %d\n", g->name,
                g->nationId, g->type >= 0 ? ground->getType(g->type, nullptr)->name : "-", g->formationType,
                g->size, g->heading, g->speed, g->waypointCount);
            out << line;
            // Relies on groundMissionSetupObjects having run: it fills the units and stores back
            // the size it used, at most 31 in the ground tests, so the loop reads only units that
            // were laid out.
            for (int i = 0; i < g->size; ++i) {
                const GroundObjectRecord& u = g->objects[i];
                std::snprintf(line, sizeof line, "  unit %d (%.1f, %.1f)\n", i, u.head.position.x,
                              u.head.position.y);
                out << line;
            }
        }
        return out.str();
    }

    // Members are constructed in this order and destroyed in reverse. The working folder must
    // change before the core, which is brought up in the current folder, and it is restored only
    // after everything below is gone.
    testkit::ScopedWorkingDir cwd{SAMPLE_GAME_DIR};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    MissionControlBase control;
    ObjectTypeList* aircraft = nullptr;
    GroundTypeList* ground = nullptr;
    loadouttest::SampleStores stores{"Models\\Swift\\SwiftData.ini", SAMPLE_GAME_DIR};
};

// The sample's loaded types in 1995: each flyable nation has a fighter and an attack type of its own,
// of different years; each side's nation has a tank, a truck, a ship and an air-defence type to field.
TEST_F(SampleGenerationTest, EachNationHasTheTypesGenerationNeeds) {
    moduleGlobals().rnd->rndSetSeed(1995);
    // The ground draws take no year argument and go by this date, while the aircraft draws are
    // given 1995 directly.
    control.missionData.header.startDate = CalendarDate{1995, 4, 12};
    int32_t flyable = 0;
    for (int32_t nation = 1; nation <= 3; ++nation) {
        if (!control.msnGetNationPlayerFlyable(nation)) continue;
        ++flyable;
        const int32_t fighter = msnPickAircraftType(control, kRoleFighter, 0, 0, 1995, 1, nation);
        const int32_t attack = msnPickAircraftType(control, kRoleAttack, 0, 0, 1995, 1, nation);
        // Stops here on a -1, so that the getType calls below get a real index.
        ASSERT_GE(fighter, 0) << nation;
        ASSERT_GE(attack, 0) << nation;
        AircraftTypeRecord* f = nullptr;
        AircraftTypeRecord* a = nullptr;
        ASSERT_EQ(aircraft->getType(fighter, &f), 1);
        ASSERT_EQ(aircraft->getType(attack, &a), 1);
        // Also fails if both draws return the same type, as one record has a single start year.
        EXPECT_NE(f->missionData.serviceStartYear, a->missionData.serviceStartYear)
            << aircraft->getTypeName(fighter) << " " << aircraft->getTypeName(attack);
    }
    EXPECT_EQ(flyable, 2) << "the Northern Air Arm and the volunteers";
    const struct {
        const char* kind;
        std::vector<int16_t> roles;
    } kinds[] = {{"tank", {kGroundRoleTank}},
                 {"truck", {kGroundRoleTransport}},
                 {"ship", {kGroundRoleCargoShip, kGroundRolePatrolBoat, kGroundRoleWarship}},
                 {"air defence",
                  {kGroundRoleMobileAaa, kGroundRoleStaticAaa, kGroundRoleMobileSam, kGroundRoleStaticSam}}};
    for (int32_t nation : {1, 2})
        for (const auto& k : kinds) {
            bool found = false;
            // One role of the kind is enough, and no further draw is made once one is found. The
            // final 0 turns off the nearest-year fall-back that generate allows, so a type out of
            // service in 1995 does not count.
            for (int16_t role : k.roles)
                found = found || msnPickGroundUnitType(control, role, 0, nation, 0) >= 0;
            EXPECT_TRUE(found) << "nation " << nation << " " << k.kind;
        }
}

TEST_F(SampleGenerationTest, OneSeedOneMission) {
    const std::string text = generate(1995);
    const std::string golden = std::string(GENERATION_GOLDEN_DIR) + "/generated_mission.txt";
    // Binary mode keeps line endings as they are, so the golden file must contain plain \n to
    // match the generated text.
    std::ifstream in(golden, std::ios::binary);
    // Without a golden file the new text is written and the test still fails, so a fresh file
    // cannot pass unnoticed; the next run compares against it. Deleting the file is therefore the
    // way to renew it after an intended change.
    if (!in) {
        std::ofstream(golden, std::ios::binary) << text;
        FAIL() << "no golden text: written to " << golden << "; check it and commit it";
    }
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str());
    // Repeating the seed on a control that has already generated a mission also shows that nothing
    // left over from the first run reaches the text.
    EXPECT_EQ(generate(1995), text) << "the same seed";
    // 1996 is only a seed here; the mission date stays 12 April 1995.
    EXPECT_NE(generate(1996), text) << "another seed";
}

}  // namespace
