// The module-wide values of a mission-control module, shared by every part of the core. Each module
// that links the core has its own set (modules keep their symbols to themselves); the module's
// mission-control object fills them when it starts.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

class MissionControlBase;
class TargetAreaModel;
struct TargetModelSnapshot;
class ObjectTypeList;
class GroundTypeList;
class IniFile;

// The status flag bits the core uses, looked up by name.
struct MissionStatusFlags {
    ObjectFlags ground;
    ObjectFlags air;
    ObjectFlags missile;
    ObjectFlags detected;
    ObjectFlags identified;
    ObjectFlags awake;
    ObjectFlags asleep;
    ObjectFlags lead;
    ObjectFlags formation;
    ObjectFlags netObject;
    ObjectFlags remoteObject;
    ObjectFlags targetable;
    ObjectFlags playerLaunched;
    ObjectFlags playerTarget;
    ObjectFlags playerObject;
    ObjectFlags notRendered;
};

struct MissionModuleValues {
    MissionControlBase* current = nullptr;  // cleared by msnShutdown
    // The side masks of the object flags FRIENDLY, ENEMY, NEUTRAL, and their union.
    ObjectFlags friendly = 0;
    ObjectFlags enemy = 0;
    ObjectFlags neutral = 0;
    ObjectFlags allSides = 0;
    MissionStatusFlags flags{};
    int32_t gunType = -1;  // "Roundmodel"
    // The type lists of the aircraft, ground-object, missile and gun types (the types' own).
    ObjectTypeList* aircraftTypes = nullptr;
    GroundTypeList* groundTypes = nullptr;
    void* missileTypes = nullptr;
    void* gunTypes = nullptr;
    // The current object's theatre model and the address of its saved copy.
    TargetAreaModel* targetModel = nullptr;
    TargetModelSnapshot** savedTargetModel = nullptr;
    double playerPosition[3] = {};
    IniFile* options = nullptr;  // held while the mission objects exist
    int32_t shadows = 0;
};

MissionModuleValues& missionModule();
