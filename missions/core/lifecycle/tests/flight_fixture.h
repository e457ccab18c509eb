// A mission through a flight, driven as the flight engine drives it: a mission-control object of the
// test (on the host's globals) registered as MSN, the real Entityhub with the real Flightgroup.so and
// the test aircraft type Planemodel in a test game folder, Sortiebook and LexiconA for real, and the
// recording doubles of the flight's other services. The object keeps a copy of every event it is
// told besides its own log.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/dll_manager.h"
#include "host/core/interface_manager.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/tests/test_constants.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/planemodel/flight_object_list.h"
#include "testing/planemodel/test_planemodel_api.h"
#include "testing/recording_env.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msg.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/recording_spc.h"
#include "testing/recording_vmg.h"
#include "testing/recording_wld.h"
#include "testing/scripted_ctl.h"
#include "testing/scripted_rnd.h"
#include "testing/terrain_double.h"
#include "testing/weapon_lists_double.h"

namespace flighttest {

using missiontest::kPi;

// Brings a whole flight up before each test and takes it apart afterwards. SetUp installs the
// modules, writes the ini texts below into the test folder, registers the doubles, loads the
// modules and the object list, and initialises the control before registering it as MSN. A test
// then adds records with flight(), calls load(), reads the control's status and the calls the
// doubles recorded, and ends with unload(); the pair may be repeated within one test. TearDown
// shuts the control down first and the services it used after it.
inline constexpr const char* kSettings =
    "[MissionControl]\r\nFormationFile=Formations.ini\r\nNationList=Nations.ini\r\nMaxEventLog=64\r\n"
    "[MenuScreens]\r\nDebriefingScreenName=Debrief\r\n"
    "[Waypoint]\r\nArrivalTimeDiff=120\r\nTaxiTime=120\r\nTakeoffTime=60\r\n"
    "[Map]\r\nFriendlyIcon=Friend.tga\r\nEnemyIcon=Foe.tga\r\nWaypointIcon=Point.tga\r\nIPIcon=Ip.tga\r\n"
    "TargetIcon=Target.tga\r\nFriendlyRunwayIcon=Field.tga\r\nEnemyRunwayIcon=FoeField.tga\r\n";
// One formation type with one level of two aircraft. Formation[01] names the section that holds
// the positions, here [Right]: the leader at the origin, the second member offset by 40, -40, 0.
// It is the first type, so flight() refers to it as formation type 0.
inline constexpr const char* kFormations =
    "[FormationType001]\r\nName=Pair\r\nLevel[01].Name=Element\r\nLevel[01].Size=2\r\n"
    "Level[01].Formation[01]=Right\r\n[Right]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=40,-40,"
    "0\r\n";
inline constexpr const char* kNations = "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\n"
                                        "[Nation002]\r\nName=Southmark\r\nAlignment=ENEMY\r\n";

// The static ground module's type list, as far as the lifecycle reads it: one warship that turns.
class ShipTypes final : public GroundTypeList {
public:
    // Speed over turn rate gives the turning radius, 10 / 0.05 = 200 m. The carrier patrol test
    // builds on it: waypoints of size 200 and a return leg 400 m to the side. Changing either
    // number moves those expected positions.
    ShipTypes() {
        ship.movement.maxRoadSpeed = 10.0f;
        ship.movement.maxTurnRate = 0.05f;
    }
    int32_t count() override { return 1; }
    const char* getTypeFullName(int32_t) override { return "Ship"; }
    const char* getTypeName(int32_t) override { return "Ship"; }
    // Any name finds type 0, so the type names in a test's ground data have no influence.
    int32_t findType(const char*) override { return 0; }
    // Index 0 is the one valid index; any other yields null, both as the result and through out.
    // out itself may be null.
    GroundTypeRecord* getType(int32_t index, GroundTypeRecord** out) override {
        GroundTypeRecord* r = index == 0 ? &ship : nullptr;
        if (out != nullptr) *out = r;
        return r;
    }
    int findTypeRecord(const char*, GroundTypeRecord** out) override {
        if (out != nullptr) *out = &ship;
        return 1;
    }
    const char* getDataFileName() override { return "Ships.ini"; }
    void reload() override {}
    // Keeps order and repeats, so a test can compare the whole list. Nothing here empties it, so
    // the marks of several loads in one test add up.
    void markTypeUsed(int32_t index) override { marked.push_back(index); }
    void loadMarkedTypes() override { ++loads; }
    void requestType(GroundUnitCreateParams*) override {}
    // Public because a test changes it between loads, for example to a turn rate of 0. getType
    // hands out this very record, not a copy, so a change made before load() is what the control
    // reads.
    GroundTypeRecord ship{};
    std::vector<int32_t> marked;
    int loads = 0;
};

class LoggingControl final : public MissionControlBase {
public:
    // The copy is taken before the base class handles the event, so events holds it whatever the
    // base does with its own log.
    int32_t msnLogEvent(const MissionEvent* event) override {
        events.push_back(*event);
        return MissionControlBase::msnLogEvent(event);
    }
    std::vector<MissionEvent> events;
};

class FlightFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"Entityhub", "Sortiebook", "LexiconA"})
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
        core.install(FLIGHTGROUP_MODULE);
        core.install(PLANEMODEL_MODULE, "Planemodel.so");
        core.dir.write("ObjectList.ini", testkit::kFlightObjectList);
        core.dir.write("MissionControl.ini", kSettings);
        core.dir.write("Formations.ini", kFormations);
        core.dir.write("Nations.ini", kNations);
        core.dir.write("Options.ini", "[GameplayOptions]\r\nMissionStart=0\r\n");
        ImInterface& im = core.im();
        // The manager takes a void pointer, so each double is first cast to its interface. Whoever
        // fetches it converts the pointer straight back to that interface, which is right only if
        // the address is that of the interface part.
        im.imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr);
        im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
        im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        im.imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
        im.imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        im.imRegisterInterface("PTS", static_cast<PtsInterface*>(&pts), nullptr);
        im.imRegisterInterface("SPC", static_cast<SpcInterface*>(&spc), nullptr);
        im.imRegisterInterface("ENV", static_cast<EnvInterface*>(&env), nullptr);
        im.imRegisterInterface("VMG", static_cast<VmgInterface*>(&vmg), nullptr);
        im.imRegisterInterface("CTL", static_cast<CtlInterface*>(&ctl), nullptr);
        ASSERT_EQ(core.load("Entityhub"), 1);
        ASSERT_EQ(core.load("Sortiebook"), 1);
        ASSERT_EQ(core.load("LexiconA"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        obj->objSetObjectDLLDirectory(core.dir.path().c_str());
        ASSERT_EQ(obj->objLoadObjectList("ObjectList.ini"), 1);
        mmg = core.acquire<MmgInterface>("MMG");
        mmg->mmgSetMissionControlDirectory("");
        mmg->mmgSetPilotDirectory("Pilots");
        opt = core.acquire<OptInterface>("OPT");
        opt->optLoadOptions("Options.ini");
        // The random source is a global shared by the whole process, so the old one is kept and
        // put back in TearDown. With an empty script each draw is 0.5, which makes
        // rndRandomInt(100) give 50 and the outcome of chances repeatable.
        savedRnd = moduleGlobals().rnd;
        moduleGlobals().rnd = &rnd;
        rnd.whenEmpty = 0.5f;
        ASSERT_EQ(control.msnInit(), 1);
        missionModule().groundTypes = &ships;
        missionModule().missileTypes = &weapons;
        // Registered last, after msnInit has succeeded, so that a lookup of MSN finds an
        // initialised control.
        im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&control), nullptr);
    }
    void TearDown() override {
        control.msnShutdown();
        ImInterface& im = core.im();
        im.imUnregisterInterface("MSN");
        moduleGlobals().rnd = savedRnd;
        // Null when the test never called load(), as the probe is taken there and not in SetUp.
        if (planes != nullptr) core.release("TPM", planes);
        core.release("OPT", opt);
        mmg->mmgUnloadAll();
        core.release("MMG", mmg);
        obj->objUnloadAll();
        core.release("OBJ", obj);
        // The modules are freed while the doubles are still registered, so a module that gives a
        // service back as it unloads can still find it.
        core.dll().dllFreeAllLibraries();
        for (const char* code : {"TER", "SND", "WLD", "MSG", "GFX", "PTS", "SPC", "ENV", "VMG", "CTL"})
            im.imUnregisterInterface(code);
        EXPECT_FALSE(core.log.contains("has reference count"));
    }

    // An aircraft mission of `size` at a place, on a side, its members set up and in formation.
    AircraftMissionRecord& flight(const char* name, int16_t size, double x, double y, double z,
                                  const char* side, int16_t randomChance = 100) {
        // The mission list holds the pointer itself, so the returned reference stays good while
        // more flights are added, until the missions are cleared.
        AircraftMissionRecord* r = aircraftMissionCreate();
        std::snprintf(r->name, sizeof r->name, "%s", name);
        r->size = size;
        r->type = 0;
        r->formationType = 0;
        r->randomChance = randomChance;
        r->alignment = static_cast<int32_t>(obj->objGetStatusFlags(side));
        r->position[0] = x;
        r->position[1] = y;
        r->position[2] = z;
        r->speed = 150.0f;
        // Has to follow the assignments above, since the members are worked out from the record's
        // size, position and formation.
        aircraftMissionSetupAircraft(*r);
        control.missionData.aircraftMissions.listAppend(r);
        return *r;
    }
    // The flight loads: the object types, then the mission's objects.
    int load() {
        obj->objInitObjectTypes();
        // Taken on the first load and kept for later ones, so TearDown has exactly one reference
        // to release.
        if (planes == nullptr) planes = core.acquire<TestPlaneProbe>("TPM");
        return control.msnCreateMissionObjects();
    }
    // The flight ends: the mission, its objects, then the object types.
    void unload() {
        // Ends the mission even when the test never started it. The objects go before their types,
        // the reverse of load().
        control.msnEndMission();
        control.msnDestroyMissionObjects();
        obj->objReleaseObjectTypes();
    }
    // Aircraft flights come first in this array and ground flights after them: with four aircraft
    // missions, index 4 is the first ground flight.
    FlightRecord* flightRecord(int32_t i) { return control.status.flights.record(i); }

    // Members are destroyed in reverse order of declaration, so core goes before the doubles and
    // the control whose addresses it was given. Keep core below them.
    testkit::FakeTerrain terrain;
    testkit::RecordingSnd snd;
    testkit::RecordingWld wld;
    testkit::RecordingMsg msg;
    testkit::RecordingGfx gfx;
    testkit::RecordingPts pts;
    testkit::RecordingSpc spc;
    testkit::RecordingEnv env;
    testkit::RecordingVmg vmg;
    testkit::ScriptedCtl ctl;
    testkit::ScriptedRnd rnd;
    ShipTypes ships;
    testkit::FakeWeaponTypes weapons;
    LoggingControl control;
    testkit::CoreBringup core;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    OptInterface* opt = nullptr;
    TestPlaneProbe* planes = nullptr;
    RndInterface* savedRnd = nullptr;
};
}  // namespace flighttest
