// Checked number reading from INI files shared by every reader of data files: a value that is not a
// finite number ("nan", "inf", or beyond the float range) takes the key's default, and integers
// meant for 16-bit record fields are held within that range, so that no record carries either.
#pragma once

#include <cstdint>

class IniFile;

// A float; the default when the key is missing or its value is not a finite number.
float readFiniteFloat(IniFile& ini, const char* section, const char* key, float defaultValue);
// An integer key, limited to the int16 range.
int16_t readInt16(IniFile& ini, const char* section, const char* key, int32_t defaultValue);
// value limited to the int16 range.
int16_t clampInt16(int32_t value);
