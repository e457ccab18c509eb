// A mission-control object for the tests of the mission file, the flight placement and the theatre
// state, on the test's own module globals (no services acquired): the object manager double for the
// status flags, a small theatre built in memory (loaded under the name "TESTLAND"), the formation,
// nation and callsign files written into the test's folder, the aircraft type list double, and
// mission control's type look-ups bound to the doubles. Everything is given back when it goes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "missions/core/mission_control_base.h"
#include "missions/core/mission_records.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "missions/core/squadron_list.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/fake_obj.h"
#include "testing/temp_dir.h"

namespace missiontest {

// Mission records made by a test are freed through missionRecordDestroy.
struct RecordFree {
    void operator()(MissionRecordCommon* r) const { missionRecordDestroy(r); }
};
using AircraftMission = std::unique_ptr<AircraftMissionRecord, RecordFree>;
using GroundMission = std::unique_ptr<GroundMissionRecord, RecordFree>;

inline constexpr const char* kFormations =
    "[FormationType001]\r\nName=Pair\r\nLevel[01].Name=Element\r\nLevel[01].Size=2\r\n"
    "Level[01].Formation[01]=Right\r\n"
    "[Right]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=40,-40,5\r\n";
inline constexpr const char* kNations =
    "[Nation001]\r\nName=Northland\r\nAlignment=FRIENDLY\r\nCallsignList=NorthCalls\r\n"
    "[Nation002]\r\nName=Southmark\r\nAlignment=ENEMY\r\nCallsignList=SouthCalls\r\n";
inline constexpr const char* kNorthCalls = "[DefaultCallsign]\r\nHeron\r\nOsprey\r\n"
                                           "[CallsignSet001]\r\nGannet\r\nPuffin\r\n"
                                           "[CallsignSet002]\r\nFalcon\r\nMerlin\r\nHobby\r\nKestrel\r\n";
inline constexpr const char* kSouthCalls = "[DefaultCallsign]\r\nRaven\r\n";

// The theatre's areas: index, name, centre, side, and whether it is an airfield.
struct AreaSetup {
    std::vector<theatretest::TargetSetup> targets;
    double x = 0.0;
    double y = 0.0;
    const char* side = "FRIENDLY";
};

class MissionFixture {
public:
    explicit MissionFixture(testkit::TempDir& dir) : dir_(dir) {
        for (const char* name : {"GROUND", "AIR", "FRIENDLY", "ENEMY", "NEUTRAL", "ASLEEP"})
            obj.objRegisterStatusFlag(name);
        MissionModuleValues& values = missionModule();
        saved_ = values;
        values.friendly = obj.objGetStatusFlags("FRIENDLY");
        values.enemy = obj.objGetStatusFlags("ENEMY");
        values.neutral = obj.objGetStatusFlags("NEUTRAL");
        values.allSides = values.friendly | values.enemy | values.neutral;
        values.flags.air = obj.objGetStatusFlags("AIR");
        values.flags.asleep = obj.objGetStatusFlags("ASLEEP");
        values.aircraftTypes = &types;
        values.targetModel = &control.targetModel;
        control.obj = &obj;
        moduleObjectManager() = &obj;
        dir.write("Formations.ini", kFormations);
        dir.write("Nations.ini", kNations);
        dir.write("NorthCalls.lst", kNorthCalls);
        dir.write("SouthCalls.lst", kSouthCalls);
        control.formations.readFormationFile("Formations.ini");
        control.nations.readNationList("Nations.ini", &control.formations);
        control.callsigns.callsignPerSet = 8;
        control.waypoints.taxiTime = 120.0f;
        control.waypoints.takeoffTime = 60.0f;
        control.waypoints.initialClimbDist = 9000.0f;
        control.waypoints.landApproachDist = 18000.0f;
        control.waypoints.landLineupDist = 7500.0f;
        control.waypoints.stackAltDiff = 300.0f;
        control.waypoints.arrivalTimeDiff = 120.0f;
        control.altitudes.low = 600.0;
        addSquadron("VF-21");
        addSquadron("VA-7");
        types.types.push_back(
            {"Jet", "Test Jet", folder("Aircraft\\Jet"), "Loadouts.ini", "Southmark", 1, 150, 300});
        types.types.push_back({"Lifter", "Test Lifter", folder("Aircraft\\Lifter"), "", "", 3, 0, 0});
        bindLookups();
    }
    ~MissionFixture() {
        control.msnClearMissions();
        control.msnDestroy(0);
        missionTypeLookups() = MissionTypeLookups{};
        moduleObjectManager() = nullptr;
        missionModule() = saved_;
    }
    MissionFixture(const MissionFixture&) = delete;
    MissionFixture& operator=(const MissionFixture&) = delete;

    // Areas "Area001", ... at the given places; the theatre counts as loaded under "TESTLAND".
    void buildTheatre(const std::vector<AreaSetup>& areas) {
        std::vector<std::vector<theatretest::TargetSetup>> targets;
        for (const AreaSetup& a : areas) targets.push_back(a.targets);
        theatretest::buildTheatre(control.targetModel, targets);
        for (size_t i = 0; i < areas.size(); ++i) {
            TargetAreaRecord& area = *control.targetModel.areas.record(static_cast<int32_t>(i));
            area.position[0] = areas[i].x;
            area.position[1] = areas[i].y;
            area.alignmentAsRead = static_cast<int32_t>(obj.objGetStatusFlags(areas[i].side));
            area.alignment = area.alignmentAsRead;
        }
        strCopy(control.targetModel.theatreName, "TESTLAND", sizeof control.targetModel.theatreName);
    }
    // Gives the area an airfield of one runway whose points the test fills; the airfield is the model's.
    AirfieldRecord& addAirfield(int32_t area) {
        TargetAreaModel& model = control.targetModel;
        if (model.airfields.count() == 0) model.airfields.blockArrayAlloc(4);
        AirfieldRecord& airfield = *model.airfields.record(airfieldCount_++);
        airfield.ownerArea = area;
        airfield.runwayCount = 1;
        airfield.runwayInUse = 0;
        model.areas.record(area)->airfield = &airfield;
        return airfield;
    }
    std::string folder(const char* relative) const {
        std::string path = dir_.path() + "\\" + relative;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }
    int32_t flag(const char* names) { return static_cast<int32_t>(obj.objGetStatusFlags(names)); }

    // Weapon names by index for the weapon type list's look-up; none bound when withWeapons is false.
    std::vector<std::string> weapons = {"Dart", "Lance", "B250", "Twin Rack", "Hound", "Rocket Pod"};
    bool withWeapons = true;
    void bindLookups() {
        MissionTypeLookups& l = missionTypeLookups();
        l = MissionTypeLookups{};
        l.aircraftContext = &types;
        l.aircraftFacts = [](void* context, int32_t type, AircraftTypeFacts* out) {
            const auto* t = static_cast<testkit::FakeAircraftTypes*>(context)->at(type);
            if (t == nullptr) return 0;
            strCopy(out->nationName, t->nationName.c_str(), sizeof out->nationName);
            out->role = t->role;
            out->normalMissionRadius = t->normalMissionRadius;
            out->maxMissionRadius = t->maxMissionRadius;
            out->stallSpeed = t->stallSpeed;
            out->cruiseSpeed = t->cruiseSpeed;
            out->climbSpeed = t->climbSpeed;
            return 1;
        };
        if (!withWeapons) return;
        l.weaponContext = &weapons;
        l.weaponFind = [](void* context, const char* name) {
            const auto& list = *static_cast<std::vector<std::string>*>(context);
            for (size_t i = 0; i < list.size(); ++i)
                if (strEqual(list[i].c_str(), name, 0)) return static_cast<int32_t>(i);
            return int32_t{-1};
        };
    }

    testkit::FakeObj obj;
    testkit::FakeAircraftTypes types;
    MissionControlBase control;

private:
    void addSquadron(const char* name) {
        auto* entry = static_cast<SquadronListEntry*>(modAlloc(sizeof(SquadronListEntry)));
        entry->name = strDuplicate(name);
        entry->displayName = nullptr;
        control.squadrons.listAppend(entry);
    }
    testkit::TempDir& dir_;
    MissionModuleValues saved_;
    int32_t airfieldCount_ = 0;
};

}  // namespace missiontest
