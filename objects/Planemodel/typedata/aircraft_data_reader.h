// The aircraft data file of a type: [AircraftData] (masses, reference values, the components),
// [MissionData], [FlightControl], [DetectSystem], [Sound], and the type's rating computed from them.
#pragma once

#include <cstdint>

#include "support/vector_math.h"

class IniFile;
struct AircraftTypeRecord;
struct AircraftReadState;
struct AircraftMissionData;
struct FlightControlData;
struct DetectSystemData;
struct AircraftSoundSet;

// Reads the file into the record (whose components are empty). The state's gathered values are
// reset first; its control table and default pilot head node are the module's. 1 when the type has
// a main component; 0 for a file without Component keys or one whose every component has a parent
// (the components read so far stay in the record for the caller to free).
int readAircraftData(IniFile& ini, AircraftTypeRecord* record, AircraftReadState& state);
void readMissionData(IniFile& ini, const char* section, AircraftMissionData* out);
void readFlightControl(IniFile& ini, const char* section, FlightControlData* out);
void readDetectSystem(IniFile& ini, const char* section, DetectSystemData* out);
// Ten sound names (ids -1) and EngineSoundPosition less the centre of gravity (zero without it).
void readSoundSet(IniFile& ini, const char* section, AircraftSoundSet* out, const Vec3& centreOfGravity);
// The rating from the record's systems and values; emptyMass as the record uses it (at least 1).
int16_t computeAircraftRating(const AircraftTypeRecord* record, float emptyMass, float referenceArea);
// Frees the components of a record (and their systems).
void freeAircraftComponents(AircraftTypeRecord* record);
