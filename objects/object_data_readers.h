// Small readers of object data files: lists of numbers, three angles in degrees, and the
// availability and axis keywords. Numbers are read in the "C" locale; text that is not a number
// reads as 0.
#pragma once

#include <cstdint>

#include "support/vector_math.h"

class IniFile;

enum Availability : int32_t {
    kNotAvailable = 0,  // NOT_AVAILABLE
    kVeryRare = 1,      // VERY_RARE
    kRare = 2,          // RARE
    kCommon = 3,        // COMMON
    kVeryCommon = 4,    // VERY_COMMON
};

enum ObjectAxis : int32_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };  // X-Axis, Y-Axis, Z-Axis

// n numbers separated by "," (the value text is read up to 4,095 characters); outputs without a
// number are 0. 1 when exactly n numbers were read.
int iniReadFloatList(IniFile* ini, const char* section, const char* key, int32_t n, float* out);
// Degrees "a,b" or "a,b,c" as radians; a value without "," gives (0, 0, 0).
Vec3 iniReadAngles(IniFile* ini, const char* section, const char* key);
// The keyword's number, case ignored; an empty or unknown value gives 0.
int32_t readAvailability(IniFile* ini, const char* section, const char* key);
int32_t readAxis(IniFile* ini, const char* section, const char* key);
