// The evenly spaced one-dimensional look-up table of object data files (aerodynamic coefficients over
// Mach number or angle of attack, ballistic values, environment tables): entry i belongs to
// x = start + i x step; values between entries are interpolated linearly, values outside are held at
// the end entries or, with extrapolation, continue the line through the two end entries.
#pragma once

#include <cstdint>

class IniFile;

struct LookupTable1D {
    int32_t count;        // 0: no data
    int32_t extrapolate;  // set by the owner
    float step;
    float inverseStep;
    float start;
    float defaultValue;  // the answer without data; set by the owner
    float* values;       // count entries, owned
};

// Replaces the table's data (values null: all 0). 1 on success; 0 when the values cannot be
// allocated (logged; the table is then empty).
int lookupTableSetData(LookupTable1D* table, int32_t count, float step, float start, const float* values);
// Frees the values; count and step 0.
void lookupTableClear(LookupTable1D* table);
// The value at x. Without data: the default value; with one entry, or a step of 0: entry 0; for a
// NaN x: entry 0.
float tableLookup(const LookupTable1D* table, float x);
// Reads the keys <prefix>NumData, <prefix>DeltaX, <prefix>StartX and <prefix>Data of a section; 1
// when a table was stored. NumData 0 or less leaves the table as it was; NumData above 2,048 (more
// numbers than a Data value can hold) is limited to 2,048, with a log line.
int readLookupTable1D(IniFile* ini, const char* section, const char* prefix, LookupTable1D* table);
