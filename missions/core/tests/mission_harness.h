// A mission-control object for the fuzz target and the benchmarks of the mission file, on the
// caller's module globals without the other modules: the object manager double with the status flags
// of the sample object list, the terrain double naming one terrain whose theatre files lie in a
// folder, the aircraft type double with one type, and mission control's look-ups bound to it (and to
// a table of weapon names). The settings file and the lists it names are read from the working
// folder. The control is the core's MissionControlBase (MissionHarness) or a mission module's control
// derived from it (MissionHarnessOf<HarnessControlOf<ModuleControl>>). Header only; link
// testing_support.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/type_lookups.h"
#include "missions/core/module_values.h"
#include "support/interfaces/ter.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/fake_obj.h"
#include "testing/terrain_double.h"

namespace missiontest {

// The control with its settings' reading and freeing reachable.
template <class Control>
class HarnessControlOf final : public Control {
public:
    void readSettings() { this->readMissionControlSettings(); }
    void freeSettings() { this->freeMissionControlSettings(); }
};
using HarnessControl = HarnessControlOf<MissionControlBase>;

template <class Control>
class MissionHarnessOf {
public:
    // theatreFolder holds <prefix>Targets.ini, <prefix>TargetTypes.ini, <prefix>Movement.ini and the
    // airfield files; typeFolder the aircraft type's main file and loadout file ("\" separators).
    MissionHarnessOf(const std::string& terrainName, const std::string& theatreFolder,
                     const std::string& prefix, const std::string& typeName, const std::string& typeFolder,
                     const std::string& loadoutFile)
        : folder_(theatreFolder), targets_(prefix + "Targets.ini"), types_(prefix + "TargetTypes.ini"),
          movement_(prefix + "Movement.ini") {
        for (const char* name : {"GROUND", "AIR", "FRIENDLY", "ENEMY", "NEUTRAL", "ASLEEP"})
            obj.objRegisterStatusFlag(name);
        terrain.rename(terrainName.c_str());
        terrain.entry.folder = folder_.data();
        terrain.entry.TargetFile = targets_.data();
        terrain.entry.TargetTypeFile = types_.data();
        terrain.entry.MovementFile = movement_.data();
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
        control.ter = &terrain;
        control.targetModel.terrain = &terrain;
        moduleObjectManager() = &obj;
        types.types.push_back({typeName, typeName, typeFolder, loadoutFile, "", 1, 200, 400});
        MissionTypeLookups& l = missionTypeLookups();
        l.aircraftContext = &types;
        l.aircraftFacts = [](void* context, int32_t type, AircraftTypeFacts* out) {
            const auto* t = static_cast<testkit::FakeAircraftTypes*>(context)->at(type);
            if (t == nullptr) return 0;
            out->role = t->role;
            out->normalMissionRadius = t->normalMissionRadius;
            out->maxMissionRadius = t->maxMissionRadius;
            return 1;
        };
        l.weaponContext = &weapons;
        l.weaponFind = [](void* context, const char* name) {
            const auto& list = *static_cast<std::vector<std::string>*>(context);
            for (size_t i = 0; i < list.size(); ++i)
                if (strEqual(list[i].c_str(), name, 0)) return static_cast<int32_t>(i);
            return int32_t{-1};
        };
        control.readSettings();
    }
    ~MissionHarnessOf() {
        control.msnClearMissions();
        control.freeSettings();
        missionTypeLookups() = MissionTypeLookups{};
        moduleObjectManager() = nullptr;
        missionModule() = saved_;
    }
    MissionHarnessOf(const MissionHarnessOf&) = delete;
    MissionHarnessOf& operator=(const MissionHarnessOf&) = delete;

    testkit::FakeObj obj;
    testkit::FakeTerrain terrain;
    testkit::FakeAircraftTypes types;
    std::vector<std::string> weapons = {"Dart",      "Lance",     "B250",       "B500",
                                        "Twin Rack", "Drop Tank", "Rocket Pod", "Hound"};
    Control control;

private:
    std::string folder_, targets_, types_, movement_;
    MissionModuleValues saved_;
};
using MissionHarness = MissionHarnessOf<HarnessControl>;

}  // namespace missiontest
