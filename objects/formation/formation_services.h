// What the formation objects of a module use of the rest of the system: the object manager, mission
// control, the terrain and the world manager, the status flag bits they set and test, and the mission
// time the module's type keeps from its preRender. Each module that links the formation code has its
// own copy (modules keep their symbols to themselves); its type object fills it when a flight loads and
// clears it when the flight ends.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

class ObjInterface;
class MsnInterface;
class TerInterface;
class WldInterface;

struct FormationServices {
    ObjInterface* obj = nullptr;
    MsnInterface* msn = nullptr;
    TerInterface* ter = nullptr;
    WldInterface* wld = nullptr;
    ObjectFlags detected = 0;
    ObjectFlags identified = 0;
    ObjectFlags awake = 0;
    ObjectFlags asleep = 0;
    ObjectFlags targetable = 0;
    float missionTime = 0.0f;
};

FormationServices& formationServices();

// Acquires OBJ, MSN, TER and WLD (in that order) and looks the five status flags up by name;
// formationServicesRelease gives them back in reverse.
void formationServicesAcquire();
void formationServicesRelease();
