// The aircraft module's input-object data: its control table, the death view, the targeting option,
// the enemy search's timer and an identity orientation; with the module steps that acquire the
// control layer and the view manager around a flight and hand the vehicle framework its view
// manager, death view and control table (objects/vehicle_module.h). Module-wide, game thread only.
#pragma once

#include <cstdint>

#include "objects/Planemodel/typedata/control_table.h"
#include "support/vector_math.h"

class IniFile;
class VmgInterface;

struct InputObjectData {
    ControlTable controls;
    char* deathView = nullptr;  // [InputObjectData] DeathView; null when missing
    int32_t deathViewIndex = -1;
    int32_t targeting = 0;  // [GameplayOptions] Targeting of the options file
    float searchTimer = 0.0f;
    Matrix3 identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    VmgInterface* vmg = nullptr;
};

InputObjectData& inputObjectData();

// Per flight, when the type loads: the framework's module load, then CTL and VMG acquired, the
// Targeting option read (through OPT, released again), the identity set and the search timer
// cleared; the vehicle framework gets the view manager and the control table.
void inputModuleLoad();
// Releases VMG and CTL, then the framework's module unload; the vehicle framework forgets them.
void inputModuleUnload();
// With the module settings: the framework's object data, the control table, DeathView.
void readInputObjectData(IniFile& ini);
// With the type list's release.
void freeInputObjectData();
// At each flight's reset: the framework's effect ids, the controls bound, the death view found.
void inputObjectFlightStart();
// At the flight's end: the effect ids forgotten.
void inputObjectFlightEnd();
