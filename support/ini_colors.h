// Colours read from INI values: red, green and blue (and alpha) separated by ",".
#pragma once

#include <cstdint>

class IniFile;

// Three parts, each clamped to [0, 1]: 1. Fewer than three parts (or a missing key): 0, out unchanged.
int iniGetColor3(float out[3], IniFile* ini, const char* section, const char* key);
// Three or four parts: red, green and blue as written, alpha clamped to [0, 1] and 1.0 when
// missing: 1. Fewer than three parts: 0, out unchanged.
int iniGetColor4(float out[4], IniFile* ini, const char* section, const char* key);
// "r,g,b" as 0x00RRGGBB: each part a whole number (its leading sign and digits, 0 without any)
// clamped to 0..255. 0 when the value has fewer than two ",".
uint32_t iniGetColorBytes(IniFile* ini, const char* section, const char* key);
