// What mission control asks of the type lists of other modules: the aircraft type list (the declared
// ObjectTypeList the module holds), the weapon type list of the missile type and the ground type list
// of the static ground type. The aircraft type's facts come from its record
// (objects/Planemodel/typedata/aircraft_type_record.h) and ground type names from the ground type
// list, both through the module's lists, unless a look-up is bound (a test's double); the weapon list
// is reached through a look-up bound by whoever holds its declaration; an unbound weapon look-up
// finds nothing: type -1.
#pragma once

#include <cstdint>

// The fields of an aircraft type record that mission control reads ([MissionData] of the type).
struct AircraftTypeFacts {
    char nationName[64];          // the nation of a flight without a Nation key
    int16_t role;                 // FIGHTER 0, ATTACK 1, BOMBER 2, TRANSPORT 3
    int16_t normalMissionRadius;  // km
    int16_t maxMissionRadius;     // km
    // [FlightControl], metres a second.
    float stallSpeed;
    float cruiseSpeed;
    float climbSpeed;
};

struct MissionTypeLookups {
    // 1 and the facts of the type; 0 when the type is unknown. Unbound: the type's record.
    int (*aircraftFacts)(void* context, int32_t type, AircraftTypeFacts* out) = nullptr;
    void* aircraftContext = nullptr;
    // The weapon type index of a name (the weapon list's findType); -1 for none.
    int32_t (*weaponFind)(void* context, const char* name) = nullptr;
    void* weaponContext = nullptr;
    // The ground type index of a name; -1 for none. Unbound: the module's ground type list.
    int32_t (*groundFind)(void* context, const char* name) = nullptr;
    void* groundContext = nullptr;
};

// The module's look-ups.
MissionTypeLookups& missionTypeLookups();

// The aircraft type index of a name in the module's aircraft type list; -1 without the list.
int32_t aircraftTypeFind(const char* name);
// The facts of an aircraft type; 0 (out zeroed) when they cannot be had.
int aircraftTypeFacts(int32_t type, AircraftTypeFacts* out);
// Whether the weapon type list can be asked; the index of a weapon or rack name (-1 none).
bool weaponTypeListAvailable();
// False when the look-up goes through the module's own weapon list (the missile type's) and that list
// holds no weapon (its file could not be read, which the missile type says): a name it lacks then
// tells nothing of the loadout that names it. A look-up bound elsewhere answers for itself.
bool weaponTypeListHoldsWeapons();
int32_t weaponTypeFind(const char* name);
// The index of a ground type name; -1 without the list or for none.
int32_t groundTypeFind(const char* name);
