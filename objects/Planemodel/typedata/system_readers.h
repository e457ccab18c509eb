// The class readers of the system sections: each fills the zero-filled record of its class (made by
// newSystemRecord) from the section's keys, and updates the values gathered over the whole file.
// They always succeed; a missing key takes its default. A value that a reader divides by is checked
// first: one that is not above 0 takes the key's default (or gives 0), with a log line.
#pragma once

#include <cstdint>

class IniFile;
struct SystemData;
struct AircraftReadState;

// Reads the class keys of a record of any class (the record's systemType selects the reader) and
// sets the head's extents flag where the class has extents of its own.
void readSystemClass(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);

// The index of the control named by the key (or by defaultName when the key is missing) in the
// module's control table; -1 when it is not there.
int32_t readInputIndex(IniFile& ini, const char* section, const char* key, const char* defaultName,
                       const AircraftReadState& state);
// AnimationID-style keys: the value minus 1 (-1 when missing or 0).
int32_t readAnimationIndex(IniFile& ini, const char* section, const char* key);

// The readers by family (system_surface_readers.cpp, system_engine_readers.cpp,
// system_equipment_readers.cpp).
void readControlSurface(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readHighLiftDevice(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readAirbrake(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readReactionControl(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readPropEngine(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readJetEngine(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readFixedGun(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readFlexibleGun(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readWeaponStation(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readLandingGear(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readArresterHook(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readLight(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readPilotSeat(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readGunnerStation(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readFuelTank(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readEcmJammer(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
void readDecoyDispenser(IniFile& ini, const char* section, SystemData* record, AircraftReadState& state);
