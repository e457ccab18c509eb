// The component sections of an aircraft data file: the framework's component keys, the aircraft's
// own (mass fraction, aerodynamic coefficients, vortex emitter, collision points) and the
// component's systems, each a SystemName[%03d] section read by its class reader.
#pragma once

#include <cstdint>

class IniFile;
struct AircraftComponentData;
struct AircraftReadState;

// Reads one component section into the record (made by the component list); positions relative
// to the state's centre of gravity, coefficients scaled by its reference values. defaultArmor is
// the armour the framework's reader gives every side without its own.
void readAircraftComponent(IniFile& ini, const char* section, AircraftComponentData* record,
                           float defaultArmor, AircraftReadState& state);
// Frees what the record owns: its coefficient block, its system records and the framework's node
// lists.
void freeAircraftComponent(AircraftComponentData* record);
// The armour the class's system head gets by default (PROP_ENGINE 256, JET_ENGINE and LANDING_GEAR
// 64, FUEL_TANK 100, others 0).
float systemDefaultArmor(int32_t type);
