// Number reading shared by the theatre, airfield, nation and formation readers: a value that is not
// a finite number (a "nan" or "inf" in the file) takes the key's default, so no reader carries it
// into positions, distances or integer conversions.
#pragma once

#include <cstdint>

#include "support/ini_values.h"
#include "support/vector_math.h"

class IniFile;

// Degrees in the data files, radians in the records.
inline constexpr float kDegreesToRadians = 0.017453292f;

// "x,y": both 0 without a ","; a part that is not finite reads as 0.
void readFiniteFloatPair(IniFile& ini, const char* section, const char* key, float& x, float& y);
void readFiniteDoublePair(IniFile& ini, const char* section, const char* key, double& x, double& y);
// "x,y,z" with an optional z; a part that is not finite reads as 0.
Vec3 readFiniteVec3(IniFile& ini, const char* section, const char* key);
// Truncation into int16, limited to its range; 0 for a value that is not a number.
int16_t truncToInt16(float value);
// Truncation into int32, limited to its range; 0 for a value that is not a number.
int32_t truncToInt32(double value);
