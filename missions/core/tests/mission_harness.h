// A mission-control object for the fuzz target and the benchmarks of the mission file, on the
// caller's module globals without the other modules: an object manager that knows the status flags
// by name, a terrain engine with one terrain whose theatre files lie in a folder, the aircraft type
// double with one type, and mission control's look-ups bound to it (and to a table of weapon names).
// The settings file and the lists it names are read from the working folder. Header only.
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
#include "testing/noop_services.h"

namespace missiontest {

// The status flags of the sample object list's names, one bit each; "A+B" is the union.
class FlagObj final : public testkit::NoopObj {
public:
    ObjectFlags objGetStatusFlags(const char* names) override {
        static const char* const kNames[] = {"GROUND", "AIR", "FRIENDLY", "ENEMY", "NEUTRAL", "ASLEEP"};
        ObjectFlags flags = 0;
        std::string text = names != nullptr ? names : "";
        size_t from = 0;
        while (from <= text.size()) {
            size_t to = text.find('+', from);
            if (to == std::string::npos) to = text.size();
            const std::string name = text.substr(from, to - from);
            for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
                if (strEqual(name.c_str(), kNames[i], 0)) flags |= ObjectFlags{1} << i;
            from = to + 1;
        }
        return flags;
    }
};

// One terrain of that name whose target, type and movement files lie in the folder.
class NamedTerrain final : public testkit::NoopTer {
public:
    NamedTerrain(const std::string& name, const std::string& folder, const std::string& prefix)
        : name_(name), folder_(folder), targets_(prefix + "Targets.ini"), types_(prefix + "TargetTypes.ini"),
          movement_(prefix + "Movement.ini") {
        entry_.name = name_.data();
        entry_.folder = folder_.data();
        entry_.TargetFile = targets_.data();
        entry_.TargetTypeFile = types_.data();
        entry_.MovementFile = movement_.data();
    }
    int32_t terSelectTerrain(const char* name) override { return strEqual(name, name_.c_str(), 0); }
    int32_t terGetCurrentTerrain(TerrainEntry** out) override {
        *out = &entry_;
        return 1;
    }

private:
    std::string name_, folder_, targets_, types_, movement_;
    TerrainEntry entry_{};
};

class HarnessControl final : public MissionControlBase {
public:
    void readSettings() { readMissionControlSettings(); }
    void freeSettings() { freeMissionControlSettings(); }
};

class MissionHarness {
public:
    // theatreFolder holds <prefix>Targets.ini, <prefix>TargetTypes.ini, <prefix>Movement.ini and the
    // airfield files; typeFolder the aircraft type's main file and loadout file ("\" separators).
    MissionHarness(const std::string& terrainName, const std::string& theatreFolder, const std::string& prefix,
                   const std::string& typeName, const std::string& typeFolder, const std::string& loadoutFile)
        : terrain(terrainName, theatreFolder, prefix) {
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
    ~MissionHarness() {
        control.msnClearMissions();
        control.freeSettings();
        missionTypeLookups() = MissionTypeLookups{};
        moduleObjectManager() = nullptr;
        missionModule() = saved_;
    }
    MissionHarness(const MissionHarness&) = delete;
    MissionHarness& operator=(const MissionHarness&) = delete;

    FlagObj obj;
    NamedTerrain terrain;
    testkit::FakeAircraftTypes types;
    std::vector<std::string> weapons = {"Dart", "Lance", "B250", "B500", "Twin Rack", "Drop Tank", "Rocket Pod", "Hound"};
    HarnessControl control;

private:
    MissionModuleValues saved_;
};

}  // namespace missiontest
