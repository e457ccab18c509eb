/*
 * Fetches INI numbers, then swaps non-finite floats for the default and clamps integers.
 */
#include "support/ini_values.h"

#include <cmath>

#include "support/ini_file.h"

// The default is returned unchecked, so callers must pass a finite one.
float readFiniteFloat(IniFile& ini, const char* section, const char* key, float defaultValue) {
    const float value = ini.iniGetFloat(section, key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

int16_t clampInt16(int32_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

// The default is clamped too: 40000 comes back as 32767.
int16_t readInt16(IniFile& ini, const char* section, const char* key, int32_t defaultValue) {
    return clampInt16(ini.iniGetInt(section, key, defaultValue));
}
