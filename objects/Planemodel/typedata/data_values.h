// Checked value readers of the aircraft data files: a number that is missing or not finite (NaN,
// infinity, a value beyond the float range) takes the key's default, so that no record holds one;
// positions are taken relative to the centre of gravity; tables are scrubbed the same way. Also
// the unit conversions the readers share.
#pragma once

#include <cstdint>

#include "support/ini_values.h"
#include "support/vector_math.h"

class IniFile;
struct LookupTable1D;

inline constexpr float kDegreesToRadians = 0.0174532924f;
inline constexpr float kRpmToRadiansPerSecond = 0.104719758f;
inline constexpr float kFuelConsumptionFactor = 2.83157769e-05f;

// v when finite, else 0: for values computed from several read numbers, whose product or
// difference may leave the float range.
float finiteOrZero(float v);
// Degrees (default given in degrees) kept in radians.
float readDegrees(IniFile& ini, const char* section, const char* key, float defaultDegrees);
int32_t readInt(IniFile& ini, const char* section, const char* key, int32_t defaultValue);
int16_t readBool16(IniFile& ini, const char* section, const char* key, int32_t defaultValue = 0);
// Three numbers separated by ","; parts that are not finite numbers are 0.
Vec3 readVector(IniFile& ini, const char* section, const char* key);
// The same less the centre of gravity (a part that leaves the float range is 0).
Vec3 readPosition(IniFile& ini, const char* section, const char* key, const Vec3& centreOfGravity);
// Three angles in degrees as radians (pitch, yaw, roll); parts that are not finite are 0.
Vec3 readAngleTriple(IniFile& ini, const char* section, const char* key);
// The unit vector of a thrust or aim from its angles (pitch x, yaw y): (sin yaw cos pitch,
// cos pitch cos yaw, sin pitch).
Vec3 directionFromAngles(const Vec3& angles);
// A text of at most size - 1 characters.
void readText(IniFile& ini, const char* section, const char* key, char* out, int size);

// Reads the table <prefix>NumData, DeltaX, StartX, Data into the table (whose extrapolation and
// default the caller has set); entries that are not finite become 0, a step or start that is not
// finite 0. With alphaDegrees, a step other than 0 and the start are turned into radians and the
// inverse step recomputed. 1 when data was stored.
int readCheckedTable(IniFile& ini, const char* section, const char* prefix, struct LookupTable1D* table,
                     bool alphaDegrees);
// The table set up empty: no data, the extrapolation flag and default value given.
void tableReset(LookupTable1D* table, int32_t extrapolate, float defaultValue);

// value when it is finite and above 0; otherwise a log line naming the section and key, and the
// fallback. For values that the readers divide by.
float positiveDivisor(float value, float fallback, const char* section, const char* key);
// a / b, or 0 with a log line when b is 0 or the quotient is not finite.
float checkedQuotient(float a, float b, const char* section, const char* what);
